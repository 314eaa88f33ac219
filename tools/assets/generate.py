"""Regenerates content/ from the generator's sources: sheets and pictures at
both resolutions, story scripts from tools/assets/stories, covers, icons,
story pictures, the mask, emoji, fonts and sounds; then a contact sheet.
The stories part also cuts the CJK face (cjkface.py) down to the characters
the stories use and writes it to the content's fonts (none when they use none).

Usage: generate.py [--only PART,...] [--contact PATH] [--stories DIR] [--content DIR]
content/README.md is rewritten whenever the sheets and pictures are.
Parts: sheets, pictures, stories, emoji, fonts, sounds.

Stories: every DIR/*.story (tools/assets/stories by default) is compiled, in
the order of their "order:" headers, then by id. Faults in the sources stop the
run, each as "FILE:LINE: error: what is wrong", with exit status 1 before
anything is written; the stories are built in a temporary folder beside
content/stories, checked there with velmora-storycheck (built first where a
build folder is configured), and moved into place only when all is well, so a
failure leaves content/ exactly as it was.
"""

import argparse
import glob
import gzip
import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import art  # noqa: E402
import cjkface  # noqa: E402
import covertitle  # noqa: E402
import emoji  # noqa: E402
import frames  # noqa: E402
import mockups  # noqa: E402
import pictures  # noqa: E402
import pngfile  # noqa: E402
import readme  # noqa: E402
import sheets  # noqa: E402
import sounds  # noqa: E402
import storysrc  # noqa: E402
from contact import contact_sheet  # noqa: E402

ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
CONTENT = os.path.join(ROOT, "content")
RESOLUTIONS = {"w800": 1, "w1600": 2}

STORIES = os.path.join(HERE, "stories")
COVER_PX = (520, 576)  # shown at 0.65 x: 338 x 374 units on the card
ICON_PX = (216, 216)  # shown at 0.5 x: 108 units in the list row
PICTURE_PX = 480  # scaled to the mask's width anyway


