"""Emoji pictures rendered from Debian's colour emoji font: the 64-pixel files
under emoji_64/ and the five reaction frames of the reader."""

from PIL import Image, ImageDraw, ImageFont

EMOJI_FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"

# Markup name -> code points. Names are what authors type between braces.
EMOJI = {
    "smile": "1F642", "grin": "1F601", "laugh": "1F602", "rofl": "1F923", "wink": "1F609",
    "blush": "1F60A", "heart_eyes": "1F60D", "kiss": "1F618", "cool": "1F60E", "thinking": "1F914",
    "neutral": "1F610", "eyeroll": "1F644", "smirk": "1F60F", "sleepy": "1F634", "sad": "1F61E",
    "cry": "1F622", "sob": "1F62D", "angry": "1F620", "rage": "1F621", "scream": "1F631",
    "shocked": "1F62E", "fear": "1F628", "sweat": "1F605", "grimace": "1F62C", "sick": "1F922",
    "party": "1F973", "clown": "1F921", "skull": "1F480", "ghost": "1F47B", "alien": "1F47D",
    "robot": "1F916", "devil": "1F608", "heart": "2764-FE0F", "broken_heart": "1F494",
    "sparkling_heart": "1F496", "fire": "1F525", "sparkles": "2728", "star": "2B50", "moon": "1F319",
    "sun": "2600-FE0F", "rain": "1F327-FE0F", "lightning": "26A1", "snow": "2744-FE0F",
    "rainbow": "1F308", "eyes": "1F440", "pray": "1F64F", "thumbsup": "1F44D", "thumbsdown": "1F44E",
    "clap": "1F44F", "wave": "1F44B", "ok": "1F44C", "muscle": "1F4AA", "hug": "1F917",
    "shrug": "1F937", "facepalm": "1F926", "coffee": "2615", "cake": "1F382", "pizza": "1F355",
    "wine": "1F377", "rose": "1F339", "gift": "1F381", "balloon": "1F388", "music": "1F3B5",
    "phone": "1F4F1", "camera": "1F4F7", "key": "1F511", "lock": "1F512", "candle": "1F56F-FE0F",
    "lantern": "1F3EE", "rocket": "1F680", "dragon": "1F409", "crown": "1F451", "money": "1F4B0",
    "hundred": "1F4AF", "zzz": "1F4A4", "warning": "26A0-FE0F", "check": "2705", "cross": "274C",
    "question": "2753", "exclamation": "2757", "dog": "1F436", "cat": "1F431", "plant": "1F331",
    "tree": "1F332", "ocean": "1F30A", "anchor": "2693", "car": "1F697", "house": "1F3E0",
    "clock": "1F570-FE0F", "hourglass": "231B", "book": "1F4D6", "mail": "2709-FE0F",
    "satellite": "1F6F0-FE0F", "planet": "1FA90", "mountain": "26F0-FE0F", "compass": "1F9ED",
    "bread": "1F35E", "croissant": "1F950", "ring": "1F48D", "detective": "1F575-FE0F",
}

# The five reactions of the picker: emo1.png to emo5.png.
REACTIONS = ["heart", "laugh", "shocked", "cry", "angry"]


def render(name, pixels):
    text = "".join(chr(int(cp, 16)) for cp in EMOJI[name].split("-"))
    font = ImageFont.truetype(EMOJI_FONT, 109, layout_engine=ImageFont.Layout.RAQM)
    image = Image.new("RGBA", (160, 160), (0, 0, 0, 0))
    ImageDraw.Draw(image).text((80, 80), text, font=font, embedded_color=True, anchor="mm")
    box = image.getbbox()
    if box is None:
        raise ValueError(f"emoji {name} rendered empty")
    glyph = image.crop(box)
    side = max(glyph.size)
    square = Image.new("RGBA", (side, side), (0, 0, 0, 0))
    square.paste(glyph, ((side - glyph.width) // 2, (side - glyph.height) // 2))
    return square.resize((pixels, pixels), Image.LANCZOS)


def reaction_frame(index):
    """emo(index+1).png: 68 units, the emoji inset so the picker's circle shows."""
    def make(scale):
        size = int(round(68 * scale))
        inner = int(round(56 * scale))
        frame = Image.new("RGBA", (size, size), (0, 0, 0, 0))
        frame.alpha_composite(render(REACTIONS[index], inner), ((size - inner) // 2, (size - inner) // 2))
        return frame
    return make
