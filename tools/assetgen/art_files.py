"""Loose image files the game opens by path (not through an atlas): the bar images (SD and HD), the
logo, the sunshine frames, achievement panels and heads, the privacy panel and the remote's hand."""
import math
import os
import random

import art_fx
import art_ingame
import art_ingame_help
import atlas
import catalog
import tiles
import ui
from canvas import (CORAL, CORAL_LINE, GOLD, GOLD_DARK, GOLD_LINE, SAND, SAND_DARK, SAND_LINE, WATER_DEEP,
                    WATER_LIGHT, WATER_MID, WHITE, WARM, darker, fill_stroke, glossy_capsule, image_to_surface,
                    lighter, outlined_text, radial_gradient, rounded_rect, set_colour, star_path, vertical_gradient)
from art_ingame import img, TIME_FILL

MODE_FOLDERS = {"click": "click", "ripples": "ripples", "classic": "classic", "line": "lines", "jumple": "jumple"}


def bars(g):
    w, h = TIME_FILL

    def fill(colour):
        return ui.capsule_bar(g, w, h, colour, darker(colour, 0.45))

    def water(ctx, w_, h_):
        # white so the game's random tint colours it; a light wave pattern
        rounded_rect(ctx, 0, 0, w_, h_, 4)
        set_colour(ctx, WHITE)
        ctx.fill()
        for k in range(4):
            ctx.move_to(0, h_ * (0.2 + 0.2 * k))
            for x in range(0, int(w_) + 1, 2):
                ctx.line_to(x, h_ * (0.2 + 0.2 * k) + math.sin(x / 4.0 + k) * 1.2)
            set_colour(ctx, "#D7EEFA")
            ctx.set_line_width(1)
            ctx.stroke()
    return {"TP/ingame/bar/timebar.png": fill("#FF8C1A"), "TP/ingame/bar/timebar_yellow.png": fill("#FFD23F"),
            "TP/ingame/bar/timebar_green.png": fill("#57C84D"), "TP/ingame/bar/timebar_red.png": fill("#F25F5C"),
            "TP/ingame/bar/hotmode_bar.png": ui.capsule_bar(g, 60, 20, "#F25F5C", "#7E2A24"),
            "TP/ingame/bar/bar_yellow.png": ui.capsule_bar(g, 200, 6, GOLD, GOLD_LINE),
            "TP/ingame/bar/water_gray1.png": img(g, 40, 32, water)}


def logo(g):
    """The studio card of the splash: the title over a ring of bubbles, creatures peeking round it."""
    def d(ctx, w, h):
        # The splash stretches the logo over the design width and tall screens cut the sides of the
        # canvas off, so everything stays inside the middle two thirds.
        ctx.translate(w / 2, h / 2)
        ctx.scale(0.68, 0.68)
        ctx.translate(-w / 2, -h / 2)
        ctx.save()
        ctx.translate(w / 2, h * 0.5)
        ctx.scale(1, 0.62)
        ctx.arc(0, 0, w * 0.46, 0, 2 * math.pi)
        ctx.restore()
        ctx.set_source(radial_gradient(w / 2, h / 2, w * 0.46, [(0, "#5FB8E6", 0.9), (0.7, WATER_LIGHT, 0.7),
                                                                (1, WATER_DEEP, 0.0)]))
        ctx.fill()
        rnd = random.Random(12)
        for k in range(26):
            a = 2 * math.pi * k / 26
            art_fx.glass_bubble(ctx, w / 2 + math.cos(a) * w * 0.42, h / 2 + math.sin(a) * h * 0.4,
                                rnd.uniform(2.5, 6), 0.8)
        grad = vertical_gradient(h * 0.3, h * 0.6, [(0, "#FFF6C4"), (0.5, GOLD), (1, GOLD_DARK)])
        outlined_text(ctx, "Tidepool", w / 2, h * 0.5, h * 0.26, fill=grad, outline=WATER_DEEP, outline_w=3.5)
        art_ingame.paste_creatures(ctx, g, w, h, (("fish", 0.14, 0.2, 52), ("jellyfish", 0.84, 0.16, 50),
                                                  ("crab", 0.2, 0.82, 50), ("starfish", 0.8, 0.8, 48),
                                                  ("fish1", 0.5, 0.86, 44)))
    return img(g, 320, 220, d)


def sunshine(g, i):
    """Light rays that sway; drawn for the HD canvas and bright in its top-left quarter too."""
    def d(ctx, w, h):
        rnd = random.Random(77)
        for k in range(9):
            x = rnd.uniform(0.0, 0.9) * w
            phase = i / 19.0 * 2 * math.pi + k
            sway = math.sin(phase) * w * 0.03
            width = rnd.uniform(0.03, 0.08) * w
            ctx.move_to(x + sway, 0)
            ctx.line_to(x + sway + width, 0)
            ctx.line_to(x + width * 3 + w * 0.1, h)
            ctx.line_to(x + w * 0.1, h)
            ctx.close_path()
            alpha = 0.1 + 0.08 * (1 + math.sin(phase * 1.3)) / 2
            ctx.set_source(vertical_gradient(0, h, [(0, "#FFF3C4", alpha), (0.7, WHITE, alpha * 0.3), (1, WHITE, 0)]))
            ctx.fill()
    return img(g, 640, 960, d)


def achievement_panel(g, mode):
    colour = art_ingame.MODE_COLOURS[mode]

    def d(ctx, w, h):
        ui.panel(ctx, 1, 1, w - 2, h - 2, "coral", 14)
        ctx.arc(w / 2, h / 2, h * 0.36, 0, 2 * math.pi)
        fill_stroke(ctx, radial_gradient(w / 2, h / 2, h * 0.4, [(0, lighter(colour, 0.5)), (1, colour)]), CORAL_LINE, 2)
        art_ingame.mode_badge(ctx, mode, w * 0.15, h * 0.5, h * 0.36)
        ui.icon(ctx, "trophy", w * 0.85, h * 0.5, h * 0.4)
    return img(g, 240, 90, d)


