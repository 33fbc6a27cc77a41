"""The versus screen: ladder rows, portraits, buttons, tips, loading bar and the climb effects."""
import math
import random

import art_fx
import tiles
import ui
from art_ingame import img
from canvas import (CORAL, CORAL_LINE, GOLD, GOLD_DARK, GOLD_LINE, SAND, SAND_DARK, SAND_LINE, WATER_DEEP,
                    WATER_LIGHT, WATER_MID, WHITE, WARM, darker, fill_stroke, glossy_capsule, image_to_surface,
                    lighter, outlined_text, radial_gradient, rounded_rect, set_colour, star_path, vertical_gradient)

PORTRAIT_KINDS = ["fish", "crab", "jellyfish", "turtle", "seahorse", "starfish", "fish1", "fish3", "shrimp", "shell1"]
GO = {"en": "GO!", "de": "LOS!", "pt": "JÁ!"}
LOADING = {"en": ("Loading leaderboard", "Loaded!", "Could not load", "Timed out"),
           "de": ("Bestenliste lädt", "Geladen!", "Laden fehlgeschlagen", "Zeit abgelaufen"),
           "pt": ("Carregando placar", "Carregado!", "Falha ao carregar", "Tempo esgotado")}


def portrait(g, n, size, you):
    kind = PORTRAIT_KINDS[(n - 1) % 10]
    ring = GOLD if you else WATER_LIGHT
    line = GOLD_LINE if you else WATER_DEEP
    creature = tiles.render(g.src, kind, g.scale * size / 37.0 * 0.95, cell=False)

    def d(ctx, w, h):
        ctx.arc(w / 2, h / 2, w / 2 - 1.5, 0, 2 * math.pi)
        fill_stroke(ctx, radial_gradient(w * 0.4, h * 0.35, w * 0.7, [(0, "#BFE6FA"), (1, WATER_LIGHT)]), line,
                    max(1.5, size * 0.05))
        ctx.arc(w / 2, h / 2, w / 2 - 1.5 - size * 0.05, 0, 2 * math.pi)
        set_colour(ctx, ring)
        ctx.set_line_width(size * 0.06)
        ctx.stroke()
        surf = image_to_surface(creature)
        ctx.save()
        ctx.scale(1.0 / g.scale, 1.0 / g.scale)
        ctx.set_source_surface(surf, (w * g.scale - creature.size[0]) / 2, (h * g.scale - creature.size[1]) / 2)
        ctx.paint()
        ctx.restore()
        if you:
            star_path(ctx, w * 0.82, h * 0.18, size * 0.14, size * 0.06)
            fill_stroke(ctx, GOLD, GOLD_LINE, 1.0)
    return img(g, size, size, d)


def row_bar(g, colour, line):
    def d(ctx, w, h):
        glossy_capsule(ctx, 1, 1, w - 2, h - 2, colour, line, r=10, line=1.6)
        # a soft socket where the row's small portrait sits (x 111 of the HD row)
        ctx.arc(55.5, h / 2, h / 2 - 3, 0, 2 * math.pi)
        set_colour(ctx, WHITE, 0.3)
        ctx.fill()
    return img(g, 270, 40, d)


