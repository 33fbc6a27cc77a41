#!/usr/bin/python3
"""Checks the names the game's code uses against the generated asset pack.

Scans commonClasses/*.cpp and *.h for string literals and reports, per source file:
  - a frame name ("x.png", or a printf format such as "bubble_idle%d.png" expanded over the values
    assets-src/frame_formats.json gives it) missing from the atlases of the screen that file draws on
    (assets-src/screens.json), in either art set or any language;
  - an image, atlas, font or sound file path that is not in the pack;
  - an atlas a screen loads (assets-src/screens.json) that is not in the pack;
  - a localisation key looked up with getStringByKey that a language file lacks.

    check_code_names.py --source-dir REPO --pack build/assets
Exit status 1 when anything is missing; every missing name is printed with its file and atlas list.
"""
import argparse
import itertools
import json
import os
import plistlib
import re
import sys

LANGS = ("en", "de", "pt")
TOKEN = re.compile(r'//[^\n]*|/\*.*?\*/|"((?:[^"\\\n]|\\.)*)"|\'(?:[^\'\\\n]|\\.)*\'', re.S)
KEY_LOOKUP = re.compile(r'getStringByKey\s*\(\s*"((?:[^"\\\n]|\\.)*)"\s*\)')
CONVERSION = re.compile(r"%[-+ 0#]*\d*(?:\.\d+)?(?:hh|h|ll|l|z)?([dius])")
SOUND_EXT = (".wav", ".mp3", ".ogg", ".flac")


def hd_path(path):
    for ext in (".pvr.ccz", ".plist", ".png", ".fnt"):
        if path.endswith(ext):
            return path[: -len(ext)] + "-hd" + ext
    return path


def literals(text):
    for m in TOKEN.finditer(text):
        if m.group(1) is not None:
            yield m.group(1)


def strip_comments(text):
    return TOKEN.sub(lambda m: m.group(0) if m.group(0).startswith(('"', "'")) else " ", text)


def expand(fmt, formats):
    """All names a format produces, or None when the format's values are unknown."""
    recipe = formats["formats"].get(fmt)
    convs = CONVERSION.findall(fmt)
    if recipe is None:
        return None
    words = formats["words"]
    parts = CONVERSION.split(fmt)[::2]

    def fill(values):
        out = parts[0]
        for v, tail in zip(values, parts[1:]):
            out += str(v) + tail
        return out

    if "per_word" in recipe:
        names = []
        for word, (lo, hi) in recipe["per_word"].items():
            for n in range(lo, hi + 1):
                vals = [word, n] if convs[0] == "s" else [n, word]
                names.append(fill(vals))
        return names
    pools = []
    for v in recipe["values"]:
        if isinstance(v, str):
            pools.append(words[v])
        elif len(v) == 2 and all(isinstance(x, int) for x in v):
            pools.append(list(range(v[0], v[1] + 1)))
        else:
            pools.append(v)
    return [fill(combo) for combo in itertools.product(*pools)]


class Pack:
    def __init__(self, pack_dir):
        self.dir = pack_dir
        with open(os.path.join(pack_dir, "manifest.json"), encoding="utf-8") as f:
            self.manifest = json.load(f)
        self.atlases = self.manifest["atlases"]
        self.texts = {}
        for lang in LANGS:
            with open(os.path.join(pack_dir, "localstrings", lang + ".plist"), "rb") as f:
                self.texts[lang] = plistlib.load(f)

    def exists(self, rel):
        return os.path.isfile(os.path.join(self.dir, rel))

    def screen_atlases(self, screen):
        """{(set, lang): [atlas paths]} and the list of atlases the pack lacks."""
        out, missing = {}, []
        for set_name in ("sd", "hd"):
            for lang in LANGS:
                paths = []
                for entry in screen["atlases"]:
                    if entry.startswith("key:"):
                        key = entry[4:] + ("_HD" if set_name == "hd" else "")
                        path = self.texts[lang].get(key, "")
                    else:
                        path = entry if set_name == "sd" else hd_path(entry)
                        if path not in self.atlases and entry in self.atlases:
                            path = entry  # named directly by the screen: one file for both sets
                    if path not in self.atlases:
                        missing.append(path or entry)
                    paths.append(path)
                out[(set_name, lang)] = paths
        return out, sorted(set(missing))

    def frames(self, paths):
        names = set()
        for p in paths:
            names.update(self.atlases.get(p, {}).get("frames", []))
        return names


