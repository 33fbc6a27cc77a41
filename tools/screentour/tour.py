#!/usr/bin/python3
"""Opens every screen of the game the way a player reaches it, at several window sizes and in the
three languages, and keeps a screenshot and a scene dump of each.

Each screen is a chain of steps from a start screen of the launcher: wait some frames, then touch a
node found in the scene dump of the run so far (or press Back). Every run starts afresh (a new
settings folder, the same seed), so a chain replays its steps from the start; runs shared by several
chains are made once.

    tools/screentour/tour.py --out build/screen-tour            # every screen, 3 sizes, 3 languages
    tools/screentour/tour.py --out DIR --sheet                  # and one contact sheet per size
    tools/screentour/tour.py --out DIR --check                  # and the label check (exit 1 on a fault)
    tools/screentour/tour.py --out DIR --screens pause,credits --sizes 320x480 --langs de

The label check reads each dump: every shown text label must lie inside its plate (the framed
picture or button it is drawn on) and must not overlap another label on the same plate.
"""
import argparse
import concurrent.futures
import hashlib
import json
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
SIZES = ["320x480", "540x960", "1080x1920"]
LANGS = ["en", "de", "pt"]
SEED = 7
LABEL_CLASSES = ("LabelBMFont", "LabelTTF", "LabelTouchable")
# Boxes are line boxes (ascent to descent, with the outline); a sliver this thin (design points) of
# two boxes meeting is the padding of their lines, not ink on ink.
SLACK = 2.0


# ---- the scene dump ----------------------------------------------------------------------------

class Node:
    def __init__(self, d, parent):
        self.cls = d.get("class", "")
        self.tag = d.get("tag", -1)
        self.frame = d.get("frame", "")
        self.text = d.get("text")
        self.visible = d.get("visible", True)
        self.x, self.y = d.get("position", [0, 0])
        self.box = d.get("box")
        self.parent = parent
        self.children = [Node(c, self) for c in d.get("children", [])]

    def walk(self):
        yield self
        for c in self.children:
            yield from c.walk()

    def shown(self):
        n = self
        while n:
            if not n.visible:
                return False
            n = n.parent
        return True

    def ancestors(self):
        n = self.parent
        while n:
            yield n
            n = n.parent

    def is_label(self):
        return self.cls in LABEL_CLASSES and self.text is not None


def load_dump(path):
    with open(path, encoding="utf-8") as f:
        return Node(json.load(f), None)


def shown_with_frame(root, frame):
    for n in root.walk():
        if n.frame == frame and n.shown():
            return n
    return None


def item_showing(root, frame):
    """The menu item whose image shows `frame`."""
    for n in root.walk():
        if n.frame == frame and n.shown() and n.parent and n.parent.cls.startswith("MenuItem"):
            return n.parent
    return None


def of_class(root, cls):
    for n in root.walk():
        if n.cls == cls and n.shown():
            return n
    return None


def centre(n):
    if n is None:
        return None
    if n.box:
        return ((n.box[0] + n.box[2]) / 2.0, (n.box[1] + n.box[3]) / 2.0)
    return (n.x, n.y)


# ---- the screens -------------------------------------------------------------------------------
# A step is (frames to wait before it, what to do): ("tap", finder) touches the centre of the node
# `finder(dump)` returns, ("tapat", (fx, fy)) the point at those fractions of the design canvas,
# ("back",) presses Back, None only waits. A screen is (name, start, mode, parent screen or None,
# steps, reached) where `reached(dump)` says the chain arrived where it meant to.

def policy_ok(d):
    panel = of_class(d, "PolicyPanel")
    if not panel:
        return None
    for n in panel.walk():
        if n.cls.startswith("MenuItem") and n.tag == 1:
            return n
    return None


def crab(d):
    return shown_with_frame(d, "crab1.png")


def octopus(d):
    return shown_with_frame(d, "octupos9.png")


def item(frame):
    return lambda d: item_showing(d, frame)


def local_portrait(d):
    for n in d.walk():
        if n.frame.startswith("head_you_") and not n.frame.endswith("_small.png") and n.shown():
            return n
    return None


