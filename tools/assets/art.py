"""Story art in one illustrated style: layered flat scenes under a soft sky
gradient, a big glowing disc, silhouettes and one foreground motif. Used for
covers (grid.png), icons (icon.png) and picture messages."""

import math
import random

import cairo

import covertitle
from draw import circle, mix, rgb, rounded_rect, to_pil

THEMES = {
    "lantern_path": dict(top=(24, 22, 58), bottom=(92, 70, 150), glow=(255, 196, 92), land=(20, 18, 40)),
    "wrong_number": dict(top=(255, 140, 150), bottom=(255, 214, 170), glow=(255, 250, 230), land=(110, 60, 120)),
    "orbit_nine": dict(top=(8, 10, 34), bottom=(40, 44, 110), glow=(120, 200, 255), land=(16, 18, 48)),
    "glass_harbor": dict(top=(40, 84, 120), bottom=(150, 200, 210), glow=(255, 240, 200), land=(22, 46, 70)),
    "dragon_chat": dict(top=(255, 170, 90), bottom=(255, 226, 150), glow=(255, 250, 220), land=(120, 70, 140)),
    "midnight_bakery": dict(top=(44, 34, 80), bottom=(140, 90, 140), glow=(255, 214, 140), land=(60, 36, 60)),
    "summit_signal": dict(top=(60, 120, 200), bottom=(190, 225, 245), glow=(255, 255, 240), land=(52, 70, 110)),
    "the_last_show": dict(top=(60, 10, 40), bottom=(150, 30, 70), glow=(255, 230, 170), land=(30, 6, 22)),
}
# A story without a theme of its own: dusk over blue hills.
DEFAULT_THEME = dict(top=(34, 40, 88), bottom=(120, 110, 170), glow=(255, 214, 150), land=(28, 30, 64))

# The motifs draw_scene knows, for picture messages ("cover_" + id draws a cover).
MOTIFS = {
    "woods", "lantern", "gate", "city", "cafe", "earth", "hatch", "lighthouse", "boat",
    "dragon", "castle", "bakery", "bread", "summit", "tent", "stage", "dusk",
}


def fill(ctx, color, a=1.0):
    ctx.set_source_rgba(*rgb(color, a))
    ctx.fill()


def sky(ctx, W, H, t):
    g = cairo.LinearGradient(0, 0, 0, H)
    g.add_color_stop_rgb(0, *rgb(t["top"])[:3])
    g.add_color_stop_rgb(1, *rgb(t["bottom"])[:3])
    ctx.rectangle(0, 0, W, H)
    ctx.set_source(g)
    ctx.fill()


def glow_disc(ctx, cx, cy, r, color):
    g = cairo.RadialGradient(cx, cy, r * 0.6, cx, cy, r * 2.2)
    g.add_color_stop_rgba(0, *rgb(color, 0.55))
    g.add_color_stop_rgba(1, *rgb(color, 0.0))
    circle(ctx, cx, cy, r * 2.2)
    ctx.set_source(g)
    ctx.fill()
    circle(ctx, cx, cy, r)
    fill(ctx, color)


def stars(ctx, W, H, seed, n=40, color=(255, 255, 255)):
    rnd = random.Random(seed)
    for _ in range(n):
        circle(ctx, rnd.uniform(0, W), rnd.uniform(0, H * 0.6), rnd.uniform(0.15, 0.5))
        fill(ctx, color, rnd.uniform(0.4, 1.0))


def hills(ctx, W, H, base, amp, color, seed, a=1.0):
    rnd = random.Random(seed)
    ctx.move_to(0, H)
    ctx.line_to(0, base)
    x = 0
    while x < W:
        nx = x + rnd.uniform(18, 34)
        ctx.curve_to(x + (nx - x) * 0.3, base - amp * rnd.uniform(0.4, 1.0), x + (nx - x) * 0.7,
                     base - amp * rnd.uniform(0.2, 1.0), nx, base - amp * rnd.uniform(0, 0.3))
        x = nx
    ctx.line_to(W, H)
    ctx.close_path()
    fill(ctx, color, a)


def pine(ctx, x, y, s, color):
    for i in range(3):
        w = s * (0.5 - i * 0.12)
        top = y - s * (0.45 + i * 0.3)
        ctx.move_to(x - w, y - s * i * 0.3)
        ctx.line_to(x, top)
        ctx.line_to(x + w, y - s * i * 0.3)
        ctx.close_path()
    fill(ctx, color)
    ctx.rectangle(x - s * 0.05, y - s * 0.05, s * 0.1, s * 0.15)
    fill(ctx, color)


