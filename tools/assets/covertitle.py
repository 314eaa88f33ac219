"""Cover titles drawn by velmora-cover-title (tools/covertitle), the engine's
own text stack: Arabic joined and right to left, Hebrew right to left,
Japanese, Chinese and Korean from the content's CJK face, exactly as the
app's labels draw them. Without a build of the tool the titles are drawn by
Cairo's toy text, which only suits Latin, Greek and Cyrillic titles."""

import glob
import os
import shutil
import subprocess
import tempfile

import cairo

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
FACE = "fonts/Roboto-Bold.ttf"


def find_tool():
    """velmora-cover-title: $VELMORA_COVER_TITLE, a build in the tree, or PATH."""
    candidates = [os.environ.get("VELMORA_COVER_TITLE", "")]
    candidates += sorted(glob.glob(os.path.join(ROOT, "build*", "tools", "covertitle", "velmora-cover-title")))
    candidates.append(shutil.which("velmora-cover-title") or "")
    return next((c for c in candidates if c and os.access(c, os.X_OK)), None)


class TitleDrawer:
    """Draws titles with the tool over the given content folders (faces first found win)."""

    def __init__(self, content_folders):
        self.tool = find_tool()
        self.folders = content_folders
        self.scratch = tempfile.mkdtemp(prefix="velmora-titles-")

    def close(self):
        shutil.rmtree(self.scratch, ignore_errors=True)

    def surface(self, text, pixel_size):
        """The title, white on transparent, as a Cairo surface; None without the tool."""
        if not self.tool:
            return None
        out = os.path.join(self.scratch, "title.png")
        args = [self.tool, "--size", f"{pixel_size:.3f}", "--font", FACE, "--out", out]
        for folder in self.folders:
            args += ["--content", folder]
        run = subprocess.run(args + ["--", text], capture_output=True, text=True)
        if run.returncode != 0:
            raise RuntimeError(f"velmora-cover-title: {run.stderr.strip()}")
        return cairo.ImageSurface.create_from_png(out)


def caption(ctx, W, H, text, drawer):
    """The title across the foot of a cover of W x H units, at most 86% of its
    width, with a soft shadow below and right of it."""
    scale = ctx.get_matrix().xx  # pixels per unit
    size = 11.0
    title = drawer.surface(text, size * scale) if drawer else None
    if title is None:
        toy_caption(ctx, W, H, text)
        return
    if title.get_width() / scale > W * 0.86:
        size *= W * 0.86 / (title.get_width() / scale)
        title = drawer.surface(text, size * scale)
    w, h = title.get_width() / scale, title.get_height() / scale
    # The line's baseline sits at 95% of the height, as the toy caption's does.
    x, top = (W - w) / 2, H * 0.95 - h * 0.76
    for dx, colour in ((0.5, (0, 0, 0, 0.45)), (0.0, (1, 1, 1, 1))):
        ctx.save()
        ctx.translate(x + dx, top + dx)
        ctx.scale(1 / scale, 1 / scale)
        ctx.set_source_rgba(*colour)
        ctx.mask_surface(title, 0, 0)
        ctx.restore()


def toy_caption(ctx, W, H, text):
    ctx.select_font_face("DejaVu Sans", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    size = 11.0
    ctx.set_font_size(size)
    width = ctx.text_extents(text).x_advance
    if width > W * 0.86:
        size *= W * 0.86 / width
        ctx.set_font_size(size)
        width = ctx.text_extents(text).x_advance
    x, y = (W - width) / 2, H * 0.95
    ctx.move_to(x + 0.5, y + 0.5)
    ctx.set_source_rgba(0, 0, 0, 0.45)
    ctx.show_text(text)
    ctx.move_to(x, y)
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.show_text(text)