SCREENS = [
    ("privacy", "menu", None, None, [(300, None)], lambda d: of_class(d, "PolicyPanel")),
    ("menu", "menu", None, "privacy", [(0, ("tap", policy_ok)), (30, None)],
     lambda d: not of_class(d, "PolicyPanel") and shown_with_frame(d, "crab1.png")),
    ("help-1", "menu", None, "menu", [(0, ("tap", crab)), (20, None)], lambda d: shown_with_frame(d, "help_1.png")),
    ("help-2", "menu", None, "help-1", [(0, ("tap", item("btn_next.png"))), (15, None)],
     lambda d: shown_with_frame(d, "help_2.png")),
    ("help-3", "menu", None, "help-2", [(0, ("tap", item("btn_next.png"))), (15, None)],
     lambda d: shown_with_frame(d, "help_3.png")),
    ("help-4", "menu", None, "help-3", [(0, ("tap", item("btn_next.png"))), (15, None)],
     lambda d: shown_with_frame(d, "help_4.png")),
    ("help-5", "menu", None, "help-4", [(0, ("tap", item("btn_next.png"))), (15, None)],
     lambda d: shown_with_frame(d, "help_5.png")),
    ("credits", "menu", None, "menu", [(0, ("tap", octopus)), (20, None)], lambda d: shown_with_frame(d, "credit.png")),
    ("review", "menu", None, "credits", [(0, ("tap", item("btn_shut.png"))), (20, None)],
     lambda d: shown_with_frame(d, "help_frame.png")),
    ("menu-quit", "menu", None, "menu", [(0, ("back",)), (20, None)], lambda d: shown_with_frame(d, "help_frame.png")),
    ("versus", "versus", 0, None, [(260, None)], lambda d: shown_with_frame(d, "btn_go.png")),
    ("versus-photo", "versus", 0, "versus", [(0, ("tap", local_portrait)), (20, None)],
     lambda d: shown_with_frame(d, "choose_head.png")),
    ("card", "game", 0, None, [(200, None)], lambda d: shown_with_frame(d, "help_frame.png")),
    ("playing", "game", 0, "card", [(0, ("tapat", (0.5, 0.5))), (200, None)],
     lambda d: item_showing(d, "btn_pause.png")),
    ("pause", "game", 0, "playing", [(0, ("tap", item("btn_pause.png"))), (20, None)],
     lambda d: shown_with_frame(d, "task_frame.png")),
    ("pause-help", "game", 0, "pause", [(0, ("tap", item("btn_help.png"))), (20, None)],
     lambda d: shown_with_frame(d, "help_frame.png")),
    ("pause-quit", "game", 0, "pause", [(0, ("tap", item("btn_quit.png"))), (20, None)],
     lambda d: shown_with_frame(d, "tip_frame.png")),
    ("pause-restart", "game", 0, "pause", [(0, ("tap", item("btn_restart.png"))), (20, None)],
     lambda d: shown_with_frame(d, "tip_frame.png")),
    # The clock runs out after 60 s; a touch then shows every row and the badge at once.
    ("game-over", "game", 0, "playing", [(3800, None), (0, ("tapat", (0.5, 0.62))), (20, None)],
     lambda d: of_class(d, "GameOver")),
] + [("card-%d" % m, "game", m, None, [(200, None)], lambda d: shown_with_frame(d, "help_frame.png"))
     for m in range(1, 5)]
BY_NAME = {s[0]: s for s in SCREENS}


# ---- running the launcher ----------------------------------------------------------------------

class Tour:
    def __init__(self, launcher, out):
        self.launcher = launcher
        self.out = out
        self.runs = os.path.join(out, "runs")
        os.makedirs(self.runs, exist_ok=True)

    def run(self, size, lang, start, mode, script, frames):
        """Runs the launcher; returns (png, json, log) paths. Same inputs, same run: kept."""
        key = "\n".join([size, lang, start, str(mode), str(frames), script])
        base = os.path.join(self.runs, hashlib.sha1(key.encode()).hexdigest()[:16])
        png, dump, log = base + ".png", base + ".json", base + ".log"
        if os.path.exists(dump) and os.path.exists(png):
            return png, dump, log
        data = base + ".data"
        shutil.rmtree(data, ignore_errors=True)
        with open(base + ".script", "w") as f:
            f.write(script)
        cmd = [self.launcher, "--headless", "--seed", str(SEED), "--lang", lang, "--size", size,
               "--frames", str(frames), "--data-dir", data, "--script", base + ".script", "--start", start,
               "--screenshot", png, "--dump-scene", dump]
        if mode is not None:
            cmd += ["--mode", str(mode)]
        with open(log, "w") as err:
            subprocess.run(cmd, stdout=err, stderr=err, check=False)
        shutil.rmtree(data, ignore_errors=True)
        return png, dump, log

    def reach(self, name, size, lang, memo):
        """(script, frames, png, dump) of screen `name`, its parents made first."""
        if name in memo:
            return memo[name]
        _, start, mode, parent, steps, _ = BY_NAME[name]
        script, frame = "", 1
        if parent:
            script, frame, _, _ = self.reach(parent, size, lang, memo)
        png = dump = None
        if parent:
            _, _, png, dump = memo[parent]
        w, h = (int(v) for v in size.split("x"))
        for wait, action in steps:
            frame += wait
            if action is None:
                continue
            if dump is None or not os.path.exists(dump):
                png, dump, _ = self.run(size, lang, start, mode, script, frame)
            tree = load_dump(dump) if os.path.exists(dump) else None
            point = None
            if tree is not None and action[0] == "tap":
                point = centre(action[1](tree))
            elif tree is not None and action[0] == "tapat":
                point = (tree.box[2] * action[1][0], tree.box[3] * action[1][1])
            if action[0] == "back":
                script += "at %d back\n" % (frame + 1)
            elif point is not None:
                px, py = window_pixel(tree, w, h, point)
                script += "at %d down %d %d\nat %d up %d %d\n" % (frame + 1, px, py, frame + 3, px, py)
            else:
                script += "# %s: nothing to touch at frame %d\n" % (name, frame)
            frame += 3
            dump = None
        png, dump, _ = self.run(size, lang, start, mode, script, frame)
        memo[name] = (script, frame, png, dump)
        return memo[name]


