"""Every sprite-sheet frame, by sheet. Sizes are design units (= w800 pixels);
each painter draws in those units, so w1600 gets the same art at twice the
pixels. Geometry notes say which layout numbers a frame is made to fit."""

import cairo

import icons
from draw import (LILAC, LILAC_DEEP, PURPLE, PURPLE_DARK, PURPLE_LIGHT, WHITE,
                  circle, font, mix, pill_button, render, rgb, rounded_rect, text_centered, text_left, text_width,
                  vgradient)

SOFT = (0, 3, 5, 0.28)  # the shadow most raised shapes cast
FACEBOOK = (59, 89, 152)
SMS_GREEN = (76, 190, 90)


def vec(w, h, paint, shadow=None):
    return lambda scale: render(w, h, scale, paint, shadow)


# --- nav -------------------------------------------------------------------

def nav_bar(ctx):
    # 95 high, stretched by its middle third; the shadow lives in the bottom cap.
    ctx.set_source(vgradient(0, 86, PURPLE_LIGHT, PURPLE))
    ctx.rectangle(0, 0, 60, 86)
    ctx.fill()
    ctx.set_source(vgradient(86, 95, (30, 24, 80), (30, 24, 80), 0.28, 0.0))
    ctx.rectangle(0, 86, 60, 9)
    ctx.fill()


def bottom_bar(ctx):
    shade = cairo.LinearGradient(0, 0, 0, 12)
    for t, a in ((0, 0.0), (0.5, 0.025), (0.8, 0.06), (1, 0.1)):
        shade.add_color_stop_rgba(t, 0.12, 0.09, 0.31, a)
    ctx.set_source(shade)
    ctx.rectangle(0, 0, 60, 12)
    ctx.fill()
    ctx.set_source_rgba(*rgb(WHITE))
    ctx.rectangle(0, 12, 60, 93)
    ctx.fill()


def nav_button(icon):
    def paint(ctx):
        circle(ctx, 32, 32, 28)
        ctx.set_source_rgba(1, 1, 1, 0.16)
        ctx.fill()
        icon(ctx, 32, 32, 48, WHITE)
    return paint


# --- chat ------------------------------------------------------------------

def bubble(ctx):
    # 82 x 81: the centre 2 x 2 at (40, 39.5) stretches, so corners stay round
    # up to 36 units. White, tinted per character.
    rounded_rect(ctx, 1, 0.5, 80, 78, 34)
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.fill()


def bubble_arrow(ctx):
    # 48 x 47, centred at (18.5, 23.5) in the bubble: it squares the bubble's
    # lower-left corner and curls a tip 5 units past the bubble's edge.
    ox, bottom = 5.5, 47 - 1.5  # bubble x = 0 and the body's bottom edge
    ctx.move_to(ox + 1, 0)
    ctx.line_to(ox + 1, bottom - 14)
    ctx.curve_to(ox + 1, bottom - 5, ox - 2, bottom - 1, ox - 5, bottom + 0.5)
    ctx.curve_to(ox + 4, bottom + 1.5, ox + 10, bottom, ox + 16, bottom - 3)
    ctx.curve_to(ox + 20, bottom - 1, ox + 26, bottom, ox + 36, bottom)
    ctx.line_to(ox + 36, 0)
    ctx.close_path()
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.fill()


def round_control(draw_icon, active=False):
    def paint(ctx):
        circle(ctx, 36, 36, 30)
        ctx.set_source_rgba(*rgb(PURPLE if active else LILAC))
        ctx.fill()
        draw_icon(ctx, 36, 36, WHITE if active else PURPLE)
    return paint


def aa(size_a, size_b):
    def draw_icon(ctx, cx, cy, color):
        font(ctx, size_a)
        wa = text_width(ctx, "A")
        font(ctx, size_b)
        wb = text_width(ctx, "a")
        x = cx - (wa + wb) / 2
        text_left(ctx, "A", x, cy + 1, size_a, color)
        text_left(ctx, "a", x + wa, cy + 1 + (size_a - size_b) * 0.3, size_b, color)
    return draw_icon