def forest(ctx, W, H, t, seed):
    rnd = random.Random(seed)
    for layer, shade in ((0, 0.55), (1, 0.8), (2, 1.0)):
        color = mix(t["bottom"], t["land"], shade)
        for i in range(9):
            x = rnd.uniform(-5, W + 5)
            pine(ctx, x, H - 10 + layer * 6, rnd.uniform(22, 34) + layer * 4, color)


def lantern(ctx, x, y, s, t):
    g = cairo.RadialGradient(x, y, 1, x, y, s * 1.6)
    g.add_color_stop_rgba(0, *rgb(t["glow"], 0.7))
    g.add_color_stop_rgba(1, *rgb(t["glow"], 0.0))
    circle(ctx, x, y, s * 1.6)
    ctx.set_source(g)
    ctx.fill()
    rounded_rect(ctx, x - s * 0.28, y - s * 0.4, s * 0.56, s * 0.8, s * 0.12)
    fill(ctx, mix(t["glow"], (255, 255, 255), 0.4))
    ctx.rectangle(x - s * 0.36, y - s * 0.5, s * 0.72, s * 0.12)
    ctx.rectangle(x - s * 0.36, y + s * 0.38, s * 0.72, s * 0.12)
    fill(ctx, (40, 30, 40))
    ctx.new_sub_path()
    ctx.arc(x, y - s * 0.5, s * 0.2, math.pi, 2 * math.pi)
    ctx.set_source_rgba(0.16, 0.12, 0.16, 1)
    ctx.set_line_width(s * 0.06)
    ctx.stroke()


def path_road(ctx, W, H, color):
    ctx.move_to(W * 0.42, H * 0.72)
    ctx.curve_to(W * 0.5, H * 0.8, W * 0.2, H * 0.9, W * 0.1, H)
    ctx.line_to(W * 0.75, H)
    ctx.curve_to(W * 0.6, H * 0.9, W * 0.65, H * 0.8, W * 0.52, H * 0.72)
    ctx.close_path()
    fill(ctx, color)


def gate(ctx, W, H, t):
    for x in range(0, 101, 8):
        ctx.rectangle(x * W / 100, H * 0.68, 2.2, H * 0.32)
    ctx.rectangle(0, H * 0.74, W, 2)
    ctx.rectangle(0, H * 0.9, W, 2)
    fill(ctx, t["land"])
    lantern(ctx, W * 0.5, H * 0.62, 14, t)


def buildings(ctx, W, H, t, seed):
    rnd = random.Random(seed)
    x = -2
    while x < W:
        w = rnd.uniform(9, 16)
        h = rnd.uniform(H * 0.2, H * 0.5)
        ctx.rectangle(x, H - h, w, h)
        fill(ctx, t["land"])
        for wy in range(int(H - h + 3), int(H - 2), 5):
            for wx in (x + 2, x + w / 2 + 0.5):
                if rnd.random() < 0.45:
                    ctx.rectangle(wx, wy, 2.2, 2.6)
                    fill(ctx, t["glow"], 0.9)
        x += w + 1


def coffee(ctx, x, y, s, t):
    rounded_rect(ctx, x - s * 0.35, y - s * 0.3, s * 0.7, s * 0.6, s * 0.14)
    fill(ctx, (255, 255, 255))
    ctx.new_sub_path()
    ctx.arc(x + s * 0.38, y - s * 0.02, s * 0.13, -math.pi / 2, math.pi / 2)
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.set_line_width(s * 0.07)
    ctx.stroke()
    for dx in (-0.12, 0.1):
        ctx.move_to(x + dx * s, y - s * 0.4)
        ctx.curve_to(x + dx * s - s * 0.1, y - s * 0.55, x + dx * s + s * 0.1, y - s * 0.6, x + dx * s, y - s * 0.75)
    ctx.set_source_rgba(1, 1, 1, 0.7)
    ctx.set_line_width(s * 0.05)
    ctx.stroke()
    heart_small(ctx, x, y - s * 0.02, s * 0.3, t["top"])


def heart_small(ctx, x, y, s, color):
    ctx.move_to(x, y + 0.32 * s)
    ctx.curve_to(x - 0.55 * s, y - 0.05 * s, x - 0.3 * s, y - 0.5 * s, x, y - 0.2 * s)
    ctx.curve_to(x + 0.3 * s, y - 0.5 * s, x + 0.55 * s, y - 0.05 * s, x, y + 0.32 * s)
    fill(ctx, color)


