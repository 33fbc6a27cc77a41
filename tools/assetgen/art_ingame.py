"""The gameplay screen's atlases: bars and board frame, gauges, tool buttons, mission art and the
splash backgrounds. The pause menu's cards are in art_ingame_help.py, the language-dependent
count-down, titles and game-over panel in art_ingame_words.py."""
import math
import random

import art_fx
import tiles
import ui
from canvas import (CORAL, CORAL_DARK, CORAL_LINE, GOLD, GOLD_LINE, SAND, SAND_DARK, SAND_LINE, WATER_DEEP,
                    WATER_MID, WHITE, WARM, darker, fill_stroke, glossy_capsule, lighter, outlined_text,
                    radial_gradient, rgb, rounded_rect, set_colour, star_path, vertical_gradient)

MODES = ["click", "ripples", "classic", "line", "jumple"]
MODE_COLOURS = {"click": "#FF8C1A", "ripples": "#5FB8E6", "classic": "#E63946", "line": "#06D6A0",
                "jumple": "#C77DFF"}
BAR_UP = (314.0, 49.0)
BOARD = (316.0, 318.0)
BAR_DOWN = (320.0, 60.0)
TIMEBAR_BG = (316.0, 26.0)
TIME_FILL = (236.0, 13.0)


def img(g, w, h, draw):
    c = ui.canvas(g, w, h)
    draw(c.ctx, w, h)
    return c.image()


def paste_creatures(ctx, g, w, h, placements):
    """Paints tile creatures on a w x h picture: each (kind, fx, fy, size) centred at (w * fx, h * fy),
    size points across, drawn at the pack's pixel scale."""
    from canvas import image_to_surface
    for kind, fx, fy, size in placements:
        surf = image_to_surface(tiles.render(g.src, kind, g.scale * size / 37.0, cell=False))
        ctx.save()
        ctx.scale(1.0 / g.scale, 1.0 / g.scale)
        ctx.set_source_surface(surf, (w * fx - size / 2) * g.scale, (h * fy - size / 2) * g.scale)
        ctx.paint()
        ctx.restore()


def mode_badge(ctx, mode, cx, cy, s):
    """A round badge with a little picture of the mode's move."""
    colour = MODE_COLOURS[mode]
    ctx.arc(cx, cy, s / 2 - 1, 0, 2 * math.pi)
    fill_stroke(ctx, radial_gradient(cx - s * 0.15, cy - s * 0.2, s * 0.7, [(0, lighter(colour, 0.5)), (0.6, colour),
                                                                          (1, darker(colour, 0.25))]), WATER_DEEP, 1.6)
    ctx.save()
    ctx.translate(cx, cy)
    k = s * 0.5
    ctx.set_line_width(max(1.4, s * 0.07))
    set_colour(ctx, WHITE)
    if mode == "click":
        for dx, dy in ((-0.3, 0.15), (0.0, 0.15), (0.3, 0.15)):
            ctx.arc(dx * k, dy * k, k * 0.14, 0, 2 * math.pi)
            ctx.fill()
        ctx.move_to(0.05 * k, -0.55 * k)
        ctx.line_to(0.05 * k, -0.05 * k)
        ctx.stroke()
        ctx.arc(0.05 * k, -0.05 * k, k * 0.08, 0, 2 * math.pi)
        ctx.fill()
    elif mode == "ripples":
        for r in (0.2, 0.4, 0.6):
            ctx.arc(0, 0, r * k, 0, 2 * math.pi)
            ctx.stroke()
    elif mode == "classic":
        for sign in (1, -1):
            ctx.move_to(-0.5 * k * sign, -0.12 * k * sign)
            ctx.line_to(0.45 * k * sign, -0.12 * k * sign)
            ctx.stroke()
            ctx.move_to(0.55 * k * sign, -0.12 * k * sign)
            ctx.line_to(0.3 * k * sign, -0.32 * k * sign)
            ctx.line_to(0.3 * k * sign, 0.08 * k * sign)
            ctx.close_path()
            ctx.fill()
    elif mode == "line":
        for i in range(3):
            rounded_rect(ctx, (-0.55 + i * 0.38) * k, -0.15 * k, 0.3 * k, 0.3 * k, 0.06 * k)
            ctx.fill()
        ctx.move_to(-0.55 * k, 0.45 * k)
        ctx.line_to(0.55 * k, 0.45 * k)
        ctx.stroke()
    else:
        ctx.move_to(-0.5 * k, 0.35 * k)
        ctx.curve_to(-0.4 * k, -0.6 * k, 0.4 * k, -0.6 * k, 0.5 * k, 0.35 * k)
        ctx.stroke()
        ctx.arc(-0.5 * k, 0.35 * k, 0.13 * k, 0, 2 * math.pi)
        ctx.fill()
        ctx.arc(0.5 * k, 0.35 * k, 0.13 * k, 0, 2 * math.pi)
        ctx.fill()
    ctx.restore()


