"""Where a zone's "OW!!" label puts its black ink on the screen: the four
glyphs' rows (O, W, !, !; the leftmost pixel the most significant bit) from
the zone's label corner in the rules."""

from orvanel_rules import LABELS

GLYPHS = [
    [0x38, 0x6C, 0xC6, 0xC6, 0xC6, 0x6C, 0x38, 0x00],
    [0xC6, 0xC6, 0xC6, 0xD6, 0xFE, 0xEE, 0xC6, 0x00],
    [0x30, 0x78, 0x78, 0x78, 0x30, 0x00, 0x30, 0x00],
    [0x30, 0x78, 0x78, 0x78, 0x30, 0x00, 0x30, 0x00],
]


def label_ink(zone):
    """The (x, y) of every inked pixel of zone's label (zone 0 is zone 1)."""
    left, top = LABELS[zone]
    return [(left + 8 * k + col, top + row) for k, glyph in enumerate(GLYPHS)
            for row in range(8) for col in range(8) if glyph[row] & (0x80 >> col)]
