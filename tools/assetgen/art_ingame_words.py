"""The gameplay screen's language-dependent atlases: the count-down and titles, the mission panel and
the game-over panel."""
import math

import art_fx
import ui
from art_ingame import MODES, img, mission_icon, mode_badge, paste_creatures
from canvas import (CORAL, CORAL_DARK, CORAL_LINE, GOLD, GOLD_LINE, SAND, SAND_LINE, WATER_DEEP, WHITE, WARM,
                    darker, fill_stroke, glossy_capsule, lighter, outlined_text, rounded_rect, set_colour,
                    star_path, vertical_gradient)


COUNT_WORD = {"en": "GO!", "de": "LOS!", "pt": "JÁ!"}
TIME_UP = {"en": "TIME UP!", "de": "ZEIT UM!", "pt": "FIM DO TEMPO!"}
GAME_OVER = {"en": "GAME OVER", "de": "SPIELENDE", "pt": "FIM DE JOGO"}
# The modes' names are proper names, the same in every language (the main menu's buttons carry
# them too, and the help texts use them).
MODE_NAMES = {lang: ["Click", "Ripples", "Classic", "Line", "Jumple"] for lang in ("en", "de", "pt")}
LEVEL_WORD = {"en": "LEVEL UP!", "de": "LEVEL UP!", "pt": "NOVO NÍVEL!"}


def time_atlas(g):
    out = []
    for i, digit in ((1, "3"), (2, "2"), (3, "1")):
        out.append(("start%d.png" % i, ui.gold_text(g, digit, 80, 90, 110)))
    out.append(("start.png", ui.gold_text(g, COUNT_WORD[g.lang], 64)))
    out.append(("time_over.png", ui.gold_text(g, TIME_UP[g.lang], 40)))
    out.append(("game_over.png", ui.gold_text(g, GAME_OVER[g.lang], 40)))
    for m, name in zip(MODES, MODE_NAMES[g.lang]):
        def d(ctx, w, h, m=m, name=name):
            ui.ribbon(ctx, w / 2, h / 2, w - 4, h - 6)
            mode_badge(ctx, m, h / 2 + 2, h / 2, h - 6)
            outlined_text(ctx, name, w / 2 + h / 4, h / 2, h * 0.5, max_w=w - h - 14)
        out.append(("title_%s.png" % m, img(g, 170, 40, d)))

    def level(ctx, w, h):
        ui.ribbon(ctx, w / 2, h / 2, w - 4, h - 4)
        outlined_text(ctx, LEVEL_WORD[g.lang], w * 0.42, h / 2, h * 0.5, fill=GOLD, outline=CORAL_LINE, max_w=w * 0.62)
    out.append(("level.png", img(g, 130, 32, level)))
    return out


