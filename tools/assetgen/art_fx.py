"""Animated effects: selection bubbles and bursts, the five mode break effects, bomb blasts, glows,
sparkles and lights. Each animation is a function of t in 0..1 so the frames read as one motion."""
import math
import random

from canvas import (GOLD, GOLD_DARK, WATER_SHALLOW, WHITE, WARM, fill_stroke, radial_gradient, rgb,
                    rounded_rect, set_colour, star_path, vertical_gradient)
import ui

TILE = 37.0


def glass_bubble(ctx, cx, cy, r, alpha=1.0, rim="#FFFFFF"):
    """A glassy bubble: white rim, clear body, a small highlight."""
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.set_source(radial_gradient(cx, cy, r, [(0, "#BFE6FA", 0.05 * alpha), (0.75, "#BFE6FA", 0.18 * alpha),
                                               (1, WHITE, 0.55 * alpha)]))
    ctx.fill_preserve()
    set_colour(ctx, rim, 0.9 * alpha)
    ctx.set_line_width(max(1.2, r * 0.1))
    ctx.stroke()
    ctx.save()
    ctx.translate(cx - r * 0.38, cy - r * 0.4)
    ctx.rotate(-0.6)
    ctx.scale(r * 0.32, r * 0.17)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()
    set_colour(ctx, WHITE, 0.85 * alpha)
    ctx.fill()
    ctx.arc(cx + r * 0.45, cy + r * 0.35, r * 0.08, 0, 2 * math.pi)
    set_colour(ctx, WHITE, 0.6 * alpha)
    ctx.fill()


def droplets(ctx, cx, cy, r, n, size, alpha, seed, colour=WHITE):
    rnd = random.Random(seed)
    for i in range(n):
        a = 2 * math.pi * i / n + rnd.uniform(-0.2, 0.2)
        rr = r * rnd.uniform(0.85, 1.1)
        x, y = cx + rr * math.cos(a), cy + rr * math.sin(a)
        ctx.arc(x, y, size * rnd.uniform(0.7, 1.2), 0, 2 * math.pi)
        set_colour(ctx, colour, alpha)
        ctx.fill()


def frame(g, w, h, draw):
    c = ui.canvas(g, w, h)
    draw(c.ctx, w, h)
    return c.image()


# ---- selection bubbles (tile-sized, drawn over a tile) ----------------------------------------------

def selection_frames(g):
    out = []
    size = TILE + 6
    for i in range(1, 6):  # the bubble grows around the tile
        t = i / 5.0

        def d(ctx, w, h, t=t):
            glass_bubble(ctx, w / 2, h / 2, (0.35 + 0.65 * t) * (w / 2 - 1.5), 0.5 + 0.5 * t)
        out.append(("bubble%d.png" % i, frame(g, size, size, d)))
    for i in range(1, 7):  # idle: the bubble wobbles
        a = 2 * math.pi * i / 6.0

        def d(ctx, w, h, a=a):
            ctx.save()
            ctx.translate(w / 2, h / 2)
            ctx.scale(1 + 0.04 * math.sin(a), 1 - 0.04 * math.sin(a))
            glass_bubble(ctx, 0, 0, w / 2 - 2.0, 1.0)
            ctx.restore()
            # a glint running round the rim
            ctx.arc(w / 2 + (w / 2 - 3) * math.cos(a - 2.2), h / 2 + (h / 2 - 3) * math.sin(a - 2.2), 1.8, 0, 2 * math.pi)
            set_colour(ctx, WARM, 0.9)
            ctx.fill()
        out.append(("bubble_idle%d.png" % i, frame(g, size, size, d)))
    for i in range(1, 3):  # burst: a ring breaking into droplets
        def d(ctx, w, h, i=i):
            r = (w / 2 - 2) * (0.95 + 0.15 * i)
            if i == 1:
                for k in range(8):
                    ctx.new_sub_path()
                    ctx.arc(w / 2, h / 2, r * 0.85, k * math.pi / 4 + 0.15, k * math.pi / 4 + 0.6)
                set_colour(ctx, WHITE, 0.85)
                ctx.set_line_width(2.0)
                ctx.stroke()
            droplets(ctx, w / 2, h / 2, r * (0.8 if i == 1 else 1.0), 10, 1.6 if i == 1 else 1.2, 0.9 if i == 1 else 0.6, i)
        out.append(("bubble_explode%d.png" % i, frame(g, size + 6, size + 6, d)))
    return out


