"""Main menu, help and credits pages, and the loading screen."""
import math
import random

import art_fx
import art_ingame
import tiles
import ui
from art_ingame import img, mode_badge, MODES
from canvas import (CORAL, CORAL_DARK, CORAL_LINE, GOLD, GOLD_DARK, GOLD_LINE, SAND, SAND_DARK, SAND_LINE,
                    WATER_DEEP, WATER_LIGHT, WATER_MID, WHITE, WARM, darker, fill_stroke, glossy_capsule,
                    image_to_surface, lighter, outlined_text, radial_gradient, rounded_rect, set_colour, star_path,
                    vertical_gradient)


def paste(ctx, g, image, x, y):
    surf = image_to_surface(image)
    ctx.save()
    ctx.scale(1.0 / g.scale, 1.0 / g.scale)
    ctx.set_source_surface(surf, x * g.scale, y * g.scale)
    ctx.paint()
    ctx.restore()


def creature_frames(g, kind, name, n, size, scale_base=1.0, press=None):
    """n frames of a creature's own motion, drawn large for the menu."""
    out = []
    for i in range(1, n + 1):
        t = i / float(n)
        im = tiles.render(g.src, kind, g.scale * size / 37.0, t=t, cell=False)
        out.append((name % i, im))
    if press:
        im = tiles.render(g.src, kind, g.scale * size / 37.0 * 0.92, cell=False)
        from art_ingame import img as _img
        c = ui.canvas(g, size, size)
        paste(c.ctx, g, im, size * 0.04, size * 0.06)
        out.append((press, c.image()))
    return out


def octopus(g, i, pressed=False):
    """The credits octopus: a round head and eight curling arms that wave in turn."""
    def d(ctx, w, h):
        cx, cy = w / 2, h * 0.4
        ph = i / 9.0 * 2 * math.pi
        for k in range(8):
            a = math.pi * (0.1 + 0.8 * k / 7.0)
            x0 = cx + math.cos(a) * 18
            y0 = cy + 14
            wave = math.sin(ph + k) * 8
            ctx.move_to(x0, y0)
            ctx.curve_to(x0 + math.cos(a) * 10, y0 + 14, x0 + math.cos(a) * 26 + wave, y0 + 20, x0 + math.cos(a) * 30 + wave,
                         y0 + 8)
            set_colour(ctx, "#6B2F8A")
            ctx.set_line_width(8)
            ctx.stroke()
            ctx.move_to(x0, y0)
            ctx.curve_to(x0 + math.cos(a) * 10, y0 + 14, x0 + math.cos(a) * 26 + wave, y0 + 20, x0 + math.cos(a) * 30 + wave,
                         y0 + 8)
            set_colour(ctx, "#B36AE2")
            ctx.set_line_width(5)
            ctx.stroke()
        breathe = 1 + 0.04 * math.sin(ph)
        ctx.save()
        ctx.translate(cx, cy)
        ctx.scale(breathe, 1 / breathe)
        ctx.arc(0, 0, 24, 0, 2 * math.pi)
        ctx.restore()
        fill_stroke(ctx, radial_gradient(cx - 8, cy - 10, 30, [(0, "#E2B8FF"), (0.6, "#B36AE2"), (1, "#7E3BAF")]),
                    "#4A1D66", 2.2)
        for ex in (-9, 9):
            ctx.arc(cx + ex, cy + 2, 5.5, 0, 2 * math.pi)
            fill_stroke(ctx, WHITE, "#4A1D66", 1.3)
            ctx.arc(cx + ex, cy + 3, 3, 0, 2 * math.pi)
            set_colour(ctx, "#1A1A2E")
            ctx.fill()
        ctx.arc(cx, cy + 12, 4, 0.2, math.pi - 0.2)
        set_colour(ctx, "#4A1D66")
        ctx.set_line_width(1.8)
        ctx.stroke()
        ctx.save()
        ctx.translate(cx - 9, cy - 14)
        ctx.rotate(-0.5)
        ctx.scale(7, 3.5)
        ctx.arc(0, 0, 1, 0, 2 * math.pi)
        ctx.restore()
        set_colour(ctx, WHITE, 0.45)
        ctx.fill()
        if pressed:
            ctx.rectangle(0, 0, w, h)
            set_colour(ctx, "#000000", 0.0)
            ctx.fill()
    scale = 0.92 if pressed else 1.0
    c = ui.canvas(g, 110, 100)
    c.ctx.translate(55 * (1 - scale), 50 * (1 - scale) + (3 if pressed else 0))
    c.ctx.scale(scale, scale)
    d(c.ctx, 110, 100)
    return c.image()


