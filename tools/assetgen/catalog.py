"""What the pack holds: the list of jobs (atlases, fonts, image files, sounds, copied texts) and the
code that runs one job and reports what it wrote for the manifest.

Atlas contents live in painters (art_*.py): a painter takes a Gen (scale, language, texts) and
returns an ordered list of (frame name, image). Paths are SD paths; the HD path inserts "-hd" before
the extension (before ".pvr.ccz" for the mode textures).
"""
import json
import os
import plistlib
import shutil

import atlas
import fonts
import sheets

LANGS = ("en", "de", "pt")
SETS = {"sd": 1, "hd": 2}


def hd_path(path):
    for ext in (".pvr.ccz", ".plist", ".png", ".fnt"):
        if path.endswith(ext):
            return path[: -len(ext)] + "-hd" + ext
    raise ValueError(path)


def load_texts(src, lang):
    with open(os.path.join(src, "localstrings", lang + ".plist"), "rb") as f:
        return plistlib.load(f)


class Gen:
    """What a painter knows: the scale (pixels per SD point), the language and its texts."""

    def __init__(self, src, scale, lang="en"):
        self.src, self.scale, self.lang = src, scale, lang
        self._texts = None

    def text(self, key):
        if self._texts is None:
            self._texts = load_texts(self.src, self.lang)
        return self._texts.get(key, "").replace("\\n", "\n")


def _painters():
    import art_tiles
    import art_ingame
    import art_ingame_help
    import art_ingame_words
    import art_menu
    import art_versus
    import art_fx
    return {
        **art_tiles.PAINTERS, **art_ingame.PAINTERS, **art_ingame_help.PAINTERS, **art_ingame_words.PAINTERS,
        **art_menu.PAINTERS, **art_versus.PAINTERS, **art_fx.PAINTERS,
    }


def atlas_table(src):
    with open(os.path.join(src, "atlases.json"), encoding="utf-8") as f:
        return json.load(f)["atlases"]


def jobs(src):
    out = []
    for a in atlas_table(src):
        weight = a.get("weight", 1)
        if a.get("lang_key"):
            for lang in LANGS:
                texts = load_texts(src, lang)
                for set_name, key in (("sd", a["lang_key"]), ("hd", a["lang_key"] + "_HD")):
                    out.append({"id": "atlas:%s:%s:%s" % (a["name"], lang, set_name), "type": "atlas",
                                "painter": a["painter"], "path": texts[key], "set": set_name, "lang": lang,
                                "texture": a.get("texture", "png"), "weight": weight, "name": a["name"]})
        else:
            for set_name in a.get("sets", ["sd", "hd"]):
                path = a["path"] if set_name == "sd" or "fixed" in a else hd_path(a["path"])
                out.append({"id": "atlas:%s:%s" % (a["name"], set_name), "type": "atlas",
                            "painter": a["painter"], "path": path, "set": set_name, "lang": None,
                            "texture": a.get("texture", "png"), "weight": weight, "name": a["name"]})
    with open(os.path.join(src, "fonts", "fonts.json"), encoding="utf-8") as f:
        font_table = json.load(f)
    for recipe in font_table["fonts"]:
        for set_name in SETS:
            path = recipe["path"] if set_name == "sd" else hd_path(recipe["path"])
            out.append({"id": "font:%s:%s" % (recipe["path"], set_name), "type": "font", "recipe": recipe,
                        "scale": SETS[set_name], "path": path, "set": set_name, "weight": 3})
    for recipe in font_table["single"]:
        out.append({"id": "font:%s" % recipe["path"], "type": "font", "recipe": recipe, "scale": 2,
                    "path": recipe["path"], "set": "single", "weight": 4})
    for name in ("localstrings", "config"):
        out.append({"id": "copy:%s" % name, "type": "copy", "folder": name, "weight": 0})
    import art_files
    out += art_files.jobs(src)
    import sounds
    out += sounds.jobs(src)
    return out


