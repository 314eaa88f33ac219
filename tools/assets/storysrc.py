"""Compiles the story sources in tools/assets/stories/*.story into the JSON
script files the reader loads. Authors write chat, not JSON; docs/writing-stories.md
is the author's guide to the format below.

Source format, one directive per line:
    title: / author: / tags: (comma separated) / cast: Name=id, Name=id
    order: N                       (place in the catalogue; lower first, optional)
    picture: file.png motif        (a picture message's art, drawn by the generator)
    == file.json                   (starts a script file; the first is story.json)
    @ text                         (announcement)
    Name: text                     (text message of the cast member Name)
    [N] Name: text                 (the same, with its line value N pinned)
    img Name: file.png             (picture message)
    img Name: file.png | words     (the same, with what a screen reader says of it)
    ? answer A -> fileA.json | answer B -> fileB.json   (choice, ends the file)
    # comment
A message without a pinned value takes the value of the message before it plus
one (the first message takes 1), so numbering follows source order until an
author pins a value to keep a published line's number.

The app converts the same format in process for its live preview
(src/story/StorySource.cpp); the two must write the same bytes, which the
story-source tests check on every packaged story. Every fault of a file is
collected, in line order, as a SourceError whose text is
"FILE:LINE: error: what is wrong", with a "did you mean" where a near name exists.

Beside the script files, write() puts "source.map": the .story file (relative to
the folder) and, per script file, a hash of its bytes, the line of its "==" and
the line of each node, so the checker and the preview cite the author's lines.
"""

import json
import os
import re

# ASCII digits only: a pin or an id written in other scripts' digits is refused.
PINNED = re.compile(r"^\[([+-]?[0-9]+)\]\s*(.*)$", re.ASCII | re.DOTALL)
PIN_LIKE = re.compile(r"^\[([^\]]*)\]", re.DOTALL)
WHOLE = re.compile(r"[0-9]+", re.ASCII)
# The story id rule's home is src/story/StoryId.h; the generator must refuse a
# file name that would become a path outside content/stories before it writes.
STORY_ID = re.compile(r"^[A-Za-z0-9_-]{1,64}$")
PLAIN_FILE = re.compile(r"^[A-Za-z0-9_.-]+$")
CHARACTER_IDS = range(0, 6)
HEADERS = ("title", "author", "tags", "order", "cast", "picture")
SOURCE_MAP = "source.map"


class SourceError(Exception):
    """A fault of a story source, located at its file and line."""

    def __init__(self, path, number, why):
        super().__init__(f"{path}:{number}: error: {why}")
        self.path = path
        self.number = number
        self.why = why


class SourceErrors(Exception):
    """Every fault of a run, in file and line order."""

    def __init__(self, errors):
        super().__init__("\n".join(str(e) for e in errors))
        self.errors = errors


class StorySource:
    def __init__(self, story_id, path):
        self.story_id = story_id
        self.path = path
        self.title = ""
        self.author = ""
        self.tags = []
        self.cast = {}
        self.order = None
        self.pictures = {}  # file -> motif
        self.files = {}  # file name -> list of nodes, in source order
        self.file_order = []
        self.header_lines = {}  # header key -> source line
        self.lines = {}  # (file, node index) -> source line; (file, None) -> its "==" line
        self.errors = []


def _plain_file(name):
    return bool(PLAIN_FILE.match(name)) and name not in (".", "..")


def _distance(a, b):
    previous = list(range(len(b) + 1))
    for i, ca in enumerate(a, 1):
        current = [i]
        for j, cb in enumerate(b, 1):
            current.append(min(previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (ca != cb)))
        previous = current
    return previous[-1]