def _mermaid_hair(ctx, cx, h, sway):
    # hair behind the body, drifting with the water
    ctx.move_to(cx - 14, h * 0.14)
    ctx.curve_to(cx - 30, h * 0.2, cx - 26 + sway * 4, h * 0.36, cx - 20 + sway * 6, h * 0.46)
    ctx.curve_to(cx - 12, h * 0.4, cx - 4, h * 0.3, cx + 2, h * 0.22)
    ctx.close_path()
    fill_stroke(ctx, vertical_gradient(h * 0.1, h * 0.46, [(0, "#FF8A65"), (1, "#F25F5C")]), "#7E2A24", 1.8)


def _mermaid_tail(ctx, cx, h, sway):
    # tail: an S-curve whose end swings with the beat
    tip = sway * 14
    ctx.move_to(cx - 13, h * 0.5)
    ctx.curve_to(cx - 20, h * 0.64, cx - 6 + tip * 0.4, h * 0.76, cx + tip, h * 0.86)
    ctx.line_to(cx + tip + 5, h * 0.85)
    ctx.curve_to(cx + 4 + tip * 0.4, h * 0.74, cx + 18, h * 0.64, cx + 12, h * 0.5)
    ctx.close_path()
    fill_stroke(ctx, vertical_gradient(h * 0.5, h * 0.86, [(0, "#2BE3B5"), (1, "#1C8F84")]), "#0E4C44", 2)
    for k in range(5):
        y = h * (0.55 + k * 0.06)
        x = cx + tip * (k / 6.0) * 0.6 - 2
        ctx.arc(x, y, 3.5, 0.4, math.pi - 0.4)
        set_colour(ctx, "#A8FFE8", 0.7)
        ctx.set_line_width(1.1)
        ctx.stroke()
    fx, fy = cx + tip + 2.5, h * 0.86
    ctx.save()
    ctx.translate(fx, fy)
    ctx.rotate(sway * 0.35)
    ctx.move_to(0, -2)
    ctx.curve_to(-10, -4, -22, 4, -20, 12)
    ctx.curve_to(-12, 8, -4, 8, 0, 4)
    ctx.curve_to(4, 8, 12, 8, 20, 12)
    ctx.curve_to(22, 4, 10, -4, 0, -2)
    fill_stroke(ctx, "#1FC7A0", "#0E4C44", 1.8)
    ctx.restore()


def _mermaid_body(ctx, cx, h, sway):
    # body with a shell top
    ctx.move_to(cx - 12, h * 0.29)
    ctx.curve_to(cx - 15, h * 0.4, cx - 15, h * 0.46, cx - 13, h * 0.52)
    ctx.line_to(cx + 12, h * 0.52)
    ctx.curve_to(cx + 15, h * 0.46, cx + 15, h * 0.4, cx + 12, h * 0.29)
    ctx.close_path()
    fill_stroke(ctx, "#FFD9B8", "#8C4A24", 1.8)
    for sx in (-5.5, 5.5):
        ctx.move_to(cx + sx, h * 0.335)
        ctx.arc(cx + sx, h * 0.36, 5, math.pi, 2 * math.pi)
        ctx.close_path()
        fill_stroke(ctx, "#C77DFF", "#5E2A91", 1.3)
    # the waving arm and the resting arm
    ctx.save()
    ctx.translate(cx + 11, h * 0.31)
    ctx.rotate(-1.1 + 0.45 * sway)
    rounded_rect(ctx, 0, -3, 22, 6, 3)
    fill_stroke(ctx, "#FFD9B8", "#8C4A24", 1.5)
    ctx.arc(23, 0, 4, 0, 2 * math.pi)
    fill_stroke(ctx, "#FFD9B8", "#8C4A24", 1.3)
    ctx.restore()
    ctx.save()
    ctx.translate(cx - 11, h * 0.31)
    ctx.rotate(1.9)
    rounded_rect(ctx, 0, -3, 18, 6, 3)
    fill_stroke(ctx, "#FFD9B8", "#8C4A24", 1.5)
    ctx.restore()


