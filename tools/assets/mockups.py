"""Screen mock-ups for the contact sheet: the frames composed at the positions
the app's layout gives them (design units, y up), so misfits show at a glance.
They only approximate the engine (text metrics differ a little)."""

from PIL import Image, ImageChops, ImageDraw, ImageFont

from draw import BUBBLE_COLORS, GREY, INK, LILAC, NIGHT, PURPLE, TAG_COLORS

FONT_900 = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf"
FONT_1000 = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf"
W, H = 800, 1422  # a 9:16 phone, screen type 4


def nine_slice(image, size, insets=None):
    """Stretches image to size; insets (x, y, w, h) from the top-left, default thirds."""
    iw, ih = image.size
    x, y, w, h = insets or (iw / 3, ih / 3, iw / 3, ih / 3)
    tw, th = (int(round(v)) for v in size)
    xs = [0, x, x + w, iw]
    ys = [0, y, y + h, ih]
    left, right = x, iw - (x + w)
    top, bottom = y, ih - (y + h)
    fx = min(1.0, tw / (left + right)) if left + right else 1.0
    fy = min(1.0, th / (top + bottom)) if top + bottom else 1.0
    txs = [0, left * fx, tw - right * fx, tw]
    tys = [0, top * fy, th - bottom * fy, th]
    out = Image.new("RGBA", (tw, th), (0, 0, 0, 0))
    for i in range(3):
        for j in range(3):
            box = tuple(int(round(v)) for v in (xs[i], ys[j], xs[i + 1], ys[j + 1]))
            dest = [int(round(v)) for v in (txs[i], tys[j], txs[i + 1], tys[j + 1])]
            dw, dh = dest[2] - dest[0], dest[3] - dest[1]
            if dw <= 0 or dh <= 0 or box[2] <= box[0] or box[3] <= box[1]:
                continue
            out.alpha_composite(image.crop(box).resize((dw, dh), Image.BILINEAR), (dest[0], dest[1]))
    return out


def tint(image, color):
    solid = Image.new("RGBA", image.size, color + (255,))
    return ImageChops.multiply(image, solid)


class Screen:
    def __init__(self, background, height=H):
        self.h = height
        self.image = Image.new("RGBA", (W, height), background + (255,))

    def put(self, image, x, y, anchor=(0.5, 0.5), flip=False):
        """Places image with its anchor point at design (x, y), y up."""
        if flip:
            image = image.transpose(Image.FLIP_LEFT_RIGHT)
        left = x - anchor[0] * image.width
        top = self.h - (y + (1 - anchor[1]) * image.height)
        self.image.alpha_composite(image, (int(round(left)), int(round(top))))

    def text(self, text, x, y, size, color, anchor=(0.5, 0.5), bold=False, max_width=None):
        font = ImageFont.truetype(FONT_1000 if bold else FONT_900, int(size))
        layer = text_image(text, font, color, max_width)
        self.put(layer, x, y, anchor)
        return layer.size


def text_image(text, font, color, max_width=None):
    lines = [text]
    if max_width:
        lines, line = [], ""
        for word in text.split():
            trial = (line + " " + word).strip()
            if font.getlength(trial) > max_width and line:
                lines.append(line)
                line = word
            else:
                line = trial
        lines.append(line)
    ascent, descent = font.getmetrics()
    lh = ascent + descent
    width = max(1, int(max(font.getlength(s) for s in lines)) + 1)
    layer = Image.new("RGBA", (width, lh * len(lines)), (0, 0, 0, 0))
    draw = ImageDraw.Draw(layer)
    for i, s in enumerate(lines):
        draw.text((0, i * lh), s, font=font, fill=color + (255,))
    return layer


