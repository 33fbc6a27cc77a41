"""The pause menu's atlases and what it and the advert screen open: the help cards with their
animated demonstrations of each mode, the tip and dialog frames, the advert button."""
import math

import art_fx
import tiles
import ui
from art_ingame import img
from canvas import (GOLD, GOLD_DARK, GOLD_LINE, SAND_LINE, WATER_DEEP, WATER_MID, WHITE, WARM, fill_stroke,
                    glossy_capsule, lighter, outlined_text, rounded_rect, vertical_gradient)


def help_frame(g):
    return ui.panel_image(g, 322 / 2 * 1.9, 244 / 2 * 1.9, "water", r=14)


def tip_frame(g):
    # The quit and restart questions: the game centres the question on the frame and hangs the two
    # buttons just under it, so the frame is only as tall as that pair needs below the centre, and
    # the same again above it holds a badge that says "a question" before the words do. Wide enough
    # for the longest question (German) at the dialog font with a margin.
    w, h = 280, 116
    c = ui.canvas(g, w, h)
    ui.panel(c.ctx, 1, 1, w - 2, h - 2, "water", 14)
    c.ctx.arc(w / 2, 27, 15, 0, 2 * math.pi)
    fill_stroke(c.ctx, vertical_gradient(12, 42, [(0, lighter(GOLD, 0.3)), (1, GOLD_DARK)]), GOLD_LINE, 1.8)
    ui.icon(c.ctx, "help", w / 2, 27, 18, colour=WHITE, line=GOLD_LINE)
    return c.image()


def common_dialog_frames(g):
    out = [("help_frame.png", help_frame(g))]
    # Dialogs lay two of these out with a gap of one button between them: three widths have to
    # fit inside the smaller frame ("tip_frame.png", 250 wide) with a margin.
    out += ui.button_pair(g, "tip_btn.png", 72, 48 * 0.8, style="gold")
    out += ui.button_pair(g, "btn_shut.png", 30, 30, style="coral", icon_kind="close", round_=True)
    return out


HELP_ANIMS = {"click": 13, "ripples": 25, "classic": 12, "line": 15, "jumple": 17}
# how far right of the help card's centre the game places each mode's demo, on a 322-wide card
HELP_SHIFT = {"click": 50, "ripples": 80, "classic": 71, "line": 49, "jumple": 82}


# Each demo: a 3 x 3 board (row 0 at the top), the move, and the cells that pop once it is made.
HELP_DEMOS = {
    "click": {"board": ["fish", "fish", "crab", "jellyfish", "fish", "crab", "starfish", "shell", "turtle"],
              "move": ("tap", 4), "pops": [0, 1, 4]},
    "ripples": {"board": ["fish", "fish", "crab", "jellyfish", "crab", "starfish", "shell", "fish", "turtle"],
                "move": ("swap", 2, 7), "pops": [0, 1, 2]},
    "classic": {"board": ["shell", "starfish", "fish", "crab", "crab", "jellyfish", "turtle", "fish", "crab"],
                "move": ("swap", 5, 8), "pops": [3, 4, 5]},
    "line": {"board": ["fish", "starfish", "shell", "fish", "jellyfish", "turtle", "crab", "fish", "starfish"],
             "move": ("shift", 2, -1), "pops": [0, 3, 6]},
    "jumple": {"board": ["fish", "fish", "crab", "crab", "crab", "fish", "starfish", "jellyfish", "turtle"],
               "move": ("swap", 2, 5), "pops": [0, 1, 2, 3, 4, 5]},
}


def _ease(p):
    p = max(0.0, min(1.0, p))
    return 0.5 - 0.5 * math.cos(math.pi * p)