def _mermaid_head(ctx, cx, h):
    # head
    ctx.arc(cx, h * 0.19, 14, 0, 2 * math.pi)
    fill_stroke(ctx, "#FFD9B8", "#8C4A24", 1.8)
    ctx.move_to(cx - 15, h * 0.2)
    ctx.curve_to(cx - 16, h * 0.08, cx + 10, h * 0.04, cx + 15, h * 0.17)
    ctx.curve_to(cx + 6, h * 0.12, cx - 4, h * 0.12, cx - 15, h * 0.2)
    fill_stroke(ctx, "#FF7A59", "#7E2A24", 1.6)
    for ex in (-5, 5):
        ctx.arc(cx + ex, h * 0.2, 2.4, 0, 2 * math.pi)
        set_colour(ctx, "#1A1A2E")
        ctx.fill()
        ctx.arc(cx + ex - 0.8, h * 0.195, 0.8, 0, 2 * math.pi)
        set_colour(ctx, WHITE)
        ctx.fill()
        ctx.arc(cx + ex * 1.7, h * 0.225, 2.2, 0, 2 * math.pi)
        set_colour(ctx, "#FF8FA3", 0.6)
        ctx.fill()
    ctx.arc(cx, h * 0.225, 3.5, 0.3, math.pi - 0.3)
    set_colour(ctx, "#8C4A24")
    ctx.set_line_width(1.4)
    ctx.stroke()
    star_path(ctx, cx + 9, h * 0.1, 4.5, 2)
    fill_stroke(ctx, GOLD, GOLD_LINE, 0.8)


def mermaid(g, i):
    """A friendly mermaid: flowing hair, a waving arm and a tail that swishes over six frames."""
    def d(ctx, w, h):
        ph = i / 6.0 * 2 * math.pi
        cx = w * 0.5
        sway = math.sin(ph)
        _mermaid_hair(ctx, cx, h, sway)
        _mermaid_tail(ctx, cx, h, sway)
        _mermaid_body(ctx, cx, h, sway)
        _mermaid_head(ctx, cx, h)
    # The menu puts her just below and right of the ring of mode buttons: at full size she stood
    # in the middle of it, so she is drawn at seven tenths, and in the lower part of a frame taller
    # than she is, so the buttons sweeping round the ring pass above her head, not over it.
    k = 0.7
    drop = 66

    def small(ctx, w, h):
        ctx.translate(0, 2 * drop)
        ctx.scale(k, k)
        d(ctx, w / k, (h - 2 * drop) / k)
    return img(g, 90 * k, 170 * k + 2 * drop, small)


def waterweeds(g, i):
    def d(ctx, w, h):
        ph = i / 6.0 * 2 * math.pi
        rnd = random.Random(31)
        for k in range(16):
            x = rnd.uniform(0, w)
            hh = rnd.uniform(0.4, 1.0) * h
            col = rnd.choice(["#2A9D8F", "#57C84D", "#1C6F65", "#8BD3A8"])
            sway = math.sin(ph + k) * 6 * hh / h
            ctx.move_to(x - 3, h)
            ctx.curve_to(x - 6 + sway * 0.3, h - hh * 0.4, x + sway, h - hh * 0.7, x + sway * 1.4, h - hh)
            ctx.curve_to(x + 3 + sway, h - hh * 0.7, x + 6 + sway * 0.3, h - hh * 0.4, x + 3, h)
            ctx.close_path()
            fill_stroke(ctx, col, darker(col, 0.45), 1.2)
    return img(g, 320, 70, d)