def chat_screen(f, shared, night=False):
    s = Screen(NIGHT if night else LILAC)
    baseline = 105 + 0.275 * (H - 95 - 105)
    widgets = [
        ("announcement", "Friday, 11:48 PM", None),
        ("text", "ok I'm taking the shortcut through Harrow Woods", 1),
        ("text", "at midnight??", 3),
        ("image", "lantern_path/lantern.png", 1),
        ("text", "Hi", 2),
        ("text", "that photo is literally the opening of every horror film", 5),
        ("text", "DON'T", 4),
        ("text", "lol", 0),
    ]
    # Each widget: (image, left edge x, height of the widget proper, margin below
    # the widget inside the image, name label or None, side).
    built = []
    for index, (kind, value, cid) in enumerate(widgets):
        if kind == "announcement":
            img = text_image(value, ImageFont.truetype(FONT_900, 56), (255, 255, 255) if night else PURPLE)
            built.append((img, 400 - img.width / 2, img.height, 0, None, cid))
            continue
        if kind == "image":
            pic = shared[value].resize((360, 360), Image.LANCZOS)
            mask = shared["mask.png"].resize((360, 360), Image.LANCZOS).getchannel("A")
            pic.putalpha(ImageChops.multiply(pic.getchannel("A"), mask))
            x = 770 - 360 if cid == 1 else 30
            built.append((pic, x, 360, 0, ("Mara", -17), cid))
            continue
        label = text_image(value, ImageFont.truetype(FONT_900, 28), INK if cid == 2 else (255, 255, 255),
                           570 if index % 2 else 500)
        bw, bh = max(label.width + 70, 120), label.height + 50
        bubble = tint(nine_slice(f["bubble.png"], (bw, bh), (40, 39.5, 2, 2)), BUBBLE_COLORS[cid])
        arrow = tint(f["bubble_arrow.png"], BUBBLE_COLORS[cid])
        if cid == 1:
            arrow = arrow.transpose(Image.FLIP_LEFT_RIGHT)
        ax = bw - 18.5 if cid == 1 else 18.5
        m = 20
        canvas = Image.new("RGBA", (bw + 2 * m, bh + m), (0, 0, 0, 0))
        canvas.alpha_composite(bubble, (m, 0))
        canvas.alpha_composite(arrow, (int(m + ax - arrow.width / 2), int(bh - 23.5 - arrow.height / 2)))
        canvas.alpha_composite(label, (int(m + (bw - label.width) / 2), int((bh - label.height) / 2)))
        x = 780 - bw if cid == 1 else 20
        built.append((canvas, x - m, bh, m, ("Mara" if cid == 1 else "Sam", -15), cid, bw))
    y = baseline
    for item in reversed(built):
        img, left, height, below, name, cid = item[:6]
        s.put(img, left, y - below, (0, 0))
        if name:
            width = item[6] if len(item) > 6 else img.width
            inner_left = left + below
            nx = inner_left + width - 35 if cid == 1 else inner_left + 35
            s.text(name[0], nx, y + name[1], 22, GREY, anchor=(1, 0.5) if cid == 1 else (0, 0.5))
        y += height + 40
    s.put(nine_slice(f["nav_bar.png"], (808, 95)), 400, H + 5, (0.5, 1))
    s.put(f["nav_menu.png"], 740, H - 42)
    s.put(f["nav_close.png"], 60, H - 42)
    s.put(nine_slice(f["bottom_bar.png"], (808, 105)), 400, -5, (0.5, 0))
    s.put(f["aa_small.png"], 90, 52)
    s.put(f["play.png"], 400, 92)
    s.put(f["night.png" if night else "day.png"], 710, 52)
    if night:
        s.put(f["pause.png"], 400, 92)
        s.put(f["aa_large.png"], 90, 52)
    else:
        s.put(f["play_tutorial.png"], 400, 92 + 120, (0.5, 0))
    return s.image


