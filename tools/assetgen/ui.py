"""Shared pieces of the interface art: buttons with their pressed twins, panels, bars, icons, labels.

Sizes are SD points; Canvas rasterises at the set's scale. A pressed twin is darker and sits 2 points
lower inside the same frame size, so a menu item does not jump when it is pressed.
"""
import math

import cairo

from canvas import (Canvas, CORAL, CORAL_DARK, CORAL_LINE, GOLD, GOLD_DARK, GOLD_LINE, SAND, SAND_DARK,
                    SAND_LINE, WATER_DEEP, WATER_LIGHT, WATER_MID, WATER_SHALLOW, WHITE, WARM, darker,
                    fill_stroke, glossy_capsule, lighter, outlined_text, radial_gradient, rgb, rounded_rect,
                    set_colour, star_path, vertical_gradient)

PRESS_DROP = 2.0


def canvas(g, w, h):
    return Canvas(w, h, g.scale)


# ---- icons: drawn centred at (cx, cy) with size s (points) ---------------------------------------

def _icon_play(ctx, kind, s, colour, line, lw, outline_fill):
    ctx.move_to(-s * 0.3, -s * 0.42)
    ctx.line_to(s * 0.45, 0)
    ctx.line_to(-s * 0.3, s * 0.42)
    ctx.close_path()
    outline_fill()


def _icon_pause(ctx, kind, s, colour, line, lw, outline_fill):
    rounded_rect(ctx, -s * 0.36, -s * 0.4, s * 0.26, s * 0.8, s * 0.06)
    rounded_rect(ctx, s * 0.1, -s * 0.4, s * 0.26, s * 0.8, s * 0.06)
    outline_fill()


def _icon_arrow(ctx, kind, s, colour, line, lw, outline_fill):
    # back points left, next right
    d = -1 if kind == "back" else 1
    ctx.move_to(d * s * 0.45, 0)
    ctx.line_to(d * s * 0.0, -s * 0.42)
    ctx.line_to(d * s * 0.0, -s * 0.18)
    ctx.line_to(-d * s * 0.42, -s * 0.18)
    ctx.line_to(-d * s * 0.42, s * 0.18)
    ctx.line_to(d * s * 0.0, s * 0.18)
    ctx.line_to(d * s * 0.0, s * 0.42)
    ctx.close_path()
    outline_fill()


def _icon_close(ctx, kind, s, colour, line, lw, outline_fill):
    for a in (45, -45):
        ctx.save()
        ctx.rotate(math.radians(a))
        rounded_rect(ctx, -s * 0.45, -s * 0.11, s * 0.9, s * 0.22, s * 0.1)
        ctx.restore()
    ctx.save()
    ctx.rotate(math.radians(45))
    rounded_rect(ctx, -s * 0.45, -s * 0.11, s * 0.9, s * 0.22, s * 0.1)
    ctx.restore()
    set_colour(ctx, line)
    ctx.set_line_width(lw * 2)
    ctx.stroke()
    for a in (45, -45):
        ctx.save()
        ctx.rotate(math.radians(a))
        rounded_rect(ctx, -s * 0.45, -s * 0.11, s * 0.9, s * 0.22, s * 0.1)
        ctx.restore()
        set_colour(ctx, colour)
        ctx.fill()


def _icon_restart(ctx, kind, s, colour, line, lw, outline_fill):
    ctx.new_sub_path()
    ctx.arc(0, 0, s * 0.34, math.radians(-60), math.radians(230))
    set_colour(ctx, line)
    ctx.set_line_width(s * 0.22 + lw)
    ctx.stroke()
    ctx.new_sub_path()
    ctx.arc(0, 0, s * 0.34, math.radians(-60), math.radians(230))
    set_colour(ctx, colour)
    ctx.set_line_width(s * 0.22)
    ctx.stroke()
    ax, ay = s * 0.34 * math.cos(math.radians(-60)), s * 0.34 * math.sin(math.radians(-60))
    ctx.move_to(ax + s * 0.25, ay - s * 0.05)
    ctx.line_to(ax - s * 0.1, ay - s * 0.3)
    ctx.line_to(ax - s * 0.05, ay + s * 0.22)
    ctx.close_path()
    outline_fill()