def bubbles_anim(g, i):
    # The menu centres the column at 219/768 of the width and 456/1024 of the height, inside the
    # ring of mode buttons' sweep, and draws it in front of the ring: the bubbles therefore rise
    # from the octopus at the left of a wide frame, up past the ring's left edge to the surface,
    # clear of the buttons and their names.
    fw_, fh = 136, 540
    base_y = fh - 250  # just above the octopus's head

    def d(ctx, w, h):
        rnd = random.Random(41)
        for k in range(14):
            x0 = rnd.uniform(10, 24)
            speed = rnd.uniform(0.6, 1.0)
            t = (i / 29.0 * speed + rnd.random()) % 1.0
            y = base_y - t * base_y
            r = rnd.uniform(2.5, 6) * (0.8 + 0.4 * t)
            x = x0 + math.sin(y / 12.0 + k) * 3
            art_fx.glass_bubble(ctx, x, y, r, 0.9 * (1.0 - 0.5 * t))
    return img(g, fw_, fh, d)


def mode_button(g, mode, pressed=False):
    names = {"click": "Click", "ripples": "Ripples", "classic": "Classic", "line": "Line", "jumple": "Jumple"}

    def d(ctx, w, h):
        dy = 2 if pressed else 0
        ctx.arc(w / 2, h * 0.42 + dy, w * 0.4, 0, 2 * math.pi)
        set_colour(ctx, darker(art_ingame.MODE_COLOURS[mode], 0.5))
        ctx.fill()
        mode_badge(ctx, mode, w / 2, h * 0.4 + dy, w * 0.8)
        if pressed:
            ctx.arc(w / 2, h * 0.4 + dy, w * 0.4, 0, 2 * math.pi)
            set_colour(ctx, "#000000", 0.2)
            ctx.fill()
        ui.ribbon(ctx, w / 2, h * 0.86 + dy, w * 0.95, h * 0.22)
        outlined_text(ctx, names[mode], w / 2, h * 0.86 + dy, h * 0.13, max_w=w * 0.85, shadow=False)
    return img(g, 64, 76, d)