def _demo_tiles(demo, popped, act, pad, cell):
    """The tiles of a help demo's 3 x 3 board at one moment of its move, as (kind, x, y)."""
    move = demo["move"]
    placed = []   # (kind, x, y)
    board = list(demo["board"])
    if move[0] == "swap":
        a, b = move[1], move[2]
        if popped:
            board[a], board[b] = board[b], board[a]
    for k, kind in enumerate(board):
        col, row = k % 3, k // 3
        x, y = pad + col * cell, pad + row * cell
        if popped and k in demo["pops"]:
            continue
        if not popped and move[0] == "swap" and k in (move[1], move[2]):
            other = move[2] if k == move[1] else move[1]
            tx, ty = pad + (other % 3) * cell, pad + (other // 3) * cell
            x, y = x + (tx - x) * act, y + (ty - y) * act
        if not popped and move[0] == "shift" and row == move[1]:
            x += move[2] * cell * act
            placed.append((kind, x - 3 * cell * (1 if move[2] > 0 else -1), y))
        placed.append((kind, x, y))
    if popped and move[0] == "shift":
        # the row has moved one step: redraw it shifted, minus the popped cells
        r = move[1]
        row_kinds = demo["board"][r * 3:r * 3 + 3]
        shifted = [row_kinds[(cidx - move[2]) % 3] for cidx in range(3)]
        placed = [p for p in placed if not (abs(p[2] - (pad + r * cell)) < 0.01)]
        for cidx, kind in enumerate(shifted):
            if r * 3 + cidx not in demo["pops"]:
                placed.append((kind, pad + cidx * cell, pad + r * cell))
    return placed


def _demo_pops(ctx, demo, burst, pad, cell):
    """The popped group of a help demo bursting (burst 0 to 1)."""
    for k in demo["pops"]:
        cx, cy = pad + (k % 3 + 0.5) * cell, pad + (k // 3 + 0.5) * cell
        if burst < 0.35:
            art_fx.glass_bubble(ctx, cx, cy, cell * 0.45 * (1 + burst), 1 - burst * 2)
        art_fx.droplets(ctx, cx, cy, cell * (0.3 + burst * 0.5), 7, 1.6, max(0.0, 1 - burst), k, WARM)


def _demo_hand(move, t, reach, act, pad, cell):
    """Where the hand of a help demo is at time t (0 to 1) and whether it presses: it comes to the
    first tile, then follows the move."""
    if move[0] == "tap":
        k = move[1]
        hx, hy = pad + (k % 3 + 0.55) * cell, pad + (k // 3 + 0.6) * cell
        hx += (1 - reach) * cell * 1.2
        hy += (1 - reach) * cell * 1.2
        pressed = 0.25 < t < 0.6
    elif move[0] == "swap":
        a, b = move[1], move[2]
        ax, ay = pad + (a % 3 + 0.55) * cell, pad + (a // 3 + 0.6) * cell
        bx, by = pad + (b % 3 + 0.55) * cell, pad + (b // 3 + 0.6) * cell
        hx, hy = ax + (bx - ax) * act, ay + (by - ay) * act
        hx += (1 - reach) * cell
        hy += (1 - reach) * cell
        pressed = 0.25 < t < 0.6
    else:
        r = move[1]
        hx = pad + 2.55 * cell + move[2] * cell * act
        hy = pad + (r + 0.6) * cell
        hy += (1 - reach) * cell * 0.5
        pressed = 0.25 < t < 0.6
    return hx, hy, pressed


def help_anim_frames(g, word):
    """A 3 x 3 mini board showing the mode's move: the hand makes it, then the group pops."""
    n = HELP_ANIMS[word]
    demo = HELP_DEMOS[word]
    small = {}

    def tile(kind):
        if kind not in small:
            small[kind] = tiles.render(g.src, kind, g.scale * 0.62)
        return small[kind]

    cell = 37 * 0.62 + 1
    pad = 8
    W = H = cell * 3 + 2 * pad
    # The game shows the demo HELP_SHIFT[word] / 322 of the card's width right of the card's centre
    # (and below the text); an empty strip twice that wide on the right of the picture brings the
    # mini board itself back under the centred text.
    shift_room = 2 * HELP_SHIFT[word] / 322.0 * (322 / 2 * 1.9)
    from canvas import image_to_surface
    out = []
    move = demo["move"]
    for i in range(n):
        t = i / float(n)
        reach = _ease(t / 0.25)             # the hand comes to the first tile
        act = _ease((t - 0.25) / 0.3)       # the move itself
        popped = t >= 0.6
        burst = (t - 0.6) / 0.4
        c = ui.canvas(g, W + shift_room, H)
        ctx = c.ctx
        rounded_rect(ctx, 1, 1, W - 2, H - 2, 8)
        fill_stroke(ctx, WATER_MID, SAND_LINE, 1.5)
        ctx.save()
        rounded_rect(ctx, pad - 2, pad - 2, W - 2 * pad + 4, H - 2 * pad + 4, 6)
        ctx.clip()
        placed = _demo_tiles(demo, popped, act, pad, cell)
        for kind, x, y in placed:
            surf = image_to_surface(tile(kind))
            ctx.save()
            ctx.scale(1.0 / g.scale, 1.0 / g.scale)
            ctx.set_source_surface(surf, x * g.scale, y * g.scale)
            ctx.paint()
            ctx.restore()
        if popped:
            _demo_pops(ctx, demo, burst, pad, cell)
        ctx.restore()
        hx, hy, pressed = _demo_hand(move, t, reach, act, pad, cell)
        if t < 0.9:
            draw_hand(ctx, hx, hy, 16, pressed=pressed)
        out.append(("help_%s%d.png" % (word, i), c.image()))
    return out


def draw_hand(ctx, x, y, s, pressed=False):
    """A cartoon pointing hand, fingertip at (x, y)."""
    ctx.save()
    ctx.translate(x, y)
    if pressed:
        ctx.scale(0.92, 0.92)
    ctx.rotate(-0.35)
    rounded_rect(ctx, -s * 0.12, -s * 0.05, s * 0.24, s * 0.55, s * 0.12)
    fill_stroke(ctx, "#FFE0C2", "#7A3E1D", max(1.2, s * 0.07))
    rounded_rect(ctx, -s * 0.3, s * 0.3, s * 0.62, s * 0.5, s * 0.2)
    fill_stroke(ctx, "#FFE0C2", "#7A3E1D", max(1.2, s * 0.07))
    rounded_rect(ctx, -s * 0.3, s * 0.62, s * 0.62, s * 0.2, s * 0.06)
    fill_stroke(ctx, "#5FB8E6", WATER_DEEP, max(1.2, s * 0.07))
    ctx.restore()


def pause_menu_atlas(g):
    out = common_dialog_frames(g)
    out += [("tip_frame.png", tip_frame(g))]
    for name, kind, style in (("btn_resume.png", "play", "green"), ("btn_help.png", "help", "blue"),
                              ("btn_quit.png", "home", "coral"), ("btn_restart.png", "restart", "gold"),
                              ("btn_sound.png", "sound", "teal"), ("btn_sound_shut.png", "mute", "teal")):
        out += ui.button_pair(g, name, 56, 56, icon_kind=kind, style=style, round_=True)
    for word in HELP_ANIMS:
        out += help_anim_frames(g, word)
    return out


def help_frame_atlas(g):
    return common_dialog_frames(g)


def ad_btn_atlas(g):
    out = common_dialog_frames(g)

    def badge(ctx, w, h):
        glossy_capsule(ctx, 1, 1, w - 2, h - 2, GOLD, GOLD_LINE, line=1.5)
        outlined_text(ctx, "AD", w / 2, h / 2, h * 0.55, fill=WHITE, outline=GOLD_LINE, shadow=False)
    out.append(("ad_badge.png", img(g, 30, 16, badge)))
    return out


PAINTERS = {
    "pause_menu": pause_menu_atlas, "help_frame": help_frame_atlas, "ad_btn": ad_btn_atlas,
}