# ---- in_game.plist -------------------------------------------------------------------------------

def bar_up(g):
    w, h = BAR_UP

    def d(ctx, w, h):
        rounded_rect(ctx, 1, 6, w - 2, h - 8, 12)
        fill_stroke(ctx, vertical_gradient(6, h, [(0, lighter(CORAL, 0.15)), (1, CORAL_DARK)]), CORAL_LINE, 2.0)
        rounded_rect(ctx, 4, 8, w - 8, (h - 12) * 0.4, 10)
        ctx.set_source(vertical_gradient(8, 8 + (h - 12) * 0.4, [(0, WHITE, 0.35), (1, WHITE, 0.05)]))
        ctx.fill()
        # score window on the left, level window in the middle
        # windows for the score (centred at 146/627) and the level (461/627); the hot gauge's trough
        # (246-366/627) and the round level window (578/627) sit between and right of them
        for x0, x1 in ((36, 114), (190, 270)):
            rounded_rect(ctx, x0, h * 0.49, x1 - x0, h * 0.41, 7)
            fill_stroke(ctx, vertical_gradient(h * 0.49, h * 0.9, [(0, WATER_DEEP), (1, WATER_MID)]), CORAL_LINE, 1.4)
        # round gauge window on the right
        ctx.arc(w * 578 / 627, h / 2, 19, 0, 2 * math.pi)
        fill_stroke(ctx, WATER_DEEP, CORAL_LINE, 2)
    return img(g, w, h, d)


def board_frame(g):
    w, h = BOARD

    def d(ctx, w, h):
        rounded_rect(ctx, 1, 1, w - 2, h - 2, 14)
        fill_stroke(ctx, vertical_gradient(0, h, [(0, SAND), (1, SAND_DARK)]), SAND_LINE, 2.2)
        rounded_rect(ctx, 6, 6, w - 12, h - 12, 10)
        fill_stroke(ctx, vertical_gradient(0, h, [(0, "#1E4F86"), (1, WATER_DEEP)]), darker(SAND_LINE, 0.2), 1.4)
        pitch = w * 75 / 631
        x0, y0 = w * 53 / 631, h - w * 55 / 631
        for r in range(8):
            for c in range(8):
                cx, cy = x0 + c * pitch, y0 - r * pitch
                rounded_rect(ctx, cx - pitch / 2 + 1, cy - pitch / 2 + 1, pitch - 2, pitch - 2, 6)
                set_colour(ctx, WHITE, 0.07 if (r + c) % 2 else 0.12)
                ctx.fill()
        # sand grains on the frame
        rnd = random.Random(4)
        for _ in range(60):
            x, y = rnd.uniform(2, w - 2), rnd.choice([rnd.uniform(1.5, 5), rnd.uniform(h - 5, h - 1.5)])
            ctx.arc(x, y, 0.6, 0, 2 * math.pi)
            set_colour(ctx, SAND_LINE, 0.5)
            ctx.fill()
    return img(g, w, h, d)