def splash_atlas(g):
    out = []
    for i in range(1, 4):
        def d(ctx, w, h, i=i):
            wob = math.sin(i / 3.0 * 2 * math.pi) * 1.5
            grad = vertical_gradient(h * 0.2, h * 0.8, [(0, "#FFF6C4"), (0.5, GOLD), (1, GOLD_DARK)])
            ctx.save()
            ctx.translate(w / 2, h * 0.45)
            ctx.rotate(math.radians(wob))
            outlined_text(ctx, "Tidepool", 0, 0, 44, fill=grad, outline=WATER_DEEP, outline_w=3.2)
            ctx.restore()
            art_fx.glass_bubble(ctx, w * 0.9, h * (0.3 - 0.05 * i), 5)
            art_fx.glass_bubble(ctx, w * 0.08, h * (0.7 - 0.05 * i), 4)
        # The menu hangs the title a tenth of its height above the top edge and the five-modes
        # strip 175 points below where the title starts: a title this tall puts the strip just
        # under the word, clear of the sound button.
        out.append(("title%d.png" % i, img(g, 240, 115, d)))

    def quintet(ctx, w, h):
        # the five modes as a string of their badges: no words, so one picture serves every language
        ui.ribbon(ctx, w / 2, h / 2, w - 4, h - 4)
        for k, m in enumerate(MODES):
            mode_badge(ctx, m, w * (0.14 + 0.18 * k), h / 2, h - 9)
    out.append(("title_quintet.png", img(g, 90, 26, quintet)))

    def diamond(ctx, w, h):
        ctx.arc(w / 2, h / 2, w / 2 - 2, 0, 2 * math.pi)
        fill_stroke(ctx, radial_gradient(w / 2, h / 2, w / 2, [(0, "#BFE6FA", 0.2), (0.8, WATER_LIGHT, 0.35),
                                                                (1, WHITE, 0.6)]), WHITE, 2)
        ctx.arc(w / 2, h / 2, w / 2 - 12, 0, 2 * math.pi)
        set_colour(ctx, WHITE, 0.35)
        ctx.set_line_width(1.2)
        ctx.stroke()
    # The menu flies the mode buttons to a circle about 64 units round the ring's centre: the disk
    # reaches to that circle, so the buttons sit on its rim rather than inside it.
    out.append(("diamond.png", img(g, 136, 136, diamond)))

    def diamond_light(ctx, w, h):
        for k in range(12):
            a = k * math.pi / 6
            ctx.move_to(w / 2, h / 2)
            ctx.arc(w / 2, h / 2, w / 2 - 1, a, a + 0.15)
            ctx.close_path()
            ctx.set_source(radial_gradient(w / 2, h / 2, w / 2, [(0, WARM, 0.5), (1, WARM, 0)]))
            ctx.fill()
    out.append(("diamond_light.png", img(g, 180, 180, diamond_light)))
    mode_files = {"click": "btn_click", "ripples": "btn_ripple", "classic": "btn_classic", "line": "btn_line",
                  "jumple": "btn_jumple"}
    for m in MODES:
        out.append((mode_files[m] + ".png", mode_button(g, m)))
        out.append((mode_files[m] + "_press.png", mode_button(g, m, True)))
    out += [("sound2.png", ui.button(g, 40, 40, style="teal", icon_kind="sound", round_=True)),
            ("sound_press.png", ui.button(g, 40, 40, style="teal", icon_kind="sound", round_=True, pressed=True)),
            ("sound_off.png", ui.button(g, 40, 40, style="teal", icon_kind="mute", round_=True)),
            ("sound_off_press.png", ui.button(g, 40, 40, style="teal", icon_kind="mute", round_=True, pressed=True))]

    def grass(ctx, w, h):
        rnd = random.Random(5)
        for k in range(22):
            x = rnd.uniform(0, w)
            hh = rnd.uniform(0.4, 1) * h
            col = rnd.choice(["#2A9D8F", "#57C84D", "#1C6F65"])
            ctx.move_to(x - 3, h)
            ctx.curve_to(x - 5, h - hh * 0.5, x + 4, h - hh * 0.8, x + 2, h - hh)
            ctx.curve_to(x + 6, h - hh * 0.7, x + 5, h - hh * 0.3, x + 3, h)
            ctx.close_path()
            fill_stroke(ctx, col, darker(col, 0.4), 1)
    out.append(("octupos_grass.png", img(g, 150, 60, grass)))
    return out


def brandscreen_atlas(g):
    out = creature_frames(g, "crab", "crab%d.png", 2, 70, press="crab_press.png")
    # the clam opens over five frames and stays open on the last
    for i in range(1, 6):
        out.append(("shell%d.png" % i, tiles.render(g.src, "shell1", g.scale * 56 / 37.0, t=0.2 * i * 0.5 + 0.0001 if i < 5 else 0.5,
                                                    cell=False)))
    im = tiles.render(g.src, "shell1", g.scale * 56 / 37.0 * 0.92, t=0.5, cell=False)
    c = ui.canvas(g, 56, 56)
    paste(c.ctx, g, im, 56 * 0.04, 56 * 0.06)
    out.append(("shell_press.png", c.image()))
    for i in range(1, 10):
        out.append(("octupos%d.png" % i, octopus(g, i)))
    out.append(("octupos_press.png", octopus(g, 9, True)))

    # The name plate the menu hangs over the crab (help) and the octopus (credits) until each has
    # been opened once: a small coral tag with a pointer down to the creature.
    def tag(ctx, w, h):
        ctx.move_to(w / 2 - 5, h - 7)
        ctx.line_to(w / 2, h - 1)
        ctx.line_to(w / 2 + 5, h - 7)
        ctx.close_path()
        fill_stroke(ctx, CORAL_DARK, CORAL_LINE, 1.5)
        glossy_capsule(ctx, 1, 1, w - 2, h - 8, CORAL, CORAL_LINE, r=(h - 8) / 2, line=1.5)
    out.append(("menu_tag.png", img(g, 100, 28, tag)))  # room for the longest word, German "Mitwirkende"
    return out


