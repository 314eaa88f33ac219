"""Line icons drawn with cairo, shared by the navigation, reader and menu
frames. Each takes the context, a centre, a size and a colour."""

import math

from draw import circle, rgb, rounded_rect


def _stroke(ctx, color, width):
    ctx.set_source_rgba(*rgb(color))
    ctx.set_line_width(width)
    ctx.set_line_cap(1)  # round
    ctx.set_line_join(1)
    ctx.stroke()


def menu(ctx, cx, cy, s, color):
    for dy in (-0.28, 0, 0.28):
        ctx.move_to(cx - 0.36 * s, cy + dy * s)
        ctx.line_to(cx + 0.36 * s, cy + dy * s)
    _stroke(ctx, color, 0.11 * s)


def close(ctx, cx, cy, s, color):
    d = 0.26 * s
    ctx.move_to(cx - d, cy - d)
    ctx.line_to(cx + d, cy + d)
    ctx.move_to(cx + d, cy - d)
    ctx.line_to(cx - d, cy + d)
    _stroke(ctx, color, 0.11 * s)


def search(ctx, cx, cy, s, color):
    circle(ctx, cx - 0.07 * s, cy - 0.07 * s, 0.24 * s)
    _stroke(ctx, color, 0.1 * s)
    ctx.move_to(cx + 0.12 * s, cy + 0.12 * s)
    ctx.line_to(cx + 0.33 * s, cy + 0.33 * s)
    _stroke(ctx, color, 0.12 * s)


def sun(ctx, cx, cy, s, color):
    circle(ctx, cx, cy, 0.17 * s)
    ctx.set_source_rgba(*rgb(color))
    ctx.fill()
    for i in range(8):
        a = i * math.pi / 4
        ctx.move_to(cx + math.cos(a) * 0.27 * s, cy + math.sin(a) * 0.27 * s)
        ctx.line_to(cx + math.cos(a) * 0.37 * s, cy + math.sin(a) * 0.37 * s)
    _stroke(ctx, color, 0.07 * s)


def moon(ctx, cx, cy, s, color):
    ctx.save()
    circle(ctx, cx, cy, 0.32 * s)
    circle(ctx, cx + 0.18 * s, cy - 0.14 * s, 0.27 * s)
    ctx.set_fill_rule(1)  # even-odd: the second disc cuts the crescent
    ctx.set_source_rgba(*rgb(color))
    ctx.clip()
    circle(ctx, cx, cy, 0.32 * s)
    ctx.fill()
    ctx.restore()


def play(ctx, cx, cy, s, color):
    ctx.move_to(cx - 0.13 * s, cy - 0.22 * s)
    ctx.line_to(cx + 0.24 * s, cy)
    ctx.line_to(cx - 0.13 * s, cy + 0.22 * s)
    ctx.close_path()
    ctx.set_source_rgba(*rgb(color))
    ctx.set_line_join(1)
    ctx.set_line_width(0.06 * s)
    ctx.fill_preserve()
    ctx.stroke()


def pause(ctx, cx, cy, s, color):
    for dx in (-0.11, 0.11):
        rounded_rect(ctx, cx + dx * s - 0.05 * s, cy - 0.2 * s, 0.1 * s, 0.4 * s, 0.04 * s)
    ctx.set_source_rgba(*rgb(color))
    ctx.fill()


def star(ctx, cx, cy, s, color, points=5, inner=0.45):
    for i in range(points * 2):
        r = s * (0.5 if i % 2 == 0 else 0.5 * inner)
        a = -math.pi / 2 + i * math.pi / points
        (ctx.move_to if i == 0 else ctx.line_to)(cx + math.cos(a) * r, cy + math.sin(a) * r)
    ctx.close_path()
    ctx.set_source_rgba(*rgb(color))
    ctx.fill()