def swap_bubble_frames(g):
    """Two tiles squeezing past each other: the bubbles stretch along the axis of the exchange."""
    out = []
    size = TILE + 8
    for direction in ("down", "up", "left", "right"):
        for k in range(1, 10):
            t = k / 9.0
            squash = math.sin(t * math.pi) * 0.28

            def d(ctx, w, h, direction=direction, t=t, squash=squash):
                ctx.save()
                ctx.translate(w / 2, h / 2)
                vertical = direction in ("down", "up")
                ctx.scale(1 + squash if not vertical else 1 - squash * 0.6, 1 + squash if vertical else 1 - squash * 0.6)
                glass_bubble(ctx, 0, 0, TILE / 2 + 1, 0.9)
                ctx.restore()
                # a streak on the leading edge shows which way the tile travels
                dx, dy = {"down": (0, 1), "up": (0, -1), "left": (-1, 0), "right": (1, 0)}[direction]
                for j in range(3):
                    off = (TILE / 2 - 2) + j * 2.5
                    px, py = w / 2 + dx * off, h / 2 + dy * off
                    ctx.arc(px - dy * (j - 1) * 5, py - dx * (j - 1) * 5, 1.4, 0, 2 * math.pi)
                    set_colour(ctx, WHITE, 0.75 * math.sin(t * math.pi) + 0.1)
                    ctx.fill()
            out.append(("swap_bubble_%s%d.png" % (direction, k), frame(g, size, size, d)))
    return out


def combo_bubble_frames(g):
    out = []
    for i in range(1, 4):
        def d(ctx, w, h, i=i):
            if i == 1:
                glass_bubble(ctx, w / 2, h / 2, w / 2 - 2)
            else:
                droplets(ctx, w / 2, h / 2, (w / 2 - 3) * (0.8 + 0.25 * i), 9, 1.5 - 0.3 * (i - 2), 0.9 - 0.3 * (i - 2), i)
        out.append(("bubble-%d.png" % i, frame(g, 28, 28, d)))
    return out


# ---- the five break effects (one per mode) ---------------------------------------------------------

EFFECTS = {"click": 22, "attach": 23, "swap": 24, "line": 21, "jump": 26}


