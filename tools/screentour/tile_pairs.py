#!/usr/bin/python3
"""Contact sheets of every pair of tile kinds, as a player sees them side by side on a board: in
colour, in greyscale, and as people with deuteranopia and protanopia see them.

    tools/screentour/tile_pairs.py --out build/contact-sheets

Each pair is a small board of the two kinds in the game's cells on the board's water, labelled with
the two kinds and how far apart their creatures' mean colours are (CIE76 ΔE in that view; in
greyscale the difference of lightness). Kinds can share a board in any combination (the supply draws
them at random), so every pair is shown; the sheet lists the closest pairs first.
"""
import argparse
import itertools
import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tools", "assetgen"))
import tiles  # noqa: E402

SCALE = 2.0  # HD tiles, 74 pixels
BOARD_WATER = (19, 49, 92)  # the board frame's deep water behind the cells
# Colour-vision deficiency, full severity, on linear RGB (Machado, Oliveira and Fernandes, 2009).
CVD = {
    "deuteranopia": np.array([[0.367322, 0.860646, -0.227968],
                              [0.280085, 0.672501, 0.047413],
                              [-0.011820, 0.042940, 0.968881]]),
    "protanopia": np.array([[0.152286, 1.052583, -0.204868],
                            [0.114503, 0.786281, 0.099216],
                            [-0.003882, -0.048116, 1.051998]]),
}
VIEWS = ["colour", "greyscale", "deuteranopia", "protanopia"]
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"


def to_linear(c):
    c = c / 255.0
    return np.where(c <= 0.04045, c / 12.92, ((c + 0.055) / 1.055) ** 2.4)


def to_srgb(c):
    c = np.clip(c, 0, 1)
    return np.where(c <= 0.0031308, c * 12.92, 1.055 * np.power(c, 1 / 2.4) - 0.055) * 255.0


def view(rgb, name):
    """An H x W x 3 float sRGB array as seen in `name`."""
    if name == "colour":
        return rgb
    lin = to_linear(rgb)
    if name == "greyscale":
        y = lin[..., 0] * 0.2126 + lin[..., 1] * 0.7152 + lin[..., 2] * 0.0722
        return to_srgb(np.repeat(y[..., None], 3, axis=2))
    return to_srgb(lin @ CVD[name].T)


def lab(rgb):
    """CIE L*a*b* (D65) of an N x 3 sRGB array."""
    lin = to_linear(rgb)
    m = np.array([[0.4124, 0.3576, 0.1805], [0.2126, 0.7152, 0.0722], [0.0193, 0.1192, 0.9505]])
    xyz = lin @ m.T / np.array([0.95047, 1.0, 1.08883])
    f = np.where(xyz > 0.008856, np.cbrt(xyz), 7.787 * xyz + 16 / 116.0)
    return np.stack([116 * f[..., 1] - 16, 500 * (f[..., 0] - f[..., 1]), 200 * (f[..., 1] - f[..., 2])], axis=-1)


def creature_colour(src, kind):
    """Mean sRGB of the creature's own pixels (drawn without its cell), alpha-weighted."""
    im = np.asarray(tiles.render(src, kind, SCALE, cell=False)).astype(np.float64)
    a = im[..., 3:4] / 255.0
    return (im[..., :3] * a).sum(axis=(0, 1)) / max(a.sum(), 1e-9)


def board(src, a, b, cache):
    """A 4 x 3 board of kinds a and b in their cells on the board's water."""
    for k in (a, b):
        if k not in cache:
            cache[k] = tiles.render(src, k, SCALE)
    t = cache[a].size[0]
    pitch = int(t * 75 / 74.0)
    cols, rows = 4, 3
    im = Image.new("RGBA", (cols * pitch + 6, rows * pitch + 6), BOARD_WATER + (255,))
    for r in range(rows):
        for c in range(cols):
            kind = a if (r + c) % 2 == 0 else b
            im.alpha_composite(cache[kind], (3 + c * pitch, 3 + r * pitch))
    return im


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--out", required=True)
    ap.add_argument("--src", default=os.path.join(ROOT, "assets-src"))
    args = ap.parse_args(argv)
    os.makedirs(args.out, exist_ok=True)
    kinds = tiles.kinds(args.src)
    pairs = list(itertools.combinations(kinds, 2))
    colours = {k: creature_colour(args.src, k) for k in kinds}
    cache = {}
    boards = {p: np.asarray(board(args.src, p[0], p[1], cache).convert("RGB")).astype(np.float64) for p in pairs}
    font = ImageFont.truetype(FONT, 13)
    report = []
    for name in VIEWS:
        seen = {k: lab(view(colours[k][None, None, :], name))[0, 0] for k in kinds}

        def distance(p):
            d = seen[p[0]] - seen[p[1]]
            return abs(d[0]) if name == "greyscale" else float(np.sqrt((d ** 2).sum()))
        ordered = sorted(pairs, key=distance)
        bw, bh = boards[pairs[0]].shape[1], boards[pairs[0]].shape[0]
        cell_w, cell_h = bw + 10, bh + 34
        per_row = 10
        rows = (len(ordered) + per_row - 1) // per_row
        sheet = Image.new("RGB", (per_row * cell_w + 10, rows * cell_h + 40), "#20242c")
        draw = ImageDraw.Draw(sheet)
        title = "%s: every pair of kinds, closest first (%s)" % (
            name, "difference of lightness L*" if name == "greyscale" else "CIE76 colour difference")
        draw.text((10, 10), title, fill="#ffffff", font=ImageFont.truetype(FONT, 18))
        for i, p in enumerate(ordered):
            x, y = 10 + (i % per_row) * cell_w, 40 + (i // per_row) * cell_h
            pic = Image.fromarray(np.clip(view(boards[p], name), 0, 255).astype(np.uint8), "RGB")
            sheet.paste(pic, (x, y))
            draw.text((x, y + bh + 2), "%s / %s" % p, fill="#ffffff", font=font)
            draw.text((x, y + bh + 17), "%.0f" % distance(p), fill="#ffd23f", font=font)
        path = os.path.join(args.out, "tiles-%s.png" % name)
        sheet.save(path)
        report.append("%s: closest %s" % (name, ", ".join("%s/%s %.0f" % (p[0], p[1], distance(p)) for p in ordered[:5])))
    for line in report:
        print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
