"""Bitmap fonts in the BMFont text format (.fnt) with one PNG page, rendered from a TrueType face."""
import os

import numpy as np
from PIL import Image, ImageDraw, ImageFont

import atlas
from canvas import rgb


def charset(extra_text):
    chars = set(chr(c) for c in range(32, 127))
    chars |= set(chr(c) for c in range(0xA0, 0x100))
    chars |= set(ch for ch in extra_text if ord(ch) >= 32 and ch not in "\n\r\t")
    return sorted(chars, key=ord)


def _glyph(font, ch, recipe, scale):
    """(image, xoffset, yoffset, xadvance) for one character; offsets from the line's top-left."""
    ow = int(round(recipe["outline"] * scale / 2.0))
    sh = int(round(recipe["shadow"] * scale / 2.0))
    pad = 1
    l, t, r, b = font.getbbox(ch, anchor="la", stroke_width=ow)
    advance = int(round(font.getlength(ch))) + ow
    if r <= l or b <= t or ch.isspace() or ch == "\u00a0":
        return None, 0, 0, advance
    w, h = r - l + 2 * pad + sh, b - t + 2 * pad + sh
    origin = (-l + pad, -t + pad)

    def mask(stroke, dx=0, dy=0):
        m = Image.new("L", (w, h), 0)
        ImageDraw.Draw(m).text((origin[0] + dx, origin[1] + dy), ch, font=font, fill=255, anchor="la",
                               stroke_width=stroke, stroke_fill=255)
        return np.asarray(m).astype(np.float32) / 255.0

    inner = mask(0)
    outer = mask(ow) if ow else inner
    top, bottom = rgb(recipe["fill"][0]), rgb(recipe["fill"][1])
    ys = np.linspace(0.0, 1.0, h).reshape(h, 1)
    fill = np.zeros((h, w, 4), dtype=np.float32)
    for c in range(3):
        fill[:, :, c] = top[c] * (1 - ys) + bottom[c] * ys
    fill[:, :, 3] = inner
    line = np.zeros((h, w, 4), dtype=np.float32)
    oc = rgb(recipe["outline_colour"])
    for c in range(3):
        line[:, :, c] = oc[c]
    line[:, :, 3] = outer
    out = _over(fill, line)
    if sh:
        shadow = np.zeros((h, w, 4), dtype=np.float32)
        shadow[:, :, 3] = mask(ow, sh, sh) * 0.35
        out = _over(out, shadow)
    img = Image.fromarray(np.clip(np.rint(out * 255), 0, 255).astype(np.uint8), "RGBA")
    return img, l - pad, t - pad, advance


def _over(a, b):
    """a over b, straight alpha float arrays."""
    aa, ba = a[:, :, 3:4], b[:, :, 3:4]
    oa = aa + ba * (1 - aa)
    safe = np.where(oa > 0, oa, 1)
    rgb_ = (a[:, :, :3] * aa + b[:, :, :3] * ba * (1 - aa)) / safe
    return np.concatenate([rgb_, oa], axis=2)


def build(face, recipe, scale, chars, fnt_name, png_name):
    """Returns (fnt text, page image)."""
    size = int(round(recipe["size"] * scale / 2.0))
    font = ImageFont.truetype(face, size)
    ow = int(round(recipe["outline"] * scale / 2.0))
    ascent, descent = font.getmetrics()
    glyphs = {}
    digit_adv = max(int(round(font.getlength(d))) for d in "0123456789") + ow
    for ch in chars:
        img, xo, yo, adv = _glyph(font, ch, recipe, scale)
        if recipe.get("tabular") and ch.isdigit():
            # Score digits keep one width so counting numbers do not jitter.
            if img is not None:
                xo += (digit_adv - adv) // 2
            adv = digit_adv
        glyphs[ch] = (img, xo, yo, adv)
    drawn = [(ch, g[0]) for ch, g in glyphs.items() if g[0] is not None]
    page, entries = _pack_glyphs(drawn)
    line_h = ascent + descent + 2 * ow
    lines = ['info face="DejaVu Sans" size=%d bold=1 italic=0 charset="" unicode=1 stretchH=100 smooth=1 aa=1 '
             'padding=0,0,0,0 spacing=2,2 outline=%d' % (size, ow),
             'common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0 alphaChnl=0 redChnl=0 '
             'greenChnl=0 blueChnl=0' % (line_h, ascent + ow, page.size[0], page.size[1]),
             'page id=0 file="%s"' % png_name,
             'chars count=%d' % len(glyphs)]
    for ch in chars:
        img, xo, yo, adv = glyphs[ch]
        if img is None:
            x = y = w = h = 0
        else:
            x, y = entries[ch]
            w, h = img.size
        lines.append('char id=%-5d x=%-5d y=%-5d width=%-5d height=%-5d xoffset=%-5d yoffset=%-5d xadvance=%-5d '
                     'page=0  chnl=15' % (ord(ch), x, y, w, h, xo, yo + ow, adv))
    kern = _kernings(font, chars)
    lines.append('kernings count=%d' % len(kern))
    for a, b, amount in kern:
        lines.append('kerning first=%-3d second=%-3d amount=%d' % (ord(a), ord(b), amount))
    return "\n".join(lines) + "\n", page


def _pack_glyphs(drawn):
    W, H, pos = atlas.pack([img.size for _, img in drawn])
    page = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    entries = {}
    for (ch, img), (x, y) in zip(drawn, pos):
        page.paste(img, (x, y))
        entries[ch] = (x, y)
    return page, entries


def _kernings(font, chars):
    ascii_ = [c for c in chars if c.isalnum() and ord(c) < 128]
    out = []
    for a in ascii_:
        la = font.getlength(a)
        for b in ascii_:
            k = int(round(font.getlength(a + b) - la - font.getlength(b)))
            if k:
                out.append((a, b, k))
    return out


def hd_name(path):
    base, ext = os.path.splitext(path)
    return base + "-hd" + ext
