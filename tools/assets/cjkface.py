"""The content's face for Chinese, Japanese and Korean: Noto Sans CJK (Debian's
fonts-noto-cjk) cut down with fontTools to the characters the stories use that
no other packaged face draws, so a phone draws them as the desktop does
without the whole 20 MB face. Korean, Japanese and Chinese share the face's
glyphs; its "locl" variants come along for the languages the layout tags.
"""

import json
import os

from fontTools import subset, ttLib

SOURCE = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
SOURCE_FACE = 0  # Noto Sans CJK JP: every face of the collection has the same glyphs
NAME = "NotoSansCJK-Subset.otf"
# The faces drawn before this one (engine/text/FontChain.cpp): the label faces,
# then the packaged fallback faces. A character one of them has is not needed.
LABEL_FACES = ("MuseoSansRounded-900.ttf", "MuseoSansRounded-1000.ttf", "Roboto-Bold.ttf")
CHAIN_FACES = ("NotoSansHebrew-Regular.ttf", "NotoSansArabic-Regular.ttf",
               "NotoSansDevanagari-Regular.ttf", "NotoSansThai-Regular.ttf",
               "NotoSansLao-Regular.ttf", "NotoSansKhmer-Regular.ttf",
               "NotoSansSymbols-Regular.ttf", "NotoSansSymbols2-Regular.ttf")
SHOWN_KEYS = ("message", "name", "choicetextA", "choicetextB")
LIST_KEYS = ("title", "author")


def shown_texts(stories_root):
    """Every text the app shows from a built stories folder: messages, names and
    answers of each script, titles, authors and tags of the list."""
    texts = []
    with open(os.path.join(stories_root, "list.json"), encoding="utf-8") as f:
        for entry in json.load(f):
            texts += [entry.get(k, "") for k in LIST_KEYS] + list(entry.get("tags", []))
    for story in sorted(os.listdir(stories_root)):
        folder = os.path.join(stories_root, story)
        if not os.path.isdir(folder):
            continue
        for name in sorted(os.listdir(folder)):
            if name.endswith(".json"):
                with open(os.path.join(folder, name), encoding="utf-8") as f:
                    nodes = json.load(f)
                texts += [n.get(k, "") for n in nodes if isinstance(n, dict) for k in SHOWN_KEYS]
    return [t for t in texts if isinstance(t, str)]


def _cmap(path):
    return set(ttLib.TTFont(path, lazy=True).getBestCmap()) if os.path.exists(path) else set()


def needed(texts, fonts_dir):
    """The code points of `texts` that the CJK face has and the faces before it lack
    (a character a label face lacks falls back even where another label face has it)."""
    used = {ord(c) for text in texts for c in text if ord(c) > 0x7F}
    labels = [_cmap(os.path.join(fonts_dir, f)) for f in LABEL_FACES]
    chain = set().union(*(_cmap(os.path.join(fonts_dir, f)) for f in CHAIN_FACES))
    drawn_before = {c for c in used if c in chain or all(c in cmap for cmap in labels)}
    cjk = set(ttLib.TTFont(SOURCE, fontNumber=SOURCE_FACE, lazy=True).getBestCmap())
    return sorted(c for c in used - drawn_before if c in cjk)


def write(code_points, path):
    """The subset face at `path`; an empty set writes none (and removes an old one)."""
    if not code_points:
        if os.path.exists(path):
            os.remove(path)
        return
    options = subset.Options()
    options.layout_features = ["locl", "vert", "ccmp", "liga", "kern", "palt", "ljmo", "vjmo", "tjmo"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.hinting = False
    options.desubroutinize = True
    # The source's own timestamp, not the time of the run: the same stories give the same file.
    font = ttLib.TTFont(SOURCE, fontNumber=SOURCE_FACE, recalcTimestamp=False)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=code_points)
    subsetter.subset(font)
    font.save(path)