def save(image, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    pngfile.write(image, path)


def make_sheets(rendered):
    for sheet_name, frame_makers in frames.SHEETS.items():
        frame_makers = dict(frame_makers)
        if sheet_name == "chat":
            for i in range(5):
                frame_makers[f"emo{i + 1}.png"] = emoji.reaction_frame(i)
        for folder, scale in RESOLUTIONS.items():
            images = {name: make(scale) for name, make in frame_makers.items()}
            sheet, places = sheets.build(images)
            out = os.path.join(CONTENT, folder)
            save(sheet, os.path.join(out, sheet_name + ".png"))
            with open(os.path.join(out, sheet_name + ".plist"), "w", encoding="utf-8") as f:
                f.write(sheets.plist(sheet_name + ".png", sheet, places, images))
            rendered.setdefault(folder, {}).update(images)


def make_pictures(rendered):
    for folder, scale in RESOLUTIONS.items():
        for name in pictures.PICTURES:
            image = pictures.make(name, scale)
            save(image, os.path.join(CONTENT, folder, name))
            rendered.setdefault(folder, {})[name] = image
    mask = pictures.mask()
    save(mask, os.path.join(CONTENT, "mask.png"))
    rendered.setdefault("shared", {})["mask.png"] = mask


def read_stories(folder):
    """Every story source of the folder, parsed, in catalogue order."""
    stories = [storysrc.parse(p, art.MOTIFS) for p in sorted(glob.glob(os.path.join(folder, "*.story")))]
    if not stories:
        raise storysrc.SourceErrors([storysrc.SourceError(folder, 0, "no .story files")])
    errors = [e for s in stories for e in s.errors]
    if errors:
        raise storysrc.SourceErrors(errors)
    # Stories with an order come first, by it; the rest after them, by id.
    stories.sort(key=lambda s: (s.order is None, s.order if s.order is not None else 0, s.story_id))
    return stories


def find_storycheck():
    """velmora-storycheck: $VELMORA_STORYCHECK, a build in the tree, or PATH."""
    candidates = [os.environ.get("VELMORA_STORYCHECK", "")]
    candidates += sorted(glob.glob(os.path.join(ROOT, "build*", "tools", "storycheck", "velmora-storycheck")))
    candidates.append(shutil.which("velmora-storycheck") or "")
    return next((c for c in candidates if c and os.access(c, os.X_OK)), None)


def build_storycheck():
    """On a checkout with a configured build folder, builds the checker there;
    otherwise says how. Returns the checker or None."""
    for build in ("build",):
        folder = os.path.join(ROOT, build)
        if os.path.isfile(os.path.join(folder, "build.ninja")) or os.path.isfile(os.path.join(folder, "Makefile")):
            print(f"note: building velmora-storycheck in {build}/ to check the stories", file=sys.stderr)
            built = subprocess.run(["cmake", "--build", folder, "--target", "velmora-storycheck"],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
            if built.returncode == 0:
                return find_storycheck()
            print(built.stderr.strip(), file=sys.stderr)
            break
    print("note: velmora-storycheck is not built, so the stories were not checked; build it with\n"
          "  cmake -S . -B build -G Ninja && cmake --build build --target velmora-storycheck\n"
          "and run the generator again", file=sys.stderr)
    return None


def check_built(build_root, stories):
    """Runs the checker on the built stories; its errors, located in the sources."""
    checker = find_storycheck() or build_storycheck()
    if not checker:
        return []
    result = subprocess.run([checker, "--json", "--content", build_root], capture_output=True, text=True)
    if result.returncode not in (0, 1):
        return [f"{checker}: {result.stderr.strip()}"]
    by_id = {s.story_id: s for s in stories}
    errors = []
    for line in result.stdout.splitlines():
        finding = json.loads(line)
        if finding["severity"] != "error":
            continue
        parts = finding["file"].split("/")
        story = by_id.get(parts[1]) if len(parts) >= 3 and parts[0] == "stories" else None
        if story is not None:
            where = f"{story.path}:{storysrc.source_line(story, '/'.join(parts[2:]), finding['node'])}"
        elif parts == ["stories", "list.json"] and finding["node"] is not None:
            # The list is made from the headers: the one the message names.
            story = stories[finding["node"]]
            key = next((k for k in ("title", "author", "tags") if f'"{k}"' in finding["message"]), None)
            where = f"{story.path}:{story.header_lines.get(key, 1)}"
        else:
            where = finding["file"]
        errors.append(f"{where}: error: {finding['message']}")
    return errors


def make_stories(rendered, sources=STORIES):
    stories = read_stories(sources)
    root = os.path.join(CONTENT, "stories")
    os.makedirs(CONTENT, exist_ok=True)
    build_root = tempfile.mkdtemp(prefix=".stories-build-", dir=CONTENT)
    titles = None
    try:
        # The checker finds fonts and emoji pictures beside the stories: the
        # content's own, else the packaged ones the app falls back to.
        fonts = fonts_folder()
        if os.path.isdir(os.path.join(CONTENT, "emoji_64")):
            os.symlink(os.path.join(CONTENT, "emoji_64"), os.path.join(build_root, "emoji_64"))
        build_fonts = os.path.join(build_root, "fonts")
        os.makedirs(build_fonts)
        for name in os.listdir(fonts) if os.path.isdir(fonts) else []:
            if name != cjkface.NAME:
                os.symlink(os.path.join(fonts, name), os.path.join(build_fonts, name))
        build = os.path.join(build_root, "stories")
        shots = {}
        for story in stories:
            storysrc.write(story, os.path.join(build, story.story_id), os.path.join(root, story.story_id))
        with open(os.path.join(build, "list.json"), "w", encoding="utf-8") as f:
            json.dump([storysrc.list_entry(s) for s in stories], f, ensure_ascii=False, indent=2)
            f.write("\n")
        subset = cjkface.needed(cjkface.shown_texts(build), build_fonts)
        cjkface.write(subset, os.path.join(build_fonts, cjkface.NAME))
        # Titles are drawn from the faces the app will have, the new CJK face included.
        titles = covertitle.TitleDrawer([build_root])
        if not titles.tool:
            print("note: velmora-cover-title is not built; cover titles are drawn for Latin only",
                  file=sys.stderr)
        for story in stories:
            out = os.path.join(build, story.story_id)
            cover = art.picture(story.story_id, "cover_" + story.story_id, *COVER_PX, radius=5,
                                title=story.title, titles=titles)
            save(cover, os.path.join(out, "grid.png"))
            icon = art.picture(story.story_id, "cover_" + story.story_id, *ICON_PX, radius=22)
            save(icon, os.path.join(out, "icon.png"))
            shots[f"{story.story_id}/grid.png"] = cover
            shots[f"{story.story_id}/icon.png"] = icon
            for file, motif in story.pictures.items():
                image = art.picture(story.story_id, motif, PICTURE_PX, PICTURE_PX)
                save(image, os.path.join(out, file))
                shots[f"{story.story_id}/{file}"] = image
        errors = check_built(build_root, stories)
        if errors:
            raise StoryBuildError(errors)
        place_cjk_face(os.path.join(build_fonts, cjkface.NAME), bool(subset))
        # The swap: two renames on one file system, the old folder removed last.
        old = None
        if os.path.isdir(root):
            old = tempfile.mkdtemp(prefix=".stories-old-", dir=CONTENT)
            os.rename(root, os.path.join(old, "stories"))
        os.rename(build, root)
        if old:
            shutil.rmtree(old)
    finally:
        if titles:
            titles.close()
        shutil.rmtree(build_root, ignore_errors=True)
    rendered.setdefault("shared", {}).update(shots)
    rendered["story_order"] = [s.story_id for s in stories]


def fonts_folder():
    """The faces the stories are drawn with: the content's, else the packaged ones."""
    own = os.path.join(CONTENT, "fonts")
    if os.path.isfile(os.path.join(own, "MuseoSansRounded-900.ttf")):
        return own
    return os.path.join(ROOT, "content", "fonts")


def place_cjk_face(built, wanted):
    """Moves the checked CJK subset into the content's fonts, or removes the old one."""
    out = os.path.join(CONTENT, "fonts")
    target = os.path.join(out, cjkface.NAME)
    if os.path.islink(out):
        # Another folder's faces, lent: never written through.
        if wanted:
            print(f"note: {out} is a link; {cjkface.NAME} was not written", file=sys.stderr)
        return
    if wanted:
        os.makedirs(out, exist_ok=True)
        shutil.move(built, target)
        shutil.copyfile("/usr/share/doc/fonts-noto-cjk/copyright", os.path.join(out, "LICENSE-NotoCJK.txt"))
    else:
        for name in (cjkface.NAME, "LICENSE-NotoCJK.txt"):
            if os.path.exists(os.path.join(out, name)):
                os.remove(os.path.join(out, name))


class StoryBuildError(Exception):
    def __init__(self, lines):
        super().__init__("\n".join(lines))
        self.lines = lines


def make_emoji(rendered):
    out = os.path.join(CONTENT, "emoji_64")
    if os.path.isdir(out):
        shutil.rmtree(out)
    for name in emoji.EMOJI:
        image = emoji.render(name, 64)
        save(image, os.path.join(out, name + ".png"))
        rendered.setdefault("emoji", {})[name] = image


FONTS = {
    "MuseoSansRounded-900.ttf": "/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf",
    "MuseoSansRounded-1000.ttf": "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf",
    "Roboto-Bold.ttf": "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Bold.ttf",
}
# The text faces' fallback chain (engine/text/FontChain.cpp), regular weights only.
FONTS.update({
    f"{face}-Regular.ttf": f"/usr/share/fonts/truetype/noto/{face}-Regular.ttf"
    for face in ("NotoSansHebrew", "NotoSansArabic", "NotoSansDevanagari", "NotoSansThai",
                 "NotoSansLao", "NotoSansKhmer", "NotoSansSymbols", "NotoSansSymbols2")
})


def make_fonts(_rendered):
    out = os.path.join(CONTENT, "fonts")
    os.makedirs(out, exist_ok=True)
    for name, source in FONTS.items():
        shutil.copyfile(source, os.path.join(out, name))
    with gzip.open("/usr/share/doc/fonts-comfortaa/OFL.txt.gz", "rb") as f:
        ofl = f.read()
    with open(os.path.join(out, "LICENSE-Comfortaa.txt"), "wb") as f:
        f.write(ofl)
    # Debian's copyright file names the licence; the licence text itself sits in common-licenses.
    with open(os.path.join(out, "LICENSE-Roboto.txt"), "wb") as f:
        for source in ("/usr/share/doc/fonts-roboto-unhinted/copyright", "/usr/share/common-licenses/Apache-2.0"):
            with open(source, "rb") as part:
                f.write(part.read())
            f.write(b"\n")
    # Debian's copyright file for the Noto faces carries the OFL text in full.
    shutil.copyfile("/usr/share/doc/fonts-noto-core/copyright", os.path.join(out, "LICENSE-Noto.txt"))


def make_sounds(_rendered):
    sounds.make_all(os.path.join(CONTENT, "sounds"))


PARTS = {
    "sheets": make_sheets, "pictures": make_pictures, "stories": make_stories,
    "emoji": make_emoji, "fonts": make_fonts, "sounds": make_sounds,
}


def main():
    global CONTENT
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--only", default=",".join(PARTS))
    parser.add_argument("--contact", default=os.path.join(ROOT, "build-content", "contact-sheet.png"))
    parser.add_argument("--stories", default=STORIES, help="folder of the .story sources")
    parser.add_argument("--content", default=CONTENT, help="content folder to write")
    args = parser.parse_args()
    CONTENT = os.path.abspath(args.content)
    parts = args.only.split(",")
    unknown = [p for p in parts if p not in PARTS]
    if unknown:
        parser.error(f"unknown part {', '.join(unknown)}; the parts are {', '.join(PARTS)}")
    rendered = {}
    try:
        # Story sources are read first: a fault in one stops the run before any
        # part has written anything.
        if "stories" in parts:
            read_stories(args.stories)
        for part in parts:
            if part == "stories":
                make_stories(rendered, args.stories)
            else:
                PARTS[part](rendered)
    except storysrc.SourceErrors as error:
        print(error, file=sys.stderr)
        count = len(error.errors)
        print(f"{count} error{'s' if count != 1 else ''}; nothing was written", file=sys.stderr)
        sys.exit(1)
    except StoryBuildError as error:
        print(error, file=sys.stderr)
        count = len(error.lines)
        print(f"{count} error{'s' if count != 1 else ''}; nothing was written", file=sys.stderr)
        sys.exit(1)
    story_order = rendered.pop("story_order", None)
    if "w800" in rendered and all(n in rendered["w800"] for n in pictures.PICTURES):
        with open(os.path.join(CONTENT, "stories", "list.json"), encoding="utf-8") as f:
            listing = json.load(f)
        readme.write(os.path.join(CONTENT, "README.md"), rendered, listing,
                     (COVER_PX, ICON_PX, PICTURE_PX, pictures.MASK_PX))
    if args.contact and rendered:
        if all(k in rendered for k in ("w800", "shared")):
            order = story_order or [s.story_id for s in read_stories(args.stories)]
            rendered["mock-ups (w800 frames, half size)"] = mockups.all_mockups(
                rendered["w800"], rendered["shared"], order, rendered["w800"])
        contact_sheet(rendered, args.contact)
        print(f"contact sheet (every picture drawn, to look over at once): {args.contact}")


if __name__ == "__main__":
    main()