def achievement_head(g, n):
    kinds = ["shell", "fish", "crab", "starfish", "jellyfish", "turtle", "seahorse", "fish1", "conch", "shell1"]
    im = tiles.render(g.src, kinds[n - 1], g.scale * 1.35, cell=False)

    def d(ctx, w, h):
        star_path(ctx, w / 2, h / 2, w / 2 - 1, w / 2 - 6, 14, 0)
        fill_stroke(ctx, radial_gradient(w / 2, h / 2, w / 2, [(0, "#FFF6C4"), (1, GOLD)]), GOLD_LINE, 1.6)
        s = image_to_surface(im)
        ctx.save()
        ctx.scale(1.0 / g.scale, 1.0 / g.scale)
        ctx.set_source_surface(s, (w * g.scale - im.size[0]) / 2, (h * g.scale - im.size[1]) / 2)
        ctx.paint()
        ctx.restore()
        outlined_text(ctx, str(n), w * 0.8, h * 0.82, 11, fill=WHITE, outline=CORAL_LINE, shadow=False)
    return img(g, 60, 60, d)


def name_panel(g):
    return ui.capsule_bar(g, 200, 30, WATER_MID, GOLD_LINE)


def policy_panel(g):
    # The panel draws its divider 100 of its units (here 50 points) above the bottom edge, from 4
    # units inside one side to 4 inside the other: the rim stays thinner than that, so the line meets
    # the rim instead of crossing the frame. As tall as the longest text (German, eight lines at the
    # panel's 0.54 text scale) and the OK strip need, so no half of it stands empty and, at 320 x 480,
    # it stays clear of the title above.
    def d(ctx, w, h):
        rounded_rect(ctx, 0.75, 0.75, w - 1.5, h - 1.5, 16)
        fill_stroke(ctx, vertical_gradient(0, h, [(0, WATER_LIGHT), (0.55, WATER_MID), (1, WATER_DEEP)]),
                    SAND_LINE, 1.5)
        rounded_rect(ctx, 2, 2, w - 4, (h - 4) * 0.3, 14)
        ctx.set_source(vertical_gradient(2, 2 + (h - 4) * 0.3, [(0, WHITE, 0.22), (1, WHITE, 0.0)]))
        ctx.fill()
        # the OK strip stays below the divider
        rounded_rect(ctx, 8, h - 46, w - 16, 40, 14)
        fill_stroke(ctx, vertical_gradient(h - 46, h - 6, [(0, lighter("#57C84D", 0.2)), (1, "#2E8B2A")]), "#1E5A18", 2)
    return img(g, 300, 270, d)


def hand(g, pressed):
    def d(ctx, w, h):
        art_ingame_help.draw_hand(ctx, w * 0.35, 3, h * 0.75, pressed)
        if pressed:
            ctx.arc(w * 0.3, 4, 6, 0, 2 * math.pi)
            set_colour(ctx, GOLD, 0.8)
            ctx.set_line_width(2)
            ctx.stroke()
    return img(g, 40, 44, d)


def _outputs(src):
    """(rel path, scale, painter) for every loose image."""
    items = []
    for set_name, scale in (("sd", 1), ("hd", 2)):
        for rel in ("TP/ingame/bar/timebar.png", "TP/ingame/bar/timebar_yellow.png", "TP/ingame/bar/timebar_green.png",
                    "TP/ingame/bar/timebar_red.png", "TP/ingame/bar/hotmode_bar.png", "TP/ingame/bar/bar_yellow.png",
                    "TP/ingame/bar/water_gray1.png"):
            items.append(((rel if set_name == "sd" else catalog.hd_path(rel)), scale, ("bar", rel)))
    items.append(("logo/logo.png", 2, ("logo",)))
    for i in range(19):
        items.append(("TP/sunshine/sunshine/sunshine_%d.png" % i, 1, ("sunshine", i)))
    for m in art_ingame.MODES:
        items.append(("achievements/%s/achievement_ui.png" % MODE_FOLDERS[m], 2, ("panel", m)))
    for n in range(1, 11):
        items.append(("achievements/%d.png" % n, 2, ("head", n)))
    items += [("achievements/namepanel.png", 2, ("namepanel",)), ("policy/PolicyPanel.png", 2, ("policy",)),
              ("fireTV/hand.png", 2, ("hand", False)), ("fireTV/hand2.png", 2, ("hand", True))]
    return items


def jobs(src):
    return [{"id": "file:%s" % rel, "type": "file", "rel": rel, "scale": scale, "what": list(what), "weight": 1}
            for rel, scale, what in _outputs(src)]


def run(job):
    g = catalog.Gen(job["src"], job["scale"])
    what = job["what"]
    kind = what[0]
    if kind == "bar":
        image = bars(g)[what[1]]
    elif kind == "logo":
        image = logo(g)
    elif kind == "sunshine":
        image = sunshine(g, what[1])
    elif kind == "panel":
        image = achievement_panel(g, what[1])
    elif kind == "head":
        image = achievement_head(g, what[1])
    elif kind == "namepanel":
        image = name_panel(g)
    elif kind == "policy":
        image = policy_panel(g)
    elif kind == "hand":
        image = hand(g, what[1])
    else:
        raise ValueError(kind)
    path = os.path.join(job["out"], job["rel"])
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(atlas.png_bytes(image))
    rel = job["rel"]
    return {"kind": "image", "images": [job["rel"]], "files": [job["rel"]]}