def _write(out, rel, data):
    path = os.path.join(out, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    mode = "w" if isinstance(data, str) else "wb"
    with open(path, mode, **({"encoding": "utf-8"} if mode == "w" else {})) as f:
        f.write(data)
    return rel


def _sheet_name(rel):
    return rel.replace("/", "__").rsplit(".", 1)[0] + ".png"


def run(job):
    t = job["type"]
    if t == "atlas":
        return _run_atlas(job)
    if t == "font":
        return _run_font(job)
    if t == "copy":
        return _run_copy(job)
    if t == "file":
        import art_files
        return art_files.run(job)
    if t == "sound":
        import sounds
        return sounds.run(job)
    raise ValueError(t)


def _run_atlas(job):
    painter = _painters()[job["painter"]]
    g = Gen(job["src"], SETS[job["set"]] if job["set"] in SETS else 2, job["lang"] or "en")
    if job["set"] == "fixed_sd":
        g.scale = 1
    frames = painter(g)
    names = [n for n, _ in frames]
    if len(set(names)) != len(names):
        raise ValueError("%s: a frame name appears twice" % job["path"])
    tex_img, entries = atlas.build_texture(frames)
    rel = job["path"]
    if job["texture"] == "pvr.ccz":
        tex_rel = rel[: -len(".plist")] + ".pvr.ccz"
        data = atlas.pvr_ccz_bytes(tex_img)
    else:
        tex_rel = rel[: -len(".plist")] + ".png"
        data = atlas.png_bytes(tex_img)
    files = [_write(job["out"], tex_rel, data),
             _write(job["out"], rel, atlas.plist_text(entries, os.path.basename(tex_rel), tex_img.size))]
    if job["sheets"] and job["set"] != "sd":
        sheet = sheets.contact_sheet(rel, frames)
        sheet.save(os.path.join(job["sheets"], _sheet_name(rel)))
    return {"kind": "atlas", "path": rel, "set": job["set"], "lang": job["lang"], "name": job["name"],
            "texture": tex_rel, "size": list(tex_img.size), "frames": names, "files": files}


def _run_font(job):
    src = job["src"]
    with open(os.path.join(src, "fonts", "fonts.json"), encoding="utf-8") as f:
        font_table = json.load(f)
    extra = font_table["extra"]
    for lang in LANGS:
        extra += "".join(load_texts(src, lang).values())
    extra += "".join(json.dumps(load_texts(src, "en")))
    chars = fonts.charset(extra)
    rel = job["path"]
    png_rel = rel[: -len(".fnt")] + ".png"
    text, page = fonts.build(font_table["face"], job["recipe"], job["scale"], chars, os.path.basename(rel),
                             os.path.basename(png_rel))
    files = [_write(job["out"], png_rel, atlas.png_bytes(page)), _write(job["out"], rel, text)]
    if job["sheets"] and job["set"] != "sd":
        page_bg = page.copy()
        sheets_img = sheets.contact_sheet(rel, [(os.path.basename(png_rel), page_bg)])
        sheets_img.save(os.path.join(job["sheets"], _sheet_name(rel)))
    return {"kind": "font", "path": rel, "set": job["set"], "page": png_rel, "chars": len(chars), "files": files}


def _run_copy(job):
    src_dir = os.path.join(job["src"], job["folder"])
    files = []
    for root, _, names in os.walk(src_dir):
        for name in sorted(names):
            if name.startswith(".") or name.endswith(".md"):
                continue
            full = os.path.join(root, name)
            rel = os.path.relpath(full, job["src"])
            dest = os.path.join(job["out"], rel)
            os.makedirs(os.path.dirname(dest), exist_ok=True)
            shutil.copyfile(full, dest)
            files.append(rel)
    return {"kind": "copy", "files": sorted(files)}


def manifest(src, results):
    with open(os.path.join(src, "screens.json"), encoding="utf-8") as f:
        screens = json.load(f)
    m = {"atlases": {}, "fonts": {}, "images": [], "sounds": {}, "files": [], "screens": screens["screens"],
         "languages": {}}
    for lang in LANGS:
        texts = load_texts(src, lang)
        m["languages"][lang] = {k: v for k, v in texts.items() if k.endswith("_MLANGUAGE") or k.endswith("_MLANGUAGE_HD")}
    for r in results:
        m["files"] += r.get("files", [])
        if r["kind"] == "atlas":
            m["atlases"][r["path"]] = {"set": r["set"], "lang": r["lang"], "name": r["name"],
                                       "texture": r["texture"], "size": r["size"], "frames": sorted(r["frames"])}
        elif r["kind"] == "font":
            m["fonts"][r["path"]] = {"set": r["set"], "page": r["page"], "chars": r["chars"]}
        elif r["kind"] == "image":
            m["images"] += r["images"]
        elif r["kind"] == "sound":
            m["sounds"].update(r["sounds"])
    m["files"].sort()
    m["images"].sort()
    return m


def loose_image_sheet(out, sheet_dir, results):
    """One contact sheet of the loose image files (HD where there are two, one sunshine frame)."""
    from PIL import Image
    names = sorted(n for r in results if r["kind"] == "image" for n in r["images"])
    shown = []
    for n in names:
        if n.startswith("TP/sunshine/") and not n.endswith("_0.png"):
            continue
        if n.startswith("TP/ingame/bar/") and "-hd" not in n:
            continue
        im = Image.open(os.path.join(out, n)).convert("RGBA")
        if im.size[0] > 700:
            im = im.resize((im.size[0] // 2, im.size[1] // 2))
        shown.append((n, im))
    sheets.contact_sheet("loose images (HD)", shown).save(os.path.join(sheet_dir, "loose_images.png"))
