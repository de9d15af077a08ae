#!/usr/bin/env python3
"""Writes the pictures of the Table Properties column list's reorder
buttons into pictures/ and reorder_pictures.rc: 163 an arrow pointing up,
162 one pointing down, 11 x 11, black on the button face. Run it by hand
after changing it:
    python3 base/properties/res/make_reorder_pictures.py
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "pictures")
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "sketch", "tools", "res"))
from make_tool_pictures import BLACK, GREY, Canvas  # noqa: E402

SIZE = 11


def arrow(up):
    c = Canvas(SIZE, SIZE, GREY)
    # A head five rows deep over a shaft three pixels wide.
    for row in range(5):
        y = 1 + row if up else SIZE - 2 - row
        c.line(5 - row, y, 5 + row, y, BLACK)
    for row in range(5, 9):
        y = 1 + row if up else SIZE - 2 - row
        c.line(4, y, 6, y, BLACK)
    return c


def main():
    os.makedirs(OUT, exist_ok=True)
    lines = ["// The reorder buttons' pictures, written by make_reorder_pictures.py.", ""]
    for picture, up in ((163, True), (162, False)):
        name = "reorder%d.bmp" % picture
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(arrow(up).bmp())
        lines.append('%d BITMAP "pictures/%s"' % (picture, name))
    with open(os.path.join(HERE, "reorder_pictures.rc"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
