#!/usr/bin/env python3
"""Writes macansi.bin, the Macintosh character table, from the standard
Mac OS Roman and Windows-1252 code pages."""
import os

BLANK = 0x20      # Mac OS Roman characters that 1252 lacks
NO_MAC = 0xD7     # 1252 characters that Mac OS Roman lacks

to_ansi = bytearray(range(256))
to_mac = bytearray(range(256))
for code in range(128, 256):
    try:
        to_ansi[code] = bytes([code]).decode('mac_roman').encode('cp1252')[0]
    except UnicodeError:
        to_ansi[code] = BLANK
    try:
        to_mac[code] = bytes([code]).decode('cp1252').encode('mac_roman')[0]
    except UnicodeError:
        to_mac[code] = NO_MAC

here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, 'macansi.bin'), 'wb') as out:
    out.write(bytes(to_ansi + to_mac))