def _effect(ctx, name, t, w, h):
    cx, cy = w / 2, h / 2
    fade = 1 - t
    if name == "click":  # ring burst: a white-gold ring grows and breaks into droplets
        r = 6 + t * (w / 2 - 8)
        ctx.arc(cx, cy, r, 0, 2 * math.pi)
        set_colour(ctx, GOLD, 0.9 * fade)
        ctx.set_line_width(2.5 * fade + 0.6)
        ctx.stroke()
        ctx.arc(cx, cy, r * 0.7, 0, 2 * math.pi)
        set_colour(ctx, WHITE, 0.7 * fade)
        ctx.set_line_width(1.6)
        ctx.stroke()
        if t < 0.35:
            ctx.arc(cx, cy, 10 * (1 - t / 0.35) + 2, 0, 2 * math.pi)
            ctx.set_source(radial_gradient(cx, cy, 12, [(0, WHITE, 0.9), (1, GOLD, 0.0)]))
            ctx.fill()
        droplets(ctx, cx, cy, r * 1.05, 12, 1.8 * fade + 0.4, fade, 7, WARM)
    elif name == "attach":  # concentric waves
        for k in range(3):
            tt = t * 1.4 - k * 0.2
            if 0 < tt < 1:
                ctx.save()
                ctx.translate(cx, cy)
                ctx.scale(1, 0.8)
                ctx.arc(0, 0, 4 + tt * (w / 2 - 6), 0, 2 * math.pi)
                ctx.restore()
                set_colour(ctx, "#8FD3FF" if k % 2 else WHITE, 0.9 * (1 - tt))
                ctx.set_line_width(2.2 * (1 - tt) + 0.8)
                ctx.stroke()
        if t < 0.5:
            glass_bubble(ctx, cx, cy - t * 20, 5 * (1 - t), 1 - 2 * t)
    elif name == "swap":  # star sparks flying outward and spinning
        rnd = random.Random(3)
        for k in range(8):
            a = 2 * math.pi * k / 8 + 0.3
            d = 4 + t * (w / 2 - 8) * rnd.uniform(0.8, 1.0)
            x, y = cx + d * math.cos(a), cy + d * math.sin(a)
            star_path(ctx, x, y, 5.5 * fade + 1, 2.3 * fade + 0.4, 5, t * 4 + k)
            fill_stroke(ctx, GOLD if k % 2 else WARM, GOLD_DARK, 0.8)
        if t < 0.3:
            star_path(ctx, cx, cy, 12 * (1 - t / 0.3) + 2, 5 * (1 - t / 0.3) + 1)
            set_colour(ctx, WHITE, 0.9)
            ctx.fill()
    elif name == "line":  # streaks along the line
        for k in range(5):
            y = cy + (k - 2) * 5
            length = (w - 6) * min(1, t * 2.2) * (1 - 0.1 * abs(k - 2))
            x0 = cx - length / 2
            alpha = fade * (1 - 0.2 * abs(k - 2))
            rounded_rect(ctx, x0, y - 1.2, length, 2.4, 1.2)
            ctx.set_source(vertical_gradient(y - 1.2, y + 1.2, [(0, WHITE, alpha), (1, "#8FD3FF", alpha)]))
            ctx.fill()
        droplets(ctx, cx, cy, 4 + t * (w / 2 - 6), 6, 1.4, fade, 11, WHITE)
    elif name == "jump":  # a splash upward: a crown of water, droplets arcing up and falling back
        rnd = random.Random(5)
        base_y = cy + 10
        crown = min(1.0, t * 2.5) * (1 - t)
        ctx.move_to(cx - 16, base_y)
        for k in range(7):
            x = cx - 16 + k * 32 / 6.0
            top = base_y - (10 + (k % 2) * 8) * crown * 2.2
            ctx.line_to(x, top)
        ctx.line_to(cx + 16, base_y)
        ctx.close_path()
        ctx.set_source(vertical_gradient(base_y - 40, base_y, [(0, WHITE, 0.9 * fade), (1, "#5FB8E6", 0.6 * fade)]))
        ctx.fill()
        for k in range(12):
            a = -math.pi / 2 + (k - 5.5) * 0.2
            v = rnd.uniform(0.85, 1.15) * (h * 0.75)
            x = cx + math.cos(a) * v * t
            y = base_y + math.sin(a) * v * t + 0.5 * 70 * t * t
            r = (3.4 - (k % 3) * 0.6) * (1 - 0.5 * t)
            ctx.arc(x, y, r, 0, 2 * math.pi)
            fill_stroke(ctx, "#BFE6FA" if k % 2 else WHITE, "#1B6CA8", 0.8)
        ctx.save()
        ctx.translate(cx, base_y)
        ctx.scale(1, 0.35)
        ctx.arc(0, 0, 6 + t * 16, 0, 2 * math.pi)
        ctx.restore()
        set_colour(ctx, WHITE, 0.9 * fade)
        ctx.set_line_width(2)
        ctx.stroke()


def effect_frames(g, name):
    n = EFFECTS[name]
    out = []
    for i in range(1, n + 1):
        t = (i - 1) / float(n - 1)

        def d(ctx, w, h, t=t):
            _effect(ctx, name, t, w, h)
        out.append(("%s_effect%d.png" % (name, i), frame(g, 56, 56, d)))
    return out


def mode_atlas(name):
    return lambda g: effect_frames(g, name)


# ---- board-wide effects ----------------------------------------------------------------------------

def bomb_frames(g, board_w=316.0, board_h=318.0):
    out = []
    for axis in ("h", "v"):
        for i in range(1, 6):
            t = i / 5.0
            w, h = (board_w, TILE + 10) if axis == "h" else (TILE + 10, board_h)

            def d(ctx, w, h, t=t, axis=axis):
                grow = min(1, t * 1.6)
                fade = 1 - 0.75 * max(0, (t - 0.6) / 0.4)
                L = (w if axis == "h" else h) * grow
                thick = (h if axis == "h" else w) * (0.9 - 0.3 * t)
                ctx.save()
                ctx.translate(w / 2, h / 2)
                if axis == "v":
                    ctx.rotate(math.pi / 2)
                rounded_rect(ctx, -L / 2, -thick / 2, L, thick, thick / 2)
                ctx.set_source(vertical_gradient(-thick / 2, thick / 2, [(0, "#FF8C1A", 0.0), (0.3, "#FFD23F", 0.85 * fade),
                                                                        (0.5, WHITE, 0.95 * fade), (0.7, "#FFD23F", 0.85 * fade),
                                                                        (1, "#FF8C1A", 0.0)]))
                ctx.fill()
                rnd = random.Random(int(t * 10))
                for k in range(14):
                    x = rnd.uniform(-L / 2, L / 2)
                    y = rnd.uniform(-thick / 2, thick / 2)
                    star_path(ctx, x, y, 3.5 * fade + 0.5, 1.4 * fade + 0.2, 4, rnd.random())
                    set_colour(ctx, WARM, fade)
                    ctx.fill()
                ctx.restore()
            out.append(("bomb_%s_%d.png" % (axis, i), frame(g, w, h, d)))
    return out


