"""The text a window shows, in any of the game's modes and at any size. Each pixel of the
mode's picture is read from the window's pixel nearest its centre, which the window's smoothing
mixes with its neighbours by up to about half: a pixel reads as lit when it is clearly bright
for its cell, unlit when clearly dark, and as unknown in between, and a cell reads as the one
glyph of the tables the program is built with that agrees with every pixel known."""
import operator
import os
import re

import xwd

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DARK, BRIGHT = 0.3, 0.7  # of the brightest pixel of a cell: below, unlit; above, lit
BLANK = 40  # of 255: a cell no brighter is blank

# mode: picture width and height, cell width and height, the table its glyphs come from
MODES = {
    "text": (720, 400, 9, 16, "glyphs9x16"),
    "640": (640, 480, 8, 16, "glyphs8x16"),
    "320": (320, 200, 8, 8, "glyphs8x8"),
}


def _Tables():
    """Each mode's glyphs as (bits, byte): the cell's pixels row by row, the first the highest bit."""
    with open(os.path.join(SOURCE, "host", "pixels", "FontTables.cpp")) as source:
        text = source.read()
    tables = {}
    for mode, (_, _, cellWidth, cellHeight, name) in MODES.items():
        table = text[text.index(name + "[256]"):]
        rows = re.findall(r"\{((?:0x[0-9A-Fa-f]+,?){%d})\}" % cellHeight, table)[:256]
        glyphs, seen = [], set()
        for byte in [32] + list(range(256)):  # a blank reads as a space, not as byte 0 or 255
            bits = 0
            for value in rows[byte].split(","):
                row = int(value, 16)
                if cellWidth == 9:  # the ninth column, as the VGA draws it: the eighth's for line drawing
                    row = row << 1 | (row & 1 if 0xC0 <= byte <= 0xDF else 0)
                bits = bits << cellWidth | (row & ((1 << cellWidth) - 1))
            if bits not in seen:
                seen.add(bits)
                glyphs.append((bits, byte))
        tables[mode] = glyphs
    return tables


_TABLES = _Tables()


def Viewport(width, height):
    """The 4:3 part of a window of `width` x `height` that shows the picture, as the window
    lays it out."""
    viewWidth, viewHeight = width, width * 3 // 4
    if viewHeight > height:
        viewWidth, viewHeight = height * 4 // 3, height
    return (width - viewWidth) // 2, (height - viewHeight) // 2, viewWidth, viewHeight


def _Brightness(picture):
    """One byte a pixel: its brightest channel."""
    if picture._size == 4 and picture._order == "<" and [m for m, _ in picture._masks] == [0xFF0000, 0xFF00, 0xFF] \
            and picture._line == picture.width * 4:
        pixels = picture._data[picture._start:picture._start + picture.width * picture.height * 4]
        return bytes(map(max, pixels[0::4], pixels[1::4], pixels[2::4]))
    return bytes(max(picture.pixel(x, y)) for y in range(picture.height) for x in range(picture.width))


class WindowText:
    def __init__(self, picture):
        self.width, self.height = picture.width, picture.height
        self._brightness = _Brightness(picture)
        self._texts = {}

    def Text(self, mode):
        """The rows of the screen as `mode` would show it, one line each; a cell that no glyph
        or more than one matches reads as '?'."""
        if mode not in self._texts:
            self._texts[mode] = self._Read(mode)
        return self._texts[mode]

    def Any(self):
        """The screen read in every mode, one after the other."""
        return "\n".join(self.Text(mode) for mode in MODES)

    def _Read(self, mode):
        pictureWidth, pictureHeight, cellWidth, cellHeight, _ = MODES[mode]
        left, top, viewWidth, viewHeight = Viewport(self.width, self.height)
        if viewWidth < pictureWidth or viewHeight < pictureHeight:
            return ""
        columns = operator.itemgetter(*[left + (2 * x + 1) * viewWidth // (2 * pictureWidth) for x in range(pictureWidth)])
        brightness = memoryview(self._brightness)
        starts = [(top + (2 * y + 1) * viewHeight // (2 * pictureHeight)) * self.width for y in range(pictureHeight)]
        rows = [columns(brightness[start:start + self.width]) for start in starts]
        cells = [[[value for pixels in rows[row * cellHeight:(row + 1) * cellHeight]
                   for value in pixels[column * cellWidth:(column + 1) * cellWidth]]
                  for column in range(pictureWidth // cellWidth)] for row in range(pictureHeight // cellHeight)]
        brightest = [[max(values) for values in line] for line in cells]
        glyphs, lines = _TABLES[mode], []
        for row, line in enumerate(cells):
            text = []
            for column, values in enumerate(line):
                # What a cell's neighbours spill into it is far less than their own brightness.
                near = max(brightest[r][c] for r in range(max(row - 1, 0), min(row + 2, len(cells)))
                           for c in range(max(column - 1, 0), min(column + 2, len(line))))
                text.append(self._Cell(values, near, glyphs))
            lines.append("".join(text))
        return "\n".join(lines)

    @staticmethod
    def _Cell(values, near, glyphs):
        if near <= BLANK:
            return " "
        lit = unlit = 0
        for value in values:
            lit, unlit = lit << 1 | (value >= near * BRIGHT), unlit << 1 | (value <= near * DARK)
        found = [(bits, byte) for bits, byte in glyphs if bits & lit == lit and bits & unlit == 0]
        if len(found) > 1:  # the pixels in doubt decide: the glyph nearest to them all
            last = len(values) - 1

            def Distance(candidate):
                return sum(abs(value - near * ((candidate[0] >> (last - i)) & 1)) for i, value in enumerate(values))
            found = [min(found, key=Distance)]
        return bytes([found[0][1]]).decode("cp437") if found else "?"


def Grab(display, window):
    return WindowText(xwd.grab(display, window))