def bar_down(g):
    w, h = BAR_DOWN

    def d(ctx, w, h):
        rounded_rect(ctx, 1, 2, w - 2, h + 10, 14)
        fill_stroke(ctx, vertical_gradient(0, h, [(0, lighter(CORAL, 0.15)), (1, CORAL_DARK)]), CORAL_LINE, 2.0)
        rounded_rect(ctx, 4, 4, w - 8, h * 0.3, 10)
        ctx.set_source(vertical_gradient(4, 4 + h * 0.3, [(0, WHITE, 0.3), (1, WHITE, 0.0)]))
        ctx.fill()
    return img(g, w, h, d)


def timebar_bg(g, red=False):
    w, h = TIMEBAR_BG

    def d(ctx, w, h):
        glossy_capsule(ctx, 1, 1, w - 2, h - 2, "#3A1E1E" if red else WATER_DEEP, "#FF3B30" if red else SAND_LINE, line=2)
        fx = (w - TIME_FILL[0]) / 2
        rounded_rect(ctx, fx - 1, (h - TIME_FILL[1]) / 2 - 1, TIME_FILL[0] + 2, TIME_FILL[1] + 2, TIME_FILL[1] / 2)
        set_colour(ctx, "#050B18")
        ctx.fill()
    return img(g, w, h, d)


def add_time(g, pressed=False):
    return ui.button(g, 30, 30, style="green", icon_kind="plus", pressed=pressed, round_=True)


def time_fish(g, i):
    """The little clock fish at the left end of the time bar; frames 1-4 flick its tail."""
    fish = tiles.render(g.src, "fish", g.scale, t=(i - 1) / 4.0, cell=False)
    c = ui.canvas(g, 32, 30)
    from canvas import image_to_surface
    surf = image_to_surface(fish)
    c.ctx.save()
    c.ctx.scale(1.0 / g.scale, 1.0 / g.scale)
    c.ctx.translate(-2 * g.scale, -4 * g.scale)
    c.ctx.set_source_surface(surf, 0, 0)
    c.ctx.paint()
    c.ctx.restore()
    ui.icon(c.ctx, "clock", 21, 20, 11)
    return c.image()


def water_frames(g):
    out = []
    for i in range(1, 5):
        def d(ctx, w, h, i=i):
            ph = i / 4.0 * 2 * math.pi
            ctx.move_to(0, h)
            for x in range(0, int(w) + 1):
                ctx.line_to(x, h / 2 + 1.6 * math.sin(ph + x / w * 2 * math.pi * 1.5))
            ctx.line_to(w, h)
            ctx.close_path()
            set_colour(ctx, "#8FD3FF", 0.9)
            ctx.fill()
            for x in range(0, int(w) + 1, 2):
                pass
            ctx.move_to(0, h / 2 + 1.6 * math.sin(ph))
            for x in range(0, int(w) + 1):
                ctx.line_to(x, h / 2 + 1.6 * math.sin(ph + x / w * 2 * math.pi * 1.5))
            set_colour(ctx, WHITE, 0.9)
            ctx.set_line_width(1.2)
            ctx.stroke()
        out.append(("water%d.png" % i, img(g, 38, 8, d)))
    return out


def water_mask(g):
    """Covers the square level water with the bar's coral, leaving the round window open."""
    def d(ctx, w, h):
        import cairo
        cx, cy = 21.5, h / 2
        ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
        # just the square the level water fills (x 538-618/627, 32 points high from 19/97)
        rounded_rect(ctx, 0, 5, 43, 33, 8)
        ctx.arc(cx, cy, 18, 0, 2 * math.pi)
        ctx.set_source(vertical_gradient(0, h, [(0, lighter(CORAL, 0.15)), (1, CORAL_DARK)]))
        ctx.fill()
        ctx.set_fill_rule(cairo.FILL_RULE_WINDING)
        ctx.arc(cx, cy, 19, 0, 2 * math.pi)
        set_colour(ctx, CORAL_LINE)
        ctx.set_line_width(3)
        ctx.stroke()
        ctx.arc(cx, cy, 17.5, 0, 2 * math.pi)
        set_colour(ctx, WHITE, 0.7)
        ctx.set_line_width(1.2)
        ctx.stroke()
        ctx.save()
        ctx.translate(cx - 7, cy - 9)
        ctx.rotate(-0.6)
        ctx.scale(7, 3)
        ctx.arc(0, 0, 1, 0, 2 * math.pi)
        ctx.restore()
        set_colour(ctx, WHITE, 0.45)
        ctx.fill()
    return img(g, 46, 44, d)


