"""The fourteen tile kinds: normal, grey, shake and swim frames, drawn from the SVG sources.

Each kind is one SVG drawing (100 x 100 units) whose moving parts are groups with ids; motion.json
says how each part moves. A frame is the drawing with the part transforms applied, set in the shared
rounded cell and rasterised by cairosvg at the set's scale.
"""
import copy
import json
import math
import os
import xml.etree.ElementTree as ET

import cairosvg
import numpy as np
from PIL import Image
import io

SVG_NS = "http://www.w3.org/2000/svg"
ET.register_namespace("", SVG_NS)

TILE_POINTS = 37.0          # a tile frame is 37 x 37 SD points (74 px in HD) in a 37.5-point pitch
CREATURE_SCALE = 0.86       # the creature's share of the cell

_cache = {}


def _load(src):
    if src not in _cache:
        with open(os.path.join(src, "tiles", "motion.json"), encoding="utf-8") as f:
            motion = json.load(f)
        drawings = {}
        for kind in motion["order"]:
            drawings[kind] = ET.parse(os.path.join(src, "tiles", kind + ".svg")).getroot()
        _cache[src] = (motion, drawings)
    return _cache[src]


def kinds(src):
    return _load(src)[0]["order"]


def swim_count(src, kind):
    return _load(src)[0]["kinds"][kind]["swim"]


def _part_transform(part, t):
    phase = 2 * math.pi * (part.get("cycles", 1) * t + part.get("phase", 0.0))
    w = math.sin(phase)
    if abs(w) < 1e-9:
        w = 0.0
    px, py = part["pivot"]
    a = part.get("rotate", 0.0) * w
    sx = 1.0 + part.get("scale", [0, 0])[0] * w
    sy = 1.0 + part.get("scale", [0, 0])[1] * w
    dx, dy = (v * w for v in part.get("translate", [0, 0]))
    return ("translate(%.4f %.4f) translate(%.4f %.4f) rotate(%.4f) scale(%.4f %.4f) translate(%.4f %.4f)"
            % (dx, dy, px, py, a, sx, sy, -px, -py))


def _creature_svg(root, parts, t):
    """The drawing's children with each named part's transform for time t (0..1 of a cycle)."""
    root = copy.deepcopy(root)
    transforms = {}
    for part in parts:
        transforms.setdefault(part["id"], []).append(_part_transform(part, t))
    for el in root.iter():
        pid = el.get("id")
        if pid in transforms and el.tag.endswith("g"):
            own = el.get("transform", "")
            el.set("transform", " ".join(transforms[pid]) + (" " + own if own else ""))
    defs = [ET.tostring(c, encoding="unicode") for c in root if c.tag.endswith("defs")]
    body = [ET.tostring(c, encoding="unicode") for c in root if not c.tag.endswith("defs")]
    return "".join(defs), "".join(body)


CELL = """
<defs>
  <radialGradient id="cellGlass" cx="0.32" cy="0.26" r="0.95">
    <stop offset="0" stop-color="#BFE6FA" stop-opacity="0.55"/>
    <stop offset="0.6" stop-color="#5FB8E6" stop-opacity="0.32"/>
    <stop offset="1" stop-color="#1B6CA8" stop-opacity="0.42"/>
  </radialGradient>
  <radialGradient id="cellBomb" cx="0.32" cy="0.26" r="0.95">
    <stop offset="0" stop-color="#FFE08A" stop-opacity="0.55"/>
    <stop offset="0.6" stop-color="#F7A600" stop-opacity="0.35"/>
    <stop offset="1" stop-color="#8A5A00" stop-opacity="0.5"/>
  </radialGradient>
</defs>
<rect x="3" y="3" width="94" height="94" rx="20" fill="url(#%s)" stroke="#0B2545" stroke-opacity="0.55" stroke-width="3"/>
<path d="M14 10 H70 Q80 10 80 14 Q60 16 22 30 Q12 34 10 24 Q10 12 14 10 Z" fill="#FFFFFF" opacity="0.22"/>
"""


def render(src, kind, scale, t=0.0, shake=None, cell=True):
    """One tile picture as a PIL image. t: swim time (0..1), shake: (angle, squash) or None."""
    motion, drawings = _load(src)
    parts = motion["kinds"][kind]["parts"] if t else []
    defs, body = _creature_svg(drawings[kind], parts, t)
    off = 50 * (1 - CREATURE_SCALE)
    creature = '<g transform="translate(%.3f %.3f) scale(%.3f)">%s</g>' % (off, off, CREATURE_SCALE, body)
    inner = (CELL % ("cellBomb" if kind == "bomb" else "cellGlass") if cell else "") + creature
    if shake:
        angle, squash = shake
        inner = ('<g transform="translate(50 50) rotate(%.3f) scale(%.4f %.4f) translate(-50 -50)">%s</g>'
                 % (angle, 1 + squash, 1 - squash, inner))
    px = int(round(TILE_POINTS * scale))
    svg = ('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100" width="%d" height="%d">%s%s</svg>'
           % (px, px, defs, inner))
    png = cairosvg.svg2png(bytestring=svg.encode("utf-8"), output_width=px, output_height=px)
    return Image.open(io.BytesIO(png)).convert("RGBA")


def grey(img):
    """Desaturated and darkened: the look of a tile that refused a click."""
    a = np.asarray(img).astype(np.float32)
    lum = a[:, :, 0] * 0.299 + a[:, :, 1] * 0.587 + a[:, :, 2] * 0.114
    lum = lum * 0.62 + 18
    out = a.copy()
    for c in range(3):
        out[:, :, c] = lum
    return Image.fromarray(np.clip(out, 0, 255).astype(np.uint8), "RGBA")


def frames(src, scale):
    """Every tile frame: {name: image}."""
    motion, _ = _load(src)
    shake = motion["shake"]
    out = {}
    for kind in motion["order"]:
        normal = render(src, kind, scale)
        out["blocks_%s.png" % kind] = normal
        out["blocks_%s_gray.png" % kind] = grey(normal)
        for i in range(8):
            out["blocks_%s_shake%d.png" % (kind, i + 1)] = render(
                src, kind, scale, shake=(shake["rotate"][i], shake["squash"][i]))
        n = motion["kinds"][kind]["swim"]
        for i in range(1, n + 1):
            out["%s_swam%d.png" % (kind, i)] = render(src, kind, scale, t=i / float(n))
    return out