def _icon_help(ctx, kind, s, colour, line, lw, outline_fill):
    outlined_text(ctx, "?", 0, 0, s * 1.0, fill=colour, outline=line, outline_w=lw * 0.8, shadow=False)


def _icon_speaker(ctx, kind, s, colour, line, lw, outline_fill):
    # sound with its waves, mute crossed out
    ctx.move_to(-s * 0.42, -s * 0.15)
    ctx.line_to(-s * 0.2, -s * 0.15)
    ctx.line_to(s * 0.05, -s * 0.4)
    ctx.line_to(s * 0.05, s * 0.4)
    ctx.line_to(-s * 0.2, s * 0.15)
    ctx.line_to(-s * 0.42, s * 0.15)
    ctx.close_path()
    outline_fill()
    if kind == "sound":
        for r in (0.22, 0.38):
            ctx.new_sub_path()
            ctx.arc(s * 0.08, 0, s * r, -0.8, 0.8)
            set_colour(ctx, line)
            ctx.set_line_width(s * 0.09 + lw)
            ctx.stroke()
            ctx.new_sub_path()
            ctx.arc(s * 0.08, 0, s * r, -0.8, 0.8)
            set_colour(ctx, colour)
            ctx.set_line_width(s * 0.09)
            ctx.stroke()
    else:
        for a in (45, -45):
            ctx.save()
            ctx.translate(s * 0.28, 0)
            ctx.rotate(math.radians(a))
            rounded_rect(ctx, -s * 0.2, -s * 0.06, s * 0.4, s * 0.12, s * 0.05)
            ctx.restore()
            fill_stroke(ctx, "#FF6F61", line, lw * 0.7)


def _icon_coin(ctx, kind, s, colour, line, lw, outline_fill):
    ctx.arc(0, 0, s * 0.45, 0, 2 * math.pi)
    fill_stroke(ctx, radial_gradient(-s * 0.15, -s * 0.15, s * 0.6, [(0, "#FFF6C4"), (0.6, GOLD), (1, GOLD_DARK)]),
                GOLD_LINE, lw)
    ctx.arc(0, 0, s * 0.3, 0, 2 * math.pi)
    set_colour(ctx, GOLD_LINE, 0.6)
    ctx.set_line_width(lw * 0.6)
    ctx.stroke()
    star_path(ctx, 0, 0, s * 0.2, s * 0.09)
    set_colour(ctx, "#FFF6C4")
    ctx.fill()


def _icon_clock(ctx, kind, s, colour, line, lw, outline_fill):
    ctx.arc(0, 0, s * 0.42, 0, 2 * math.pi)
    fill_stroke(ctx, radial_gradient(-s * 0.1, -s * 0.1, s * 0.6, [(0, WHITE), (1, "#D7EEFA")]), line, lw)
    ctx.move_to(0, 0)
    ctx.line_to(0, -s * 0.28)
    ctx.move_to(0, 0)
    ctx.line_to(s * 0.2, s * 0.05)
    set_colour(ctx, line)
    ctx.set_line_width(lw)
    ctx.stroke()
    rounded_rect(ctx, -s * 0.1, -s * 0.58, s * 0.2, s * 0.14, s * 0.04)
    fill_stroke(ctx, "#FF6F61", line, lw * 0.6)


def _icon_plus(ctx, kind, s, colour, line, lw, outline_fill):
    for w_, h_ in ((0.8, 0.26), (0.26, 0.8)):
        rounded_rect(ctx, -s * w_ / 2, -s * h_ / 2, s * w_, s * h_, s * 0.08)
    set_colour(ctx, line)
    ctx.set_line_width(lw * 2)
    ctx.stroke()
    for w_, h_ in ((0.8, 0.26), (0.26, 0.8)):
        rounded_rect(ctx, -s * w_ / 2, -s * h_ / 2, s * w_, s * h_, s * 0.08)
        set_colour(ctx, colour)
        ctx.fill()