def hot_frame(g):
    def d(ctx, w, h):
        rounded_rect(ctx, 1, 1, w - 2, h - 2, h / 2)
        fill_stroke(ctx, "#3A0E0A", CORAL_LINE, 1.8)
    return img(g, 64, 24, d)


def bar_up_hot(g):
    def d(ctx, w, h):
        rounded_rect(ctx, 4, 3, w - 8, (h - 6) * 0.42, 5)
        set_colour(ctx, WHITE, 0.35)
        ctx.fill()
        rounded_rect(ctx, 1, 1, w - 2, h - 2, h / 2)
        set_colour(ctx, CORAL_LINE)
        ctx.set_line_width(1.8)
        ctx.stroke()
    return img(g, 64, 24, d)


def flame_frames(g):
    out = []
    for i in range(1, 5):
        def d(ctx, w, h, i=i):
            rnd = random.Random(i)
            for k in range(3):
                x = w / 2 + (k - 1) * 5
                top = 2 + rnd.uniform(0, 4)
                ctx.move_to(x - 5, h - 2)
                ctx.curve_to(x - 6, h * 0.5, x + rnd.uniform(-3, 3), h * 0.4, x, top)
                ctx.curve_to(x + rnd.uniform(-2, 4), h * 0.4, x + 6, h * 0.5, x + 5, h - 2)
                ctx.close_path()
                ctx.set_source(vertical_gradient(top, h, [(0, "#FFF3C4", 0.95), (0.5, "#FFD23F", 0.9), (1, "#F25F5C", 0.85)]))
                ctx.fill()
        out.append(("hotmode_flash%d.png" % i, img(g, 24, 26, d)))
    return out


def hot_light_frames(g):
    """Strips of light running round the board in hot mode: 8 phases, horizontal and vertical."""
    out = []
    for suffix, (w, h) in (("", (BOARD[0] / 4, 8)), ("_v", (8, BOARD[1] / 4))):
        for i in range(1, 9):
            def d(ctx, w, h, i=i, vertical=(suffix == "_v")):
                L = h if vertical else w
                pos = (i - 1) / 8.0 * L
                for k in range(2):
                    p = (pos + k * L / 2) % L
                    if vertical:
                        g_ = vertical_gradient(p - 14, p + 14, [(0, "#FFD23F", 0), (0.5, "#FFF3C4", 0.95), (1, "#FFD23F", 0)])
                        rounded_rect(ctx, 1, 0, w - 2, h, 3)
                    else:
                        import cairo
                        g_ = cairo.LinearGradient(p - 14, 0, p + 14, 0)
                        for off, col, al in ((0, "#FFD23F", 0), (0.5, "#FFF3C4", 0.95), (1, "#FFD23F", 0)):
                            g_.add_color_stop_rgba(off, *rgb(col, al))
                        rounded_rect(ctx, 0, 1, w, h - 2, 3)
                    ctx.set_source(g_)
                    ctx.fill()
            out.append(("hotmode_light%d%s.png" % (i, suffix), img(g, w, h, d)))
    return out


