#!/usr/bin/python3
"""Prints the cells of an Excel worksheet through xlrd (Debian python3-xlrd),
an independent reader, so that tests see what a spreadsheet program sees.

Usage: xls_cells.py FILE

Output: a first line "biff <version> sheets <n> rows <r> cols <c>" for the
first sheet, then one line per non-empty cell:
    <row> <col> <kind> <value>
with kind "text", "number", "bool", "error" or "blank" and the value as
Python's repr for text (so blanks and quotes stay visible) and str for
numbers. Exit status 2 when xlrd cannot read the file (its message on
standard output).
"""
import sys

import xlrd


def main():
    if len(sys.argv) != 2:
        print("usage: xls_cells.py FILE")
        return 2
    try:
        book = xlrd.open_workbook(sys.argv[1], formatting_info=True,
                                   logfile=sys.stderr)
    except Exception as e:  # xlrd raises several kinds for bad files
        print("unreadable: %s" % e)
        return 2
    sheet = book.sheet_by_index(0)
    print("biff %d sheets %d rows %d cols %d" %
          (book.biff_version, book.nsheets, sheet.nrows, sheet.ncols))
    kinds = {xlrd.XL_CELL_TEXT: "text", xlrd.XL_CELL_NUMBER: "number",
             xlrd.XL_CELL_BOOLEAN: "bool", xlrd.XL_CELL_ERROR: "error",
             xlrd.XL_CELL_BLANK: "blank", xlrd.XL_CELL_DATE: "number"}
    for r in range(sheet.nrows):
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_EMPTY:
                continue
            kind = kinds.get(cell.ctype, "other")
            value = repr(cell.value) if kind == "text" else str(cell.value)
            if kind == "number" and float(cell.value).is_integer():
                value = str(int(cell.value))
            print("%d %d %s %s" % (r, c, kind, value))
    return 0


if __name__ == "__main__":
    sys.exit(main())