def play_button(icon):
    def paint(ctx):
        circle(ctx, 52, 50, 44)
        ctx.set_source(vgradient(6, 94, PURPLE_LIGHT, PURPLE_DARK))
        ctx.fill()
        circle(ctx, 52, 50, 44)
        ctx.set_source_rgba(1, 1, 1, 0.9)
        ctx.set_line_width(4)
        ctx.stroke()
        icon(ctx, 54 if icon is icons.play else 52, 50, 70, WHITE)
    return paint


def choice_center(ctx):
    # 200 x 130: the answer buttons overlap 60 units of each side, so only
    # the middle shows between them.
    rounded_rect(ctx, 6, 12, 188, 106, 40)
    ctx.set_source_rgba(*rgb(WHITE))
    ctx.fill()
    circle(ctx, 100, 65, 30)
    ctx.set_source_rgba(*rgb(LILAC))
    ctx.fill()
    text_centered(ctx, "or", 100, 64, 24, PURPLE)


def choice_button(ctx):
    # 340 x 104: titles are fitted into 280 units.
    rounded_rect(ctx, 6, 6, 328, 88, 44)
    ctx.set_source(vgradient(6, 94, PURPLE_LIGHT, PURPLE))
    ctx.fill()
    rounded_rect(ctx, 6, 6, 328, 88, 44)
    ctx.set_source_rgba(1, 1, 1, 0.95)
    ctx.set_line_width(3)
    ctx.stroke()


def emojis(ctx):
    # 474 x 128, anchored at its bottom centre: buttons at (76 + 80.5 e, 75),
    # badges at (77 + 80.5 e, 25), counted from the bottom-left.
    rounded_rect(ctx, 8, 6, 458, 114, 36)
    ctx.set_source_rgba(*rgb(WHITE))
    ctx.fill()
    for e in range(5):
        circle(ctx, 76 + 80.5 * e, 128 - 75, 34)
        ctx.set_source_rgba(*rgb(LILAC))
        ctx.fill()


def emoji_count_bg(ctx):
    rounded_rect(ctx, 1, 1, 54, 24, 12)
    ctx.set_source_rgba(*rgb(LILAC_DEEP))
    ctx.fill()


def share_tab(icon_left):
    # 440 x 84. The closed tab shows only the 90 units at its inner end, where
    # the share icon sits; the invitation label lands at 0.45 / 0.55 of the width.
    def paint(ctx):
        x = 0 if not icon_left else 8
        rounded_rect(ctx, x - 40 if not icon_left else x, 8, 472 - 40, 68, 34)
        ctx.set_source(vgradient(8, 76, PURPLE_LIGHT, PURPLE))
        ctx.fill()
        cx = 393 if not icon_left else 47
        circle(ctx, cx, 42, 26)
        ctx.set_source_rgba(1, 1, 1, 1)
        ctx.fill()
        icons.share(ctx, cx - 1, 42, 36, PURPLE)
    return paint


# --- list ------------------------------------------------------------------

def list_item(ctx):
    # 760 x 158, centred at x 400: icon at (70, 79), title from x 136, tag
    # ending at x 730, progress bar at (374, 18).
    rounded_rect(ctx, 6, 4, 748, 146, 26)
    ctx.set_source_rgba(*rgb(WHITE))
    ctx.fill()
    rounded_rect(ctx, 16, 25, 108, 108, 24)
    ctx.set_source_rgba(*rgb(LILAC))
    ctx.fill()


def pill(w, h, color, shadow_line=False):
    def paint(ctx):
        rounded_rect(ctx, 1, 1, w - 2, h - 2, (h - 2) / 2)
        ctx.set_source_rgba(*rgb(color))
        ctx.fill()
    return paint


def progress_fill(w, h):
    def paint(ctx):
        rounded_rect(ctx, 1, 1, w - 2, h - 2, (h - 2) / 2)
        g = vgradient(1, h - 1, PURPLE_LIGHT, PURPLE)
        ctx.set_source(g)
        ctx.fill()
    return paint


