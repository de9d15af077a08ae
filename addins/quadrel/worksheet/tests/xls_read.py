#!/usr/bin/python3
# Prints the cells of a worksheet file as xlrd (Debian python3-xlrd) reads
# them: one line "row<TAB>column<TAB>kind<TAB>value" per cell, kinds
# text, number, blank, bool, error; exits 2 when xlrd cannot read the file.
import sys
import xlrd

try:
    book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
except Exception as e:  # noqa: BLE001 - any reader failure is the answer
    print("unreadable: %s" % e)
    sys.exit(2)
sheet = book.sheet_by_index(0)
print("biff %d" % book.biff_version)
kinds = {xlrd.XL_CELL_TEXT: "text", xlrd.XL_CELL_NUMBER: "number", xlrd.XL_CELL_BLANK: "blank",
         xlrd.XL_CELL_BOOLEAN: "bool", xlrd.XL_CELL_ERROR: "error", xlrd.XL_CELL_DATE: "date",
         xlrd.XL_CELL_EMPTY: None}
for r in range(sheet.nrows):
    for c in range(sheet.ncols):
        cell = sheet.cell(r, c)
        kind = kinds.get(cell.ctype)
        if kind is None:
            continue
        value = cell.value
        if kind in ("number", "date"):
            value = repr(float(value))
        print("%d\t%d\t%s\t%s" % (r, c, kind, value))