def time_lights(g):
    out = []
    for word, colour in (("orange", "#FFB347"), ("yellow", "#FFF176"), ("green", "#B5E48C"), ("red", "#FF8A80")):
        for i in range(1, 7):
            def d(ctx, w, h, i=i, colour=colour):
                t = i / 6.0
                ctx.arc(w / 2, h / 2, 4 + 5 * math.sin(t * math.pi), 0, 2 * math.pi)
                ctx.set_source(radial_gradient(w / 2, h / 2, 10, [(0, WHITE, 0.95), (0.4, colour, 0.8), (1, colour, 0)]))
                ctx.fill()
                star_path(ctx, w / 2, h / 2, 9 * (0.6 + 0.4 * math.sin(t * math.pi)), 1.5, 4, t)
                set_colour(ctx, WHITE, 0.9)
                ctx.fill()
            out.append(("timebar_%s_light%d.png" % (word, i), img(g, 22, 22, d)))
    for i in range(1, 7):
        def d(ctx, w, h, i=i):
            a = 0.25 + 0.35 * (1 + math.sin(i / 6.0 * 2 * math.pi)) / 2
            rounded_rect(ctx, 1, 1, w - 2, h - 2, h / 2)
            set_colour(ctx, "#FF3B30", a)
            ctx.set_line_width(3)
            ctx.stroke()
            rounded_rect(ctx, 3, 3, w - 6, h - 6, h / 2 - 2)
            set_colour(ctx, "#FF3B30", a * 0.35)
            ctx.fill()
        out.append(("red_light%d.png" % i, img(g, TIMEBAR_BG[0] + 4, TIMEBAR_BG[1] + 4, d)))
    return out


def time_light(g):
    def d(ctx, w, h):
        ctx.arc(w / 2, h / 2, w / 2 - 1, 0, 2 * math.pi)
        ctx.set_source(radial_gradient(w / 2, h / 2, w / 2, [(0, WHITE, 1), (0.35, "#B5E48C", 0.9), (1, "#57C84D", 0)]))
        ctx.fill()
        ui.icon(ctx, "clock", w / 2, h / 2, w * 0.45)
    return img(g, 30, 30, d)


def addtime_light(g):
    out = []
    for i in range(1, 5):
        def d(ctx, w, h, i=i):
            t = i / 4.0
            ctx.arc(w / 2, h / 2, 6 + 9 * t, 0, 2 * math.pi)
            set_colour(ctx, "#B5E48C", 1 - t * 0.8)
            ctx.set_line_width(3 * (1 - t) + 1)
            ctx.stroke()
            art_fx.droplets(ctx, w / 2, h / 2, 6 + 10 * t, 8, 1.3, 1 - t * 0.7, i, WARM)
        out.append(("fish_addtime_light%d.png" % i, img(g, 36, 36, d)))
    return out


def level_bubble(g):
    out = []
    for i in range(1, 4):
        def d(ctx, w, h, i=i):
            rnd = random.Random(20)
            for k in range(7):
                x = rnd.uniform(4, w - 4)
                y = (rnd.uniform(4, h - 4) - i * 5) % (h - 8) + 4
                art_fx.glass_bubble(ctx, x, y, rnd.uniform(2.5, 5.5))
        out.append(("level_bubble%d.png" % i, img(g, 120, 50, d)))
    return out


def coins_bar(g):
    def d(ctx, w, h):
        glossy_capsule(ctx, 1, 1, w - 2, h - 2, WATER_DEEP, GOLD_LINE, line=1.8)
        ui.icon(ctx, "coin", h / 2 + 1, h / 2, h - 6)
    return img(g, 92, 24, d)


def tool_buttons(g):
    out = []
    for name, kind, style in (("button_killall.png", "bolt", "violet"), ("button_shuffle.png", "shuffle", "teal"),
                              ("button_hint.png", "hint", "gold"), ("btn_pause.png", "pause", "blue")):
        out += ui.button_pair(g, name, 40, 40, icon_kind=kind, style=style, round_=True)
    out += ui.button_pair(g, "kill_all_button.png", 34, 34, style="violet", round_=True)
    out += ui.button_pair(g, "kill_all_button1.png", 40, 40, style="coral", icon_kind="close", round_=True)
    return out


def cold_frames(g):
    """Hint cool-down: a dark sector that shrinks round the button over 31 frames."""
    out = []
    for i in range(1, 32):
        def d(ctx, w, h, i=i):
            frac = 1 - (i - 1) / 30.0
            ctx.move_to(w / 2, h / 2)
            ctx.arc(w / 2, h / 2, w / 2 - 1.5, -math.pi / 2, -math.pi / 2 + 2 * math.pi * frac)
            ctx.close_path()
            set_colour(ctx, "#0B2545", 0.55)
            ctx.fill()
        out.append(("button_cold%d.png" % i, img(g, 38, 38, d)))
    return out