def heart(ctx, cx, cy, s, color):
    ctx.move_to(cx, cy + 0.32 * s)
    ctx.curve_to(cx - 0.55 * s, cy - 0.05 * s, cx - 0.3 * s, cy - 0.5 * s, cx, cy - 0.2 * s)
    ctx.curve_to(cx + 0.3 * s, cy - 0.5 * s, cx + 0.55 * s, cy - 0.05 * s, cx, cy + 0.32 * s)
    ctx.set_source_rgba(*rgb(color))
    ctx.fill()


def speaker(ctx, cx, cy, s, color, on=True):
    ctx.move_to(cx - 0.32 * s, cy - 0.1 * s)
    ctx.line_to(cx - 0.18 * s, cy - 0.1 * s)
    ctx.line_to(cx, cy - 0.27 * s)
    ctx.line_to(cx, cy + 0.27 * s)
    ctx.line_to(cx - 0.18 * s, cy + 0.1 * s)
    ctx.line_to(cx - 0.32 * s, cy + 0.1 * s)
    ctx.close_path()
    ctx.set_source_rgba(*rgb(color))
    ctx.fill()
    if on:
        for r in (0.16, 0.28):
            ctx.new_sub_path()
            ctx.arc(cx + 0.04 * s, cy, r * s, -0.8, 0.8)
        _stroke(ctx, color, 0.06 * s)
    else:
        ctx.move_to(cx + 0.1 * s, cy - 0.12 * s)
        ctx.line_to(cx + 0.32 * s, cy + 0.12 * s)
        ctx.move_to(cx + 0.32 * s, cy - 0.12 * s)
        ctx.line_to(cx + 0.1 * s, cy + 0.12 * s)
        _stroke(ctx, color, 0.06 * s)


def question(ctx, cx, cy, s, color):
    ctx.new_sub_path()
    ctx.arc(cx, cy - 0.12 * s, 0.15 * s, math.pi * 1.05, math.pi * 2.35)
    ctx.line_to(cx, cy + 0.1 * s)
    _stroke(ctx, color, 0.08 * s)
    circle(ctx, cx, cy + 0.27 * s, 0.05 * s)
    ctx.set_source_rgba(*rgb(color))
    ctx.fill()


def person_plus(ctx, cx, cy, s, color):
    circle(ctx, cx - 0.08 * s, cy - 0.14 * s, 0.13 * s)
    ctx.set_source_rgba(*rgb(color))
    ctx.fill()
    ctx.new_sub_path()
    ctx.arc(cx - 0.08 * s, cy + 0.28 * s, 0.24 * s, math.pi, 2 * math.pi)
    ctx.close_path()
    ctx.fill()
    ctx.move_to(cx + 0.24 * s, cy - 0.2 * s)
    ctx.line_to(cx + 0.24 * s, cy + 0.02 * s)
    ctx.move_to(cx + 0.13 * s, cy - 0.09 * s)
    ctx.line_to(cx + 0.35 * s, cy - 0.09 * s)
    _stroke(ctx, color, 0.06 * s)


def share(ctx, cx, cy, s, color):
    pts = [(cx + 0.2 * s, cy - 0.22 * s), (cx - 0.2 * s, cy), (cx + 0.2 * s, cy + 0.22 * s)]
    ctx.move_to(*pts[0])
    ctx.line_to(*pts[1])
    ctx.line_to(*pts[2])
    _stroke(ctx, color, 0.06 * s)
    for p in pts:
        circle(ctx, p[0], p[1], 0.09 * s)
        ctx.set_source_rgba(*rgb(color))
        ctx.fill()


def grid(ctx, cx, cy, s, color):
    for dx in (-0.14, 0.14):
        for dy in (-0.14, 0.14):
            rounded_rect(ctx, cx + dx * s - 0.1 * s, cy + dy * s - 0.1 * s, 0.2 * s, 0.2 * s, 0.05 * s)
    ctx.set_source_rgba(*rgb(color))
    ctx.fill()


def envelope(ctx, cx, cy, s, color):
    rounded_rect(ctx, cx - 0.3 * s, cy - 0.2 * s, 0.6 * s, 0.4 * s, 0.06 * s)
    _stroke(ctx, color, 0.06 * s)
    ctx.move_to(cx - 0.26 * s, cy - 0.15 * s)
    ctx.line_to(cx, cy + 0.05 * s)
    ctx.line_to(cx + 0.26 * s, cy - 0.15 * s)
    _stroke(ctx, color, 0.06 * s)