def mermaid_atlas(g):
    return [("Mermaid_animation%d.png" % i, mermaid(g, i)) for i in range(1, 7)]


def waterweeds_atlas(g):
    return [("waterweeds_%d.png" % i, waterweeds(g, i)) for i in range(1, 7)]


def bubble_atlas(g):
    return [("bubble_%d.png" % i, bubbles_anim(g, i)) for i in range(1, 30)]


def button_effect_atlas(g):
    out = []
    for i in range(1, 11):
        t = i / 10.0

        def d(ctx, w, h, t=t):
            ctx.arc(w / 2, h / 2, 10 + t * (w / 2 - 12), 0, 2 * math.pi)
            set_colour(ctx, GOLD, 1 - t)
            ctx.set_line_width(4 * (1 - t) + 1)
            ctx.stroke()
            for k in range(8):
                a = k * math.pi / 4 + t
                r = 8 + t * (w / 2 - 6)
                star_path(ctx, w / 2 + r * math.cos(a), h / 2 + r * math.sin(a), 4 * (1 - t) + 1, 1.5, 4, a)
                set_colour(ctx, WARM, 1 - t * 0.8)
                ctx.fill()
        out.append(("button_effect%d.png" % i, img(g, 90, 90, d)))
    return out


def credit_atlas(g):
    def d(ctx, w, h):
        ui.panel(ctx, 1, 1, w - 2, h - 2, "water", 16)
        rnd = random.Random(8)
        for _ in range(10):
            art_fx.glass_bubble(ctx, rnd.uniform(14, w - 14), rnd.uniform(14, h - 14), rnd.uniform(2, 5), 0.5)
    # No taller than 350 points, so at 320 x 480 the panel leaves the menu's title in view, and no
    # shorter: each name hangs 10/750 of the panel under its caption's centre.
    out = [("credit.png", img(g, 276, 350, d))]
    out += ui.button_pair(g, "btn_shut.png", 30, 30, style="coral", icon_kind="close", round_=True)
    return out


