#!/usr/bin/env python3
"""Writes the program's layout picture files data/minutes.layout.dat (German)
and data/minutes.layout.en.dat (English): the banner pictures of the ribbon
with their rotation attributes, and the nine-slice pictures of the minutes
grid's skin items, compressed as the program writes them.

The pictures are drawn with ImageMagick (Debian: imagemagick); run from the
repository root:
    scripts/make-layout-files.py
"""
import os
import struct
import subprocess
import tempfile
import zlib

SIGNATURE = "****KVIW**** KESTRANE WORKS, MINUTES / STORE ****"
SITE = "https://www.kestrane.example/viduzav/"

BANNERS = [
    # colours, German and English line, next banner
    (("#1d5fa8", "#3a8fd6"), "Protokolle schneller schreiben", "Write minutes faster", 1),
    (("#2e7d32", "#5fae4f"), "Aufgaben nach Outlook exportieren", "Export tasks to Outlook", 2),
    (("#6a3d9a", "#9b6fcb"), "Eigene Druckdesigns gestalten", "Design your own print layouts", 0),
]


# The grid's rows are rounded cards on the white grid with a thin gap
# between them, in the row kind's colour; inside an entry row faint lines part
# the cells, headlines run through. The current row's left cell carries a
# marker bar. Sizes and slice margins (left, top, right, bottom) match the
# data module's skin items.
GRID_HEIGHT = 20


def colour(value):
    """The program's colour number (blue, green, red from the high byte down)."""
    return "#%02x%02x%02x" % (value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF)


GRID_ROWS = [
    # skin name prefix, the item's colour, marker colour, cells parted
    ("skItem", colour(15790575), "#1d5fa8", True),
    ("skHead1", colour(13673600), colour(7555880), False),
    ("skHead2", colour(15849926), "#1d5fa8", False),
]


def draw_grid_skin(path, width, draws):
    subprocess.run(["convert", "-size", "%dx%d" % (width, GRID_HEIGHT), "xc:none"] + draws
                   + ["-strip", "PNG32:" + path], check=True)
    with open(path, "rb") as f:
        return f.read()


def grid_skins(tmp):
    top, bottom = 1, GRID_HEIGHT - 2
    parting = "rgba(255,255,255,0.85)"
    for prefix, fill, marker, parted in GRID_ROWS:
        card = ["-fill", fill]
        parts = ["-fill", parting, "-draw", "rectangle 0,%d 0,%d" % (top, bottom)] if parted else []
        left = card + ["-draw", "roundrectangle 1,%d 60,%d 4,4" % (top, bottom)]
        yield prefix + "Left", draw_grid_skin(os.path.join(tmp, prefix + "Left.png"), 40, left)
        focus = left + ["-fill", marker, "-draw", "roundrectangle 4,%d 7,%d 2,2" % (top + 3, bottom - 3)]
        yield prefix + "LeftFocus", draw_grid_skin(os.path.join(tmp, prefix + "LeftFocus.png"), 40, focus)
        middle = card + ["-draw", "rectangle 0,%d 11,%d" % (top, bottom)] + parts
        yield prefix + "Middle", draw_grid_skin(os.path.join(tmp, prefix + "Middle.png"), 12, middle)
        right = card + ["-draw", "roundrectangle -20,%d 38,%d 4,4" % (top, bottom)] + parts
        yield prefix + "Right", draw_grid_skin(os.path.join(tmp, prefix + "Right.png"), 40, right)


def tag(t, value):
    return struct.pack("<Hi", t, value)


def integer(v):
    return tag(0x2001, 4) + struct.pack("<i", v)


def boolean(v):
    return tag(0x1001, 1) + bytes([1 if v else 0])


def ustring(s):
    data = s.encode("utf-16-le")
    return tag(0x1010, len(data) // 2) + data


def blob(data):
    return tag(0x6000, len(data)) + data


def picture(class_name, data):
    return tag(0x7300, 1) + ustring(class_name) + blob(data)


def draw_banner(colours, line, path):
    subprocess.run([
        "convert", "-size", "402x80", "gradient:%s-%s" % colours, "-rotate", "-90",
        "-resize", "402x80!",
        "-fill", "#ffffff", "-font", "DejaVu-Sans-Bold", "-pointsize", "17",
        "-annotate", "+16+34", "Kestrane Viduzav",
        "-font", "DejaVu-Sans", "-pointsize", "15", "-annotate", "+16+60", line,
        "-strip", "PNG24:" + path,
    ], check=True)
    with open(path, "rb") as f:
        return f.read()


def container(png, name, attributes, description):
    return (integer(1) + picture("TPngImage", png) + ustring(name)
            + ustring("".join(a + "\r\n" for a in attributes)) + ustring(description))


def layout_file(english, tmp):
    skins = list(grid_skins(tmp))
    block = integer(len(BANNERS) + len(skins))
    for number, (colours, german, english_line, next_banner) in enumerate(BANNERS):
        line = english_line if english else german
        png = draw_banner(colours, line, os.path.join(tmp, "banner%d.png" % number))
        attributes = [
            "Show.Ticks=20000",
            "Show.Next=%d" % next_banner,
            "Caption=%s" % ("Tip" if english else "Tipp"),
            "URL=%s" % SITE,
        ]
        block += container(png, "Ads.Banner.%d" % number, attributes, line)
    for name, png in skins:
        block += container(png, "Grid.Skin." + name, [], "")
    deflate = zlib.compressobj(9, zlib.DEFLATED, -15)
    packed = struct.pack("<HI", 8, zlib.crc32(block) & 0xFFFFFFFF) + deflate.compress(block) + deflate.flush()
    return ustring(SIGNATURE) + integer(0) + integer(1) + boolean(True) + blob(packed)


def main():
    with tempfile.TemporaryDirectory() as tmp:
        for name, english in (("minutes.layout.dat", False), ("minutes.layout.en.dat", True)):
            with open(os.path.join("data", name), "wb") as f:
                f.write(layout_file(english, tmp))


if __name__ == "__main__":
    main()
