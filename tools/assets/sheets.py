"""Packs frames into one texture and writes the property list the engine's
sprite-frame cache reads (XML plist 1.0, format 2, never rotated)."""

from PIL import Image

PAD = 2  # transparent pixels between frames, so bilinear sampling never bleeds


def pack(images):
    """Shelf packing, tallest first. Returns (width, height, {name: (x, y)})."""
    order = sorted(images, key=lambda n: (-images[n].height, n))
    total = sum((im.width + PAD) * (im.height + PAD) for im in images.values())
    width = max(max(im.width for im in images.values()) + 2 * PAD, int(total ** 0.5 * 1.15))
    width = 1 << (width - 1).bit_length() if width < 4096 else width
    x = y = PAD
    shelf = 0
    places = {}
    for name in order:
        im = images[name]
        if x + im.width + PAD > width:
            x, y = PAD, y + shelf + PAD
            shelf = 0
        places[name] = (x, y)
        x += im.width + PAD
        shelf = max(shelf, im.height)
    return width, y + shelf + PAD, places


def build(images):
    width, height, places = pack(images)
    sheet = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    for name, (x, y) in places.items():
        sheet.paste(images[name], (x, y))
    return sheet, places


def plist(texture_name, sheet, places, images):
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
        '<plist version="1.0">',
        "<dict>",
        "    <key>frames</key>",
        "    <dict>",
    ]
    for name in sorted(places):
        x, y = places[name]
        w, h = images[name].size
        lines += [
            f"        <key>{name}</key>",
            "        <dict>",
            "            <key>frame</key>",
            f"            <string>{{{{{x},{y}}},{{{w},{h}}}}}</string>",
            "            <key>offset</key>",
            "            <string>{0,0}</string>",
            "            <key>rotated</key>",
            "            <false/>",
            "            <key>sourceColorRect</key>",
            f"            <string>{{{{0,0}},{{{w},{h}}}}}</string>",
            "            <key>sourceSize</key>",
            f"            <string>{{{w},{h}}}</string>",
            "        </dict>",
        ]
    lines += [
        "    </dict>",
        "    <key>metadata</key>",
        "    <dict>",
        "        <key>format</key>",
        "        <integer>2</integer>",
        "        <key>size</key>",
        f"        <string>{{{sheet.width},{sheet.height}}}</string>",
        "        <key>textureFileName</key>",
        f"        <string>{texture_name}</string>",
        "    </dict>",
        "</dict>",
        "</plist>",
        "",
    ]
    return "\n".join(lines)