def multiplier_badges(g):
    out = []
    for word, colour, w in (("hotmode", "#F25F5C", 40), ("combo1", "#9D6BFF", 30), ("combo2", "#9D6BFF", 36)):
        def d(ctx, w_, h, colour=colour):
            glossy_capsule(ctx, 1, 1, w_ - 2, h - 2, colour, WATER_DEEP, line=1.5)
            if colour == "#F25F5C":
                ctx.move_to(6, h - 5)
                ctx.curve_to(4, h / 2, 9, 6, 9, 4)
                ctx.curve_to(11, 8, 13, h / 2, 11, h - 5)
                ctx.close_path()
                set_colour(ctx, GOLD)
                ctx.fill()
        out.append(("icon-%s.png" % word, img(g, w, 20, d)))
    return out


def line_markers(g):
    out = []
    for suffix, vertical in (("", False), ("_v", True)):
        w, h = (BOARD[0], 44) if not vertical else (44, BOARD[1])
        for i in range(1, 3):
            def d(ctx, w, h, i=i, vertical=vertical):
                a = 0.55 if i == 1 else 0.85
                if vertical:
                    rounded_rect(ctx, 4, 2, w - 8, h - 4, 12)
                else:
                    rounded_rect(ctx, 2, 4, w - 4, h - 8, 12)
                set_colour(ctx, WHITE, a * 0.25)
                ctx.fill_preserve()
                set_colour(ctx, GOLD, a)
                ctx.set_line_width(2.4)
                ctx.stroke()
            out.append(("lightbar%d%s.png" % (i, suffix), img(g, w, h, d)))
        for i in range(1, 4):
            def d(ctx, w, h, i=i, vertical=vertical):
                # a crab-claw pincer opening as the line is grabbed
                ctx.save()
                ctx.translate(w / 2, h / 2)
                if vertical:
                    ctx.rotate(math.pi / 2)
                open_ = (i - 1) * 0.25
                for sign in (1, -1):
                    ctx.save()
                    ctx.rotate(sign * open_)
                    ctx.move_to(-8, 0)
                    ctx.curve_to(-6, sign * 14, 10, sign * 14, 12, sign * 3)
                    ctx.line_to(2, sign * 4)
                    ctx.close_path()
                    fill_stroke(ctx, "#E63939", "#6B0F0F", 1.5)
                    ctx.restore()
                ctx.restore()
            out.append(("qianzi%d%s.png" % (i, suffix), img(g, 30, 30, d)))
    return out


def in_game_atlas(g):
    out = [("bar_up.png", bar_up(g)), ("bar_mid.png", board_frame(g)), ("bar_down.png", bar_down(g)),
           ("timebar_bg.png", timebar_bg(g)), ("timebar_bg_red.png", timebar_bg(g, True)),
           ("add_time.png", add_time(g)), ("add_time_press.png", add_time(g, True)),
           ("coins_bar.png", coins_bar(g)), ("water_mask.png", water_mask(g)),
           ("hotmode_bar_frame.png", hot_frame(g)), ("bar_up_hot.png", bar_up_hot(g)),
           ("time_light.png", time_light(g))]
    for i in range(1, 5):
        out.append(("time_fish%d.png" % i, time_fish(g, i)))
    for m in MODES:
        def d(ctx, w, h, m=m):
            mode_badge(ctx, m, w / 2, h / 2, w)
        out.append(("mode_%s.png" % m, img(g, 34, 34, d)))

    def clock(ctx, w, h):
        ui.icon(ctx, "clock", w / 2, h / 2 + 1, w * 0.85)
    out.append(("icon_time.png", img(g, 20, 22, clock)))

    def coin(ctx, w, h):
        ui.icon(ctx, "coin", w / 2, h / 2, w * 0.95)
    out.append(("icon_coin.png", img(g, 16, 16, coin)))
    out += water_frames(g) + flame_frames(g) + hot_light_frames(g) + time_lights(g) + addtime_light(g)
    out += level_bubble(g) + tool_buttons(g) + cold_frames(g) + multiplier_badges(g) + line_markers(g)
    out += art_fx.bomb_frames(g, BOARD[0] - 12, BOARD[1] - 12) + art_fx.glow_frames(g) + art_fx.flash_frames(g)
    out += art_fx.hint_frames(g) + art_fx.sparkle_frames(g, "light_point%d.png", 4)
    return out


