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
    ? answer A -> fileA.json | answer B -> fileB.json   (choice, ends the file)
    # comment
A message without a pinned value takes the value of the message before it plus
one (the first message takes 1), so numbering follows source order until an
author pins a value to keep a published line's number.

Every fault stops with SourceError, whose text is "FILE:LINE: what is wrong".
"""

import json
import os
import re

PINNED = re.compile(r"^\[([+-]?\d+)\]\s*(.*)$")
# The story id rule's home is src/story/StoryId.h; the generator must refuse a
# file name that would become a path outside content/stories before it writes.
STORY_ID = re.compile(r"^[A-Za-z0-9_-]{1,64}$")
PLAIN_FILE = re.compile(r"^[A-Za-z0-9_.-]+$")
CHARACTER_IDS = range(0, 6)


class SourceError(Exception):
    """A fault of a story source, located at its file and line."""

    def __init__(self, path, number, why):
        super().__init__(f"{path}:{number}: {why}")
        self.path = path
        self.number = number
        self.why = why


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


def _plain_file(name):
    return bool(PLAIN_FILE.match(name)) and name not in (".", "..")


def parse(path, known_motifs=None):
    """Reads one .story file. known_motifs, when given, are the picture motifs the
    generator can draw; any other is refused at its line."""
    story_id = os.path.splitext(os.path.basename(path))[0]
    story = StorySource(story_id, path)
    if not STORY_ID.match(story_id):
        raise SourceError(path, 1, f"story id {story_id!r} (the file name) must be 1 to 64 "
                                   "letters, digits, '_' or '-'")
    current = None
    line_value = 0
    used_values = {}  # value -> source line
    pending_choice = None  # (file, line) of a choice that must stay last in its file
    choices = []  # (line, target file)
    images = []  # (line, file)
    with open(path, encoding="utf-8") as f:
        try:
            raw_lines = f.read().splitlines()
        except UnicodeDecodeError as error:
            raise SourceError(path, 1, f"the file is not UTF-8 ({error.reason})")
    for number, raw in enumerate(raw_lines, 1):
        line = raw.strip()
        if not line or line.startswith("#"):
            continue

        def fail(why):
            raise SourceError(path, number, why)

        if current is None and not line.startswith("=="):
            if ":" not in line:
                fail("a header is 'key: value'; the first '== story.json' line starts the chat")
            key, value = (s.strip() for s in line.split(":", 1))
            story.header_lines[key] = number
            if key == "title":
                story.title = value
            elif key == "author":
                story.author = value
            elif key == "tags":
                story.tags = [t.strip() for t in value.split(",") if t.strip()]
            elif key == "order":
                if not re.fullmatch(r"\d+", value):
                    fail(f"order {value!r} must be a whole number")
                story.order = int(value)
            elif key == "cast":
                for item in value.split(","):
                    name, sep, cid = (s.strip() for s in item.partition("="))
                    if not sep or not name or not re.fullmatch(r"\d+", cid):
                        fail(f"cast member {item.strip()!r} must be Name=id")
                    if int(cid) not in CHARACTER_IDS:
                        fail(f"cast id {cid} of {name} is outside 0 to 5")
                    if name in story.cast:
                        fail(f"{name} is in the cast twice")
                    story.cast[name] = int(cid)
            elif key == "picture":
                parts = value.split(None, 1)
                if len(parts) != 2:
                    fail("a picture is 'picture: file.png motif'")
                file, motif = parts[0], parts[1].strip()
                if not _plain_file(file):
                    fail(f"picture file {file!r} must be a plain file name")
                if known_motifs is not None and motif not in known_motifs:
                    fail(f"no art for motif {motif!r}; the generator draws "
                         + ", ".join(sorted(known_motifs)))
                story.pictures[file] = motif
            else:
                fail(f"unknown header {key!r}")
            continue
        if line.startswith("=="):
            current = line[2:].strip()
            if not story.file_order and current != "story.json":
                fail("the first script file must be '== story.json'")
            if not _plain_file(current) or not current.endswith(".json"):
                fail(f"script file {current!r} must be a plain file name ending in .json")
            if current in story.files:
                fail(f"script file {current} is started twice")
            story.files[current] = []
            story.file_order.append(current)
            story.lines[(current, None)] = number
            continue
        nodes = story.files[current]
        if pending_choice and pending_choice[0] == current:
            fail("nothing may follow a choice in its file; start a new '== file' first")
        if line.startswith("@"):
            nodes.append({"type": "announcement", "message": line[1:].strip()})
        elif line.startswith("?"):
            parts = [p.strip() for p in line[1:].split("|")]
            if len(parts) != 2 or any(p.count("->") != 1 for p in parts):
                fail("a choice is '? answer A -> a.json | answer B -> b.json'")
            (text_a, file_a), (text_b, file_b) = (
                [s.strip() for s in p.split("->")] for p in parts
            )
            if not text_a or not text_b:
                fail("both answers of a choice need a text")
            nodes.append(
                {
                    "type": "choice",
                    "choicetextA": text_a,
                    "choicefileA": file_a,
                    "choicetextB": text_b,
                    "choicefileB": file_b,
                }
            )
            pending_choice = (current, number)
            choices.extend([(number, file_a), (number, file_b)])
        else:
            pinned = PINNED.match(line)
            if pinned:
                line = pinned.group(2)
            kind = "text"
            if line.startswith("img "):
                if pinned:
                    fail("a picture message has no line value")
                kind = "image"
                line = line[4:]
            name, sep, text = line.partition(":")
            name = name.strip()
            if not sep or name not in story.cast:
                known = ", ".join(story.cast) or "nobody yet"
                fail(f"unknown speaker {name!r}; the cast is {known}")
            node = {"type": kind, "id": story.cast[name], "name": name}
            node["message"] = text.strip()
            if kind == "image":
                images.append((number, node["message"]))
            else:
                line_value = int(pinned.group(1)) if pinned else line_value + 1
                if not -2**31 <= line_value < 2**31:
                    fail(f"line value {line_value} is outside the 32-bit range")
                if line_value in used_values:
                    fail(f"line value {line_value} is already used at line "
                         f"{used_values[line_value]}; reactions need one value per line")
                used_values[line_value] = number
                node["lineValue"] = str(line_value)
            nodes.append(node)
        story.lines[(current, len(nodes) - 1)] = number
    if current is None:
        raise SourceError(path, len(raw_lines) or 1, "no '== story.json' line: the story is empty")
    for key in ("title", "author", "tags", "cast"):
        if not getattr(story, key):
            raise SourceError(path, story.header_lines.get(key, 1), f"the story needs a {key}:")
    for number, target in choices:
        if target not in story.files:
            raise SourceError(path, number, f"branch file {target!r} is not started by any "
                                            "'== file' line of this story")
    for number, file in images:
        if file not in story.pictures:
            raise SourceError(path, number, f"no 'picture: {file} motif' header draws {file}")
    return story


def write(story, out_dir):
    os.makedirs(out_dir, exist_ok=True)
    for name in story.file_order:
        with open(os.path.join(out_dir, name), "w", encoding="utf-8") as f:
            json.dump(story.files[name], f, ensure_ascii=False, indent=1)
            f.write("\n")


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
