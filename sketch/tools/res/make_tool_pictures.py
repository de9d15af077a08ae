#!/usr/bin/env python3
"""Writes the pictures of the canvas tools into pictures/: the faces of the
thirty palette buttons (strips of 25 x 25 faces, one per alternative), the
help pictures of the popup palettes (64 x 48) and the tool cursors
6001-6015 (32 x 32, two colours with a mask). Each picture is a line
drawing of what the tool makes. Run it by hand after changing it:
    python3 sketch/tools/res/make_tool_pictures.py
"""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "pictures")

GREY, BLACK, WHITE, BLUE = (192, 192, 192), (0, 0, 0), (255, 255, 255), (0, 0, 160)


class Canvas:
    def __init__(self, w, h, bg):
        self.w, self.h = w, h
        self.px = [[bg] * w for _ in range(h)]

    def dot(self, x, y, c):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def line(self, x0, y0, x1, y1, c):
        n = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        for i in range(n + 1):
            t = i / n
            self.dot(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, c)

    def frame(self, c):
        self.line(0, 0, self.w - 1, 0, c)
        self.line(0, self.h - 1, self.w - 1, self.h - 1, c)
        self.line(0, 0, 0, self.h - 1, c)
        self.line(self.w - 1, 0, self.w - 1, self.h - 1, c)

    def bmp(self):
        row = (self.w * 3 + 3) & ~3
        data = b""
        for y in range(self.h - 1, -1, -1):
            r = b"".join(bytes((b, g, rr)) for (rr, g, b) in self.px[y])
            data += r + b"\0" * (row - self.w * 3)
        head = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
        info = struct.pack("<IiiHHIIiiII", 40, self.w, self.h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
        return head + info + data


# Glyphs: lists of polylines in unit coordinates (0..1, y down).
def polygon(n, r=0.38, cx=0.5, cy=0.5, turn=0.0):
    pts = [(cx + r * math.cos(turn + 2 * math.pi * k / n), cy + r * math.sin(turn + 2 * math.pi * k / n))
           for k in range(n + 1)]
    return [pts]


def ellipse(rx=0.38, ry=0.3, cx=0.5, cy=0.5, a0=0.0, a1=2 * math.pi):
    return [[(cx + rx * math.cos(a0 + (a1 - a0) * k / 24), cy + ry * math.sin(a0 + (a1 - a0) * k / 24))
             for k in range(25)]]


def arrow(x0, y0, x1, y1, both=False):
    def head(ax, ay, bx, by):
        d = math.hypot(bx - ax, by - ay) or 1
        ux, uy = (bx - ax) / d, (by - ay) / d
        return [(bx - 0.18 * ux + 0.1 * uy, by - 0.18 * uy - 0.1 * ux), (bx, by),
                (bx - 0.18 * ux - 0.1 * uy, by - 0.18 * uy + 0.1 * ux)]
    out = [[(x0, y0), (x1, y1)], head(x0, y0, x1, y1)]
    if both:
        out.append(head(x1, y1, x0, y0))
    return out


# A circular arrow: the rotate tools. Its head tells it apart from the
# atom tool's "C".
def turn_arrow(r=0.3, a0=-1.0, a1=4.2):
    arc = ellipse(r, r, a0=a0, a1=a1)
    ex, ey = 0.5 + r * math.cos(a1), 0.5 + r * math.sin(a1)
    tx, ty = -math.sin(a1), math.cos(a1)
    head = [(ex - 0.2 * tx + 0.12 * ty, ey - 0.2 * ty - 0.12 * tx), (ex, ey),
            (ex - 0.2 * tx - 0.12 * ty, ey - 0.2 * ty + 0.12 * tx)]
    return arc + [head]


def letter(ch):
    strokes = {
        "T": [[(0.25, 0.2), (0.75, 0.2)], [(0.5, 0.2), (0.5, 0.8)]],
        "U": [[(0.3, 0.2), (0.3, 0.8), (0.7, 0.8), (0.7, 0.2)]],
        "I": [[(0.5, 0.2), (0.5, 0.8)], [(0.4, 0.2), (0.6, 0.2)], [(0.4, 0.8), (0.6, 0.8)]],
        "A": [[(0.25, 0.8), (0.5, 0.2), (0.75, 0.8)], [(0.35, 0.6), (0.65, 0.6)]],
        "C": ellipse(0.24, 0.3, a0=0.75, a1=2 * math.pi - 0.75),
        "P": [[(0.3, 0.8), (0.3, 0.2), (0.7, 0.2), (0.7, 0.5), (0.3, 0.5)]],
        "?": [[(0.3, 0.3), (0.5, 0.2), (0.7, 0.3), (0.5, 0.5), (0.5, 0.65)], [(0.5, 0.78), (0.5, 0.8)]],
    }
    return strokes.get(ch, strokes["?"])


def glyph(tool):
    if tool in (1000, 1114, 1128):
        box = [[(0.2, 0.2), (0.8, 0.2), (0.8, 0.8), (0.2, 0.8), (0.2, 0.2)]]
        return ellipse(0.32, 0.28) if tool == 1128 else box + ([[(0.4, 0.4), (0.6, 0.6)]] if tool == 1114 else [])
    if tool in (1001, 1129):
        return turn_arrow() + ([[(0.2, 0.5), (0.8, 0.5)]] if tool == 1129 else [])
    if tool == 1002:
        return [[(0.2, 0.6), (0.5, 0.3), (0.8, 0.6), (0.5, 0.9), (0.2, 0.6)]]
    if tool == 1003:
        return [[(0.15, 0.3), (0.85, 0.3), (0.85, 0.7), (0.15, 0.7), (0.15, 0.3)]]
    if tool == 1004:
        return [[(0.25, 0.3), (0.75, 0.3), (0.85, 0.4), (0.85, 0.6), (0.75, 0.7), (0.25, 0.7), (0.15, 0.6),
                 (0.15, 0.4), (0.25, 0.3)]]
    if tool == 1005:
        return [[(0.15, 0.8), (0.85, 0.2)]]
    if tool == 1006:
        return [[(0.2, 0.8), (0.5, 0.2), (0.8, 0.8), (0.2, 0.8)]]
    if tool == 1007:
        return ellipse()
    if tool in (1008, 1131):
        return ellipse(0.6, 0.6, 0.2, 0.85, -math.pi / 2, 0)
    if tool == 1009:
        return [[(0.15, 0.7), (0.35, 0.3), (0.6, 0.7), (0.85, 0.3)]]
    if tool == 1010:
        return letter("A")
    if tool == 1013:
        return letter("C")
    if 1014 <= tool <= 1016:
        n = tool - 1013
        return [[(0.2, 0.5 + 0.12 * (k - (n - 1) / 2)), (0.8, 0.5 + 0.12 * (k - (n - 1) / 2))] for k in range(n)]
    if 1017 <= tool <= 1021:
        return [[(0.2, 0.5), (0.8, 0.35), (0.8, 0.65), (0.2, 0.5)]] + (
            [[(0.5 + 0.06 * k, 0.42), (0.5 + 0.06 * k, 0.58)] for k in range(4)] if tool in (1018, 1021) else [])
    if tool == 1022:
        return letter("T")
    if tool == 1023:
        return letter("U")
    if tool == 1103:
        return letter("I")
    if tool == 1025:
        return [[(0.25, 0.2), (0.75, 0.2), (0.75, 0.8), (0.25, 0.8), (0.25, 0.2)], [(0.35, 0.4), (0.65, 0.4)]]
    if tool == 1026:
        return polygon(6) + [[(0.5, 0.5), (0.5, 0.5)]]
    if 1027 <= tool <= 1076:
        sides = {1027: 6, 1028: 5, 1029: 7, 1030: 6, 1031: 5, 1032: 5, 1033: 5, 1034: 5, 1035: 4, 1036: 3}
        return polygon(sides.get(tool, 6), turn=-math.pi / 2)
    if tool == 1105:
        return [[(0.5, 0.2), (0.5, 0.8)], [(0.2, 0.5), (0.8, 0.5)]]
    if tool == 1106:
        return [[(0.1, 0.6), (0.3, 0.4), (0.5, 0.6), (0.7, 0.4), (0.9, 0.6)]]
    if tool == 1107:
        return [[(0.5, 0.7), (0.2, 0.3)], [(0.5, 0.7), (0.5, 0.2)], [(0.5, 0.7), (0.8, 0.3)]]
    if tool in (1108, 1109):
        out = [[(0.25, 0.5), (0.75, 0.5)], [(0.2, 0.45), (0.3, 0.55)], [(0.7, 0.45), (0.8, 0.55)]]
        return out + ([[(0.3, 0.2), (0.7, 0.8)]] if tool == 1109 else [])
    if tool in (1110, 1113):
        return [[(0.1 + 0.28 * k, 0.4), (0.3 + 0.28 * k, 0.4), (0.3 + 0.28 * k, 0.6), (0.1 + 0.28 * k, 0.6),
                 (0.1 + 0.28 * k, 0.4)] for k in range(3)]
    if tool == 1115:
        return [[(0.3, 0.2), (0.2, 0.2), (0.2, 0.8), (0.3, 0.8)], [(0.7, 0.2), (0.8, 0.2), (0.8, 0.8), (0.7, 0.8)]]
    if tool in (1111, 1130):
        return ellipse(0.35, 0.35, 0.5, 0.65, math.pi, 2 * math.pi)
    if 1300 <= tool <= 1329:
        k = tool - 1300
        return arrow(0.12, 0.5 + 0.25 * math.sin(k), 0.88, 0.5 - 0.25 * math.sin(k), both=k % 3 == 2)
    return letter("?")


def draw(canvas, strokes, x0, y0, size, colour):
    for pts in strokes:
        for (ax, ay), (bx, by) in zip(pts, pts[1:]):
            canvas.line(x0 + ax * (size - 1), y0 + ay * (size - 1), x0 + bx * (size - 1), y0 + by * (size - 1), colour)
        if len(pts) == 1:
            canvas.dot(x0 + pts[0][0] * (size - 1), y0 + pts[0][1] * (size - 1), colour)


# The palette buttons' image strips: strip id, then the tools of its faces.
STRIPS = {
    313: [1022], 226: [1022], 331: [1022], 332: [1022], 333: [1022], 329: [1023], 316: [1103], 317: [1025],
    318: [1026], 319: [1027], 320: [1028], 321: [1029], 322: [1030], 323: [1031], 180: [1032], 324: [1033],
    325: [1034], 328: [1035], 327: [1036], 225: [0],
    300: [1128, 1000, 1114], 301: [1001, 1129], 311: [1002], 302: [1013], 303: [1014, 1015, 1016],
    304: [1017, 1018, 1019, 1020, 1021], 305: [1106, 1107], 312: [1105], 306: list(range(1300, 1330)),
    307: [1108, 1109], 314: [1110, 1113], 334: [1115], 310: [1010], 308: [1005, 1009, 1130, 1131],
    309: [1003, 1004, 1006, 1007],
}
# Help pictures of the popup palettes: picture id, tool drawn.
HELP = {500: 1000, 501: 1128, 502: 1001, 503: 1129, 504: 1002, 505: 1013, 506: 1014, 507: 1015, 508: 1016,
        509: 1017, 510: 1018, 511: 1019, 512: 1020, 513: 1021, 514: 1106, 515: 1107, 516: 1105, 517: 1310,
        518: 1108, 519: 1109, 520: 1010, 521: 1005, 522: 1009, 523: 1130, 524: 1131, 525: 1003, 526: 1004,
        527: 1006, 528: 1007, 530: 1027, 531: 1022, 532: 1110, 533: 1113, 534: 1103, 535: 1300, 536: 1114,
        537: 1023, 538: 1025, 539: 1026, 540: 1022, 541: 1115}

# Cursors: id, hot spot, strokes on a 32 x 32 grid (unit coordinates).
ARROW = [[(0.0, 0.0), (0.0, 0.6), (0.15, 0.45), (0.3, 0.75), (0.38, 0.7), (0.24, 0.42), (0.45, 0.42), (0.0, 0.0)]]
CURSORS = {
    6001: ((6, 1), ARROW + [[(0.55, 0.55), (0.9, 0.9)]]),
    6002: ((16, 3), ellipse(0.3, 0.3, 0.6, 0.55, 0.3, 5.5)),
    6003: ((16, 3), ellipse(0.3, 0.3, 0.6, 0.55, 0.3, 5.5) + [[(0.3, 0.55), (0.9, 0.55)]]),
    6004: ((5, 4), ARROW + [[(0.55, 0.7), (0.75, 0.5), (0.95, 0.7), (0.75, 0.9), (0.55, 0.7)]]),
    6005: ((8, 4), ARROW + [[(0.9, 0.6), (0.6, 0.6), (0.6, 0.95), (0.9, 0.95)]]),
    6006: ((5, 2), ARROW + [[(0.55, 0.75), (0.95, 0.75)]]),
    6007: ((5, 2), ARROW + polygon(6, 0.2, 0.72, 0.75)),
    6008: ((16, 15), ellipse(0.35, 0.35, 0.5, 0.47) + [[(0.5, 0.05), (0.5, 0.9)], [(0.05, 0.47), (0.95, 0.47)]]),
    6009: ((12, 15), [[(0.1, 0.2), (0.9, 0.2)], [(0.1, 0.47), (0.9, 0.47)], [(0.1, 0.75), (0.9, 0.75)]]),
    6010: ((9, 10), arrow(0.1, 0.1, 0.5, 0.55, both=True)),
    6011: ((7, 8), arrow(0.45, 0.1, 0.05, 0.55, both=True)),
    6012: ((13, 12), arrow(0.4, 0.05, 0.4, 0.75, both=True)),
    6013: ((11, 7), arrow(0.05, 0.22, 0.65, 0.22, both=True)),
    6014: ((10, 9), [[(0.2, 0.5), (0.2, 0.15), (0.3, 0.15), (0.3, 0.45)], [(0.3, 0.1), (0.4, 0.1), (0.4, 0.45)],
                     [(0.4, 0.15), (0.5, 0.15), (0.5, 0.5)], [(0.2, 0.5), (0.3, 0.8), (0.5, 0.8), (0.55, 0.5)]]),
    6015: ((16, 16), []),
}


def cursor_file(hot, strokes):
    c = Canvas(32, 32, WHITE)
    draw(c, strokes, 0, 0, 32, BLACK)
    xor_rows, and_rows = [], []
    for y in range(31, -1, -1):
        xor_bits = and_bits = 0
        for x in range(32):
            ink = c.px[y][x] == BLACK
            xor_bits = (xor_bits << 1) | 0
            and_bits = (and_bits << 1) | (0 if ink else 1)
        xor_rows.append(struct.pack(">I", xor_bits))
        and_rows.append(struct.pack(">I", and_bits))
    image = struct.pack("<IiiHHIIiiII", 40, 32, 64, 1, 1, 0, 256, 0, 0, 2, 0)
    image += bytes((0, 0, 0, 0, 255, 255, 255, 0)) + b"".join(xor_rows) + b"".join(and_rows)
    head = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", 32, 32, 2, 0, hot[0], hot[1], len(image), 22)
    return head + entry + image


def main():
    os.makedirs(OUT, exist_ok=True)
    for sid, tools in STRIPS.items():
        c = Canvas(25 * len(tools), 25, GREY)
        for k, t in enumerate(tools):
            if t:
                draw(c, glyph(t), 25 * k + 3, 3, 19, BLACK)
        with open(os.path.join(OUT, "strip%d.bmp" % sid), "wb") as f:
            f.write(c.bmp())
    for hid, t in HELP.items():
        c = Canvas(64, 48, WHITE)
        c.frame(BLUE)
        draw(c, glyph(t), 10, 2, 44, BLACK)
        with open(os.path.join(OUT, "help%d.bmp" % hid), "wb") as f:
            f.write(c.bmp())
    for cid, (hot, strokes) in CURSORS.items():
        with open(os.path.join(OUT, "cursor%d.cur" % cid), "wb") as f:
            f.write(cursor_file(hot, strokes))
    lines = ["// The pictures of the canvas tools, written by make_tool_pictures.py.", ""]
    lines += ['%d BITMAP "pictures/strip%d.bmp"' % (s, s) for s in sorted(STRIPS)]
    lines += ['%d BITMAP "pictures/help%d.bmp"' % (h, h) for h in sorted(HELP)]
    lines += ['%d CURSOR "pictures/cursor%d.cur"' % (c, c) for c in sorted(CURSORS)]
    with open(os.path.join(HERE, "tool_pictures.rc"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