def planet_ring(ctx, x, y, r, front):
    ctx.save()
    ctx.translate(x, y)
    ctx.scale(1, 0.28)
    ctx.new_sub_path()
    # The ring's near half (lower, in y-down space) passes in front of the disc.
    if front:
        ctx.arc(0, 0, r * 1.6, 0, math.pi)
    else:
        ctx.arc(0, 0, r * 1.6, math.pi, 2 * math.pi)
    ctx.restore()
    ctx.set_source_rgba(1, 1, 1, 0.75)
    ctx.set_line_width(1.4)
    ctx.stroke()


def planet(ctx, x, y, r, t):
    glow_disc(ctx, x, y, r, t["glow"])
    planet_ring(ctx, x, y, r, front=False)
    circle(ctx, x, y, r)
    fill(ctx, t["glow"])
    ctx.save()
    circle(ctx, x, y, r)
    ctx.clip()
    for i, dy in enumerate((-0.5, -0.1, 0.35)):
        ctx.rectangle(x - r, y + dy * r, 2 * r, r * 0.18)
        fill(ctx, mix(t["glow"], (30, 60, 160), 0.3 + 0.15 * i), 0.6)
    # A soft terminator gives the disc some volume.
    shade = cairo.RadialGradient(x - r * 0.4, y - r * 0.4, r * 0.2, x, y, r * 1.1)
    shade.add_color_stop_rgba(0, 1, 1, 1, 0.18)
    shade.add_color_stop_rgba(1, 0, 0, 0.2, 0.35)
    circle(ctx, x, y, r)
    ctx.set_source(shade)
    ctx.fill()
    ctx.restore()
    planet_ring(ctx, x, y, r, front=True)


def station(ctx, x, y, s, t):
    ctx.rectangle(x - s * 0.9, y - s * 0.08, s * 1.8, s * 0.16)
    fill(ctx, (190, 200, 220))
    for dx in (-0.75, 0.75):
        ctx.rectangle(x + dx * s - s * 0.16, y - s * 0.45, s * 0.32, s * 0.9)
        fill(ctx, (60, 90, 180))
    circle(ctx, x, y, s * 0.3)
    fill(ctx, (230, 236, 250))
    circle(ctx, x, y, s * 0.12)
    fill(ctx, t["glow"])


def sea(ctx, W, H, t, level):
    ctx.rectangle(0, level, W, H - level)
    fill(ctx, mix(t["land"], t["top"], 0.4))
    for i in range(6):
        y = level + 3 + i * 4
        ctx.move_to(0, y)
        for k in range(10):
            ctx.rel_curve_to(2.5, -1.2, 5, -1.2, 10, 0)
        ctx.set_source_rgba(1, 1, 1, 0.18)
        ctx.set_line_width(0.8)
        ctx.stroke()


def lighthouse(ctx, x, base, s, t):
    g = cairo.LinearGradient(x, 0, x + 60, 0)
    ctx.move_to(x, base - s * 0.95)
    ctx.line_to(x + 70, base - s * 1.3)
    ctx.line_to(x + 70, base - s * 0.6)
    ctx.close_path()
    g.add_color_stop_rgba(0, *rgb(t["glow"], 0.6))
    g.add_color_stop_rgba(1, *rgb(t["glow"], 0.0))
    ctx.set_source(g)
    ctx.fill()
    ctx.move_to(x - s * 0.16, base)
    ctx.line_to(x - s * 0.1, base - s * 0.85)
    ctx.line_to(x + s * 0.1, base - s * 0.85)
    ctx.line_to(x + s * 0.16, base)
    ctx.close_path()
    fill(ctx, (245, 245, 250))
    for k in (0.2, 0.5):
        ctx.rectangle(x - s * 0.15, base - s * (k + 0.12), s * 0.3, s * 0.1)
        fill(ctx, (220, 60, 70))
    ctx.rectangle(x - s * 0.09, base - s * 1.0, s * 0.18, s * 0.15)
    fill(ctx, t["glow"])
    ctx.move_to(x - s * 0.13, base - s * 1.0)
    ctx.line_to(x, base - s * 1.1)
    ctx.line_to(x + s * 0.13, base - s * 1.0)
    fill(ctx, (220, 60, 70))


