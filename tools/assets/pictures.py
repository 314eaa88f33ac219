"""Stand-alone UI pictures (plain files, not sheet frames): the tutorial hint,
the catalogue card, the dialog panel and close button, the help page, and the
round mask."""

from PIL import Image, ImageDraw, ImageFilter

import icons
from draw import (INK, LILAC, PURPLE, PURPLE_LIGHT, WHITE, circle, pill_button, render, rgb,
                  rounded_rect, text_centered, text_left, vgradient)

SOFT = (0, 3, 6, 0.26)


def play_tutorial(ctx):
    # 420 x 132, anchored at its bottom centre 120 units above the play button:
    # the pointer at the bottom aims at it.
    rounded_rect(ctx, 10, 8, 400, 96, 30)
    ctx.move_to(190, 103)
    ctx.line_to(210, 124)
    ctx.line_to(230, 103)
    ctx.close_path()
    ctx.set_source_rgba(*rgb(PURPLE))
    ctx.fill()
    text_centered(ctx, "Tap play to let", 210, 40, 26, WHITE)
    text_centered(ctx, "the story read itself", 210, 74, 26, WHITE)


def grid_card(ctx):
    # 363 x 566 catalogue card: cover centred at (181.5, 368) from the bottom,
    # title at y 148, author 100, tag 58 and the progress bar at 20.
    rounded_rect(ctx, 6, 2, 351, 556, 28)
    ctx.set_source_rgba(*rgb(WHITE))
    ctx.fill()
    rounded_rect(ctx, 12, 8, 339, 376, 22)
    ctx.set_source_rgba(*rgb(LILAC))
    ctx.fill()


def dialog_panel(ctx):
    # 150 x 150, stretched by its middle third (50 units): corners of radius 44.
    rounded_rect(ctx, 0, 0, 150, 150, 44)
    ctx.set_source_rgba(*rgb(WHITE))
    ctx.fill()


def dialog_close(ctx):
    circle(ctx, 38, 36, 30)
    ctx.set_source(vgradient(6, 66, PURPLE_LIGHT, PURPLE))
    ctx.fill()
    icons.close(ctx, 38, 36, 44, WHITE)


HELP_W, HELP_H = 640, 912
# The help page is centred at (361, 506.88) of a 722 x 1056 panel, so its
# bottom-left corner stands at (41, 50.88). The dialog's tap areas, centred at
# (361, 216.48) size 500 x 100 and (361, 100.32) size 400 x 84, become these
# rectangles in the picture (top-left origin).
HELP_BUTTONS = [
    ("EMAIL SUPPORT", True, 320 - 250, HELP_H - (216.48 - 50.88) - 50, 500, 100),
    ("GOT IT", False, 320 - 200, HELP_H - (100.32 - 50.88) - 42, 400, 84),
]

HELP_ROWS = [
    ("Tap the chat", "to read the next message", icons.arrow_right),
    ("Hold a bubble", "to react with an emoji", icons.heart),
    ("Play", "and the story reads itself", icons.play),
    ("Aa", "switches the text size", None),
    ("The moon", "turns on night colours", icons.moon),
]


def help_page(ctx):
    text_centered(ctx, "How to read", HELP_W / 2, 46, 48, PURPLE)
    text_centered(ctx, "Every story is a chat. Follow along!", HELP_W / 2, 100, 24, INK)
    y = 150
    for title, line, icon in HELP_ROWS:
        rounded_rect(ctx, 40, y, 560, 84, 30)
        ctx.set_source_rgba(*rgb(LILAC))
        ctx.fill()
        circle(ctx, 86, y + 42, 28)
        ctx.set_source_rgba(*rgb(PURPLE))
        ctx.fill()
        if icon:
            size = 44 if icon is not icons.heart else 40
            icon(ctx, 86, y + 42, size, WHITE)
        else:
            text_centered(ctx, "Aa", 86, y + 42, 24, WHITE)
        text_left(ctx, title, 132, y + 28, 26, PURPLE)
        text_left(ctx, line, 132, y + 60, 22, INK, bold=False)
        y += 100
    text_centered(ctx, "Something not working?", HELP_W / 2, y + 30, 24, INK)
    text_centered(ctx, "Write to us, we read every mail.", HELP_W / 2, y + 62, 24, INK)
    for label, primary, x, top, w, h in HELP_BUTTONS:
        ctx.save()
        ctx.translate(x, top)
        pill_button(ctx, w, h, label, PURPLE if primary else WHITE, WHITE if primary else PURPLE,
                    outline=None if primary else PURPLE, size=30, inset=4)
        ctx.restore()


MASK_PX = 480


def mask(pixels=MASK_PX):
    """A white disc whose edge fades over a few pixels, for round pictures."""
    big = pixels * 4
    image = Image.new("L", (big, big), 0)
    ImageDraw.Draw(image).ellipse((8, 8, big - 8, big - 8), fill=255)
    image = image.resize((pixels, pixels), Image.LANCZOS).filter(ImageFilter.GaussianBlur(1.2))
    out = Image.new("RGBA", (pixels, pixels), (255, 255, 255, 0))
    out.putalpha(image)
    return out


PICTURES = {
    "play_tutorial.png": (420, 132, play_tutorial, SOFT),
    "grid.png": (363, 566, grid_card, SOFT),
    "dialog.png": (150, 150, dialog_panel, None),
    "dialog_close.png": (76, 76, dialog_close, SOFT),
    "help-dialog.png": (HELP_W, HELP_H, help_page, None),
}


def make(name, scale):
    w, h, paint, shadow = PICTURES[name]
    return render(w, h, scale, paint, shadow)