def window_pixel(tree, w, h, point):
    """The window pixel (origin top-left) of a design point: the canvas covers the window, centred."""
    dw, dh = tree.box[2], tree.box[3]
    s = max(w / dw, h / dh)
    px = point[0] * s + (w - dw * s) / 2.0
    py = h - (point[1] * s + (h - dh * s) / 2.0)
    return int(round(px)), int(round(py))


# ---- the label check ---------------------------------------------------------------------------

def plate_of(label):
    """The framed picture or button the label is drawn on: its nearest ancestor with a frame (or a
    menu item) whose box holds the label's centre; failing that, the smallest such picture beside
    the label or beside one of its ancestors (a backing drawn under it); None on the bare screen."""
    cx, cy = centre_of(ink_box(label))

    def holds(n):
        return (n.box and (n.frame or n.cls.startswith("MenuItem")) and not n.is_label() and
                n.box[0] <= cx <= n.box[2] and n.box[1] <= cy <= n.box[3] and n.shown())
    for a in label.ancestors():
        if holds(a):
            return a
    ink = ink_box(label)
    for a in [label] + list(label.ancestors()):
        found = [sib for sib in (a.parent.children if a.parent else [])
                 if sib is not a and not sib.is_label() and holds(sib)]
        if found:
            # the smallest that takes the whole label (a gauge's fill under a caption is not its
            # plate, the gauge is), else the smallest under its centre
            whole = [n for n in found if inside(ink, n.box, SLACK)]
            return min(whole or found, key=lambda n: (n.box[2] - n.box[0]) * (n.box[3] - n.box[1]))
    return None


def ink_box(label, pad=0.0):
    """A bitmap-font label's letters (each glyph with its outline, less the `pad` of clear pixels
    round every glyph picture); other labels their own box."""
    boxes = [c.box for c in label.children if c.box and c.cls == "Sprite" and not c.frame]
    if not boxes:
        return label.box
    return [min(b[0] for b in boxes) + pad, min(b[1] for b in boxes) + pad, max(b[2] for b in boxes) - pad,
            max(b[3] for b in boxes) - pad]


def glyph_pad(tree):
    """The clear pixel round each glyph picture, in design points: a point is one pixel of the SD
    fonts (the 320-wide canvas) and two of the HD ones."""
    return 1.0 if tree.box[2] < 480 else 0.5


def centre_of(box):
    return ((box[0] + box[2]) / 2.0, (box[1] + box[3]) / 2.0)


def inside(inner, outer, slack):
    return (inner[0] >= outer[0] - slack and inner[1] >= outer[1] - slack and inner[2] <= outer[2] + slack and
            inner[3] <= outer[3] + slack)


def overlap(a, b):
    return min(a[2], b[2]) - max(a[0], b[0]), min(a[3], b[3]) - max(a[1], b[1])


def labels_of(tree):
    out = []
    for n in tree.walk():
        if not n.is_label() or not n.box or not n.text.strip() or not n.shown():
            continue
        if any(a.is_label() for a in n.ancestors()):
            continue
        out.append(n)
    return out


def check_labels(tree):
    """Faults of one screen: labels off their plates, labels over labels."""
    faults = []
    screen = tree.box
    labels = labels_of(tree)
    plates = {id(l): plate_of(l) for l in labels}
    pad = glyph_pad(tree)
    boxes = {id(l): ink_box(l, pad) for l in labels}
    for l in labels:
        p = plates[id(l)]
        outer = p.box if p else screen
        if not inside(boxes[id(l)], outer, SLACK):
            faults.append("%r leaves its plate %s (label %s, plate %s)" % (
                l.text, (p.frame or p.cls) if p else "the screen", fmt(boxes[id(l)]), fmt(outer)))
    for i, a in enumerate(labels):
        for b in labels[i + 1:]:
            if not related(plates[id(a)], plates[id(b)]):
                continue
            if a.text == b.text and fmt(a.box) == fmt(b.box):
                continue  # one text drawn twice on purpose (the link over the plain text)
            ox, oy = overlap(boxes[id(a)], boxes[id(b)])
            if ox > SLACK and oy > SLACK:
                faults.append("%r overlaps %r (%s and %s)" % (a.text, b.text, fmt(boxes[id(a)]), fmt(boxes[id(b)])))
    return faults