def boat(ctx, x, y, s, t):
    ctx.move_to(x - s * 0.5, y)
    ctx.line_to(x + s * 0.5, y)
    ctx.line_to(x + s * 0.35, y + s * 0.18)
    ctx.line_to(x - s * 0.35, y + s * 0.18)
    ctx.close_path()
    fill(ctx, t["land"])
    ctx.move_to(x, y - s * 0.7)
    ctx.line_to(x, y)
    ctx.line_to(x + s * 0.35, y - s * 0.05)
    ctx.close_path()
    fill(ctx, (250, 250, 255))


def castle(ctx, x, base, s, t):
    c = t["land"]
    ctx.rectangle(x - s * 0.5, base - s * 0.5, s, s * 0.5)
    for tx in (-0.5, 0.3):
        ctx.rectangle(x + tx * s, base - s * 0.9, s * 0.2, s * 0.9)
    fill(ctx, c)
    for tx in (-0.5, 0.3):
        ctx.move_to(x + tx * s - s * 0.04, base - s * 0.9)
        ctx.line_to(x + tx * s + s * 0.1, base - s * 1.15)
        ctx.line_to(x + tx * s + s * 0.24, base - s * 0.9)
        fill(ctx, mix(c, (255, 80, 80), 0.5))
    rounded_rect(ctx, x - s * 0.1, base - s * 0.28, s * 0.2, s * 0.28, s * 0.1)
    fill(ctx, t["glow"])


def dragon(ctx, x, y, s, t):
    body = (90, 180, 120)
    ctx.save()
    ctx.translate(x, y)
    ctx.move_to(-s * 0.1, -s * 0.1)
    ctx.curve_to(-s * 0.5, -s * 0.7, -s * 0.9, -s * 0.2, -s * 0.6, s * 0.05)
    ctx.close_path()
    fill(ctx, mix(body, (255, 255, 255), 0.3))
    ctx.move_to(-s * 0.55, s * 0.2)
    ctx.curve_to(-s * 0.2, s * 0.45, s * 0.3, s * 0.35, s * 0.45, -s * 0.05)
    ctx.curve_to(s * 0.5, -s * 0.25, s * 0.2, -s * 0.2, s * 0.1, -s * 0.05)
    ctx.curve_to(-s * 0.1, s * 0.1, -s * 0.35, s * 0.1, -s * 0.55, s * 0.2)
    fill(ctx, body)
    circle(ctx, s * 0.45, -s * 0.15, s * 0.16)
    fill(ctx, body)
    circle(ctx, s * 0.5, -s * 0.19, s * 0.04)
    fill(ctx, (30, 30, 30))
    for i in range(3):
        circle(ctx, s * (0.72 + i * 0.1), -s * (0.1 + i * 0.05), s * (0.05 + i * 0.02))
        fill(ctx, (255, 160 - i * 30, 60))
    ctx.restore()


def shop(ctx, x, base, s, t):
    ctx.rectangle(x - s * 0.6, base - s * 0.7, s * 1.2, s * 0.7)
    fill(ctx, t["land"])
    for i in range(6):
        ctx.rectangle(x - s * 0.6 + i * s * 0.2, base - s * 0.78, s * 0.2, s * 0.14)
        fill(ctx, (255, 255, 255) if i % 2 else (230, 90, 110))
    rounded_rect(ctx, x - s * 0.5, base - s * 0.55, s * 0.55, s * 0.4, s * 0.04)
    fill(ctx, t["glow"])
    croissant(ctx, x - s * 0.22, base - s * 0.3, s * 0.35)
    rounded_rect(ctx, x + s * 0.14, base - s * 0.55, s * 0.3, s * 0.55, s * 0.04)
    fill(ctx, mix(t["glow"], t["land"], 0.5))


def croissant(ctx, x, y, s):
    for i, (dx, r) in enumerate(((-0.32, 0.14), (-0.16, 0.2), (0, 0.24), (0.16, 0.2), (0.32, 0.14))):
        circle(ctx, x + dx * s, y - (0.05 if i in (1, 2, 3) else -0.04) * s, r * s)
        fill(ctx, mix((214, 140, 60), (250, 200, 120), i % 2 * 0.6))