def _icon_hint(ctx, kind, s, colour, line, lw, outline_fill):
    ctx.arc(0, -s * 0.1, s * 0.3, math.radians(150), math.radians(390))
    ctx.line_to(s * 0.13, s * 0.28)
    ctx.line_to(-s * 0.13, s * 0.28)
    ctx.close_path()
    outline_fill("#FFE680")
    rounded_rect(ctx, -s * 0.15, s * 0.3, s * 0.3, s * 0.14, s * 0.05)
    outline_fill("#B8C0FF")
    for a in (-60, -20, 20, 60, -100):
        ctx.save()
        ctx.rotate(math.radians(a - 0))
        ctx.move_to(0, -s * 0.46)
        ctx.line_to(0, -s * 0.56)
        ctx.restore()
    set_colour(ctx, "#FFF3C4")
    ctx.set_line_width(lw)
    ctx.stroke()


def _icon_shuffle(ctx, kind, s, colour, line, lw, outline_fill):
    for sign in (1, -1):
        ctx.new_path()
        ctx.move_to(-s * 0.42, sign * s * 0.22)
        ctx.curve_to(-s * 0.05, sign * s * 0.22, s * 0.05, -sign * s * 0.22, s * 0.3, -sign * s * 0.22)
        set_colour(ctx, line)
        ctx.set_line_width(s * 0.13 + lw)
        ctx.stroke()
        ctx.move_to(-s * 0.42, sign * s * 0.22)
        ctx.curve_to(-s * 0.05, sign * s * 0.22, s * 0.05, -sign * s * 0.22, s * 0.3, -sign * s * 0.22)
        set_colour(ctx, colour)
        ctx.set_line_width(s * 0.13)
        ctx.stroke()
        ctx.move_to(s * 0.48, -sign * s * 0.22)
        ctx.line_to(s * 0.24, -sign * s * 0.42)
        ctx.line_to(s * 0.24, -sign * s * 0.02)
        ctx.close_path()
        outline_fill()


def _icon_bolt(ctx, kind, s, colour, line, lw, outline_fill):
    ctx.move_to(s * 0.1, -s * 0.5)
    ctx.line_to(-s * 0.3, s * 0.08)
    ctx.line_to(-s * 0.02, s * 0.08)
    ctx.line_to(-s * 0.12, s * 0.5)
    ctx.line_to(s * 0.32, -s * 0.1)
    ctx.line_to(s * 0.04, -s * 0.1)
    ctx.close_path()
    outline_fill("#FFE680")


def _icon_home(ctx, kind, s, colour, line, lw, outline_fill):
    ctx.move_to(0, -s * 0.45)
    ctx.line_to(s * 0.45, -s * 0.05)
    ctx.line_to(s * 0.3, -s * 0.05)
    ctx.line_to(s * 0.3, s * 0.4)
    ctx.line_to(-s * 0.3, s * 0.4)
    ctx.line_to(-s * 0.3, -s * 0.05)
    ctx.line_to(-s * 0.45, -s * 0.05)
    ctx.close_path()
    outline_fill()


def _icon_heart(ctx, kind, s, colour, line, lw, outline_fill):
    ctx.move_to(0, s * 0.4)
    ctx.curve_to(-s * 0.6, -s * 0.05, -s * 0.3, -s * 0.5, 0, -s * 0.18)
    ctx.curve_to(s * 0.3, -s * 0.5, s * 0.6, -s * 0.05, 0, s * 0.4)
    outline_fill("#FF6F61")


def _icon_star(ctx, kind, s, colour, line, lw, outline_fill):
    star_path(ctx, 0, s * 0.03, s * 0.5, s * 0.22)
    outline_fill(GOLD)


def _icon_trophy(ctx, kind, s, colour, line, lw, outline_fill):
    ctx.move_to(-s * 0.3, -s * 0.4)
    ctx.line_to(s * 0.3, -s * 0.4)
    ctx.curve_to(s * 0.3, 0, s * 0.15, s * 0.1, 0, s * 0.12)
    ctx.curve_to(-s * 0.15, s * 0.1, -s * 0.3, 0, -s * 0.3, -s * 0.4)
    outline_fill(GOLD)
    rounded_rect(ctx, -s * 0.22, s * 0.25, s * 0.44, s * 0.16, s * 0.04)
    outline_fill(GOLD_DARK)
    ctx.rectangle(-s * 0.05, s * 0.12, s * 0.1, s * 0.14)
    outline_fill(GOLD_DARK)