def progress_dot(ctx):
    circle(ctx, 15, 13, 10)
    ctx.set_source_rgba(*rgb(WHITE))
    ctx.fill()
    circle(ctx, 15, 13, 10)
    ctx.set_source_rgba(*rgb(PURPLE))
    ctx.set_line_width(4)
    ctx.stroke()


# --- side menu and dialogs -------------------------------------------------

def side_menu(ctx):
    # 60 x 60 nine-slice; the shadow falls to the left, outside the panel's body.
    lg = cairo.LinearGradient(0, 0, 16, 0)
    lg.add_color_stop_rgba(0, 0.12, 0.09, 0.3, 0.0)
    lg.add_color_stop_rgba(1, 0.12, 0.09, 0.3, 0.22)
    ctx.set_source(lg)
    ctx.rectangle(0, 0, 16, 60)
    ctx.fill()
    ctx.set_source_rgba(*rgb(WHITE))
    ctx.rectangle(16, 0, 44, 60)
    ctx.fill()


def side_close(ctx):
    circle(ctx, 36, 36, 30)
    ctx.set_source_rgba(*rgb(LILAC))
    ctx.fill()
    icons.close(ctx, 36, 36, 46, PURPLE)


def side_item(label, draw_icon):
    # 450 x 96, anchored at its right edge on the panel's right edge (x 490);
    # rows stand 110 apart.
    def paint(ctx):
        rounded_rect(ctx, 4, 6, 428, 84, 42)
        ctx.set_source_rgba(*rgb(LILAC))
        ctx.fill()
        circle(ctx, 48, 48, 32)
        ctx.set_source_rgba(*rgb(WHITE))
        ctx.fill()
        draw_icon(ctx, 48, 48, 44, PURPLE)
        text_left(ctx, label, 96, 47, 30, PURPLE)
    return paint


def menu_item_bg(ctx):
    # 450 x 84: the code adds the icon at (60, 42) and a white "Data Settings"
    # label at (206, 42), so the row is purple.
    rounded_rect(ctx, 4, 2, 428, 80, 40)
    ctx.set_source(vgradient(2, 82, PURPLE_LIGHT, PURPLE))
    ctx.fill()


def data_settings(ctx):
    circle(ctx, 28, 28, 26)
    ctx.set_source_rgba(1, 1, 1, 0.22)
    ctx.fill()
    icons.shield(ctx, 28, 28, 40, WHITE)


def dialog_button(label, primary):
    def paint(ctx):
        pill_button(ctx, 520, 108, label, PURPLE if primary else WHITE, WHITE if primary else PURPLE,
                    outline=None if primary else PURPLE, size=30)
    return paint


# --- end ---------------------------------------------------------------------

def the_end(ctx):
    # 560 x 150 at (400, 0.8 H), readable on the day and the night background.
    rounded_rect(ctx, 40, 22, 480, 106, 53)
    ctx.set_source(vgradient(22, 128, PURPLE_LIGHT, PURPLE_DARK))
    ctx.fill()
    text_centered(ctx, "THE END", 280, 75, 62, WHITE)
    for x, y, s in ((22, 36, 30), (538, 112, 30), (520, 28, 18), (44, 126, 16)):
        icons.star(ctx, x, y, s, (255, 206, 84))


def end_button(label, primary, w=480, h=96, icon=None):
    def paint(ctx):
        pill_button(ctx, w, h, label, PURPLE if primary else WHITE, WHITE if primary else PURPLE,
                    outline=None if primary else PURPLE, size=30)
        if icon:
            icon(ctx, 44, h / 2 - 2, 40, WHITE if primary else PURPLE)
    return paint


def share_circle(color, draw_icon):
    def paint(ctx):
        circle(ctx, 60, 57, 50)
        ctx.set_source(vgradient(7, 107, mix(color, WHITE, 0.15), color))
        ctx.fill()
        draw_icon(ctx, 60, 57, 64, WHITE)
    return paint