def _versus_frames(g):
    """The frames, the VS badge, the balance plate, the buttons and the row and score bars."""
    out = []

    def mid(ctx, w, h):
        ui.panel(ctx, 1, 1, w - 2, h - 2, "water", 14)
    # 556 HD pixels high, so the ladder's row unit (height x 100 / 556 / 2) is 25 points and rows,
    # two units apart, fit the 40-point row bars with a gap.
    out.append(("frame_mid.png", img(g, 290, 278, mid)))

    def up(ctx, w, h):
        ui.panel(ctx, 1, 1, w - 2, h - 2, "coral", 16)
        for x in (w / 6, 5 * w / 6):
            ctx.arc(x, h / 2, 42, 0, 2 * math.pi)
            set_colour(ctx, CORAL, 0.35)
            ctx.fill()
    out.append(("frame_up.png", img(g, 300, 100, up)))

    def down(ctx, w, h):
        ui.panel(ctx, 1, 1, w - 2, h - 2, "sand", 14)
    out.append(("frame_down.png", img(g, 300, 76, down)))

    def vs(ctx, w, h):
        grad = vertical_gradient(h * 0.2, h * 0.8, [(0, "#FFF6C4"), (0.5, GOLD), (1, GOLD_DARK)])
        star_path(ctx, w / 2, h / 2, h / 2 - 1, h / 2 - 8, 10, 0)
        fill_stroke(ctx, CORAL, CORAL_LINE, 1.6)
        outlined_text(ctx, "VS", w / 2, h / 2, h * 0.42, fill=grad, outline=CORAL_LINE)
    out.append(("vs.png", img(g, 64, 56, vs)))

    def coin(ctx, w, h):
        # The balance plate: the coin at the left end of a dark trough the count is written in
        # (the screen puts the number at 103/177 of the width).
        glossy_capsule(ctx, h * 0.45, h * 0.14, w - h * 0.45 - 1, h * 0.72, WATER_DEEP, GOLD_LINE, gloss=False)
        ui.icon(ctx, "coin", h / 2, h / 2, h * 0.95)
    out.append(("coin.png", img(g, 76, 26, coin)))
    out += ui.button_pair(g, "btn_back.png", 44, 44, style="coral", icon_kind="back", round_=True)
    out += ui.button_pair(g, "PlayButton.png", 44, 44, style="blue", icon_kind="trophy", round_=True)
    # The screen puts Go one button width right of the balance plate's end: at 64 points wide its
    # right edge stays inside the bottom frame.
    out += ui.button_pair(g, "btn_go.png", 64, 44, style="green", label=GO[g.lang], label_size=18)
    out.append(("bar_yellow.png", row_bar(g, GOLD, GOLD_LINE)))
    out.append(("bar_blue.png", row_bar(g, WATER_LIGHT, WATER_DEEP)))
    out.append(("bar_gray.png", row_bar(g, "#8D99AE", "#2B2D42")))
    out.append(("yellow_bar.png", ui.capsule_bar(g, 100, 18, GOLD, GOLD_LINE)))
    out.append(("blue_bar.png", ui.capsule_bar(g, 100, 18, WATER_LIGHT, WATER_DEEP)))
    out.append(("name_graybar.png", ui.capsule_bar(g, 150, 24, "#8D99AE", "#2B2D42")))
    return out


def _photo_panel(g):
    """The portrait and name panel, its buttons and every portrait."""
    out = []

    def choose(ctx, w, h):
        # Photo panel on a 484 x 280 grid (y up): two rows of five portraits from 119/280, the name
        # field (221 x 36) centred at 35/280, close and OK in the bottom corners.
        ui.panel(ctx, 1, 1, w - 2, h - 2, "sand", 14)
        fw_, fh_ = w * 221 / 484, h * 36 / 280
        rounded_rect(ctx, (w - fw_) / 2, h - h * 35 / 280 - fh_ / 2, fw_, fh_, fh_ / 2)
        fill_stroke(ctx, WHITE, SAND_LINE, 1.2)
        rounded_rect(ctx, w * 0.06, h * 0.08, w * 0.88, h * 0.52, 10)
        set_colour(ctx, SAND_DARK, 0.35)
        ctx.fill()
    out.append(("choose_head.png", img(g, 242, 140, choose)))
    out += ui.button_pair(g, "btn_x.png", 30, 30, style="coral", icon_kind="close", round_=True)
    out += ui.button_pair(g, "btn_ok.png", 44, 30, style="green", label="OK")

    def light(ctx, w, h):
        ctx.arc(w / 2, h / 2, w / 2 - 2, 0, 2 * math.pi)
        set_colour(ctx, GOLD)
        ctx.set_line_width(3)
        ctx.stroke()
        ctx.arc(w / 2, h / 2, w / 2 - 1, 0, 2 * math.pi)
        ctx.set_source(radial_gradient(w / 2, h / 2, w / 2, [(0, WARM, 0), (0.8, WARM, 0.1), (1, WARM, 0.6)]))
        ctx.fill()
    out.append(("choose_light.png", img(g, 44, 44, light)))
    for n in range(1, 11):
        # Large enough that the name under the portrait keeps clear of the score and level bars the
        # screen hangs beside it (their places scale with the portrait, the text does not).
        out.append(("head_%d.png" % n, portrait(g, n, 80, False)))
        out.append(("head_you_%d.png" % n, portrait(g, n, 80, True)))
        out.append(("head_%d_small.png" % n, portrait(g, n, 36, False)))
        out.append(("head_you_%d_small.png" % n, portrait(g, n, 36, True)))
    return out