# ---- game_stuff.plist: combo letters and their bubbles -------------------------------------------

def game_stuff_atlas(g):
    out = []
    colours = {"c": "#FF8C1A", "o": "#FFD23F", "m": "#06D6A0", "b": "#5FB8E6"}
    for letter, colour in colours.items():
        def d(ctx, w, h, letter=letter, colour=colour):
            grad = vertical_gradient(2, h - 2, [(0, lighter(colour, 0.5)), (1, darker(colour, 0.1))])
            outlined_text(ctx, letter.upper(), w / 2, h / 2, h * 0.8, fill=grad, outline=WATER_DEEP, outline_w=2.0)
        out.append(("combo-%s.png" % letter, img(g, 26, 28, d)))
    out += art_fx.combo_bubble_frames(g)
    return out


# ---- task_tip.plist: the mission reward strip's stars and icons ----------------------------------

def mission_icon(ctx, kind, cx, cy, s):
    if kind == "creatures":
        for i, col in enumerate(("#FF8C1A", "#C77DFF", "#06D6A0")):
            ctx.arc(cx - s * 0.25 + i * s * 0.25, cy + (0 if i == 1 else s * 0.08), s * 0.22, 0, 2 * math.pi)
            fill_stroke(ctx, col, WATER_DEEP, 1.2)
    elif kind == "combo":
        outlined_text(ctx, "x", cx - s * 0.18, cy + s * 0.05, s * 0.7, fill=GOLD, outline=WATER_DEEP, outline_w=1.3,
                      shadow=False)
        star_path(ctx, cx + s * 0.22, cy - s * 0.12, s * 0.25, s * 0.1)
        fill_stroke(ctx, GOLD, WATER_DEEP, 1.0)
    else:
        n = int(kind)
        cols = min(n, 3)
        cell = s / 3.2
        for k in range(n):
            r, c = divmod(k, 3)
            x = cx - (cols - 1) * cell / 2 + c * cell
            y = cy - s * 0.15 + r * cell
            rounded_rect(ctx, x - cell * 0.42, y - cell * 0.42, cell * 0.84, cell * 0.84, cell * 0.2)
            fill_stroke(ctx, "#5FB8E6", WATER_DEEP, 1.0)


def task_tip_atlas(g):
    out = []

    def dark(ctx, w, h):
        star_path(ctx, w / 2, h / 2 + 0.5, w / 2 - 1, w / 4.5)
        fill_stroke(ctx, "#31456A", WATER_DEEP, 1.2)

    def light(ctx, w, h):
        star_path(ctx, w / 2, h / 2 + 0.5, w / 2 - 1, w / 4.5)
        fill_stroke(ctx, radial_gradient(w / 2, h / 2, w / 2, [(0, "#FFF6C4"), (1, GOLD)]), GOLD_LINE, 1.2)
    out += [("star_dark.png", img(g, 16, 16, dark)), ("star_light.png", img(g, 16, 16, light))]
    for i in range(1, 3):
        def d(ctx, w, h, i=i):
            star_path(ctx, w / 2, h / 2, (w / 2 - 1) * (0.6 + 0.4 * i / 2), 3, 4, i * 0.4)
            set_colour(ctx, WARM, 0.95 - 0.3 * (i - 1))
            ctx.fill()
            art_fx.droplets(ctx, w / 2, h / 2, w / 3 * i * 0.7, 6, 1.2, 0.9, i, GOLD)
        out.append(("star%d.png" % i, img(g, 30, 30, d)))
    for name, kind in (("icon_creatures.png", "creatures"), ("icon_4groups.png", "4"), ("icon_5groups.png", "5"),
                       ("icon_6groups.png", "6"), ("icon_combo.png", "combo")):
        def d(ctx, w, h, kind=kind):
            mission_icon(ctx, kind, w / 2, h / 2, w * 0.9)
        out.append((name, img(g, 24, 24, d)))
    return out


