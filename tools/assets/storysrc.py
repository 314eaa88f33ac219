"""Compiles the compact story sources in tools/assets/stories/*.story into the
JSON script files the reader loads. Authors write chat, not JSON.

Source format, one directive per line:
    title: / author: / tags: (comma separated) / cast: Name=id, Name=id
    picture: file.png motif        (a picture message's art, drawn by the generator)
    == file.json                   (starts a script file; the first is story.json)
    @ text                         (announcement)
    Name: text                     (text message of the cast member Name)
    img Name: file.png             (picture message)
    ? answer A -> fileA.json | answer B -> fileB.json   (choice, ends the file)
    # comment
Line values are numbered from 1 in source order, so every line of a story has
its own.
"""

import json
import os


class StorySource:
    def __init__(self, story_id):
        self.story_id = story_id
        self.title = ""
        self.author = ""
        self.tags = []
        self.cast = {}
        self.pictures = {}  # file -> motif
        self.files = {}  # file name -> list of nodes, in source order
        self.order = []


def parse(path):
    story = StorySource(os.path.splitext(os.path.basename(path))[0])
    current = None
    line_value = 0
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.strip()
            if not line or line.startswith("#"):
                continue

            def fail(why):
                raise ValueError(f"{path}:{number}: {why}")

            if current is None and ":" in line and not line.startswith("=="):
                key, value = (s.strip() for s in line.split(":", 1))
                if key == "title":
                    story.title = value
                elif key == "author":
                    story.author = value
                elif key == "tags":
                    story.tags = [t.strip() for t in value.split(",") if t.strip()]
                elif key == "cast":
                    for item in value.split(","):
                        name, cid = item.split("=")
                        story.cast[name.strip()] = int(cid)
                elif key == "picture":
                    file, motif = value.split(None, 1)
                    story.pictures[file] = motif.strip()
                else:
                    fail(f"unknown header {key!r}")
                continue
            if line.startswith("=="):
                current = line[2:].strip()
                story.files[current] = []
                story.order.append(current)
                continue
            if current is None:
                fail("node before the first '== file' line")
            nodes = story.files[current]
            if line.startswith("@"):
                nodes.append({"type": "announcement", "message": line[1:].strip()})
            elif line.startswith("?"):
                parts = [p.strip() for p in line[1:].split("|")]
                if len(parts) != 2:
                    fail("a choice needs two answers")
                (text_a, file_a), (text_b, file_b) = (
                    [s.strip() for s in p.split("->")] for p in parts
                )
                nodes.append(
                    {
                        "type": "choice",
                        "choicetextA": text_a,
                        "choicefileA": file_a,
                        "choicetextB": text_b,
                        "choicefileB": file_b,
                    }
                )
            else:
                kind = "text"
                if line.startswith("img "):
                    kind = "image"
                    line = line[4:]
                name, sep, text = line.partition(":")
                name = name.strip()
                if not sep or name not in story.cast:
                    fail(f"unknown speaker {name!r}")
                node = {"type": kind, "id": story.cast[name], "name": name}
                if kind == "image":
                    node["message"] = text.strip()
                else:
                    line_value += 1
                    node["message"] = text.strip()
                    node["lineValue"] = str(line_value)
                nodes.append(node)
    return story


def write(story, out_dir):
    os.makedirs(out_dir, exist_ok=True)
    for name in story.order:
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