def _icon_list(ctx, kind, s, colour, line, lw, outline_fill):
    for i in range(3):
        rounded_rect(ctx, -s * 0.4, -s * 0.36 + i * s * 0.27, s * 0.8, s * 0.18, s * 0.06)
        outline_fill()


# Each icon kind by its painter, which draws it centred at the origin.
ICON_PAINTERS = {
    "play": _icon_play, "pause": _icon_pause, "back": _icon_arrow, "next": _icon_arrow, "close": _icon_close,
    "restart": _icon_restart, "help": _icon_help, "sound": _icon_speaker, "mute": _icon_speaker,
    "coin": _icon_coin, "clock": _icon_clock, "plus": _icon_plus, "hint": _icon_hint,
    "shuffle": _icon_shuffle, "bolt": _icon_bolt, "home": _icon_home, "heart": _icon_heart,
    "star": _icon_star, "trophy": _icon_trophy, "list": _icon_list,
}


def icon(ctx, kind, cx, cy, s, colour=WHITE, line=WATER_DEEP):
    ctx.save()
    ctx.translate(cx, cy)
    lw = max(1.5, s * 0.12)

    def outline_fill(fill=colour):
        fill_stroke(ctx, fill, line, lw)

    paint = ICON_PAINTERS.get(kind)
    if paint:
        paint(ctx, kind, s, colour, line, lw, outline_fill)
    ctx.restore()


# ---- buttons -------------------------------------------------------------------------------------

BUTTON_STYLES = {
    "coral": (CORAL, CORAL_LINE),
    "gold": (GOLD, GOLD_LINE),
    "blue": (WATER_LIGHT, WATER_DEEP),
    "teal": ("#2A9D8F", "#124C44"),
    "violet": ("#9D6BFF", "#3B1E7A"),
    "green": ("#57C84D", "#1E5A18"),
    "sand": (SAND, SAND_LINE),
}


def button(g, w, h, style="coral", label=None, icon_kind=None, pressed=False, round_=False, label_size=None,
           icon_colour=WHITE):
    """A rounded glossy button; pressed: darker, 2 points lower."""
    c = canvas(g, w, h)
    ctx = c.ctx
    colour, line = BUTTON_STYLES[style]
    if pressed:
        colour = darker(colour, 0.22)
    drop = PRESS_DROP if pressed else 0.0
    body_h = h - PRESS_DROP - 1
    y0 = 0.75 + drop
    if not pressed:
        # a darker rim under the body reads as thickness
        rounded_rect(ctx, 1, 1 + PRESS_DROP, w - 2, body_h, (w - 2) / 2 if round_ else min(body_h / 2, 8))
        set_colour(ctx, darker(colour, 0.45))
        ctx.fill()
    r = (w - 1.5) / 2 if round_ else min(body_h / 2, 8)
    glossy_capsule(ctx, 0.75, y0, w - 1.5, body_h, colour, line, r=r, line=1.6)
    cy = y0 + body_h / 2
    if icon_kind and label:
        icon(ctx, icon_kind, body_h * 0.55, cy, body_h * 0.55, icon_colour)
        outlined_text(ctx, label, (w + body_h * 0.6) / 2, cy, label_size or body_h * 0.45, max_w=w - body_h * 1.2,
                      shadow=False)
    elif icon_kind:
        icon(ctx, icon_kind, w / 2, cy, min(w, body_h) * 0.58, icon_colour)
    elif label:
        outlined_text(ctx, label, w / 2, cy, label_size or body_h * 0.48, max_w=w - 10, shadow=False)
    return c.image()


def button_pair(g, name, w, h, **kw):
    """[(name.png, normal), (name_press.png, pressed)]"""
    base = name[:-4]
    return [(name, button(g, w, h, **kw)), (base + "_press.png", button(g, w, h, pressed=True, **kw))]


# ---- panels --------------------------------------------------------------------------------------