def mountains(ctx, W, H, t):
    for shade, peaks in ((0.45, ((10, 0.42), (48, 0.3), (88, 0.45))), (0.85, ((-5, 0.6), (32, 0.4), (70, 0.55), (110, 0.6)))):
        color = mix(t["bottom"], t["land"], shade)
        ctx.move_to(-10, H)
        for px, py in peaks:
            ctx.line_to(px, H * py)
            ctx.line_to(px + 20, H * (py + 0.25))
        ctx.line_to(W + 10, H)
        ctx.close_path()
        fill(ctx, color)
    for px, py in ((48, 0.3),):
        ctx.move_to(px - 6, H * py + 6)
        ctx.line_to(px, H * py)
        ctx.line_to(px + 6, H * py + 6)
        ctx.line_to(px + 2, H * py + 4.5)
        ctx.line_to(px - 2, H * py + 6)
        fill(ctx, (255, 255, 255))


def tent(ctx, x, base, s, t):
    ctx.move_to(x - s * 0.5, base)
    ctx.line_to(x, base - s * 0.6)
    ctx.line_to(x + s * 0.5, base)
    fill(ctx, (250, 130, 60))
    ctx.move_to(x - s * 0.1, base)
    ctx.line_to(x, base - s * 0.35)
    ctx.line_to(x + s * 0.1, base)
    fill(ctx, t["glow"])


def stage(ctx, W, H, t):
    g = cairo.LinearGradient(W * 0.5, 0, W * 0.5, H)
    ctx.move_to(W * 0.42, 0)
    ctx.line_to(W * 0.58, 0)
    ctx.line_to(W * 0.8, H * 0.85)
    ctx.line_to(W * 0.2, H * 0.85)
    ctx.close_path()
    g.add_color_stop_rgba(0, *rgb(t["glow"], 0.5))
    g.add_color_stop_rgba(1, *rgb(t["glow"], 0.12))
    ctx.set_source(g)
    ctx.fill()
    ctx.rectangle(0, H * 0.82, W, H * 0.18)
    fill(ctx, (70, 34, 30))
    for side in (0, 1):
        ctx.move_to(side * W, 0)
        for k in range(5):
            xx = (k * 4 + 4) if side == 0 else W - (k * 4 + 4)
            ctx.line_to(xx, H * (0.1 + k * 0.2))
        ctx.line_to(side * W, H * 0.9)
        ctx.close_path()
        fill(ctx, (170, 20, 50))
    circle(ctx, W * 0.5, H * 0.62, 5)
    fill(ctx, t["land"])
    ctx.move_to(W * 0.5 - 7, H * 0.82)
    ctx.curve_to(W * 0.5 - 6, H * 0.66, W * 0.5 + 6, H * 0.66, W * 0.5 + 7, H * 0.82)
    fill(ctx, t["land"])


def seats(ctx, W, H, t):
    for row in range(2):
        for i in range(9):
            x = i * 12 - 2 + row * 6
            rounded_rect(ctx, x, H * (0.86 + row * 0.07), 10, 10, 3)
            fill(ctx, mix(t["land"], (0, 0, 0), 0.2 * row))


def dusk(ctx, W, H, t, seed):
    stars(ctx, W, H, seed, 30)
    glow_disc(ctx, W * 0.68, H * 0.3, 12, t["glow"])
    hills(ctx, W, H, H * 0.72, 8, mix(t["land"], t["bottom"], 0.5), seed)
    hills(ctx, W, H, H * 0.84, 10, t["land"], seed + 1)


