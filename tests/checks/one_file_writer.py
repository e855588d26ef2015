#!/usr/bin/env python3
"""Checks that every file the program writes goes through the one file writer (src/formats/file_writer.cpp:
written beside the target, flushed, renamed; never over what is not a regular file the user may write).

    one_file_writer.py [REPO_ROOT]

Looks through src/ for the ways C++ and Qt open a file for writing or move one into place, outside the
writer itself and the few places listed in ALLOWED with their reason. Prints one line per finding and
exits 1 when there is any, 0 otherwise.
"""

import os
import re
import sys

# Opening or replacing a file by name. A QBuffer opened for writing is memory, not a file: such lines
# name the buffer.
PATTERNS = [
    re.compile(r"\bQSaveFile\b"),
    re.compile(r"\bstd::ofstream\b|\bofstream\b"),
    re.compile(r"\b_?w?fopen\s*\("),
    re.compile(r"\bQFile::(copy|rename)\b"),
    re.compile(r"\b(std::)?(filesystem|fs)::(rename|copy_file|copy)\s*\("),
    re.compile(r"\bworkbook_new(_opt)?\s*\("),
    re.compile(r"WriteOnly|ReadWrite|Append"),
    re.compile(r"\bopen\s*\([^)]*O_(WRONLY|RDWR|CREAT)"),
    re.compile(r"\.save\s*\(\s*(path|file|name|QString)"),
]

# file: (pattern text that may appear, why)
ALLOWED = {
    "src/formats/file_writer.cpp": "the writer itself",
    # The recovery of an order image whose save was killed between its record and its rename: the writer
    # had already flushed the file ("order_<id>.png.part"), the rename is the step it did not reach.
    "src/storage/order_record_image_store.cpp": "finishing the writer's own interrupted rename",
    # A damaged settings file is set aside under a new name in the program's own folder, not written.
    "src/platform/qsettings_backend.cpp": "setting a damaged settings file aside",
    # `db inspect` reads a private copy of a database (and its journal) in a temporary folder it removes.
    "src/cli/db_command.cpp": "inspect's copy of a database in a temporary folder",
    # The libxlsxwriter workbook is created in the file the writer made beside the target.
    "src/formats/xlsx_table.cpp": "libxlsxwriter writes into the writer's file (releasePath)",
}


def findings(root):
    for folder, _, files in os.walk(os.path.join(root, "src")):
        for name in files:
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, root).replace(os.sep, "/")
            if relative in ALLOWED:
                continue
            with open(path, encoding="utf-8") as f:
                for number, line in enumerate(f, 1):
                    code = line.split("//", 1)[0]
                    if re.search(r"buffer|Buffer", code):
                        continue
                    for pattern in PATTERNS:
                        if pattern.search(code):
                            yield f"{relative}:{number}: writes a file without the one file writer: {line.strip()}"
                            break


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    found = list(findings(root))
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