# ---- background (texturePacker/splash_bg.plist and the two device variants) ------------------------

def sea_background(g, w, h, seed=1):
    def d(ctx, w, h):
        ctx.rectangle(0, 0, w, h)
        ctx.set_source(vertical_gradient(0, h, [(0, "#5FB8E6"), (0.3, "#1B6CA8"), (0.7, "#13315C"), (1, "#0B2545")]))
        ctx.fill()
        rnd = random.Random(seed)
        # light rays from the surface
        for k in range(7):
            x = rnd.uniform(-0.1, 1.0) * w
            spread = rnd.uniform(0.05, 0.14) * w
            ctx.move_to(x, 0)
            ctx.line_to(x + spread, 0)
            ctx.line_to(x + spread * 2.8 + w * 0.15, h * 0.85)
            ctx.line_to(x + w * 0.15, h * 0.85)
            ctx.close_path()
            ctx.set_source(vertical_gradient(0, h * 0.85, [(0, "#FFF3C4", rnd.uniform(0.12, 0.25)), (1, WHITE, 0)]))
            ctx.fill()
        # sand floor with dunes; the dips stay above 0.91 of the height, where the game's bottom bar
        # ends, or dark water shows through in notches under the bar
        ctx.move_to(0, h)
        ctx.line_to(0, h * 0.88)
        for i in range(0, 11):
            ctx.line_to(w * i / 10.0, h * (0.88 + 0.02 * math.sin(i * 1.7 + seed)))
        ctx.line_to(w, h)
        ctx.close_path()
        ctx.set_source(vertical_gradient(h * 0.87, h, [(0, SAND), (1, SAND_DARK)]))
        ctx.fill()
        for _ in range(40):
            x, y = rnd.uniform(0, w), rnd.uniform(h * 0.92, h)
            ctx.arc(x, y, rnd.uniform(0.5, 1.2), 0, 2 * math.pi)
            set_colour(ctx, SAND_LINE, 0.4)
            ctx.fill()
        # rising bubbles
        for _ in range(18):
            art_fx.glass_bubble(ctx, rnd.uniform(0, w), rnd.uniform(0, h * 0.85), rnd.uniform(1.5, 5), 0.7)
        # coral silhouettes at the sides
        for side in (0, 1):
            for k in range(3):
                x = (rnd.uniform(0.02, 0.18) if side == 0 else rnd.uniform(0.82, 0.98)) * w
                base = h * 0.93
                hh = rnd.uniform(0.06, 0.14) * h
                col = rnd.choice(["#D9534F", "#F28C6B", "#C77DFF"])
                ctx.set_line_width(rnd.uniform(3, 5))
                set_colour(ctx, col, 0.85)
                ctx.move_to(x, base)
                ctx.curve_to(x - 6, base - hh * 0.4, x + 6, base - hh * 0.7, x, base - hh)
                ctx.stroke()
                ctx.move_to(x, base - hh * 0.5)
                ctx.curve_to(x + 8, base - hh * 0.6, x + 10, base - hh * 0.8, x + 12, base - hh * 0.9)
                ctx.stroke()
    return img(g, w, h, d)


def splash_bg_atlas(g):
    return [("splash_bg.png", sea_background(g, 320, 480))]


def splash_bg_tall(g):
    return [("splash_bg.png", sea_background(g, 320, 568, 2))]


def splash_bg_ipad(g):
    return [("splash_bg.png", sea_background(g, 384, 512, 3))]


PAINTERS = {
    "in_game": in_game_atlas, "game_stuff": game_stuff_atlas, "task_tip": task_tip_atlas,
    "splash_bg": splash_bg_atlas, "splash_bg_tall": splash_bg_tall, "splash_bg_ipad": splash_bg_ipad,
}
