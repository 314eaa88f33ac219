"""Regenerates content/ from the generator's sources: sheets and pictures at
both resolutions, story scripts from tools/assets/stories, covers, icons,
story pictures, the mask, emoji, fonts and sounds; then a contact sheet.

Usage: generate.py [--only PART,...] [--contact PATH]
content/README.md is rewritten whenever the sheets and pictures are.
Parts: sheets, pictures, stories, emoji, fonts, sounds.
"""

import argparse
import glob
import gzip
import json
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import art  # noqa: E402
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

# The order stories appear in the catalogue; lantern_path opens first.
STORY_ORDER = [
    "lantern_path", "wrong_number", "orbit_nine", "glass_harbor",
    "dragon_chat", "midnight_bakery", "summit_signal", "the_last_show",
]
COVER_PX = (520, 576)  # shown at 0.65 x: 338 x 374 units on the card
ICON_PX = (216, 216)  # shown at 0.5 x: 108 units in the list row
PICTURE_PX = 480  # scaled to the mask's width anyway


def save(image, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    pngfile.write(image, path)


def make_sheets(rendered):
    for sheet_name, spec in frames.SHEETS.items():
        spec = dict(spec)
        if sheet_name == "chat":
            for i in range(5):
                spec[f"emo{i + 1}.png"] = emoji.reaction_frame(i)
        for folder, scale in RESOLUTIONS.items():
            images = {name: make(scale) for name, make in spec.items()}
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


def make_stories(rendered):
    root = os.path.join(CONTENT, "stories")
    listing = []
    sources = {os.path.splitext(os.path.basename(p))[0]: p for p in glob.glob(os.path.join(HERE, "stories", "*.story"))}
    missing = [s for s in STORY_ORDER if s not in sources]
    if missing:
        raise SystemExit(f"story sources missing: {missing}")
    for story_id in STORY_ORDER:
        story = storysrc.parse(sources[story_id])
        out = os.path.join(root, story_id)
        if os.path.isdir(out):
            shutil.rmtree(out)
        storysrc.write(story, out)
        cover = art.picture(story_id, "cover_" + story_id,
                            *COVER_PX, radius=5)
        save(cover, os.path.join(out, "grid.png"))
        icon = art.picture(story_id, "cover_" + story_id, *ICON_PX, radius=22)
        save(icon, os.path.join(out, "icon.png"))
        rendered.setdefault("shared", {})[f"{story_id}/grid.png"] = cover
        rendered["shared"][f"{story_id}/icon.png"] = icon
        for file, motif in story.pictures.items():
            image = art.picture(story_id, motif, PICTURE_PX, PICTURE_PX)
            save(image, os.path.join(out, file))
            rendered["shared"][f"{story_id}/{file}"] = image
        listing.append(storysrc.list_entry(story))
    with open(os.path.join(root, "list.json"), "w", encoding="utf-8") as f:
        json.dump(listing, f, ensure_ascii=False, indent=2)
        f.write("\n")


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
                 "NotoSansSymbols", "NotoSansSymbols2")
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
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--only", default=",".join(PARTS))
    parser.add_argument("--contact", default=os.path.join(ROOT, "build-content", "contact-sheet.png"))
    args = parser.parse_args()
    rendered = {}
    for part in args.only.split(","):
        PARTS[part](rendered)
    if "w800" in rendered and all(n in rendered["w800"] for n in pictures.PICTURES):
        with open(os.path.join(CONTENT, "stories", "list.json"), encoding="utf-8") as f:
            listing = json.load(f)
        readme.write(os.path.join(CONTENT, "README.md"), rendered, listing,
                     (COVER_PX, ICON_PX, PICTURE_PX, pictures.MASK_PX))
    if args.contact and rendered:
        if all(k in rendered for k in ("w800", "shared")):
            rendered["mock-ups (w800 frames, half size)"] = mockups.all_mockups(
                rendered["w800"], rendered["shared"], STORY_ORDER, rendered["w800"])
        contact_sheet(rendered, args.contact)
        print(f"contact sheet: {args.contact}")


if __name__ == "__main__":
    main()
