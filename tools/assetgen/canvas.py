"""Drawing surfaces and the small vector helpers every painter shares.

Everything is drawn in SD points (the 320 x 480 canvas) and rasterised at a scale: 1 for the SD set,
2 for the HD set. A painter never sees pixels, so HD is drawn at HD rather than enlarged.
"""
import math

import cairo
import numpy as np
from PIL import Image

FONT_FACE = "DejaVu Sans"

# Palette (see the art direction notes); painters pick from these names.
WATER_DEEP = "#0B2545"
WATER_MID = "#13315C"
WATER_LIGHT = "#1B6CA8"
WATER_SHALLOW = "#5FB8E6"
SAND = "#E9C98B"
SAND_DARK = "#C89B5A"
SAND_LINE = "#7A5530"
CORAL = "#F28C6B"
CORAL_DARK = "#D9534F"
CORAL_LINE = "#7E2A24"
GOLD = "#FFD23F"
GOLD_DARK = "#F7A600"
GOLD_LINE = "#8A5A00"
WHITE = "#FFFFFF"
WARM = "#FFF3C4"


def rgb(colour, alpha=1.0):
    """'#RRGGBB' -> (r, g, b, a) floats."""
    c = colour.lstrip("#")
    return (int(c[0:2], 16) / 255.0, int(c[2:4], 16) / 255.0, int(c[4:6], 16) / 255.0, alpha)


def mix(a, b, t):
    ca, cb = rgb(a), rgb(b)
    return "#%02X%02X%02X" % tuple(int(round((ca[i] * (1 - t) + cb[i] * t) * 255)) for i in range(3))


def lighter(colour, t=0.35):
    return mix(colour, "#FFFFFF", t)


def darker(colour, t=0.35):
    return mix(colour, "#000000", t)


class Canvas:
    """A cairo surface of w x h SD points at `scale` pixels per point."""

    def __init__(self, w, h, scale):
        self.w, self.h, self.scale = w, h, scale
        self.pw = max(1, int(math.ceil(w * scale - 1e-6)))
        self.ph = max(1, int(math.ceil(h * scale - 1e-6)))
        self.surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, self.pw, self.ph)
        self.ctx = cairo.Context(self.surface)
        self.ctx.scale(scale, scale)
        self.ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        self.ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        fo = cairo.FontOptions()
        fo.set_antialias(cairo.ANTIALIAS_GRAY)
        fo.set_hint_style(cairo.HINT_STYLE_NONE)
        fo.set_hint_metrics(cairo.HINT_METRICS_OFF)
        self.ctx.set_font_options(fo)

    def image(self):
        return surface_to_image(self.surface)


def surface_to_image(surface):
    """Cairo's premultiplied BGRA -> a straight-alpha PIL RGBA image."""
    surface.flush()
    w, h = surface.get_width(), surface.get_height()
    stride = surface.get_stride()
    buf = np.frombuffer(surface.get_data(), dtype=np.uint8).reshape(h, stride)[:, : w * 4]
    bgra = buf.reshape(h, w, 4).astype(np.float32)
    a = bgra[:, :, 3:4]
    safe = np.where(a > 0, a, 1.0)
    rgb_ = np.where(a > 0, bgra[:, :, :3] * 255.0 / safe, 0.0)
    out = np.empty((h, w, 4), dtype=np.uint8)
    out[:, :, 0] = np.clip(np.rint(rgb_[:, :, 2]), 0, 255)
    out[:, :, 1] = np.clip(np.rint(rgb_[:, :, 1]), 0, 255)
    out[:, :, 2] = np.clip(np.rint(rgb_[:, :, 0]), 0, 255)
    out[:, :, 3] = bgra[:, :, 3].astype(np.uint8)
    return Image.fromarray(out, "RGBA")


def image_to_surface(img):
    """A straight-alpha PIL image -> a cairo surface (premultiplied), for compositing."""
    img = img.convert("RGBA")
    arr = np.asarray(img).astype(np.float32)
    a = arr[:, :, 3:4] / 255.0
    pre = arr[:, :, :3] * a
    h, w = arr.shape[:2]
    bgra = np.empty((h, w, 4), dtype=np.uint8)
    bgra[:, :, 0] = np.rint(pre[:, :, 2])
    bgra[:, :, 1] = np.rint(pre[:, :, 1])
    bgra[:, :, 2] = np.rint(pre[:, :, 0])
    bgra[:, :, 3] = arr[:, :, 3].astype(np.uint8)
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    stride = surface.get_stride()
    data = np.frombuffer(surface.get_data(), dtype=np.uint8).reshape(h, stride)
    data[:, : w * 4] = bgra.reshape(h, w * 4)
    surface.mark_dirty()
    return surface