def panel(ctx, x, y, w, h, kind="water", r=12):
    """A framed panel. water: deep glass with a sand frame; coral: warm wood; sand: light parchment."""
    if kind == "coral":
        rounded_rect(ctx, x, y, w, h, r)
        fill_stroke(ctx, vertical_gradient(y, y + h, [(0, lighter(CORAL, 0.2)), (1, CORAL_DARK)]), CORAL_LINE, 2.2)
        rounded_rect(ctx, x + 6, y + 6, w - 12, h - 12, max(2, r - 5))
        fill_stroke(ctx, vertical_gradient(y, y + h, [(0, "#FFF1DE"), (1, "#F6D9B8")]), darker(CORAL, 0.3), 1.5)
    elif kind == "sand":
        rounded_rect(ctx, x, y, w, h, r)
        fill_stroke(ctx, vertical_gradient(y, y + h, [(0, "#FFF1D2"), (1, SAND)]), SAND_LINE, 2.0)
    else:
        rounded_rect(ctx, x, y, w, h, r)
        fill_stroke(ctx, vertical_gradient(y, y + h, [(0, SAND), (1, SAND_DARK)]), SAND_LINE, 2.2)
        rounded_rect(ctx, x + 5, y + 5, w - 10, h - 10, max(2, r - 4))
        fill_stroke(ctx, vertical_gradient(y, y + h, [(0, WATER_LIGHT), (0.55, WATER_MID), (1, WATER_DEEP)]),
                    darker(SAND_LINE, 0.2), 1.5)
        # light from above
        rounded_rect(ctx, x + 8, y + 8, w - 16, (h - 16) * 0.3, max(2, r - 6))
        ctx.set_source(vertical_gradient(y + 8, y + 8 + (h - 16) * 0.3, [(0, WHITE, 0.22), (1, WHITE, 0.0)]))
        ctx.fill()


def panel_image(g, w, h, kind="water", title=None, r=12, title_size=16):
    c = canvas(g, w, h)
    panel(c.ctx, 1, 1, w - 2, h - 2, kind, r)
    if title:
        ribbon(c.ctx, w / 2, 4 + title_size * 0.7, min(w * 0.7, len(title) * title_size * 0.7 + 40), title_size * 1.6)
        outlined_text(c.ctx, title, w / 2, 4 + title_size * 0.7, title_size, max_w=w * 0.6)
    return c.image()


def ribbon(ctx, cx, cy, w, h):
    x, y = cx - w / 2, cy - h / 2
    rounded_rect(ctx, x, y, w, h, h / 2)
    fill_stroke(ctx, vertical_gradient(y, y + h, [(0, lighter(CORAL, 0.25)), (1, CORAL_DARK)]), CORAL_LINE, 1.8)


def capsule_bar(g, w, h, colour, outline=WATER_DEEP, gloss=True):
    c = canvas(g, w, h)
    glossy_capsule(c.ctx, 0.75, 0.75, w - 1.5, h - 1.5, colour, outline, line=1.5, gloss=gloss)
    return c.image()


def text_image(g, text, size, w=None, h=None, fill=WHITE, outline=WATER_DEEP, ow=None):
    c0 = Canvas(10, 10, 1)
    from canvas import text_extent
    lines = text.split("\n")
    ext = [text_extent(c0.ctx, ln, size) for ln in lines]
    tw = max(e.x_advance for e in ext) + size * 0.6
    th = size * 1.25 * len(lines) + size * 0.4
    w = w or tw
    h = h or th
    c = canvas(g, w, h)
    for i, ln in enumerate(lines):
        cy = h / 2 + (i - (len(lines) - 1) / 2.0) * size * 1.2
        outlined_text(c.ctx, ln, w / 2, cy, size, fill=fill, outline=outline, outline_w=ow, max_w=w - size * 0.3)
    return c.image()


def gold_text(g, text, size, w=None, h=None):
    grad = vertical_gradient(-size, size, [(0, "#FFF6C4"), (0.5, GOLD), (1, GOLD_DARK)])
    c0 = Canvas(10, 10, 1)
    from canvas import text_extent
    ext = text_extent(c0.ctx, text, size)
    w = w or ext.x_advance + size * 0.7
    h = h or size * 1.6
    c = canvas(g, w, h)
    grad = vertical_gradient(h / 2 - size * 0.5, h / 2 + size * 0.5, [(0, "#FFF6C4"), (0.5, GOLD), (1, GOLD_DARK)])
    outlined_text(c.ctx, text, w / 2, h / 2, size, fill=grad, outline=GOLD_LINE, outline_w=max(1.5, size * 0.07),
                  max_w=w - 4)
    return c.image()


def blank(g, w=2, h=2):
    return canvas(g, w, h).image()
