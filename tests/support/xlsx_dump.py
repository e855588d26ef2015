#!/usr/bin/env python3
"""Prints the first worksheet of an .xlsx workbook as JSON, read by openpyxl (Debian's python3-openpyxl), a
reader that shares nothing with the program that wrote it:

    xlsx_dump.py FILE.xlsx

{"sheet": title, "freeze": the frozen pane's top-left cell or null,
 "widths": {column letter: width} for the columns whose width is set,
 "cells": rows of {"value", "type" (openpyxl's data_type: n, s, f …), "format", "bold"},
 "cached": the same rows' values as a reader that does not calculate sees them (a formula's stored result)}
"""

import json
import sys

import openpyxl


def main():
    path = sys.argv[1]
    sheet = openpyxl.load_workbook(path).worksheets[0]
    cached = openpyxl.load_workbook(path, data_only=True).worksheets[0]
    out = {
        "sheet": sheet.title,
        "freeze": sheet.freeze_panes,
        "widths": {k: d.width for k, d in sheet.column_dimensions.items() if d.customWidth},
        "cells": [
            [{"value": c.value, "type": c.data_type, "format": c.number_format, "bold": bool(c.font.b)} for c in row]
            for row in sheet.iter_rows()
        ],
        "cached": [[c.value for c in row] for row in cached.iter_rows()],
    }
    json.dump(out, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