def glow_frames(g):
    """changecolor: a pulsing glow behind a shaking group (the game tints it green→yellow→red)."""
    out = []
    for i in range(1, 5):
        a = i / 4.0 * 2 * math.pi

        def d(ctx, w, h, a=a):
            r = w / 2 - 1
            rounded_rect(ctx, 1, 1, w - 2, h - 2, 10)
            ctx.set_source(radial_gradient(w / 2, h / 2, r * 1.2, [(0, WHITE, 0.0), (0.6, WHITE, 0.25 + 0.15 * math.sin(a)),
                                                                   (1, WHITE, 0.75)]))
            ctx.fill()
            rounded_rect(ctx, 2, 2, w - 4, h - 4, 9)
            set_colour(ctx, WHITE, 0.8 + 0.2 * math.sin(a))
            ctx.set_line_width(1.8)
            ctx.stroke()
        out.append(("changecolor%d.png" % i, frame(g, TILE + 2, TILE + 2, d)))
    return out


def flash_frames(g):
    out = []
    for i in range(1, 6):
        t = i / 5.0

        def d(ctx, w, h, t=t):
            x = -w * 0.6 + t * w * 1.6
            ctx.save()
            rounded_rect(ctx, 1, 1, w - 2, h - 2, 8)
            ctx.clip()
            ctx.move_to(x - 8, h)
            ctx.line_to(x + 4, 0)
            ctx.line_to(x + 14, 0)
            ctx.line_to(x + 2, h)
            ctx.close_path()
            set_colour(ctx, WHITE, 0.75 * math.sin(t * math.pi) + 0.1)
            ctx.fill()
            ctx.restore()
        out.append(("flash%d.png" % i, frame(g, TILE, TILE, d)))
    return out


def hint_frames(g):
    """tishi: a bouncing golden arrow with a soft ring, over the tile the hint points at."""
    out = []
    for i in range(1, 5):
        a = i / 4.0 * 2 * math.pi

        def d(ctx, w, h, a=a):
            ctx.arc(w / 2, h / 2 + 4, 12 + 2 * math.sin(a), 0, 2 * math.pi)
            set_colour(ctx, GOLD, 0.55 + 0.25 * math.sin(a))
            ctx.set_line_width(2.2)
            ctx.stroke()
            y = 4 + 3 * (1 + math.sin(a))
            ctx.move_to(w / 2, y + 12)
            ctx.line_to(w / 2 - 7, y + 4)
            ctx.line_to(w / 2 - 3, y + 4)
            ctx.line_to(w / 2 - 3, y - 2)
            ctx.line_to(w / 2 + 3, y - 2)
            ctx.line_to(w / 2 + 3, y + 4)
            ctx.line_to(w / 2 + 7, y + 4)
            ctx.close_path()
            fill_stroke(ctx, GOLD, "#8A5A00", 1.3)
        out.append(("tishi%d.png" % i, frame(g, TILE, TILE + 4, d)))
    return out


def sparkle_frames(g, name, n, size=16, colour=WARM):
    out = []
    for i in range(1, n + 1):
        t = i / float(n)

        def d(ctx, w, h, t=t):
            s = math.sin(t * math.pi)
            star_path(ctx, w / 2, h / 2, (w / 2 - 1) * (0.3 + 0.7 * s), (w / 2) * 0.15 + 0.5, 4, t * 1.5)
            set_colour(ctx, colour, 0.4 + 0.6 * s)
            ctx.fill()
            ctx.arc(w / 2, h / 2, w * 0.12, 0, 2 * math.pi)
            set_colour(ctx, WHITE, 0.9)
            ctx.fill()
        out.append((name % i, frame(g, size, size, d)))
    return out


PAINTERS = {
    "click": mode_atlas("click"),
    "ripples": mode_atlas("attach"),
    "classic": mode_atlas("swap"),
    "line": mode_atlas("line"),
    "jumple": mode_atlas("jump"),
    "swap_bubble": lambda g: selection_frames(g) + swap_bubble_frames(g),
}
