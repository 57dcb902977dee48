#!/usr/bin/env python3
"""Writes the program's layout picture files data/minutes.layout.dat (German)
and data/minutes.layout.en.dat (English): the banner pictures of the ribbon
with their rotation attributes, compressed as the program writes them.

The pictures are drawn with ImageMagick; run from the repository root:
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


def layout_file(english, tmp):
    block = integer(len(BANNERS))
    for number, (colours, german, english_line, next_banner) in enumerate(BANNERS):
        line = english_line if english else german
        png = draw_banner(colours, line, os.path.join(tmp, "banner%d.png" % number))
        attributes = [
            "Show.Ticks=20000",
            "Show.Next=%d" % next_banner,
            "Caption=%s" % ("Tip" if english else "Tipp"),
            "URL=%s" % SITE,
        ]
        block += integer(1)
        block += picture("TPngImage", png)
        block += ustring("Ads.Banner.%d" % number)
        block += ustring("".join(a + "\r\n" for a in attributes))
        block += ustring(line)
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
