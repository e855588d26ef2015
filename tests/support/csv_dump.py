#!/usr/bin/env python3
"""Prints the rows of a CSV file as a JSON array of arrays of texts, read by Python's own csv module
(UTF-8 with or without a byte-order mark), a reader that shares nothing with the program that wrote it:

    csv_dump.py FILE.csv
"""

import csv
import json
import sys


def main():
    with open(sys.argv[1], newline="", encoding="utf-8-sig") as f:
        rows = list(csv.reader(f))
    json.dump(rows, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