def related(pa, pb):
    """Labels are compared when one's plate holds the other's (or both are on the bare screen)."""
    if pa is pb:
        return True
    if pa is None or pb is None:
        return False
    return pa in pb.ancestors() or pb in pa.ancestors()


def fmt(box):
    return "[%s]" % ", ".join("%.1f" % v for v in box)


# ---- contact sheets ----------------------------------------------------------------------------

def sheet(results, size, names, path):
    from PIL import Image, ImageDraw, ImageFont
    w, h = (int(v) for v in size.split("x"))
    th = 360
    tw = int(round(w * th / h))
    font = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 14)
    cols = len(LANGS)
    per_row = 3  # screens side by side, each with its languages
    rows = (len(names) + per_row - 1) // per_row
    cell_w, cell_h = cols * (tw + 6) + 12, th + 26
    img = Image.new("RGB", (per_row * cell_w, rows * cell_h), "#20242c")
    draw = ImageDraw.Draw(img)
    for k, name in enumerate(names):
        cx, cy = (k % per_row) * cell_w, (k // per_row) * cell_h
        draw.text((cx + 6, cy + 4), name, fill="#ffffff", font=font)
        for j, lang in enumerate(LANGS):
            png = results.get((name, size, lang))
            if not png or not os.path.exists(png):
                continue
            with Image.open(png) as shot:
                img.paste(shot.convert("RGB").resize((tw, th), Image.LANCZOS), (cx + 6 + j * (tw + 6), cy + 22))
            draw.text((cx + 8 + j * (tw + 6), cy + 24), lang, fill="#ffd23f", font=font)
    img.save(path)


# ---- main --------------------------------------------------------------------------------------

def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--out", required=True, help="folder for the runs, the shots and the sheets")
    ap.add_argument("--launcher", default=os.path.join(ROOT, "build", "desktop", "tidepool"))
    ap.add_argument("--sizes", default=",".join(SIZES))
    ap.add_argument("--langs", default=",".join(LANGS))
    ap.add_argument("--screens", default="", help="comma-separated names (default: all): " +
                    ", ".join(s[0] for s in SCREENS))
    ap.add_argument("--jobs", type=int, default=3)
    ap.add_argument("--fresh", action="store_true", help="forget the runs kept from an earlier tour")
    ap.add_argument("--sheet", action="store_true", help="write sheet-WxH.png per size")
    ap.add_argument("--check", action="store_true", help="check the labels; exit 1 on a fault")
    args = ap.parse_args(argv)
    names = [s for s in args.screens.split(",") if s] or [s[0] for s in SCREENS]
    unknown = [n for n in names if n not in BY_NAME]
    if unknown:
        ap.error("unknown screen(s): %s" % ", ".join(unknown))
    sizes = [s for s in args.sizes.split(",") if s]
    langs = [l for l in args.langs.split(",") if l]
    if args.fresh:
        shutil.rmtree(os.path.join(args.out, "runs"), ignore_errors=True)
        shutil.rmtree(os.path.join(args.out, "shots"), ignore_errors=True)
    tour = Tour(args.launcher, args.out)
    shots = os.path.join(args.out, "shots")
    os.makedirs(shots, exist_ok=True)

    def one(size, lang):
        memo, got = {}, {}
        for name in names:
            _, _, png, dump = tour.reach(name, size, lang, memo)
            got[name] = (png, dump)
        return size, lang, got

    results, faults = {}, []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        for size, lang, got in pool.map(lambda sl: one(*sl), [(s, l) for s in sizes for l in langs]):
            for name, (png, dump) in got.items():
                where = "%s %s %s" % (name, size, lang)
                if not os.path.exists(dump):
                    faults.append("%s: no scene dump (see %s)" % (where, dump[:-5] + ".log"))
                    continue
                tree = load_dump(dump)
                if not BY_NAME[name][5](tree):
                    faults.append("%s: the screen was not reached" % where)
                if os.path.exists(png):
                    target = os.path.join(shots, "%s-%s-%s.png" % (name, size, lang))
                    shutil.copyfile(png, target)
                    results[(name, size, lang)] = target
                if args.check:
                    faults += ["%s: %s" % (where, f) for f in check_labels(tree)]
    if args.sheet:
        for size in sizes:
            sheet(results, size, names, os.path.join(args.out, "sheet-%s.png" % size))
    for f in faults:
        print(f)
    print("%d screens, %d sizes, %d languages: %d faults" % (len(names), len(sizes), len(langs), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
