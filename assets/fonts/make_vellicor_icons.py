#!/usr/bin/python3
"""Writes VellicorIcons.ttf: the application's own icon font, one glyph.

U+E904 clear history: a clipboard with a cross. Drawn on the 24-unit icon grid (y down) and
scaled to a 512-unit em with ascent 512 and descent 0, the metrics of the Material Icons font,
so that both draw the same size at the same pixel size.

Needs python3-fonttools (Debian). Run: /usr/bin/python3 assets/fonts/make_vellicor_icons.py
"""
import math
import os

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

EM = 512
GRID = 24
CODE_POINT = 0xE904
FAMILY = "Vellicor Icons"


def pt(x, y):
    return (round(x * EM / GRID), round((GRID - y) * EM / GRID))


def rounded_rect(pen, x0, y0, x1, y1, r, clockwise):
    """A rectangle with quarter-round corners; clockwise as seen on screen (y down)."""
    # Corners in screen order starting top-left, going clockwise on screen.
    corners = [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]
    if not clockwise:
        corners.reverse()
    n = len(corners)
    for i in range(n):
        cx, cy = corners[i]
        px, py = corners[i - 1]
        nx, ny = corners[(i + 1) % n]
        # Points r before and after the corner along the two edges.
        def toward(ax, ay, bx, by):
            d = math.hypot(bx - ax, by - ay)
            return ax + (bx - ax) * r / d, ay + (by - ay) * r / d
        a = toward(cx, cy, px, py)
        b = toward(cx, cy, nx, ny)
        if i == 0:
            pen.moveTo(pt(*a))
        else:
            pen.lineTo(pt(*a))
        if r > 0:
            pen.qCurveTo(pt(cx, cy), pt(*b))
        else:
            pen.lineTo(pt(*b))
    pen.closePath()


def bar(pen, x0, y0, x1, y1, width):
    """A straight stroke from (x0, y0) to (x1, y1), wound like the filled shapes."""
    dx, dy = x1 - x0, y1 - y0
    d = math.hypot(dx, dy)
    nx, ny = -dy / d * width / 2, dx / d * width / 2
    quad = [(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)]
    # Screen-clockwise order (y down): the shoelace sum is positive.
    area = sum(quad[i][0] * quad[(i + 1) % 4][1] - quad[(i + 1) % 4][0] * quad[i][1]
               for i in range(4))
    if area < 0:
        quad.reverse()
    pen.moveTo(pt(*quad[0]))
    for p in quad[1:]:
        pen.lineTo(pt(*p))
    pen.closePath()


def clear_history_glyph():
    pen = TTGlyphPen(None)
    # Board: outline 2 wide. Screen-clockwise is TrueType's clockwise once y is flipped, so
    # filled parts go screen-clockwise and the hole the other way.
    rounded_rect(pen, 4, 3, 20, 22, 2, clockwise=True)
    rounded_rect(pen, 6, 5, 18, 20, 0.5, clockwise=False)
    # Clip at the top edge.
    rounded_rect(pen, 8, 1.5, 16, 6.5, 1, clockwise=True)
    # The cross.
    bar(pen, 9, 10, 15, 16, 2)
    bar(pen, 15, 10, 9, 16, 2)
    return pen.glyph()


def empty_glyph():
    return TTGlyphPen(None).glyph()


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "VellicorIcons.ttf")
    fb = FontBuilder(EM, isTTF=True)
    order = [".notdef", "clear_history"]
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({CODE_POINT: "clear_history"})
    fb.setupGlyf({".notdef": empty_glyph(), "clear_history": clear_history_glyph()})
    fb.setupHorizontalMetrics({".notdef": (EM, 0), "clear_history": (EM, 0)})
    fb.setupHorizontalHeader(ascent=EM, descent=0)
    fb.setupNameTable({"familyName": FAMILY, "styleName": "Regular",
                       "uniqueFontIdentifier": FAMILY + " Regular",
                       "fullName": FAMILY + " Regular", "psName": "VellicorIcons-Regular",
                       "version": "Version 1.000"})
    fb.setupOS2(sTypoAscender=EM, sTypoDescender=0, sTypoLineGap=0, usWinAscent=EM,
                usWinDescent=0, fsType=0)
    fb.setupPost()
    fb.setupHead(unitsPerEm=EM, created=0x0, modified=0x0)
    fb.save(out)
    print("wrote", out)


if __name__ == "__main__":
    main()
