"""The asset generator's story part, run on copies of the story sources and of
content/: a new .story is found, listed and read to its end by the app; a broken
one stops the run at its line and leaves the content folder as it was."""

import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.environ.get("VELMORA_ROOT", os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..")))
GENERATE = os.path.join(ROOT, "tools", "assets", "generate")
CONTENT = os.path.join(ROOT, "content")

NEW_STORY = """\
title: A New Tale
author: Test Author
tags: Drama
cast: Me=1, Kit=2

== story.json
@ Monday
Me: hi {smile}
Kit: hello
? Stay -> stay.json | Go -> go.json

== stay.json
Kit: you stayed

== go.json
[100] Kit: you went
Me: bye
"""


def tree_digest(folder):
    digest = hashlib.sha256()
    for base, dirs, files in sorted(os.walk(folder)):
        dirs.sort()
        for name in sorted(dirs + files):
            path = os.path.join(base, name)
            digest.update(os.path.relpath(path, folder).encode())
            if os.path.isfile(path) and not os.path.islink(path):
                with open(path, "rb") as f:
                    digest.update(f.read())
    return digest.hexdigest()


class SharedBrokenSources(unittest.TestCase):
    """The broken sources the app's converter is tested on too
    (tests/story/StorySourceTest.cpp): the same faults, all of them, at their lines."""

    def test_every_fault_of_a_source_at_its_line(self):
        sys.path.insert(0, os.path.join(ROOT, "tools", "assets"))
        import storysrc
        fixtures = os.path.join(ROOT, "tests", "fixtures", "storysource")
        with open(os.path.join(fixtures, "tiny.story"), encoding="utf-8") as f:
            base = f.read()
        with open(os.path.join(fixtures, "broken-cases.json"), encoding="utf-8") as f:
            cases = json.load(f)
        self.assertEqual(storysrc.parse_text("tiny.story", base.encode(), ["dusk"]).errors, [])
        for case in cases:
            with self.subTest(case["name"]):
                self.assertIn(case["replace"], base)
                text = base.replace(case["replace"], case["with"], 1)
                story = storysrc.parse_text("tiny.story", text.encode(), ["dusk"])
                self.assertEqual([str(e) for e in story.errors], ["tiny.story:" + f for f in case["faults"]])


class Generator(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # One generated copy serves every test: rendering the covers takes seconds.
        cls.work = tempfile.mkdtemp(prefix="velmora-generator-")
        cls.sources = os.path.join(cls.work, "sources")
        cls.content = os.path.join(cls.work, "content")
        # Two packaged sources beside the new one keep the run short.
        os.makedirs(cls.sources)
        for packaged in ("lantern_path", "summit_signal"):
            shutil.copy(os.path.join(ROOT, "tools", "assets", "stories", packaged + ".story"), cls.sources)
        os.makedirs(cls.content)
        os.symlink(os.path.join(CONTENT, "emoji_64"), os.path.join(cls.content, "emoji_64"))
        # The faces one by one: the generator writes the stories' CJK face beside them.
        os.makedirs(os.path.join(cls.content, "fonts"))
        for name in os.listdir(os.path.join(CONTENT, "fonts")):
            os.symlink(os.path.join(CONTENT, "fonts", name), os.path.join(cls.content, "fonts", name))
        with open(os.path.join(cls.sources, "new_tale.story"), "w", encoding="utf-8") as f:
            f.write(NEW_STORY)
        cls.first = cls.generate()

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    @classmethod
    def generate(cls):
        return subprocess.run([GENERATE, "--only", "stories", "--contact", "", "--stories", cls.sources,
                               "--content", cls.content], capture_output=True, text=True)

    def test_a_new_story_is_listed_after_the_ordered_ones_and_reads_to_its_end(self):
        self.assertEqual(self.first.returncode, 0, self.first.stderr)
        with open(os.path.join(self.content, "stories", "list.json"), encoding="utf-8") as f:
            listing = json.load(f)
        ids = [entry["namespace"] for entry in listing]
        self.assertEqual(ids, ["lantern_path", "summit_signal", "new_tale"])
        for picture in ("grid.png", "icon.png"):
            self.assertTrue(os.path.isfile(os.path.join(self.content, "stories", "new_tale", picture)))
        with open(os.path.join(self.content, "stories", "new_tale", "go.json"), encoding="utf-8") as f:
            self.assertEqual([n["lineValue"] for n in json.load(f)], ["100", "101"])
        self.assertEqual(self.read_to_the_end("Go"), ["Monday", "hi W", "hello", "you went", "bye", "THE END"])

    def read_to_the_end(self, answer):
        """Opens the new story in the headless app over the packaged content, taps
        through it answering `answer`, and returns the texts of the chat."""
        data = os.path.join(self.work, "data-" + answer)
        app = subprocess.Popen([os.environ["VELMORA_BINARY"], "--headless", "--content", self.content,
                                "--content", CONTENT, "--data", data, "--story", "new_tale", "--script", "-"],
                               stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

        def send(line):
            app.stdin.write(line + "\n")
            app.stdin.flush()

        def dump():
            send("dump")
            return json.loads(app.stdout.readline())["root"]

        def texts(node, found):
            if node.get("visible", True):
                if "text" in node and node.get("class") == "EmojiLabel":
                    found.append(node["text"])
                for child in node.get("children", []):
                    texts(child, found)
            return found

        def find(node, text):
            if node.get("text") == text:
                return node
            for child in node.get("children", []):
                hit = find(child, text)
                if hit:
                    return hit
            return None

        try:
            send("set bool play-tut-shown true")
            send("wait 6")
            for _ in range(12):
                scene = dump()
                shown = texts(scene, [])
                if "THE END" in shown:
                    return [t for t in shown if t != "W"]
                button = find(scene, answer)
                if button:
                    send(f"tap {button['x'] + button['w'] / 2} {button['y'] + button['h'] / 2}")
                else:
                    send("tap 400 700")
                send("wait 2")
            self.fail(f"no end after twelve taps: {texts(dump(), [])}")
        finally:
            send("quit")
            app.communicate(timeout=30)

    def test_a_broken_source_stops_at_its_line_and_changes_nothing(self):
        self.assertEqual(self.first.returncode, 0, self.first.stderr)
        before = tree_digest(self.content)
        path = os.path.join(self.sources, "new_tale.story")
        cases = [
            # Found by the generator while reading the source.
            ("Kit: hello", "Bob: hello", 9, "error: unknown speaker 'Bob'"),
            ("? Stay -> stay.json", "? Stay -> stray.json", 10, "error: branch file 'stray.json'"),
            ("Me: bye", "[100] Me: bye", 17, "error: line value 100 is already used at line 16"),
            # Found by velmora-storycheck on the built files, located in the source.
            ("Me: bye", "Me: bye {smiel}", 17, 'error: emoji "smiel" has no picture '
                                              'emoji_64/smiel.png; did you mean "smile"?'),
        ]
        try:
            for old, new, line, why in cases:
                with self.subTest(new):
                    with open(path, "w", encoding="utf-8") as f:
                        f.write(NEW_STORY.replace(old, new, 1))
                    run = self.generate()
                    self.assertEqual(run.returncode, 1, run.stderr)
                    self.assertIn(f"{path}:{line}: {why}", run.stderr)
                    self.assertIn("1 error; nothing was written", run.stderr)
                    self.assertEqual(tree_digest(self.content), before)
                    self.assertEqual(sorted(os.listdir(self.content)), ["emoji_64", "fonts", "stories"])
        finally:
            with open(path, "w", encoding="utf-8") as f:
                f.write(NEW_STORY)


JAPANESE_STORY = """\
title: 夜の声
author: 山田 花子
tags: Drama
cast: Yuki=1, Min=2

== story.json
Yuki: こんばんは！今夜は星がきれいですね。
Min: 안녕하세요, 반갑습니다. 你好！
"""

# fontconfig with no fonts at all: the app has the content's faces only, as on a phone.
NO_SYSTEM_FONTS = """<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig></fontconfig>
"""


class CjkStory(unittest.TestCase):
    def test_a_japanese_story_brings_its_face_and_draws_without_the_system_fonts(self):
        work = tempfile.mkdtemp(prefix="velmora-generator-cjk-")
        try:
            sources, content = os.path.join(work, "sources"), os.path.join(work, "content")
            os.makedirs(sources)
            os.makedirs(os.path.join(content, "fonts"))
            for name in os.listdir(os.path.join(CONTENT, "fonts")):
                os.symlink(os.path.join(CONTENT, "fonts", name), os.path.join(content, "fonts", name))
            with open(os.path.join(sources, "yoru.story"), "w", encoding="utf-8") as f:
                f.write(JAPANESE_STORY)
            run = subprocess.run([GENERATE, "--only", "stories", "--contact", "", "--stories", sources,
                                  "--content", content], capture_output=True, text=True)
            self.assertEqual(run.returncode, 0, run.stderr)
            face = os.path.join(content, "fonts", "NotoSansCJK-Subset.otf")
            self.assertLess(os.path.getsize(face), 40_000, "only the story's characters")
            config = os.path.join(work, "fonts.conf")
            with open(config, "w", encoding="utf-8") as f:
                f.write(NO_SYSTEM_FONTS)
            script = "set bool play-tut-shown true\nwait 3\ntap 400 700\nwait 2\ntap 400 700\nwait 2\ndump\n"
            app = subprocess.run([os.environ["VELMORA_BINARY"], "--headless", "--content", content,
                                  "--content", CONTENT, "--data", os.path.join(work, "data"),
                                  "--story", "yoru", "--script", "-"], input=script, capture_output=True,
                                 text=True, timeout=60, env=dict(os.environ, FONTCONFIG_FILE=config))
            self.assertEqual(app.returncode, 0, app.stderr)
            labels = []

            def walk(node):
                if "text" in node:
                    labels.append((node["text"], node["missingGlyphs"]))
                for child in node.get("children", []):
                    walk(child)

            walk(json.loads(app.stdout.splitlines()[0])["root"])
            shown = dict(labels)
            self.assertEqual(shown.get("こんばんは！今夜は星がきれいですね。"), 0, labels)
            self.assertEqual(shown.get("안녕하세요, 반갑습니다. 你好！"), 0, labels)
        finally:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
