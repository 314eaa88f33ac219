#!/usr/bin/env python3
"""Whole-app path through the headless driver: finish a story, take "NEXT STORY"
on the end screen, come back to the catalogue, filter it by a tag and open a
story from its cell. Nodes are found in the dumps by name, picture or text, and
tapped at their centres.

usage: catalogue_flow.py VELMORA_BINARY [PACKAGED_CONTENT_DIR]
"""
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURE = os.path.normpath(os.path.join(HERE, "..", "fixtures", "catalogue", "content"))
PACKAGED = os.path.normpath(os.path.join(HERE, "..", "..", "content"))


class Driver:
    def __init__(self, binary, content, data):
        # The fixture's short stories first, the packaged sheets, fonts and sounds after.
        args = [binary, "--headless", "--script", "-", "--data", data, "--content", FIXTURE,
                "--content", os.path.abspath(content)]
        self.proc = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, text=True)

    def send(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()

    def dump(self):
        self.send("dump")
        line = self.proc.stdout.readline()
        if not line:
            raise AssertionError("the app ended before answering a dump")
        return json.loads(line)

    def tap(self, node):
        self.send("tap %g %g" % (node["x"] + node["w"] / 2, node["y"] + node["h"] / 2))

    def close(self):
        self.send("quit")
        self.proc.stdin.close()
        return self.proc.wait(timeout=30)


def nodes(node):
    yield node
    for child in node.get("children", []):
        yield from nodes(child)


def find(dump, **fields):
    for node in nodes(dump["root"]):
        if all(node.get(k) == v for k, v in fields.items()):
            return node
    raise AssertionError("no node with %r in %s" % (fields, dump["scene"]))


def texts(node):
    return [n["text"] for n in nodes(node) if "text" in n]


def expect(condition, message):
    if not condition:
        raise AssertionError(message)


def cells(dump):
    container = find(dump, **{"class": "ScrollContainer"})
    return {child["name"]: child for child in container["children"]}


def main():
    binary = sys.argv[1]
    content = sys.argv[2] if len(sys.argv) > 2 else PACKAGED
    with tempfile.TemporaryDirectory() as data:
        app = Driver(binary, content, data)
        app.send("set string firstStory brief_one")
        app.send("set bool play-tut-shown true")
        app.send("wait 1")
        expect(app.dump()["scene"] == "ChatScene", "start-up opens the first story")

        # Read the first story to its end; the end screen follows 3 s later.
        for _ in range(10):
            app.send("tap 400 1000")
            app.send("wait 1")
            end = app.dump()
            if end["scene"] != "ChatScene":
                break
        app.send("wait 4")
        end = app.dump()
        expect(end["scene"] == "EndScene", "the ending hands over to the end screen, got %s" % end["scene"])
        expect("SHARE IT WITH YOUR FRIENDS?" in texts(end["root"]), "share caption shown")

        app.tap(find(end, image="next_story.png"))
        app.send("wait 1")
        app.send("tap 400 1000")
        app.send("wait 1")
        story = app.dump()
        expect(story["scene"] == "ChatScene", "next story opens in the reader")
        expect("brief_two begins" in texts(story["root"]), "the next story is brief_two")

        app.send("back")
        app.send("wait 1")
        lobby = app.dump()
        expect(lobby["scene"] == "StoryCatalogScene", "back reaches the catalogue, got %s" % lobby["scene"])
        shown = cells(lobby)
        expect(list(shown) == ["brief_one", "brief_two", "brief_three"], "every story, in order")
        one = texts(shown["brief_one"])
        expect("Brief One" in one and "by: Ada Quill" in one and "Short" in one, one)
        bar = find({"root": shown["brief_one"]}, **{"class": "ProgressBar"})
        expect(bar["percent"] == 100, "the finished story shows a full bar")

        app.tap(find(lobby, image="nav_search.png"))
        picker = app.dump()
        buttons = [n["name"] for n in nodes(picker["root"]) if n.get("image") == "tag_search.png"]
        expect(buttons == ["All", "Night", "Short"], "picker buttons in byte order: %s" % buttons)
        night = find(picker, image="tag_search.png", name="Night")
        app.tap(night)
        filtered = app.dump()
        shown = cells(filtered)
        expect(list(shown) == ["brief_one", "brief_two"], "only the Night stories: %s" % list(shown))
        tag_box = find({"root": shown["brief_one"]}, image="tag_round_rect.png")
        expect(tag_box["color"] == night["color"], "the cell's tag has the tag's colour")
        expect("Night" in texts(tag_box), "the filter tag is shown on every cell")

        app.tap(shown["brief_two"])
        app.send("wait 1")
        app.send("tap 400 1000")
        app.send("wait 1")
        opened = app.dump()
        expect(opened["scene"] == "ChatScene", "a cell opens its story")
        expect("brief_two begins" in texts(opened["root"]), "the tapped story opened")
        expect(app.close() == 0, "clean exit")
    print("1 passed, 0 failed")


if __name__ == "__main__":
    try:
        main()
    except AssertionError as fault:
        print("catalogue_flow: %s" % fault, file=sys.stderr)
        print("0 passed, 1 failed")
        sys.exit(1)