def _tips_and_loading(g):
    """The tip bubbles and the leaderboard wait's bars."""
    out = []

    def tip(colour, line):
        def d(ctx, w, h):
            rounded_rect(ctx, 1, 1, w - 2, h - 2, 16)
            fill_stroke(ctx, vertical_gradient(0, h, [(0, lighter(colour, 0.2)), (1, colour)]), line, 2)
            rounded_rect(ctx, 6, 6, w - 12, h - 12, 12)
            set_colour(ctx, WHITE, 0.6)
            ctx.set_line_width(1)
            ctx.stroke()
        return d
    out.append(("tip_blue.png", img(g, 206, 107, tip(WATER_LIGHT, WATER_DEEP))))
    out.append(("tip_yellow.png", img(g, 206, 107, tip(GOLD_DARK, GOLD_LINE))))
    words = LOADING[g.lang]
    for i in range(1, 6):
        def d(ctx, w, h, i=i):
            glossy_capsule(ctx, 1, 1, w - 2, h - 2, WATER_DEEP, SAND_LINE, line=1.4)
            outlined_text(ctx, words[0], w * 0.42, h / 2, h * 0.42, max_w=w * 0.7, shadow=False)
            for k in range(3):
                ctx.arc(w * 0.84 + k * 6, h / 2, 2.2, 0, 2 * math.pi)
                set_colour(ctx, GOLD if (i - 1) % 3 == k else WHITE, 1.0 if (i - 1) % 3 == k else 0.4)
                ctx.fill()
        out.append(("bar_data%d.png" % i, img(g, 150, 20, d)))
    for name, word, colour in (("bar_data_success.png", words[1], "#57C84D"), ("bar_data_failed.png", words[2], "#D9534F"),
                               ("bar_data_time_out.png", words[3], "#F7A600")):
        def d(ctx, w, h, word=word, colour=colour):
            glossy_capsule(ctx, 1, 1, w - 2, h - 2, colour, WATER_DEEP, line=1.4)
            outlined_text(ctx, word, w / 2, h / 2, h * 0.45, max_w=w - 12, shadow=False)
        out.append((name, img(g, 150, 20, d)))
    return out


def versus_atlas(g):
    return _versus_frames(g) + _photo_panel(g) + _tips_and_loading(g)


def gray_effect_atlas(g):
    """Knock-out: a dark cloud of ink puffs swelling over the beaten row, then thinning away."""
    out = []
    for i in range(0, 18):
        t = i / 17.0

        def d(ctx, w, h, t=t):
            rnd = random.Random(9)
            for k in range(12):
                x = w / 2 + rnd.uniform(-0.45, 0.45) * w * min(1, t * 2)
                y = h / 2 + rnd.uniform(-0.3, 0.3) * h
                r = rnd.uniform(8, 16) * (0.4 + 0.8 * math.sin(min(1, t * 1.2) * math.pi * 0.9))
                ctx.arc(x, y, max(0.5, r), 0, 2 * math.pi)
                set_colour(ctx, "#4A4E69", 0.75 * (1 - t) + 0.05)
                ctx.fill()
            art_fx.droplets(ctx, w / 2, h / 2, 20 + t * w * 0.45, 10, 1.8, (1 - t), 3, "#8D99AE")
        out.append(("gray_effect%d.png" % i, img(g, 270, 50, d)))
    return out


def score_change_atlas(g):
    """New best score: golden sparkles sweep across the score and a star bursts."""
    out = []
    for i in range(1, 20):
        t = (i - 1) / 18.0

        def d(ctx, w, h, t=t):
            x = 10 + t * (w - 20)
            ctx.arc(x, h / 2, 14 * math.sin(t * math.pi) + 3, 0, 2 * math.pi)
            ctx.set_source(radial_gradient(x, h / 2, 18, [(0, WHITE, 0.9), (0.5, GOLD, 0.6), (1, GOLD, 0)]))
            ctx.fill()
            rnd = random.Random(i_seed(t))
            for k in range(6):
                sx = x - rnd.uniform(0, 40) * t
                sy = h / 2 + rnd.uniform(-12, 12)
                star_path(ctx, sx, sy, 3.5, 1.3, 4, rnd.random())
                set_colour(ctx, WARM, 0.9)
                ctx.fill()
        out.append(("score_change%d.png" % i, img(g, 120, 40, d)))
    return out


def i_seed(t):
    return int(t * 1000)


PAINTERS = {"versus": versus_atlas, "gray_effect": gray_effect_atlas, "score_change": score_change_atlas,
            "startgame_ui": lambda g: []}