def task_atlas(g):
    out = []
    title = {"en": "Missions", "de": "Missionen", "pt": "Missões"}[g.lang]
    done = {"en": "Mission complete!", "de": "Mission erfüllt!", "pt": "Missão cumprida!"}[g.lang]

    target = {"en": "Next level at", "de": "Nächstes Level bei", "pt": "Próximo nível em"}[g.lang]

    def frame_(ctx, w, h):
        # Laid out for the game's placements on a 546 x 656 grid (y up): per row k the title's base
        # line at 440 - 77k, the bar from x 98 at 429 - 76.5k, the rewards centred 18 below the bar
        # and ending at x 212 (score %), 310 (coins) and 390 (time); the level target at (273, 487).
        def gy(v):
            return h - v * h / 656.0

        def gx(v):
            return v * w / 546.0
        ui.panel(ctx, 1, 10, w - 2, h - 12, "water", 14)
        ui.ribbon(ctx, w / 2, 14, w * 0.55, 24)
        outlined_text(ctx, title, w / 2, 14, 14, max_w=w * 0.5)
        outlined_text(ctx, target, w / 2, gy(528), 9, fill=WARM, max_w=w * 0.7, shadow=False)
        bar_w = 400 * w / 546.0  # the bar image's width, HD points on the 546 grid
        for k in range(5):
            # the row's box: from under its rewards (396 - 77k) to over its title (470 - 77k)
            top, bottom = gy(471 - 77 * k), gy(395 - 77 * k)
            rounded_rect(ctx, w * 0.06, top, w * 0.88, bottom - top, 7)
            set_colour(ctx, WHITE, 0.11 if k % 2 == 0 else 0.06)
            ctx.fill()
            # the bar's empty track, a little larger than the bar so its rim shows round the fill
            by = 429 - 76.5 * k
            rounded_rect(ctx, gx(98) - 1, gy(by + 12) - 1, bar_w + 2, gy(by) - gy(by + 12) + 2, 4)
            fill_stroke(ctx, "#0B2545", "#5FB8E6", 0.8)
            # what each reward pays, right after its number
            ry = gy(by - 18)
            star_path(ctx, gx(212) + 7, ry, 5, 2.2)
            fill_stroke(ctx, GOLD, GOLD_LINE, 0.9)
            ui.icon(ctx, "coin", gx(310) + 6.5, ry, 9)
            ui.icon(ctx, "clock", gx(390) + 7, ry, 10)
    out.append(("task_frame.png", img(g, 546 / 2, 656 / 2, frame_)))

    def tip(ctx, w, h):
        # Laid out for the game's placements (fractions of a 628 x 74 strip, y up): the mission icon
        # at 147, ten stars along 45/74, reward labels ending at 286 (score %), 383 (coins), 462 (time).
        glossy_capsule(ctx, 1, 1, w - 2, h - 2, CORAL, CORAL_LINE, r=12, line=2)
        ctx.arc(w * 147 / 628, h * (1 - 32 / 74.0), h * 0.36, 0, 2 * math.pi)
        fill_stroke(ctx, SAND, SAND_LINE, 1.4)
        rounded_rect(ctx, w * 200 / 628, h * (1 - 45 / 74.0) - h * 0.17, w * 330 / 628, h * 0.34, h * 0.17)
        set_colour(ctx, CORAL_LINE, 0.35)
        ctx.fill()
        yl = h * (1 - 14 / 74.0)
        rounded_rect(ctx, w * 200 / 628, yl - h * 0.15, w * 330 / 628, h * 0.3, h * 0.15)
        set_colour(ctx, WATER_DEEP, 0.45)
        ctx.fill()
        outlined_text(ctx, "%", w * 296 / 628, yl, h * 0.22, fill=WHITE, shadow=False)
        ui.icon(ctx, "coin", w * 395 / 628, yl, h * 0.24)
        ui.icon(ctx, "clock", w * 474 / 628, yl + 0.5, h * 0.22)
        outlined_text(ctx, done, w * 578 / 628, h / 2, h * 0.2, max_w=w * 80 / 628, fill=GOLD, outline=CORAL_LINE,
                      shadow=False)
        ctx.arc(w * 40 / 628, h / 2, h * 0.3, 0, 2 * math.pi)
        set_colour(ctx, WHITE, 0.0)
        ctx.fill()
        star_path(ctx, w * 60 / 628, h / 2, h * 0.3, h * 0.13)
        fill_stroke(ctx, GOLD, GOLD_LINE, 1.2)
    out.append(("task_bar_up.png", img(g, 628 / 2, 74 / 2, tip)))
    for name, kind in (("task_icon_creatures.png", "creatures"), ("task_icon_group4.png", "4"),
                       ("task_icon_group5.png", "5"), ("task_icon_group6.png", "6"), ("task_icon_combo.png", "combo")):
        def d(ctx, w, h, kind=kind):
            ctx.arc(w / 2, h / 2, w / 2 - 1, 0, 2 * math.pi)
            fill_stroke(ctx, SAND, SAND_LINE, 1.4)
            mission_icon(ctx, kind, w / 2, h / 2, w * 0.72)
        out.append((name, img(g, 26, 26, d)))
    return out


GO_ROWS = {"en": ["Creatures", "Groups of 4", "Groups of 5", "Groups of 6+", "Hot modes", "Best combo", "Level", "Score"],
           "de": ["Meerestiere", "4er-Gruppen", "5er-Gruppen", "6er-Gruppen+", "Hitzemodi", "Beste Kombo", "Level", "Punkte"],
           "pt": ["Criaturas", "Grupos de 4", "Grupos de 5", "Grupos de 6+", "Modos quentes", "Melhor combo", "Nível", "Pontos"]}
GO_WORDS = {"en": ("New best!", "Good try!"), "de": ("Neuer Rekord!", "Gut versucht!"),
            "pt": ("Novo recorde!", "Boa tentativa!")}