# --- splash ------------------------------------------------------------------

def quillborn(ctx):
    # 520 x 140 wordmark on the purple splash: a quill and the studio's name.
    ctx.save()
    ctx.translate(70, 70)
    ctx.rotate(-0.6)
    ctx.move_to(0, -56)
    ctx.curve_to(30, -30, 26, 26, 0, 56)
    ctx.curve_to(-26, 26, -30, -30, 0, -56)
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.fill()
    ctx.move_to(0, -40)
    ctx.line_to(0, 66)
    ctx.set_source_rgba(*rgb(PURPLE))
    ctx.set_line_width(3)
    ctx.stroke()
    ctx.restore()
    text_left(ctx, "quillborn", 130, 66, 76, WHITE)
    text_left(ctx, "STORIES IN YOUR POCKET", 134, 116, 20, LILAC_DEEP)


def brain(ctx):
    # 240 x 200; the gears sit at (0.75 w, 0.3 h) and (0.65 w, 0.625 h) from
    # its bottom-left corner, over the brain's right lobe.
    pink, deep, light = (255, 182, 214), (230, 120, 172), (255, 214, 232)
    lobes = [(70, 96, 50), (112, 66, 56), (160, 74, 50), (186, 112, 44), (104, 128, 50), (150, 132, 48)]
    for cx, cy, r in lobes:
        circle(ctx, cx, cy, r)
    ctx.set_source(vgradient(12, 182, pink, mix(pink, deep, 0.55)))
    ctx.fill()
    # Highlights on the upper lobes, then the folds.
    for cx, cy, r in ((96, 58, 22), (150, 56, 18)):
        circle(ctx, cx, cy, r)
        ctx.set_source_rgba(*rgb(light, 0.55))
        ctx.fill()
    ctx.set_source_rgba(*rgb(deep))
    ctx.set_line_width(5)
    ctx.set_line_cap(1)
    folds = [
        ((40, 92), (56, 70), (80, 86), (92, 68)),
        ((62, 122), (78, 104), (100, 118), (112, 100)),
        ((110, 40), (126, 58), (120, 80), (140, 92)),
        ((150, 44), (172, 52), (168, 76), (190, 86)),
        ((128, 120), (146, 108), (164, 124), (184, 110)),
        ((86, 150), (104, 140), (120, 156), (140, 148)),
        ((200, 100), (212, 116), (204, 130), (214, 140)),
    ]
    for a, b, c, d in folds:
        ctx.move_to(*a)
        ctx.curve_to(*b, *c, *d)
    ctx.stroke()
    rounded_rect(ctx, 104, 166, 34, 28, 12)
    ctx.set_source_rgba(*rgb(deep))
    ctx.fill()


def gear_frame(size, color):
    def paint(ctx):
        icons.gear(ctx, size / 2, size / 2, size / 2 - 2, color, teeth=8 if size > 80 else 6)
    return paint