def main(argv=None):
    ap = argparse.ArgumentParser()
    ap.add_argument("--source-dir", required=True)
    ap.add_argument("--pack", required=True)
    args = ap.parse_args(argv)

    src = args.source_dir
    pack = Pack(args.pack)
    with open(os.path.join(src, "assets-src", "frame_formats.json"), encoding="utf-8") as f:
        formats = json.load(f)
    screens = pack.manifest["screens"]
    every_frame = set()
    for a in pack.atlases.values():
        every_frame.update(a["frames"])

    screen_frames, incomplete = {}, {}
    for name, screen in screens.items():
        by_set, missing = pack.screen_atlases(screen)
        if missing:
            incomplete[name] = missing
        screen_frames[name] = {k: pack.frames(v) for k, v in by_set.items()}

    problems, notes, checked = [], [], 0
    code_dir = os.path.join(src, "commonClasses")
    files = sorted(f for f in os.listdir(code_dir) if f.endswith((".cpp", ".h"))) if os.path.isdir(code_dir) else []
    for fname in files:
        with open(os.path.join(code_dir, fname), encoding="utf-8", errors="replace") as f:
            text = f.read()
        stem = os.path.splitext(fname)[0]
        mine = [s for s, recipe in screens.items() if stem in recipe["sources"]]
        for key in KEY_LOOKUP.findall(strip_comments(text)):
            checked += 1
            for lang in LANGS:
                if not pack.texts[lang].get(key):
                    problems.append("%s: localisation key \"%s\" is missing or empty in %s.plist" % (fname, key, lang))
        for lit in sorted(set(literals(text))):
            if lit.endswith(SOUND_EXT):
                checked += 1
                rel = lit if "/" in lit else "sounds/SoundEffect/" + lit
                if not pack.exists(rel):
                    problems.append("%s: sound \"%s\" is not in the pack (looked for %s)" % (fname, lit, rel))
                continue
            if lit.endswith((".plist", ".fnt", ".pvr.ccz")) and "/" in lit and "%" not in lit:
                checked += 1
                if not pack.exists(lit):
                    problems.append("%s: file \"%s\" is not in the pack" % (fname, lit))
                continue
            # Pieces glued onto other text ("_press.png", "/achievement_ui.png") are not names.
            if not lit.endswith(".png") or lit.startswith(("_", "/", ".")):
                continue
            if "%" in lit:
                names = expand(lit, formats)
                if names is None:
                    if any(c == "s" for c in CONVERSION.findall(lit)):
                        notes.append("%s: format \"%s\" has no values in frame_formats.json; not checked" % (fname, lit))
                        continue
                    # A numbered name the table does not know: its first frame must exist at least.
                    names = None
                    for first in (1, 0):
                        candidate = CONVERSION.sub(str(first), lit)
                        if candidate in every_frame or pack.exists(candidate):
                            names = [candidate]
                            break
                    if names is None:
                        problems.append("%s: format \"%s\" is unknown to frame_formats.json and has no frame 0 or 1"
                                        % (fname, lit))
                        continue
            else:
                names = [lit]
            for n in names:
                checked += 1
                if "/" in n:
                    if not pack.exists(n):
                        problems.append("%s: image file \"%s\" is not in the pack" % (fname, n))
                    continue
                if not mine:
                    if n not in every_frame:
                        problems.append("%s: frame \"%s\" is in no atlas of the pack" % (fname, n))
                    continue
                found_somewhere = False
                gaps = []
                for s in mine:
                    lacking = [k for k, frames in screen_frames[s].items() if n not in frames]
                    if not lacking:
                        found_somewhere = True
                        break
                    gaps.append((s, lacking))
                if not found_somewhere:
                    s, lacking = gaps[0]
                    by_set, _ = pack.screen_atlases(screens[s])
                    set_name, lang = lacking[0]
                    problems.append("%s: frame \"%s\" is missing from the atlases of screen '%s' (%s, %s): %s"
                                    % (fname, n, s, set_name, lang, ", ".join(by_set[(set_name, lang)])))

    for name, missing in sorted(incomplete.items()):
        problems.append("screen '%s' loads atlases the pack lacks: %s" % (name, ", ".join(missing)))
    for n in notes:
        print("note: " + n)
    for p in problems:
        print("MISSING: " + p)
    print("%d names checked in %d source files, %d missing" % (checked, len(files), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