def game_over_atlas(g):
    out = []
    W, H = 567 / 2.0, 840 / 2.0
    rows = GO_ROWS[g.lang]

    def bg(ctx, w, h):
        # The coral frame widens at the bottom into a band: the line saying what continuing costs
        # (centred 26/840 of the panel above its bottom edge) is written on the band, not across
        # the frame's edge.
        rounded_rect(ctx, 1, 14, w - 2, h - 16, 16)
        fill_stroke(ctx, vertical_gradient(14, h - 2, [(0, lighter(CORAL, 0.2)), (1, CORAL_DARK)]), CORAL_LINE, 2.2)
        rounded_rect(ctx, 7, 20, w - 14, h - 16 - 12 - 20, 11)
        fill_stroke(ctx, vertical_gradient(20, h - 30, [(0, "#FFF1DE"), (1, "#F6D9B8")]), darker(CORAL, 0.3), 1.5)
        ui.ribbon(ctx, w / 2, 18, w * 0.7, 30)
        outlined_text(ctx, GAME_OVER[g.lang], w / 2, 18, 16, fill=GOLD, outline=CORAL_LINE, max_w=w * 0.62)
        y0 = h - h * 541 / 840
        for k, caption in enumerate(rows):
            y = y0 + h * 39 * k / 840 if k < 7 else y0 + h * (234 + 51) / 840
            rounded_rect(ctx, w * 0.08, y - h * 0.021, w * 0.84, h * 0.042, 6)
            set_colour(ctx, CORAL, 0.18 if k % 2 == 0 else 0.08)
            ctx.fill()
            from canvas import text_extent
            size = 11 if k < 7 else 13
            ext = text_extent(ctx, caption, size)
            set_colour(ctx, "#13315C")
            ctx.move_to(w * 0.12, y - ext.y_bearing - ext.height / 2)
            ctx.show_text(caption)
        ctx.new_path()
        # the reef's creatures gather above the results
        paste_creatures(ctx, g, w, h, (("fish3", 0.25, 0.17, 56), ("crab", 0.5, 0.2, 64), ("jellyfish", 0.75, 0.16, 56),
                                       ("starfish", 0.38, 0.27, 34), ("fish", 0.63, 0.28, 36)))
        for k in range(7):
            art_fx.glass_bubble(ctx, w * (0.12 + 0.13 * k), h * (0.1 + 0.04 * (k % 3)), 2.5 + (k % 3), 0.8)
    out.append(("game_over_bg.png", img(g, W, H, bg)))
    best, again = GO_WORDS[g.lang]

    def badge(text, colour):
        def d(ctx, w, h):
            line = GOLD_LINE if colour == GOLD else WATER_DEEP
            for sx in (-1, 1):
                ctx.move_to(w / 2 + sx * w * 0.36, h * 0.3)
                ctx.line_to(w / 2 + sx * w * 0.49, h * 0.3)
                ctx.line_to(w / 2 + sx * w * 0.44, h * 0.5)
                ctx.line_to(w / 2 + sx * w * 0.49, h * 0.7)
                ctx.line_to(w / 2 + sx * w * 0.36, h * 0.7)
                ctx.close_path()
                fill_stroke(ctx, darker(colour, 0.2), line, 1.4)
            rounded_rect(ctx, w * 0.1, h * 0.22, w * 0.8, h * 0.56, h * 0.2)
            fill_stroke(ctx, vertical_gradient(h * 0.22, h * 0.78, [(0, lighter(colour, 0.3)), (1, colour)]), line, 1.6)
            for sx in (-1, 1):
                star_path(ctx, w / 2 + sx * w * 0.3, h * 0.12, 5, 2.2)
                fill_stroke(ctx, GOLD, GOLD_LINE, 0.8)
            star_path(ctx, w / 2, h * 0.1, 7, 3)
            fill_stroke(ctx, GOLD, GOLD_LINE, 0.8)
            outlined_text(ctx, text, w / 2, h / 2, h * 0.24, max_w=w * 0.72)
        return d
    out.append(("highscore.png", img(g, 150, 56, badge(best, GOLD))))
    out.append(("no_highscore.png", img(g, 150, 56, badge(again, "#5FB8E6"))))
    # The panel puts quit and restart a quarter of its width either side of the reborn button in
    # the middle: half a side button and half the middle one must fit in that quarter with a gap.
    # That leaves no room for a word beside an icon, so they show their icons alone; the line
    # under them says what continuing costs.
    out += ui.button_pair(g, "gameover_btn_quit.png", 62, 38, style="coral", icon_kind="home")
    out += ui.button_pair(g, "gameover_btn_restart.png", 62, 38, style="gold", icon_kind="restart")
    out += ui.button_pair(g, "gameover_btn_reborn.png", 70, 38, style="green", icon_kind="heart")
    return out


PAINTERS = {
    "time": time_atlas, "task": task_atlas, "game_over": game_over_atlas,
}
