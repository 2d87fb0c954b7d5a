#!/usr/bin/python3
"""Writes VellicorMaterialIcons.ttf and VellicorCommunityIcons.ttf: the two vendored icon fonts
of sources/ cut down to the code points the icon table maps, under families of their own.

The code points are read from app/ui/style/icon_table.cpp (the kIcons table), so the table
stays the one list. Each subset keeps .notdef (empty), one glyph per code point, the hinting,
the advances and the vertical metrics; ligatures, glyph names and the other layout tables go.
The script checks that every kept glyph draws where and as the source draws it. The output
depends only on the inputs: run it again after the table changes and commit the result.

Needs python3-fonttools (Debian). Run: /usr/bin/python3 assets/fonts/make_icon_subsets.py
"""
import logging
import os
import re
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

HERE = os.path.dirname(os.path.abspath(__file__))
TABLE = os.path.join(HERE, "..", "..", "app", "ui", "style", "icon_table.cpp")

# Table font -> (source file in sources/, output file, family, PostScript name, description).
SUBSETS = {
    "material": ("MaterialIcons-Regular.ttf", "VellicorMaterialIcons.ttf",
                 "Vellicor Material Icons", "VellicorMaterialIcons-Regular",
                 "Subset of Material Icons 6.7.0 (the icons Vellicor uses), renamed."),
    "community": ("MaterialDesignIcons.ttf", "VellicorCommunityIcons.ttf",
                  "Vellicor Community Icons", "VellicorCommunityIcons-Regular",
                  "Subset of Material Design Icons 7.4.47 (the icons Vellicor uses), renamed."),
}

ENTRY = re.compile(r'IconSpec\{"(\w+)",\s*F::(\w+),\s*0x([0-9A-Fa-f]+)')


def table_code_points():
    with open(TABLE, encoding="utf-8") as f:
        source = f.read()
    entries = ENTRY.findall(source)
    if not entries or len(entries) != source.count('IconSpec{"'):
        sys.exit(f"cannot read every IconSpec entry of {TABLE} (a code point not in hex?)")
    by_font = {}
    for _, font, code in entries:
        by_font.setdefault(font, set()).add(int(code, 16))
    unknown = set(by_font) - set(SUBSETS) - {"own"}
    if unknown:
        sys.exit(f"icon table names fonts this script does not know: {sorted(unknown)}")
    return by_font


def placed_outlines(path, code_points):
    """Per code point: the advance and the outline where FreeType puts it. FreeType shifts an
    outline left by the glyph header's xMin less the left side bearing, so the headers are read
    as stored."""
    font = TTFont(path, recalcBBoxes=False)
    cmap, glyf, hmtx = font.getBestCmap(), font["glyf"], font["hmtx"]
    placed = {}
    for cp in code_points:
        glyph = glyf[cmap[cp]]
        advance, lsb = hmtx[cmap[cp]]
        shift = glyph.xMin - lsb if glyph.numberOfContours else 0
        coordinates, _, flags = glyph.getCoordinates(glyf)
        placed[cp] = (advance, [(x - shift, y) for x, y in coordinates], list(flags))
    return placed


def make_subset(source, out, family, ps_name, description, code_points):
    options = subset.Options()
    # No ligatures or other layout: the views draw single code points.
    options.layout_features = []
    options.drop_tables += ["GSUB", "GPOS", "GDEF"]
    options.glyph_names = False
    options.notdef_outline = False
    options.name_IDs = [0, 1, 2, 3, 4, 5, 6]
    options.name_languages = [0x0409]
    options.name_legacy = False
    font = TTFont(source, recalcTimestamp=False)
    missing = sorted(cp for cp in code_points if cp not in font.getBestCmap())
    if missing:
        sys.exit(f"{source} lacks " + ", ".join(f"U+{cp:04X}" for cp in missing))
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=code_points)
    subsetter.subset(font)
    # Saving recalculates the glyphs' bounding boxes. The community font declares every box
    # from x = 0 with a left side bearing of 0 while most outlines start further right, and
    # FreeType draws those outlines where they are; a bearing equal to the true box keeps that.
    glyf, hmtx = font["glyf"], font["hmtx"]
    for glyph_name in font.getGlyphOrder():
        glyph = glyf[glyph_name]
        if glyph.numberOfContours:
            glyph.recalcBounds(glyf)
            hmtx[glyph_name] = (hmtx[glyph_name][0], glyph.xMin)

    name = font["name"]
    for name_id, value in ((1, family), (2, "Regular"), (3, f"{family} Regular"),
                           (4, f"{family} Regular"), (6, ps_name), (10, description)):
        name.setName(value, name_id, 3, 1, 0x0409)
    name.names = [n for n in name.names if n.platformID == 3]
    font.save(out, reorderTables=True)
    if placed_outlines(out, code_points) != placed_outlines(source, code_points):
        sys.exit(f"{out}: some glyph would not draw as in {source}")
    print(f"wrote {out}: {len(code_points)} code points, {font['maxp'].numGlyphs} glyphs, "
          f"{os.path.getsize(out)} bytes")


def main():
    # The sources' harmless quirks (post padding, early timestamps) would warn on every run.
    logging.getLogger("fontTools").setLevel(logging.ERROR)
    by_font = table_code_points()
    for font, (source, out, family, ps_name, description) in SUBSETS.items():
        make_subset(os.path.join(HERE, "sources", source), os.path.join(HERE, out), family,
                    ps_name, description, by_font.get(font, set()))


if __name__ == "__main__":
    main()
