"""Drawing helpers shared by every painter: cairo surfaces in design units,
soft shadows, rounded shapes, text in the packaged fonts, palette."""

import math
import subprocess

import cairo
from PIL import Image, ImageFilter

PURPLE = (104, 88, 226)
PURPLE_DARK = (78, 64, 196)
PURPLE_LIGHT = (140, 126, 240)
LILAC = (238, 236, 253)
LILAC_DEEP = (214, 209, 248)
NIGHT = (45, 61, 71)
WHITE = (255, 255, 255)
INK = (50, 50, 50)
GREY = (136, 174, 194)
BUBBLE_COLORS = [(0, 0, 0), (36, 131, 248), (255, 255, 255), (104, 88, 226), (125, 194, 35), (238, 12, 65)]
TAG_COLORS = [
    (200, 20, 62), (146, 37, 239), (86, 159, 150), (142, 42, 255), (124, 182, 24), (236, 48, 48),
    (27, 112, 226), (255, 126, 0), (20, 200, 62), (46, 137, 239), (150, 159, 86), (42, 142, 255),
    (24, 182, 124), (48, 248, 48), (227, 112, 26), (255, 0, 126),
]

# Text in pictures uses the faces the app packages (see content/fonts/README.md).
# cairo finds them through fontconfig; a silent fallback to another face would
# change every label, so the generator refuses to run without them.
FONT_ROUNDED = "Comfortaa"


def require_font(pattern, file_name):
    found = subprocess.run(["fc-match", "-f", "%{file}", pattern], capture_output=True, text=True).stdout
    if not found.endswith(file_name):
        raise SystemExit(f"font {pattern} resolves to {found!r}, not {file_name}: install fonts-comfortaa")


require_font("Comfortaa:bold", "Comfortaa-Bold.ttf")
require_font("Comfortaa", "Comfortaa-Regular.ttf")


def rgb(c, a=1.0):
    return (c[0] / 255.0, c[1] / 255.0, c[2] / 255.0, a)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def to_pil(surface):
    w, h = surface.get_width(), surface.get_height()
    surface.flush()
    return Image.frombuffer("RGBA", (w, h), bytes(surface.get_data()), "raw", "BGRa", surface.get_stride(), 1)


def canvas(w, h, scale):
    """A transparent surface of w x h design units at scale pixels per unit."""
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, int(round(w * scale)), int(round(h * scale)))
    ctx = cairo.Context(surface)
    ctx.scale(scale, scale)
    ctx.set_antialias(cairo.ANTIALIAS_BEST)
    return surface, ctx


def render(w, h, scale, paint, shadow=None):
    """Runs paint(ctx) on a w x h canvas. shadow = (dx, dy, blur, alpha) draws a
    soft drop shadow of the painted shape beneath it (dy positive is downwards)."""
    surface, ctx = canvas(w, h, scale)
    paint(ctx)
    image = to_pil(surface)
    if shadow:
        image = with_shadow(image, shadow, scale)
    return image


def with_shadow(image, shadow, scale):
    dx, dy, blur, alpha = shadow
    mask = image.getchannel("A").point(lambda v: int(v * alpha))
    shade = Image.new("RGBA", image.size, (20, 16, 60, 0))
    shade.putalpha(mask)
    shade = shade.filter(ImageFilter.GaussianBlur(blur * scale))
    moved = Image.new("RGBA", image.size, (0, 0, 0, 0))
    moved.paste(shade, (int(round(dx * scale)), int(round(dy * scale))))
    return Image.alpha_composite(moved, image)


def rounded_rect(ctx, x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def vgradient(y0, y1, top, bottom, a0=1.0, a1=1.0):
    g = cairo.LinearGradient(0, y0, 0, y1)
    g.add_color_stop_rgba(0, *rgb(top, a0))
    g.add_color_stop_rgba(1, *rgb(bottom, a1))
    return g


def font(ctx, size, bold=True, face=FONT_ROUNDED):
    ctx.select_font_face(face, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)


def text_width(ctx, text):
    return ctx.text_extents(text).x_advance


def text_centered(ctx, text, cx, cy, size, color, bold=True, face=FONT_ROUNDED, max_width=None, alpha=1.0):
    """Draws one line centred on (cx, cy); shrinks it to max_width if given."""
    font(ctx, size, bold, face)
    if max_width:
        while text_width(ctx, text) > max_width and size > 6:
            size -= 1
            font(ctx, size, bold, face)
    ext = ctx.text_extents(text)
    fe = ctx.font_extents()
    ctx.set_source_rgba(*rgb(color, alpha))
    ctx.move_to(cx - ext.x_advance / 2, cy + (fe[0] - fe[1]) / 2)
    ctx.show_text(text)


def text_left(ctx, text, x, cy, size, color, bold=True, face=FONT_ROUNDED):
    font(ctx, size, bold, face)
    fe = ctx.font_extents()
    ctx.set_source_rgba(*rgb(color))
    ctx.move_to(x, cy + (fe[0] - fe[1]) / 2)
    ctx.show_text(text)


def circle(ctx, cx, cy, r):
    ctx.new_sub_path()
    ctx.arc(cx, cy, r, 0, 2 * math.pi)


def pill_button(ctx, w, h, label, fill, text_color, outline=None, size=None, inset=6):
    """The app's standard button: a rounded pill with a soft top highlight."""
    x, y, bw, bh = inset, inset - 2, w - 2 * inset, h - 2 * inset
    rounded_rect(ctx, x, y, bw, bh, bh / 2)
    if outline:
        ctx.set_source_rgba(*rgb(fill))
        ctx.fill_preserve()
        ctx.set_line_width(3)
        ctx.set_source_rgba(*rgb(outline))
        ctx.stroke()
    else:
        ctx.set_source(vgradient(y, y + bh, mix(fill, WHITE, 0.12), mix(fill, (0, 0, 0), 0.06)))
        ctx.fill()
    if label:
        text_centered(ctx, label, w / 2, y + bh / 2, size or bh * 0.36, text_color, max_width=bw - bh * 0.6)