def chat(ctx, cx, cy, s, color):
    rounded_rect(ctx, cx - 0.3 * s, cy - 0.24 * s, 0.6 * s, 0.4 * s, 0.14 * s)
    ctx.move_to(cx - 0.16 * s, cy + 0.12 * s)
    ctx.line_to(cx - 0.22 * s, cy + 0.3 * s)
    ctx.line_to(cx + 0.02 * s, cy + 0.14 * s)
    ctx.set_source_rgba(*rgb(color))
    ctx.fill()


def refresh(ctx, cx, cy, s, color):
    ctx.new_sub_path()
    ctx.arc(cx, cy, 0.24 * s, -math.pi * 0.35, math.pi * 1.45)
    _stroke(ctx, color, 0.08 * s)
    a = -math.pi * 0.35
    tx, ty = cx + math.cos(a) * 0.24 * s, cy + math.sin(a) * 0.24 * s
    ctx.move_to(tx + 0.02 * s, ty - 0.14 * s)
    ctx.line_to(tx + 0.08 * s, ty + 0.04 * s)
    ctx.line_to(tx - 0.11 * s, ty + 0.06 * s)
    ctx.close_path()
    ctx.set_source_rgba(*rgb(color))
    ctx.fill()


def arrow_right(ctx, cx, cy, s, color):
    ctx.move_to(cx - 0.25 * s, cy)
    ctx.line_to(cx + 0.22 * s, cy)
    ctx.move_to(cx + 0.05 * s, cy - 0.17 * s)
    ctx.line_to(cx + 0.23 * s, cy)
    ctx.line_to(cx + 0.05 * s, cy + 0.17 * s)
    _stroke(ctx, color, 0.08 * s)


def shield(ctx, cx, cy, s, color):
    ctx.move_to(cx, cy - 0.32 * s)
    ctx.line_to(cx + 0.26 * s, cy - 0.2 * s)
    ctx.curve_to(cx + 0.26 * s, cy + 0.1 * s, cx + 0.12 * s, cy + 0.26 * s, cx, cy + 0.33 * s)
    ctx.curve_to(cx - 0.12 * s, cy + 0.26 * s, cx - 0.26 * s, cy + 0.1 * s, cx - 0.26 * s, cy - 0.2 * s)
    ctx.close_path()
    _stroke(ctx, color, 0.065 * s)
    ctx.move_to(cx - 0.11 * s, cy)
    ctx.line_to(cx - 0.02 * s, cy + 0.1 * s)
    ctx.line_to(cx + 0.13 * s, cy - 0.09 * s)
    _stroke(ctx, color, 0.065 * s)


def gear(ctx, cx, cy, r, color, teeth=8, hole=0.35):
    ctx.save()
    ctx.set_fill_rule(1)
    n = teeth * 2
    for i in range(n * 2):
        a = i * math.pi / n
        rr = r if (i // 2) % 2 == 0 else r * 0.78
        (ctx.move_to if i == 0 else ctx.line_to)(cx + math.cos(a) * rr, cy + math.sin(a) * rr)
    ctx.close_path()
    circle(ctx, cx, cy, r * hole)
    ctx.set_source_rgba(*rgb(color))
    ctx.fill()
    ctx.restore()


def facebook(ctx, cx, cy, s, color):
    ctx.move_to(cx + 0.14 * s, cy - 0.3 * s)
    ctx.curve_to(cx - 0.02 * s, cy - 0.3 * s, cx - 0.06 * s, cy - 0.22 * s, cx - 0.06 * s, cy - 0.08 * s)
    ctx.line_to(cx - 0.06 * s, cy + 0.32 * s)
    ctx.move_to(cx - 0.17 * s, cy - 0.02 * s)
    ctx.line_to(cx + 0.11 * s, cy - 0.02 * s)
    _stroke(ctx, color, 0.1 * s)
