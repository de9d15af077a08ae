#!/usr/bin/env python3
"""Writes the pictures of the template tools and the Flip menu items into
template_pictures/ and the resource script template_pictures.rc:
- 1027 to 1076: the face (25 x 25) of template tool t, drawn from the
  structure of template number t - 1026 (templates/src/tpl<n>.sdf: bonds as
  lines, double and triple bonds doubled, atoms other than carbon as their
  symbol); a template without a structure (41 to 50, the user's own) shows
  "T" and its number;
- 25601 and 25602: Flip > Horizontal and Vertical (16 x 16): a flag and its
  mirror image about a dotted axis, on pure blue, the colour the menu shows
  through.
Run it by hand after changing it:
    python3 sketch/tools/res/make_template_pictures.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_tool_pictures  # noqa: E402  (the shared canvas)

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "template_pictures")
SOURCES = os.path.join(HERE, "..", "templates", "src")

GREY, BLACK, DARK, WHITE = (192, 192, 192), (0, 0, 0), (128, 128, 128), (255, 255, 255)
SEE_THROUGH = (0, 0, 255)
FIRST_TOOL, LAST_TOOL = 1027, 1076
FACE = 25

# A 3 x 5 pixel font for atom symbols and numbers.
GLYPHS = {
    "0": ["111", "101", "101", "101", "111"], "1": ["010", "110", "010", "010", "111"],
    "2": ["111", "001", "111", "100", "111"], "3": ["111", "001", "111", "001", "111"],
    "4": ["101", "101", "111", "001", "001"], "5": ["111", "100", "111", "001", "111"],
    "6": ["111", "100", "111", "101", "111"], "7": ["111", "001", "010", "010", "010"],
    "8": ["111", "101", "111", "101", "111"], "9": ["111", "101", "111", "001", "111"],
    "B": ["110", "101", "110", "101", "110"], "C": ["111", "100", "100", "100", "111"],
    "F": ["111", "100", "110", "100", "100"], "H": ["101", "101", "111", "101", "101"],
    "I": ["111", "010", "010", "010", "111"], "N": ["101", "111", "111", "111", "101"],
    "O": ["111", "101", "101", "101", "111"], "P": ["111", "101", "111", "100", "100"],
    "S": ["111", "100", "111", "001", "111"], "T": ["111", "010", "010", "010", "010"],
    "l": ["100", "100", "100", "100", "110"], "r": ["000", "110", "100", "100", "100"],
    "+": ["000", "010", "111", "010", "000"], "-": ["000", "000", "111", "000", "000"],
}


class Canvas(make_tool_pictures.Canvas):
    """The canvas of the tool pictures, with dotted lines and small text."""

    def line(self, x0, y0, x1, y1, c, dotted=False):
        if not dotted:
            super().line(x0, y0, x1, y1, c)
            return
        n = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        for i in range(0, n + 1, 2):
            t = i / n
            self.dot(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, c)

    def text(self, x, y, s, c, bg=None):
        """Draws s with its centre at (x, y); bg clears a box behind it."""
        width = 4 * len(s) - 1
        left, top = int(round(x - width / 2)), int(round(y - 2))
        if bg is not None:
            for yy in range(top - 1, top + 6):
                for xx in range(left - 1, left + width + 1):
                    self.dot(xx, yy, bg)
        for k, ch in enumerate(s):
            for r, bits in enumerate(GLYPHS.get(ch, GLYPHS["-"])):
                for col, b in enumerate(bits):
                    if b == "1":
                        self.dot(left + 4 * k + col, top + r, c)


def read_molfile(path):
    """Atoms (x, y, symbol) and bonds (a, b, order) of the first record."""
    with open(path) as f:
        lines = f.read().splitlines()
    counts = lines[3]
    natoms, nbonds = int(counts[0:3]), int(counts[3:6])
    atoms = []
    for line in lines[4:4 + natoms]:
        atoms.append((float(line[0:10]), float(line[10:20]), line[31:34].strip()))
    bonds = []
    for line in lines[4 + natoms:4 + natoms + nbonds]:
        bonds.append((int(line[0:3]) - 1, int(line[3:6]) - 1, int(line[6:9])))
    return atoms, bonds


def structure_face(atoms, bonds):
    c = Canvas(FACE, FACE, GREY)
    xs = [a[0] for a in atoms]
    ys = [a[1] for a in atoms]
    span = max(max(xs) - min(xs), max(ys) - min(ys), 1.0)
    scale = min(19.0 / span, 9.0)
    cx, cy = (max(xs) + min(xs)) / 2, (max(ys) + min(ys)) / 2

    def at(i):
        # Molfile y points up.
        return 12 + (atoms[i][0] - cx) * scale, 12 - (atoms[i][1] - cy) * scale

    for a, b, order in bonds:
        x0, y0 = at(a)
        x1, y1 = at(b)
        c.line(x0, y0, x1, y1, BLACK)
        if order in (2, 3):
            d = math.hypot(x1 - x0, y1 - y0) or 1
            nx, ny = -(y1 - y0) / d * 2, (x1 - x0) / d * 2
            c.line(x0 + nx, y0 + ny, x1 + nx, y1 + ny, BLACK)
            if order == 3:
                c.line(x0 - nx, y0 - ny, x1 - nx, y1 - ny, BLACK)
    for i, (_, _, symbol) in enumerate(atoms):
        if symbol != "C" or not bonds:
            x, y = at(i)
            c.text(x, y, symbol, BLACK, GREY)
    return c


def custom_face(number):
    c = Canvas(FACE, FACE, GREY)
    c.line(3, 3, 21, 3, DARK, dotted=True)
    c.line(3, 21, 21, 21, DARK, dotted=True)
    c.line(3, 3, 3, 21, DARK, dotted=True)
    c.line(21, 3, 21, 21, DARK, dotted=True)
    c.text(12, 9, "T", BLACK)
    c.text(12, 16, str(number), BLACK)
    return c


def flip_picture(vertical):
    c = Canvas(16, 16, SEE_THROUGH)
    # A flag on the left (or top) and its mirror image.
    flag = [(2, 3), (2, 12), (2, 3), (6, 5), (2, 7)]
    for k in range(len(flag) - 1):
        (x0, y0), (x1, y1) = flag[k], flag[k + 1]
        if vertical:
            x0, y0, x1, y1 = y0, x0, y1, x1
        c.line(x0, y0, x1, y1, BLACK)
        if vertical:
            c.line(x0, 15 - y0, x1, 15 - y1, DARK)
        else:
            c.line(15 - x0, y0, 15 - x1, y1, DARK)
    if vertical:
        c.line(0, 7.5, 15, 7.5, BLACK, dotted=True)
    else:
        c.line(7.5, 0, 7.5, 15, BLACK, dotted=True)
    return c


def main():
    os.makedirs(OUT, exist_ok=True)
    rc = ["// The pictures of the template tools and the Flip menu items, written by",
          "// make_template_pictures.py.", ""]
    for tool in range(FIRST_TOOL, LAST_TOOL + 1):
        number = tool - 1026
        path = os.path.join(SOURCES, "tpl%d.sdf" % number)
        face = structure_face(*read_molfile(path)) if os.path.exists(path) else custom_face(number)
        name = "tool%d.bmp" % tool
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(face.bmp())
        rc.append('%d BITMAP "template_pictures/%s"' % (tool, name))
    for item, vertical in ((25601, False), (25602, True)):
        name = "flip%d.bmp" % item
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(flip_picture(vertical).bmp())
        rc.append('%d BITMAP "template_pictures/%s"' % (item, name))
    with open(os.path.join(HERE, "template_pictures.rc"), "w") as f:
        f.write("\n".join(rc) + "\n")


if __name__ == "__main__":
    main()