SHEETS = {
    "nav": {
        "nav_bar.png": vec(60, 95, nav_bar),
        "bottom_bar.png": vec(60, 105, bottom_bar),
        "nav_menu.png": vec(64, 64, nav_button(icons.menu)),
        "nav_close.png": vec(64, 64, nav_button(icons.close)),
        "nav_search.png": vec(64, 64, nav_button(icons.search)),
    },
    "list": {
        "list_item.png": vec(760, 158, list_item, SOFT),
        "tag_round_rect.png": vec(60, 40, pill(60, 40, WHITE)),
        "tag_search.png": vec(93, 62, pill(93, 62, WHITE)),
        "grid_progress_background.png": vec(323, 14, pill(323, 14, LILAC_DEEP)),
        "grid_progress_foreground.png": vec(323, 14, progress_fill(323, 14)),
        "progress_background.png": vec(476, 14, pill(476, 14, LILAC_DEEP)),
        "progress_foreground.png": vec(476, 14, progress_fill(476, 14)),
        "progress_dot.png": vec(30, 30, progress_dot, (0, 1.5, 2, 0.3)),
    },
    "chat": {
        "bubble.png": vec(82, 81, bubble),
        "bubble_arrow.png": vec(48, 47, bubble_arrow),
        "aa_small.png": vec(72, 72, round_control(aa(24, 20))),
        "aa_large.png": vec(72, 72, round_control(aa(32, 26), active=True)),
        "day.png": vec(72, 72, round_control(lambda c, x, y, col: icons.sun(c, x, y, 46, col))),
        "night.png": vec(72, 72, round_control(lambda c, x, y, col: icons.moon(c, x, y, 46, col), active=True)),
        "play.png": vec(104, 104, play_button(icons.play), SOFT),
        "pause.png": vec(104, 104, play_button(icons.pause), SOFT),
        "choice_center.png": vec(200, 130, choice_center, SOFT),
        "choice_button.png": vec(340, 104, choice_button, SOFT),
        "emojis.png": vec(474, 128, emojis, SOFT),
        "emoji_count_bg.png": vec(56, 26, emoji_count_bg),
        "share_left.png": vec(440, 84, share_tab(icon_left=False), SOFT),
        "share_right.png": vec(440, 84, share_tab(icon_left=True), SOFT),
    },
    "side_menu": {
        "side_menu.png": vec(60, 60, side_menu),
        "side_close.png": vec(72, 72, side_close),
        "side_btn7.png": vec(450, 96, side_item("More Apps", icons.grid)),
        "side_btn6.png": vec(450, 96, side_item("Sound: On", lambda c, x, y, s, col: icons.speaker(c, x, y, s, col, True))),
        "side_btn6b.png": vec(450, 96, side_item("Sound: Off", lambda c, x, y, s, col: icons.speaker(c, x, y, s, col, False))),
        "side_btn5.png": vec(450, 96, side_item("Rate Us", lambda c, x, y, s, col: icons.star(c, x, y, s * 0.9, col))),
        "side_btn4.png": vec(450, 96, side_item("Help", icons.question)),
        "side_btn3.png": vec(450, 96, side_item("Invite Friends", icons.person_plus)),
        "side_btn2.png": vec(450, 96, side_item("Share", icons.share)),
        "menu_item_bg.png": vec(450, 84, menu_item_bg),
        "data_settings.png": vec(56, 56, data_settings),
        "my_data.png": vec(520, 108, dialog_button("REQUEST MY DATA", True), SOFT),
        "change_consent.png": vec(520, 108, dialog_button("CHANGE AD CONSENT", False), SOFT),
    },
    "end": {
        "the_end.png": vec(560, 150, the_end, SOFT),
        "return_to_lobby.png": vec(480, 96, end_button("RETURN TO LOBBY", False), SOFT),
        "next_story.png": vec(480, 96, end_button("NEXT STORY", True), SOFT),
        "start_over.png": vec(360, 84, end_button("START OVER", False, 360, 84, icons.refresh), SOFT),
        "email_btn.png": vec(120, 120, share_circle(PURPLE, icons.envelope), SOFT),
        "sms_btn.png": vec(120, 120, share_circle(SMS_GREEN, icons.chat), SOFT),
        "facebook_btn.png": vec(120, 120, share_circle(FACEBOOK, icons.facebook), SOFT),
    },
    "consent": {
        "decline.png": vec(300, 96, lambda c: pill_button(c, 300, 96, "DECLINE", WHITE, (120, 120, 130), outline=(170, 170, 180), size=30), SOFT),
        "rounded_accept.png": vec(300, 96, lambda c: pill_button(c, 300, 96, "ACCEPT", PURPLE, WHITE, size=30), SOFT),
    },
    "splash-screen": {
        "quillborn.png": vec(520, 140, quillborn),
        "brain.png": vec(240, 200, brain, (0, 4, 6, 0.25)),
        "big-gear.png": vec(100, 100, gear_frame(100, (255, 214, 102))),
        "small-gear.png": vec(64, 64, gear_frame(64, WHITE)),
    },
}
