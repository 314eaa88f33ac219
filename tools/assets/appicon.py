"""The application icon: the splash's quill on a chat bubble, on the app's purple.
Writes the hicolor sizes the desktop uses (PNG) and the scalable SVG into
app/icons; run it again after changing the art (python3 tools/assets/appicon.py)."""

import os
import sys

import cairo

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from draw import LILAC, PURPLE, PURPLE_DARK, PURPLE_LIGHT, WHITE, rgb, rounded_rect, vgradient  # noqa: E402

DESIGN = 256  # the art is drawn in a 256-unit square and scaled
SIZES = (48, 64, 128, 256)
APP_ID = "com.quillborn.Velmora"


def bubble(ctx):
    # A speech bubble with its tail at the lower left, as the chat's left bubbles have.
    rounded_rect(ctx, 40, 52, 176, 132, 44)
    ctx.move_to(70, 170)
    ctx.curve_to(66, 196, 56, 210, 40, 220)
    ctx.curve_to(72, 216, 98, 204, 114, 180)
    ctx.close_path()


def quill(ctx):
    # The splash wordmark's quill, tilted the same way, centred on the bubble.
    ctx.save()
    ctx.translate(128, 118)
    ctx.rotate(0.6)
    ctx.move_to(0, -62)
    ctx.curve_to(34, -34, 28, 28, 0, 62)
    ctx.curve_to(-28, 28, -34, -34, 0, -62)
    ctx.set_source(vgradient(-62, 62, PURPLE_LIGHT, PURPLE_DARK))
    ctx.fill()
    ctx.move_to(0, -44)
    ctx.line_to(0, 74)
    ctx.set_source_rgba(*rgb(LILAC))
    ctx.set_line_width(5)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.stroke()
    ctx.restore()


def paint(ctx):
    rounded_rect(ctx, 8, 8, 240, 240, 56)
    ctx.set_source(vgradient(8, 248, PURPLE_LIGHT, PURPLE_DARK))
    ctx.fill()
    bubble(ctx)
    ctx.set_source_rgba(*rgb(WHITE))
    ctx.fill()
    quill(ctx)
    # A thin rim keeps the square apart from a purple panel behind it.
    rounded_rect(ctx, 9, 9, 238, 238, 55)
    ctx.set_source_rgba(*rgb(PURPLE, 0.9))
    ctx.set_line_width(2)
    ctx.stroke()


def write_png(path, size):
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, size, size)
    ctx = cairo.Context(surface)
    ctx.scale(size / DESIGN, size / DESIGN)
    paint(ctx)
    surface.write_to_png(path)


def write_svg(path):
    surface = cairo.SVGSurface(path, DESIGN, DESIGN)
    paint(cairo.Context(surface))
    surface.finish()


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "app", "icons")
    os.makedirs(out, exist_ok=True)
    for size in SIZES:
        write_png(os.path.join(out, f"{APP_ID}-{size}.png"), size)
    write_svg(os.path.join(out, f"{APP_ID}.svg"))


if __name__ == "__main__":
    main()
