"""Contact sheets: every frame of an atlas on a checker-free water background with its name under it,
so a person can review the art without running the game."""
from PIL import Image, ImageDraw, ImageFont

LABEL_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def contact_sheet(title, frames, max_width=1600):
    """frames: list of (name, image). Returns a PIL image."""
    font = ImageFont.truetype(LABEL_FONT, 11)
    title_font = ImageFont.truetype(LABEL_FONT, 16)
    cell_w = max([img.size[0] for _, img in frames] + [90]) + 12
    cell_w = min(cell_w, max_width)
    cols = max(1, max_width // cell_w)
    rows = []
    for i in range(0, len(frames), cols):
        row = frames[i:i + cols]
        h = max(img.size[1] for _, img in row) + 20
        rows.append((row, h))
    W = cols * cell_w
    H = 30 + sum(h for _, h in rows) + 6
    sheet = Image.new("RGBA", (W, H), (19, 49, 92, 255))
    d = ImageDraw.Draw(sheet)
    d.text((6, 6), "%s  (%d frames)" % (title, len(frames)), font=title_font, fill=(255, 255, 255, 255))
    y = 30
    for row, h in rows:
        for j, (name, img) in enumerate(row):
            x = j * cell_w
            d.rectangle([x + 2, y, x + cell_w - 3, y + h - 3], outline=(60, 110, 160, 255))
            scale = 1.0
            if img.size[0] > cell_w - 8:
                scale = (cell_w - 8) / float(img.size[0])
            shown = img if scale == 1.0 else img.resize((max(1, int(img.size[0] * scale)),
                                                        max(1, int(img.size[1] * scale))))
            sheet.alpha_composite(shown, (x + (cell_w - shown.size[0]) // 2, y + 2))
            label = name if len(name) < 30 else name[:28] + "…"
            tw = d.textlength(label, font=font)
            d.text((x + (cell_w - tw) / 2, y + h - 16), label, font=font, fill=(255, 243, 196, 255))
        y += h
    return sheet
