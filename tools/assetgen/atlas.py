"""Packing frames into a texture and writing the property list and texture files the engine reads.

Frames are trimmed to their visible pixels; the property list records the trim (offset,
sourceColorRect, sourceSize) so the engine draws each frame at its authored size. Frames are never
rotated. Textures are PNG or PVR.CCZ (zlib-wrapped PVR v3, RGBA8888, top row first).
"""
import io
import struct
import zlib
from xml.sax.saxutils import escape

from PIL import Image

PADDING = 2
MAX_SIDE = 4096


def trim(img):
    """(cropped image, (x, y) of the crop in the original). A fully transparent frame keeps 1 x 1."""
    bbox = img.getchannel("A").getbbox()
    if bbox is None:
        return img.crop((0, 0, 1, 1)), (0, 0)
    return img.crop(bbox), (bbox[0], bbox[1])


def pack(sizes):
    """Shelf packing, tallest first. sizes: list of (w, h). Returns (W, H, [(x, y)])."""
    order = sorted(range(len(sizes)), key=lambda i: (-sizes[i][1], -sizes[i][0], i))
    area = sum((w + PADDING) * (h + PADDING) for w, h in sizes)
    widest = max([w for w, _ in sizes] + [1]) + PADDING
    width = 64
    while width < widest or width * width < area * 1.15:
        width *= 2
    width = min(width, MAX_SIDE)
    pos = [None] * len(sizes)
    x = y = shelf_h = 0
    for i in order:
        w, h = sizes[i]
        if x + w + PADDING > width:
            y += shelf_h
            x = shelf_h = 0
        pos[i] = (x + PADDING // 2, y + PADDING // 2)
        x += w + PADDING
        shelf_h = max(shelf_h, h + PADDING)
    height = y + shelf_h
    height = (height + 3) // 4 * 4
    return width, max(height, 4), pos


def build_texture(frames):
    """frames: list of (name, PIL image). Returns (texture image, {name: entry})."""
    trimmed = []
    for name, img in frames:
        cropped, (ox, oy) = trim(img)
        trimmed.append((name, img.size, cropped, ox, oy))
    W, H, pos = pack([c.size for _, _, c, _, _ in trimmed])
    sheet = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    entries = {}
    for (name, (sw, sh), cropped, ox, oy), (x, y) in zip(trimmed, pos):
        sheet.paste(cropped, (x, y))
        w, h = cropped.size
        # offset: centre of the trimmed rectangle relative to the centre of the source, y up.
        off_x = ox + w / 2.0 - sw / 2.0
        off_y = sh / 2.0 - (oy + h / 2.0)
        entries[name] = {"frame": (x, y, w, h), "offset": (off_x, off_y), "source": (ox, oy, w, h),
                         "size": (sw, sh)}
    return sheet, entries


def _num(v):
    return str(int(v)) if float(v).is_integer() else ("%g" % v)


def plist_text(entries, texture_name, size):
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
           '<plist version="1.0">', '<dict>', '    <key>frames</key>', '    <dict>']
    for name in sorted(entries):
        e = entries[name]
        x, y, w, h = e["frame"]
        ox, oy = e["offset"]
        sx, sy, sw, sh = e["source"]
        W, H = e["size"]
        out += ['        <key>%s</key>' % escape(name), '        <dict>',
                '            <key>frame</key>', '            <string>{{%d,%d},{%d,%d}}</string>' % (x, y, w, h),
                '            <key>offset</key>', '            <string>{%s,%s}</string>' % (_num(ox), _num(oy)),
                '            <key>rotated</key>', '            <false/>',
                '            <key>sourceColorRect</key>',
                '            <string>{{%d,%d},{%d,%d}}</string>' % (sx, sy, sw, sh),
                '            <key>sourceSize</key>', '            <string>{%d,%d}</string>' % (W, H),
                '        </dict>']
    out += ['    </dict>', '    <key>metadata</key>', '    <dict>',
            '        <key>format</key>', '        <integer>2</integer>',
            '        <key>realTextureFileName</key>', '        <string>%s</string>' % escape(texture_name),
            '        <key>size</key>', '        <string>{%d,%d}</string>' % size,
            '        <key>textureFileName</key>', '        <string>%s</string>' % escape(texture_name),
            '    </dict>', '</dict>', '</plist>', '']
    return "\n".join(out)


def png_bytes(img):
    buf = io.BytesIO()
    img.save(buf, format="PNG", optimize=False, compress_level=6)
    return buf.getvalue()


def pvr_ccz_bytes(img):
    """RGBA8888 PVR v3 inside a CCZ (zlib) wrapper."""
    img = img.convert("RGBA")
    w, h = img.size
    header = struct.pack("<IIQIIIIIIIII", 0x03525650, 0, 0x0808080861626772, 0, 0, h, w, 1, 1, 1, 1, 0)
    assert len(header) == 52
    pvr = header + img.tobytes()
    return b"CCZ!" + struct.pack(">HHII", 0, 2, 0, len(pvr)) + zlib.compress(pvr, 9)