def choice_screen(f, shared):
    s = Screen(LILAC)
    chat_h = H - 95 - 105
    s.put(nine_slice(f["nav_bar.png"], (808, 95)), 400, H + 5, (0.5, 1))
    s.put(nine_slice(f["bottom_bar.png"], (808, 105)), 400, -5, (0.5, 0))
    panel = f["choice_center.png"].copy()
    canvas = Image.new("RGBA", (800, panel.height), (0, 0, 0, 0))
    px = 400 - panel.width / 2
    canvas.alpha_composite(panel, (int(px), 0))
    for text, anchor_x, right in (("Follow the lantern", 60, True), ("Turn back", panel.width - 60, False)):
        button = f["choice_button.png"].copy()
        font = ImageFont.truetype(FONT_900, 30)
        title = text_image(text, font, (255, 255, 255))
        button.alpha_composite(title, ((button.width - title.width) // 2, (button.height - title.height) // 2))
        bx = px + anchor_x - (button.width if right else 0)
        canvas.alpha_composite(button, (int(bx), int((panel.height - button.height) / 2)))
    s.put(canvas, 400, 105 + 150)
    # Reaction picker over a left bubble, and the share tab beside a right one.
    label = text_image("it's moving. slowly. down the path", ImageFont.truetype(FONT_900, 28), (255, 255, 255), 500)
    bw, bh = label.width + 70, label.height + 50
    bubble = tint(nine_slice(f["bubble.png"], (bw, bh), (40, 39.5, 2, 2)), BUBBLE_COLORS[3])
    bubble.alpha_composite(label, (35, 25))
    by = 105 + 0.275 * chat_h + 200
    s.put(bubble, 20, by, (0, 0))
    picker = f["emojis.png"].copy()
    for e in range(5):
        emo = f[f"emo{e + 1}.png"]
        picker.alpha_composite(emo, (int(76 + 80.5 * e - emo.width / 2), int(picker.height - 75 - emo.height / 2)))
        badge = f["emoji_count_bg.png"].copy()
        count = text_image(str([12, 3, 7, 0, 1][e]), ImageFont.truetype(FONT_900, 14), (0, 0, 0))
        badge.alpha_composite(count, ((badge.width - count.width) // 2, (badge.height - count.height) // 2))
        picker.alpha_composite(badge, (int(77 + 80.5 * e - badge.width / 2), int(picker.height - 25 - badge.height / 2)))
    s.put(picker, 300, by + bh - 20, (0.5, 0))
    mark = f["emo1.png"].resize((int(68 * 0.7), int(68 * 0.7)))
    s.put(mark, 20 + bw - 12, by + bh - 10)
    tab = f["share_left.png"].copy()
    inv = text_image("SHARE THIS STORY!", ImageFont.truetype(FONT_1000, 29), (255, 255, 255))
    tab.alpha_composite(inv, (int(tab.width * 0.45 - inv.width / 2), int(tab.height * 0.5 - inv.height / 2)))
    s.put(tab, 90 + 300, by + 420, (1, 0.5))
    tab2 = f["share_right.png"].copy()
    s.put(tab2, 710, by + 560, (0, 0.5))
    return s.image


def catalogue_screen(f, shared, stories):
    s = Screen(LILAC)
    top_h = H - 95
    for k, sid in enumerate(stories[:4]):
        cx, cy = (206 if k % 2 == 0 else 594), top_h - 310 - 590 * (k // 2) + 0  # container == view here
        cell = f["grid.png"].copy()
        cover = shared[f"{sid}/grid.png"]
        cover = cover.resize((int(cover.width * 0.65), int(cover.height * 0.65)), Image.LANCZOS)
        cell.alpha_composite(cover, (int(181.5 - cover.width / 2), int(cell.height - 368 - cover.height / 2)))
        title = text_image(sid.replace("_", " ").title(), ImageFont.truetype(FONT_900, 36), INK)
        cell.alpha_composite(title, (20, int(cell.height - 148 - title.height / 2)))
        author = text_image("by: Ines Calloway", ImageFont.truetype(FONT_900, 25), PURPLE)
        cell.alpha_composite(author, (20, int(cell.height - 100 - author.height / 2)))
        tag = text_image("Mystery", ImageFont.truetype(FONT_900, 24), (255, 255, 255))
        pill = tint(nine_slice(f["tag_round_rect.png"], (tag.width + 36, 40)), TAG_COLORS[k])
        pill.alpha_composite(tag, (18, int(20 - tag.height / 2)))
        cell.alpha_composite(pill, (350 - pill.width, int(cell.height - 58 - 20)))
        bg = f["grid_progress_background.png"]
        cell.alpha_composite(bg, (int(181.5 - bg.width / 2), int(cell.height - 20 - bg.height / 2)))
        fg = f["grid_progress_foreground.png"]
        part = fg.crop((0, 0, int(fg.width * 0.6), fg.height))
        cell.alpha_composite(part, (int(181.5 - fg.width / 2), int(cell.height - 20 - fg.height / 2)))
        dot = f["progress_dot.png"]
        cell.alpha_composite(dot, (int(181.5 - fg.width / 2 + fg.width * 0.6 - dot.width / 2), int(cell.height - 20 - dot.height / 2)))
        s.put(cell, cx, cy)
    s.put(nine_slice(f["nav_bar.png"], (808, 95)), 400, H + 5, (0.5, 1))
    s.put(f["nav_search.png"], 660, H - 42)
    s.put(f["nav_menu.png"], 740, H - 42)
    return s.image


def list_screen(f, shared, stories):
    s = Screen(LILAC)
    top = H - 95 - 110
    for k, sid in enumerate(stories):
        row = f["list_item.png"].copy()
        icon = shared[f"{sid}/icon.png"]
        icon = icon.resize((icon.width // 2, icon.height // 2), Image.LANCZOS)
        row.alpha_composite(icon, (int(70 - icon.width / 2), int(row.height - 79 - icon.height / 2)))
        title = text_image(sid.replace("_", " ").title(), ImageFont.truetype(FONT_900, 35), INK)
        row.alpha_composite(title, (136, int(row.height - 100 - title.height / 2)))
        author = text_image("by: Theo Marsh", ImageFont.truetype(FONT_900, 25), PURPLE)
        row.alpha_composite(author, (136, int(row.height - 55 - author.height / 2)))
        tag = text_image("Romance", ImageFont.truetype(FONT_900, 24), (255, 255, 255))
        pill = tint(nine_slice(f["tag_round_rect.png"], (tag.width + 36, 40)), TAG_COLORS[k])
        pill.alpha_composite(tag, (18, int(20 - tag.height / 2)))
        row.alpha_composite(pill, (730 - pill.width, int(row.height - 50 - 20)))
        bg = f["progress_background.png"]
        row.alpha_composite(bg, (int(374 - bg.width / 2), int(row.height - 18 - bg.height / 2)))
        s.put(row, 400, top - 170 * k)
    s.put(nine_slice(f["nav_bar.png"], (808, 95)), 400, H + 5, (0.5, 1))
    s.put(f["nav_search.png"], 660, H - 42)
    s.put(f["nav_menu.png"], 740, H - 42)
    return s.image


def end_screen(f, shared, story):
    s = Screen(LILAC)
    cover = shared[f"{story}/grid.png"]
    s.put(cover, 400, H - 95 - 40 - cover.height + 60, (0.5, 0))
    fade = Image.new("RGBA", (800, int(H / 2)), (0, 0, 0, 0))
    for y in range(fade.height):
        ImageDraw.Draw(fade).line((0, y, 800, y), fill=LILAC + (int(255 * y / fade.height),))
    s.put(fade, 0, H - 95 - 40 - cover.height + 60, (0, 0))
    s.put(nine_slice(f["nav_bar.png"], (808, 95)), 400, H + 5, (0.5, 1))
    s.put(f["nav_close.png"], 60, H - 42)
    s.put(f["the_end.png"], 400, 0.8 * H)
    s.put(f["return_to_lobby.png"], 400, 0.58 * H)
    s.put(f["next_story.png"], 400, 0.48 * H)
    s.put(f["start_over.png"], 400, 0.07 * H)
    s.text("SHARE IT WITH YOUR FRIENDS?", 400, 0.35 * H, 36, PURPLE)
    s.put(f["email_btn.png"], 220, 0.21 * H)
    s.put(f["sms_btn.png"], 400, 0.21 * H)
    s.put(f["facebook_btn.png"], 580, 0.21 * H)
    return s.image


def menu_screen(f, shared, chat):
    s = Screen(LILAC)
    s.image.alpha_composite(chat)
    s.image.alpha_composite(Image.new("RGBA", (W, H), (0, 0, 0, 175)))
    panel = nine_slice(f["side_menu.png"], (490, H + 100))
    y = H + 100 - 55
    panel.alpha_composite(f["side_close.png"], (int(140 - 36), int(panel.height - y - 36)))
    y -= 100
    for name in ("side_btn7.png", "side_btn6.png", "side_btn5.png", "side_btn4.png", "side_btn3.png", "side_btn2.png", "menu_item_bg.png"):
        item = f[name].copy()
        if name == "menu_item_bg.png":
            icon = f["data_settings.png"]
            item.alpha_composite(icon, (int(60 - icon.width / 2), int(item.height - 42 - icon.height / 2)))
            label = text_image("Data Settings", ImageFont.truetype(FONT_900, 32), (255, 255, 255))
            item.alpha_composite(label, (int(206 - label.width / 2), int(item.height - 42 - label.height / 2)))
        panel.alpha_composite(item, (490 - item.width, int(panel.height - y - item.height / 2)))
        y -= 110
    s.put(panel, 800, H, (1, 1))
    return s.image


def dialog_screen(f, shared, chat, help_page, dialog, close):
    s = Screen(LILAC)
    s.image.alpha_composite(chat)
    s.image.alpha_composite(Image.new("RGBA", (W, H), (0, 0, 0, 175)))
    panel = nine_slice(dialog, (722, 1056))
    panel.alpha_composite(help_page, (int(361 - help_page.width / 2), int(1056 - 506.88 - help_page.height / 2)))
    panel.alpha_composite(close, (int(657 - close.width / 2), int(1056 - 991 - close.height / 2)))
    draw = ImageDraw.Draw(panel)
    for cx, cy, w, h in ((361, 216.48, 500, 100), (361, 100.32, 400, 84)):
        draw.rectangle((cx - w / 2, 1056 - cy - h / 2, cx + w / 2, 1056 - cy + h / 2), outline=(255, 0, 126, 255), width=2)
    s.put(panel, 400, H / 2)
    return s.image


def data_dialog_screen(f, chat, dialog, close):
    s = Screen(LILAC)
    s.image.alpha_composite(chat)
    s.image.alpha_composite(Image.new("RGBA", (W, H), (0, 0, 0, 175)))
    panel = nine_slice(dialog, (722, 840))
    panel.alpha_composite(close, (int(657 - close.width / 2), int(840 - 775 - close.height / 2)))
    title = text_image("Data Settings", ImageFont.truetype("/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Bold.ttf", 76), (0, 0, 0))
    panel.alpha_composite(title, (int(361 - title.width / 2), int(840 - 672 - title.height / 2)))
    for name, y in (("my_data.png", 436.8), ("change_consent.png", 235.2)):
        b = f[name]
        panel.alpha_composite(b, (int(361 - b.width / 2), int(840 - y - b.height / 2)))
    s.put(panel, 400, H / 2)
    return s.image


def splash_screen(f):
    s = Screen(PURPLE)
    logo = f["quillborn.png"]
    s.put(logo, 400, H / 2)
    brain = f["brain.png"].copy()
    big, small = f["big-gear.png"], f["small-gear.png"]
    brain.alpha_composite(big, (int(brain.width * 0.75 - big.width / 2), int(brain.height * 0.7 - big.height / 2)))
    brain.alpha_composite(small, (int(brain.width * 0.65 - small.width / 2), int(brain.height * 0.375 - small.height / 2)))
    s.put(brain, 400, int(logo.height * 1.5 + H / 2))
    return s.image


def consent_screen(f):
    s = Screen((255, 255, 255))
    s.text("Terms & Conditions", 400, H - 0.065 * H, 66, (77, 77, 77))
    s.put(f["decline.png"], 220, 0.055 * H)
    s.put(f["rounded_accept.png"], 580, 0.055 * H)
    return s.image


def all_mockups(frames, shared, stories, pictures):
    chat = chat_screen(frames, shared)
    screens = {
        "chat": chat,
        "chat at night, playing": chat_screen(frames, shared, night=True),
        "choice, reactions, share tab": choice_screen(frames, shared),
        "catalogue grid": catalogue_screen(frames, shared, stories),
        "catalogue list": list_screen(frames, shared, stories),
        "end": end_screen(frames, shared, stories[0]),
        "side menu": menu_screen(frames, shared, chat),
        "help dialog (tap areas outlined)": dialog_screen(frames, shared, chat, pictures["help-dialog.png"],
                                                          pictures["dialog.png"], pictures["dialog_close.png"]),
        "data settings": data_dialog_screen(frames, chat, pictures["dialog.png"], pictures["dialog_close.png"]),
        "splash": splash_screen(frames),
        "terms": consent_screen(frames),
    }
    return {name: img.resize((400, int(img.height / 2)), Image.LANCZOS) for name, img in screens.items()}