# ---- paths ---------------------------------------------------------------------------------------

def rounded_rect(ctx, x, y, w, h, r):
    r = max(0.0, min(r, w / 2.0, h / 2.0))
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def star_path(ctx, cx, cy, r_out, r_in, points=5, rotation=-math.pi / 2):
    ctx.new_sub_path()
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = rotation + i * math.pi / points
        x, y = cx + r * math.cos(a), cy + r * math.sin(a)
        if i == 0:
            ctx.move_to(x, y)
        else:
            ctx.line_to(x, y)
    ctx.close_path()


def set_colour(ctx, colour, alpha=1.0):
    ctx.set_source_rgba(*rgb(colour, alpha))


def vertical_gradient(y0, y1, stops):
    g = cairo.LinearGradient(0, y0, 0, y1)
    for off, colour, *alpha in stops:
        g.add_color_stop_rgba(off, *rgb(colour, alpha[0] if alpha else 1.0))
    return g


def radial_gradient(cx, cy, r, stops, fx=None, fy=None):
    g = cairo.RadialGradient(fx if fx is not None else cx, fy if fy is not None else cy, 0, cx, cy, r)
    for off, colour, *alpha in stops:
        g.add_color_stop_rgba(off, *rgb(colour, alpha[0] if alpha else 1.0))
    return g


def fill_stroke(ctx, fill, stroke=None, width=1.5):
    """Fills the current path with a colour or pattern, then strokes it."""
    if isinstance(fill, str):
        set_colour(ctx, fill)
    else:
        ctx.set_source(fill)
    if stroke:
        ctx.fill_preserve()
        set_colour(ctx, stroke)
        ctx.set_line_width(width)
        ctx.stroke()
    else:
        ctx.fill()


def glossy_capsule(ctx, x, y, w, h, colour, outline, r=None, line=1.5, gloss=True):
    """A rounded body with a lighter top half and a thick outline: buttons, bars, panels."""
    r = h / 2.0 if r is None else r
    rounded_rect(ctx, x, y, w, h, r)
    fill_stroke(ctx, vertical_gradient(y, y + h, [(0, lighter(colour, 0.25)), (0.5, colour), (1, darker(colour, 0.18))]),
                outline, line)
    if gloss:
        inset = line + 0.8
        rounded_rect(ctx, x + inset, y + inset, w - 2 * inset, (h - 2 * inset) * 0.45, max(0.5, r - inset))
        ctx.set_source(vertical_gradient(y, y + h * 0.5, [(0, WHITE, 0.55), (1, WHITE, 0.12)]))
        ctx.fill()


# ---- text ----------------------------------------------------------------------------------------

def text_extent(ctx, text, size, bold=True):
    ctx.select_font_face(FONT_FACE, cairo.FONT_SLANT_NORMAL,
                         cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)
    return ctx.text_extents(text)


def outlined_text(ctx, text, cx, cy, size, fill=WHITE, outline=WATER_DEEP, outline_w=None, bold=True,
                  max_w=None, shadow=True):
    """Centred text with an outline and a soft drop shadow; shrinks to fit max_w."""
    ext = text_extent(ctx, text, size, bold)
    if max_w and ext.x_advance > max_w:
        size = size * max_w / ext.x_advance
        ext = text_extent(ctx, text, size, bold)
    ow = size * 0.16 if outline_w is None else outline_w
    x = cx - (ext.x_bearing + ext.width / 2.0)
    y = cy - (ext.y_bearing + ext.height / 2.0)
    if shadow:
        ctx.new_path()
        ctx.move_to(x + size * 0.03, y + size * 0.05)
        ctx.text_path(text)
        set_colour(ctx, "#000000", 0.25)
        ctx.set_line_width(ow * 2)
        ctx.stroke_preserve()
        ctx.fill()
    ctx.new_path()
    ctx.move_to(x, y)
    ctx.text_path(text)
    if outline:
        set_colour(ctx, outline)
        ctx.set_line_width(ow * 2)
        ctx.stroke_preserve()
    if isinstance(fill, str):
        set_colour(ctx, fill)
    else:
        ctx.set_source(fill)
    ctx.fill()
    ctx.new_path()
    return size
