"""Contact sheets: every frame of an atlas on a checker-free water background with its name under it,
so a person can review the art without running the game."""
from PIL import Image, ImageDraw, ImageFont

LABEL_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def contact_sheet(title, frames, max_width=1600):
    """frames: list of (name, image). Frames flow left to right in rows. Returns a PIL image."""
    font = ImageFont.truetype(LABEL_FONT, 11)
    title_font = ImageFont.truetype(LABEL_FONT, 16)
    probe = ImageDraw.Draw(Image.new("RGBA", (1, 1)))
    cells = []
    for name, img in frames:
        scale = min(1.0, (max_width - 12) / float(img.size[0]))
        shown = img if scale == 1.0 else img.resize((max(1, int(img.size[0] * scale)), max(1, int(img.size[1] * scale))))
        label = name if len(name) < 34 else name[:32] + "…"
        w = max(shown.size[0], int(probe.textlength(label, font=font))) + 12
        cells.append((label, shown, w, shown.size[1] + 22))
    rows, row, x = [], [], 0
    for cell in cells:
        if row and x + cell[2] > max_width:
            rows.append(row)
            row, x = [], 0
        row.append(cell)
        x += cell[2]
    if row:
        rows.append(row)
    W = max([sum(c[2] for c in r) for r in rows] + [400])
    H = 30 + sum(max(c[3] for c in r) for r in rows) + 6
    sheet = Image.new("RGBA", (W, H), (19, 49, 92, 255))
    d = ImageDraw.Draw(sheet)
    d.text((6, 6), "%s  (%d frames)" % (title, len(frames)), font=title_font, fill=(255, 255, 255, 255))
    y = 30
    for r in rows:
        h = max(c[3] for c in r)
        x = 0
        for label, shown, w, _ in r:
            d.rectangle([x + 2, y, x + w - 3, y + h - 3], outline=(60, 110, 160, 255))
            sheet.alpha_composite(shown, (x + (w - shown.size[0]) // 2, y + 2))
            tw = d.textlength(label, font=font)
            d.text((x + (w - tw) / 2, y + h - 16), label, font=font, fill=(255, 243, 196, 255))
            x += w
        y += h
    return sheet
