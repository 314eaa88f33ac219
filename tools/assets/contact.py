"""Contact sheet: every generated frame and picture on one page, grouped by
folder, on a checkerboard so transparent edges and shadows show."""

import os

from PIL import Image, ImageDraw, ImageFont

PAGE_W = 2600
LABEL_H = 22
GAP = 16
MAX_W = 1000


def checker(w, h, a=(232, 230, 245), b=(206, 202, 228), cell=12):
    image = Image.new("RGB", (w, h), a)
    draw = ImageDraw.Draw(image)
    for y in range(0, h, cell):
        for x in range((y // cell) % 2 * cell, w, cell * 2):
            draw.rectangle((x, y, x + cell - 1, y + cell - 1), fill=b)
    return image


def contact_sheet(rendered, path):
    font = ImageFont.truetype("/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf", 16)
    title_font = ImageFont.truetype("/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf", 30)
    placed = []  # (x, y, image, label) and ("title", y, text)
    y = GAP
    for group, images in rendered.items():
        placed.append(("title", y, group))
        y += 44
        x, row_h = GAP, 0
        for name, image in images.items():
            if image.width > MAX_W:
                image = image.resize((MAX_W, int(image.height * MAX_W / image.width)), Image.LANCZOS)
            cell_w = max(image.width, min(220, 9 * len(name)))
            if x + cell_w > PAGE_W - GAP:
                x, y, row_h = GAP, y + row_h + LABEL_H + GAP, 0
            placed.append((x, y, image, name))
            x += cell_w + GAP
            row_h = max(row_h, image.height)
        y += row_h + LABEL_H + GAP * 2
    page = checker(PAGE_W, y)
    draw = ImageDraw.Draw(page)
    for item in placed:
        if item[0] == "title":
            draw.text((GAP, item[1]), item[2], fill=(60, 50, 140), font=title_font)
            continue
        x, iy, image, name = item
        page.paste(image, (x, iy), image)
        draw.text((x, iy + image.height + 3), name, fill=(40, 40, 60), font=font)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    page.save(path)