def help_atlas(g):
    out = []

    def bg(ctx, w, h):
        ui.panel(ctx, 1, 1, w - 2, h - 2, "water", 16)
    out.append(("help_bg.png", img(g, 276, 350, bg)))  # as the credits: the title stays in view
    out += ui.button_pair(g, "btn_shut.png", 30, 30, style="coral", icon_kind="close", round_=True)
    out += ui.button_pair(g, "btn_next.png", 40, 40, style="gold", icon_kind="next", round_=True)
    out += ui.button_pair(g, "btn_back.png", 40, 40, style="gold", icon_kind="back", round_=True)
    # Each page's texts hang below its picture by fractions of the picture's height (the menu's
    # layout): 405, 70, 78, 370 and 170 units tall on the 750-unit panel, the drawing centred in it.
    # Page 1's picture is no taller than its row of badges needs, so its three lines of text, which
    # hang below it by a fraction of its height, stay above the page buttons.
    pictures = {1: ("modes", 220, 125), 2: ("hot", 200, 35), 3: ("time", 200, 39), 4: ("missions", 220, 185),
                5: ("coins", 200, 85)}
    for page, (what, w, h) in pictures.items():
        def d(ctx, w, h, what=what, page=page):
            if what == "modes":
                for k, m in enumerate(MODES):
                    mode_badge(ctx, m, w * (0.1 + 0.2 * k), h / 2, 36)
            elif what == "missions":
                top = (h - 90) / 2  # a 90-unit strip in the middle of the picture
                ui.panel(ctx, 1, top + 1, w - 2, 88, "sand", 10)
                for k, kind in enumerate(("creatures", "4", "5", "6", "combo")):
                    art_ingame.mission_icon(ctx, kind, w * (0.12 + 0.19 * k), h / 2, 26)
            else:
                colour = {"hot": "#F25F5C", "time": "#57C84D", "coins": GOLD}[what]
                bar = min(h, 40)  # the bar keeps its height in a taller picture
                top = (h - bar) / 2
                glossy_capsule(ctx, 1, top + 1, w - 2, bar - 2, WATER_DEEP, SAND_LINE, line=1.5)
                rounded_rect(ctx, 30, top + 10, (w - 60) * 0.7, bar - 20, (bar - 20) / 2)
                set_colour(ctx, colour)
                ctx.fill()
                ui.icon(ctx, {"hot": "bolt", "time": "clock", "coins": "coin"}[what], 16, h / 2, bar * 0.6)
        out.append(("help_%d.png" % page, img(g, w, h, d)))
    extra = {"help_2_1.png": ("combo1", 48, 24), "help_2_2.png": ("combo2", 48, 24), "help_2_3.png": ("hotmode", 48, 24),
             "help_3_1.png": ("clock", 40, 40), "help_3_2.png": ("levelup", 120, 32), "help_5_1.png": ("tools", 180, 44)}
    for name, (what, w, h) in extra.items():
        def d(ctx, w, h, what=what):
            if what in ("combo1", "combo2", "hotmode"):
                glossy_capsule(ctx, 1, 1, w - 2, h - 2, "#F25F5C" if what == "hotmode" else "#9D6BFF", WATER_DEEP, line=1.5)
                outlined_text(ctx, {"combo1": "x2", "combo2": "x12", "hotmode": "x3"}[what], w / 2, h / 2, h * 0.55,
                              fill=GOLD, shadow=False)
            elif what == "clock":
                ui.icon(ctx, "clock", w / 2, h / 2 + 2, w * 0.8)
            elif what == "levelup":
                ui.ribbon(ctx, w / 2, h / 2, w - 4, h - 4)
                outlined_text(ctx, "+10", w / 2, h / 2, h * 0.55, fill=GOLD, outline=CORAL_LINE)
            else:
                # the four power-ups as the game shows them: more time is the green "+" by the clock
                for k, (kind, style) in enumerate((("bolt", "violet"), ("shuffle", "teal"), ("hint", "gold"), ("plus", "green"))):
                    x = 12 + k * 44
                    glossy_capsule(ctx, x, 4, 36, 36, ui.BUTTON_STYLES[style][0], ui.BUTTON_STYLES[style][1], r=18,
                                   line=1.5)
                    ui.icon(ctx, kind, x + 18, 22, 20)
        out.append((name, img(g, w, h, d)))
    return out


def loading_atlas(g):
    out = []
    kinds = ["fish", "jellyfish", "starfish", "turtle", "crab", "fish3"]
    for i, kind in enumerate(kinds):
        im = tiles.render(g.src, kind, g.scale * 60 / 37.0, cell=False)

        def d(ctx, w, h, im=im):
            ctx.arc(w / 2, h / 2, w / 2 - 2, 0, 2 * math.pi)
            set_colour(ctx, WHITE, 0.6)
            ctx.set_line_width(2)
            ctx.set_dash([4, 5])
            ctx.stroke()
            ctx.set_dash([])
            paste(ctx, g, im, (w - 60) / 2, (h - 60) / 2)
        out.append(("loading%d.png" % i, img(g, 80, 80, d)))
    return out


PAINTERS = {"splash": splash_atlas, "brandscreen": brandscreen_atlas, "mermaind": mermaid_atlas,
            "waterweeds": waterweeds_atlas, "bubble": bubble_atlas, "button_effect": button_effect_atlas,
            "credit": credit_atlas, "help": help_atlas, "loading": loading_atlas}
