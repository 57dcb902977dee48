#!/usr/bin/python3
"""Builds data/fonts/KestraneSymbols.ttf, the program's symbol font.

Characters "1" to "7" and "a" to "e" are the entry-kind icons drawn by the
grid and the print designs; every glyph is made of plain outlines here, so the
font is entirely the project's own. Run it again after changing a glyph.
Needs fontTools (Debian: python3-fonttools).
"""
import math
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

UPM = 1000
ASC, DESC = 800, -200
ADV = 1000


def circle(cx, cy, r, clockwise=True, n=32):
    pts = [(cx + r * math.cos(2 * math.pi * i / n), cy + r * math.sin(2 * math.pi * i / n)) for i in range(n)]
    return pts[::-1] if clockwise else pts


def rect(x0, y0, x1, y1, clockwise=True):
    pts = [(x0, y0), (x0, y1), (x1, y1), (x1, y0)]
    return pts if clockwise else pts[::-1]


def poly(*pts):
    return list(pts)


def ring(cx, cy, r_out, r_in):
    return [circle(cx, cy, r_out, True), circle(cx, cy, r_in, False)]


def frame(x0, y0, x1, y1, w):
    return [rect(x0, y0, x1, y1, True), rect(x0 + w, y0 + w, x1 - w, y1 - w, False)]


# Outer contours run clockwise, holes counter-clockwise (TrueType rule).
GLYPHS = {
    # level-1 headline: a bold section block with three rules
    "1": [rect(100, -50, 900, 750)] + [rect(220, y, 780, y + 90, False) for y in (110, 310, 510)],
    # level-2 headline: two rules
    "2": [rect(100, 150, 900, 300), rect(100, 400, 900, 550)],
    # decision: a solid diamond
    "3": [poly((500, -60), (60, 350), (500, 760), (940, 350))],
    # task: a box with a check mark
    "4": frame(100, -50, 900, 750, 90) + [poly((230, 380), (330, 470), (450, 330), (760, 640), (850, 550), (450, 150))],
    # idea: a bulb with its base
    "5": [circle(500, 470, 290), rect(380, 20, 620, 150), rect(400, -70, 600, 0)],
    # finding: a ring with a dot
    "6": ring(500, 350, 420, 330) + [circle(500, 350, 150)],
    # unclear point: a warning triangle with a bar and a dot
    "7": [poly((500, 780), (960, -40), (40, -40)), rect(450, 230, 550, 560, False), rect(450, 60, 550, 160, False)],
    # audit: major deviation, a solid triangle pointing down
    "a": [poly((60, 720), (940, 720), (500, -40))],
    # audit: minor deviation, an outlined triangle pointing down
    "b": [poly((60, 720), (940, 720), (500, -40)), poly((230, 630), (500, 150), (770, 630))],
    # audit: observation, an eye
    "c": [poly(*[(500 + 440 * math.cos(t), 350 + 260 * math.sin(t)) for t in [2 * math.pi * i / 32 for i in range(32)]][::-1]),
          circle(500, 350, 170, False)],
    # audit: positive finding, a plus in a ring
    "d": ring(500, 350, 420, 330) + [rect(450, 130, 550, 570), rect(280, 300, 450, 400), rect(550, 300, 720, 400)],
    # audit: recommendation, an arrow to the right
    "e": [poly((80, 270), (80, 430), (560, 430), (560, 620), (920, 350), (560, 80), (560, 270))],
}


def draw(contours):
    pen = TTGlyphPen(None)
    for c in contours:
        pen.moveTo(tuple(map(round, c[0])))
        for p in c[1:]:
            pen.lineTo(tuple(map(round, p)))
        pen.closePath()
    return pen.glyph()


def main(out):
    names = [".notdef", "space"] + ["sym_" + ch for ch in GLYPHS]
    fb = FontBuilder(UPM, isTTF=True)
    fb.setupGlyphOrder(names)
    cmap = {ord(" "): "space"}
    cmap.update({ord(ch): "sym_" + ch for ch in GLYPHS})
    fb.setupCharacterMap(cmap)
    glyphs = {".notdef": draw([rect(100, 0, 900, 700), rect(200, 100, 800, 600, False)]), "space": TTGlyphPen(None).glyph()}
    glyphs.update({"sym_" + ch: draw(c) for ch, c in GLYPHS.items()})
    fb.setupGlyf(glyphs)
    metrics = {n: (ADV, glyphs[n].xMin if hasattr(glyphs[n], "xMin") else 0) for n in names}
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=ASC, descent=DESC)
    fb.setupNameTable({"familyName": "Kestrane Symbols", "styleName": "Regular",
                       "uniqueFontIdentifier": "Kestrane Symbols Regular 1.0",
                       "fullName": "Kestrane Symbols", "psName": "KestraneSymbols-Regular",
                       "version": "Version 1.000", "copyright": "Kestrane Works"})
    fb.setupOS2(sTypoAscender=ASC, sTypoDescender=DESC, usWinAscent=ASC, usWinDescent=-DESC, fsType=0)
    fb.setupPost()
    fb.save(out)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "data/fonts/KestraneSymbols.ttf")