def closest(word, candidates):
    """The candidate a misspelt word most likely meant, or None: at most two edits
    (a third of a long word), ignoring case, and fewer edits than the word is long."""
    best, best_distance = None, None
    limit = max(2, len(word) // 3)
    for candidate in candidates:
        d = _distance(word.lower(), candidate.lower())
        if d <= limit and d < max(len(word), 1) and (best_distance is None or d < best_distance):
            best, best_distance = candidate, d
    return best


def did_you_mean(word, candidates):
    guess = closest(word, candidates)
    return f"; did you mean {guess!r}?" if guess is not None and guess != word else ""


def parse(path, known_motifs=None):
    """Reads one .story file; its faults are in story.errors. known_motifs, when
    given, are the picture motifs the generator can draw; any other is refused."""
    with open(path, "rb") as f:
        data = f.read()
    return parse_text(path, data, known_motifs)


def parse_text(path, data, known_motifs=None):
    story_id = os.path.splitext(os.path.basename(path))[0]
    story = StorySource(story_id, path)

    def fail_at(number, why):
        story.errors.append(SourceError(path, number, why))

    if not STORY_ID.match(story_id):
        fail_at(1, f"story id {story_id!r} (the file name) must be 1 to 64 "
                   "letters, digits, '_' or '-'")
    try:
        raw_lines = data.decode("utf-8").splitlines()
    except UnicodeDecodeError as error:
        fail_at(1, f"the file is not UTF-8 ({error.reason})")
        return story
    current = None
    line_value = 0
    used_values = {}  # value -> source line
    duplicates = []  # (line, value, first line)
    closed = set()  # files whose choice has been followed by a line (reported once)
    pending_choice = None  # file whose last line so far is a choice
    choices = []  # (line, target file)
    images = []  # (line, file)
    for number, raw in enumerate(raw_lines, 1):
        line = raw.strip()
        if not line or line.startswith("#"):
            continue

        def fail(why):
            fail_at(number, why)

        if current is None and not line.startswith("=="):
            if ":" not in line:
                fail("a header is 'key: value'; the first '== story.json' line starts the chat")
                continue
            key, value = (s.strip() for s in line.split(":", 1))
            story.header_lines[key] = number
            if key == "title":
                story.title = value
            elif key == "author":
                story.author = value
            elif key == "tags":
                story.tags = [t.strip() for t in value.split(",") if t.strip()]
            elif key == "order":
                if not WHOLE.fullmatch(value):
                    fail(f"order {value!r} must be a whole number")
                else:
                    story.order = int(value)
            elif key == "cast":
                for item in value.split(","):
                    name, sep, cid = (s.strip() for s in item.partition("="))
                    if not sep or not name or not WHOLE.fullmatch(cid):
                        fail(f"cast member {item.strip()!r} must be Name=id")
                    elif int(cid) not in CHARACTER_IDS:
                        fail(f"cast id {cid} of {name} is outside 0 to 5")
                    elif name in story.cast:
                        fail(f"{name} is in the cast twice")
                    else:
                        story.cast[name] = int(cid)
            elif key == "picture":
                parts = value.split(None, 1)
                if len(parts) != 2:
                    fail("a picture is 'picture: file.png motif'")
                    continue
                file, motif = parts[0], parts[1].strip()
                if not _plain_file(file):
                    fail(f"picture file {file!r} must be a plain file name")
                elif known_motifs is not None and motif not in known_motifs:
                    fail(f"no art for motif {motif!r}; the generator draws "
                         + ", ".join(sorted(known_motifs)) + did_you_mean(motif, sorted(known_motifs)))
                else:
                    story.pictures[file] = motif
            else:
                fail(f"unknown header {key!r}; the headers are " + ", ".join(HEADERS)
                     + did_you_mean(key, HEADERS))
            continue
        if line.startswith("=="):
            name = line[2:].strip()
            if not story.file_order and current is None and name != "story.json":
                fail("the first script file must be '== story.json'")
            elif not _plain_file(name) or not name.endswith(".json"):
                fail(f"script file {name!r} must be a plain file name ending in .json")
            elif name in story.files:
                fail(f"script file {name} is started twice")
            else:
                story.files[name] = []
                story.file_order.append(name)
                story.lines[(name, None)] = number
                current = name
                continue
            # The lines up to the next good '==' go to a file nobody reads, so
            # they are still checked but not taken for headers.
            current = ""
            continue
        nodes = story.files.setdefault(current, [])
        if pending_choice == current:
            if current not in closed:
                fail("nothing may follow a choice in its file; start a new '== file' first")
                closed.add(current)
            continue
        if line.startswith("@"):
            nodes.append({"type": "announcement", "message": line[1:].strip()})
        elif line.startswith("?"):
            parts = [p.strip() for p in line[1:].split("|")]
            if len(parts) != 2 or any(p.count("->") != 1 for p in parts):
                fail("a choice is '? answer A -> a.json | answer B -> b.json'")
                continue
            (text_a, file_a), (text_b, file_b) = (
                [s.strip() for s in p.split("->")] for p in parts
            )
            if not text_a or not text_b:
                fail("both answers of a choice need a text")
                continue
            nodes.append(
                {
                    "type": "choice",
                    "choicetextA": text_a,
                    "choicefileA": file_a,
                    "choicetextB": text_b,
                    "choicefileB": file_b,
                }
            )
            pending_choice = current
            choices.extend([(number, file_a), (number, file_b)])
        else:
            pinned = PINNED.match(line)
            if pinned:
                line = pinned.group(2)
            elif PIN_LIKE.match(line):
                written = PIN_LIKE.match(line).group(1)
                guess = written.translate(str.maketrans("OoIl|", "00111")).strip()
                hint = f"; did you mean [{guess}]?" if WHOLE.fullmatch(guess.lstrip("+-")) else ""
                fail(f"pin [{written}] must be a whole number, as in [12]{hint}")
                continue
            kind = "text"
            if line.startswith("img "):
                if pinned:
                    fail("a picture message has no line value")
                    continue
                kind = "image"
                line = line[4:]
            name, sep, text = line.partition(":")
            name = name.strip()
            if not sep or name not in story.cast:
                known = ", ".join(story.cast) or "nobody yet"
                fail(f"unknown speaker {name!r}; the cast is {known}" + did_you_mean(name, story.cast))
                if kind == "text":
                    line_value = int(pinned.group(1)) if pinned else line_value + 1
                continue
            node = {"type": kind, "id": story.cast[name], "name": name}
            node["message"] = text.strip()
            if kind == "image":
                file, bar, description = node["message"].partition("|")
                if bar:
                    node["message"] = file.strip()
                    if description.strip():
                        node["description"] = description.strip()
                images.append((number, node["message"]))
            else:
                line_value = int(pinned.group(1)) if pinned else line_value + 1
                if not -2**31 <= line_value < 2**31:
                    fail(f"line value {line_value} is outside the 32-bit range")
                    continue
                if line_value in used_values:
                    duplicates.append((number, line_value, used_values[line_value]))
                else:
                    used_values[line_value] = number
                node["lineValue"] = str(line_value)
            nodes.append(node)
        story.lines[(current, len(nodes) - 1)] = number
    story.files.pop("", None)
    if current is None:
        fail_at(len(raw_lines) or 1, "no '== story.json' line: the story is empty")
    for key in ("title", "author", "tags", "cast"):
        if not getattr(story, key) and not any(e.number == story.header_lines.get(key) for e in story.errors):
            fail_at(story.header_lines.get(key, 1),
                    f"the story needs {'an' if key == 'author' else 'a'} {key}:")
    if duplicates:
        free = max(used_values) + 1 if used_values else 1
        for number, value, first in duplicates:
            fail_at(number, f"line value {value} is already used at line {first}; reactions "
                            f"need one value per line; a value no line uses is [{free}]")
    for number, target in choices:
        if target not in story.files:
            fail_at(number, f"branch file {target!r} is not started by any '== file' line of "
                            "this story" + did_you_mean(target, story.file_order))
    for number, file in images:
        if file not in story.pictures:
            fail_at(number, f"no 'picture: {file} motif' header draws {file}"
                            + did_you_mean(file, story.pictures))
    story.errors.sort(key=lambda e: e.number)
    return story


def script_text(nodes):
    """A script file's bytes, exactly as the reader's JSON and the preview's
    converter write them."""
    return (json.dumps(nodes, ensure_ascii=False, indent=1) + "\n").encode("utf-8")


def fnv1a64(data):
    """The hash the source map keeps per script file: a map whose file has been
    edited since is not believed."""
    h = 0xCBF29CE484222325
    for byte in data:
        h = ((h ^ byte) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return f"{h:016x}"


def source_map(story, source):
    files = {}
    for name in story.file_order:
        files[name] = {
            "hash": fnv1a64(script_text(story.files[name])),
            "line": story.lines[(name, None)],
            "nodes": [story.lines[(name, i)] for i in range(len(story.files[name]))],
        }
    return (json.dumps({"source": source, "files": files}, ensure_ascii=False, indent=1) + "\n").encode("utf-8")


def write(story, out_dir, final_dir=None):
    """Writes the script files and the source map into out_dir; the map names
    the source relative to final_dir, where the folder will end up."""
    os.makedirs(out_dir, exist_ok=True)
    for name in story.file_order:
        with open(os.path.join(out_dir, name), "wb") as f:
            f.write(script_text(story.files[name]))
    source = os.path.relpath(os.path.abspath(story.path), os.path.abspath(final_dir or out_dir))
    with open(os.path.join(out_dir, SOURCE_MAP), "wb") as f:
        f.write(source_map(story, source.replace(os.sep, "/")))


def list_entry(story):
    return {
        "namespace": story.story_id,
        "title": story.title,
        "author": story.author,
        "tags": story.tags,
    }


def source_line(story, file, node):
    """The source line a checker finding at file:node stands for."""
    if node is not None and (file, node) in story.lines:
        return story.lines[(file, node)]
    return story.lines.get((file, None), 1)