def draw_scene(ctx, W, H, story, motif, title=None, titles=None):
    t = THEMES.get(story, DEFAULT_THEME)
    sky(ctx, W, H, t)
    seed = sum(map(ord, story + motif))
    if motif in ("woods", "lantern", "cover_lantern_path"):
        stars(ctx, W, H, seed)
        glow_disc(ctx, W * 0.72, H * 0.2, 9, (250, 246, 220))
        forest(ctx, W, H, t, seed)
        path_road(ctx, W, H, mix(t["land"], t["bottom"], 0.6))
        if motif != "woods":
            lantern(ctx, W * 0.47, H * 0.58, 16, t)
    elif motif == "gate":
        glow_disc(ctx, W * 0.2, H * 0.25, 10, (255, 236, 200))
        hills(ctx, W, H, H * 0.75, 10, mix(t["land"], t["bottom"], 0.5), seed)
        gate(ctx, W, H, t)
    elif motif in ("city", "cover_wrong_number"):
        glow_disc(ctx, W * 0.5, H * 0.42, 16, t["glow"])
        buildings(ctx, W, H, t, seed)
        if motif != "city":
            heart_small(ctx, W * 0.5, H * 0.42, 18, (238, 12, 65))
    elif motif == "cafe":
        glow_disc(ctx, W * 0.5, H * 0.35, 22, t["glow"])
        ctx.rectangle(0, H * 0.72, W, H * 0.28)
        fill(ctx, t["land"])
        coffee(ctx, W * 0.5, H * 0.62, 44, t)
    elif motif in ("earth", "cover_orbit_nine"):
        stars(ctx, W, H, seed, 70)
        planet(ctx, W * 0.42, H * 0.6, 26, t)
        station(ctx, W * 0.72, H * 0.26, 18, t)
    elif motif == "hatch":
        stars(ctx, W, H, seed, 50)
        station(ctx, W * 0.5, H * 0.5, 40, t)
    elif motif in ("lighthouse", "cover_glass_harbor"):
        stars(ctx, W, H, seed, 20)
        glow_disc(ctx, W * 0.78, H * 0.18, 8, t["glow"])
        sea(ctx, W, H, t, H * 0.74)
        hills(ctx, W * 0.5, H, H * 0.78, 6, t["land"], seed)
        lighthouse(ctx, W * 0.28, H * 0.76, 46, t)
    elif motif == "boat":
        glow_disc(ctx, W * 0.3, H * 0.3, 12, t["glow"])
        sea(ctx, W, H, t, H * 0.66)
        boat(ctx, W * 0.58, H * 0.66, 34, t)
    elif motif in ("dragon", "cover_dragon_chat"):
        glow_disc(ctx, W * 0.25, H * 0.28, 12, t["glow"])
        hills(ctx, W, H, H * 0.82, 12, t["land"], seed)
        castle(ctx, W * 0.76, H * 0.84, 30, t)
        dragon(ctx, W * 0.4, H * 0.48, 44, t)
    elif motif == "castle":
        glow_disc(ctx, W * 0.7, H * 0.3, 14, t["glow"])
        hills(ctx, W, H, H * 0.82, 12, t["land"], seed)
        castle(ctx, W * 0.45, H * 0.84, 56, t)
    elif motif in ("bakery", "cover_midnight_bakery"):
        stars(ctx, W, H, seed, 30)
        glow_disc(ctx, W * 0.8, H * 0.18, 7, (250, 246, 220))
        ctx.rectangle(0, H * 0.86, W, H * 0.14)
        fill(ctx, mix(t["land"], (0, 0, 0), 0.3))
        shop(ctx, W * 0.5, H * 0.86, 70, t)
    elif motif == "bread":
        glow_disc(ctx, W * 0.5, H * 0.45, 26, t["glow"])
        croissant(ctx, W * 0.5, H * 0.5, 60)
    elif motif in ("summit", "cover_summit_signal"):
        glow_disc(ctx, W * 0.76, H * 0.2, 10, t["glow"])
        mountains(ctx, W, H, t)
        tent(ctx, W * 0.3, H * 0.92, 22, t)
    elif motif == "tent":
        stars(ctx, W, H, seed, 50)
        mountains(ctx, W, H, dict(t, bottom=(40, 50, 90), land=(20, 24, 50)))
        tent(ctx, W * 0.5, H * 0.95, 40, t)
    elif motif in ("stage", "cover_the_last_show"):
        stage(ctx, W, H, t)
        seats(ctx, W, H, t)
    elif motif == "dusk" or motif.startswith("cover_"):
        # A story without art of its own: its theme's dusk, and on the cover its title.
        dusk(ctx, W, H, t, seed)
        if title:
            covertitle.caption(ctx, W, H, title, titles)
    else:
        raise ValueError(f"no art for motif {motif!r}")


def vignette(ctx, W, H):
    g = cairo.RadialGradient(W / 2, H / 2, min(W, H) * 0.35, W / 2, H / 2, max(W, H) * 0.75)
    g.add_color_stop_rgba(0, 0, 0, 0, 0)
    g.add_color_stop_rgba(1, 0, 0, 0, 0.28)
    ctx.rectangle(0, 0, W, H)
    ctx.set_source(g)
    ctx.fill()


def picture(story, motif, w, h, radius=0.0, title=None, titles=None):
    """A w x h pixel picture; radius > 0 rounds its corners (covers, icons); a
    generated cover shows `title`, drawn by `titles` (a covertitle.TitleDrawer)."""
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    ctx = cairo.Context(surface)
    s = w / 100.0
    ctx.scale(s, s)
    W, H = 100.0, h / s
    if radius:
        rounded_rect(ctx, 0, 0, W, H, radius)
        ctx.clip()
    draw_scene(ctx, W, H, story, motif, title, titles)
    vignette(ctx, W, H)
    return to_pil(surface)
