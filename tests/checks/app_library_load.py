#!/usr/bin/env python3
"""What the dynamic loader does for the application library at every start: it exports the entry routine
and nothing else of the program (hidden symbols: no symbol lookups for the program's own code), and it
needs none of the libraries that only a file export uses (PoDoFo, libxlsxwriter), which their modules
bring in at the first PDF or workbook.
Usage: app_library_load.py APP_LIBRARY"""
import re
import subprocess
import sys

LOADED_ON_FIRST_USE = ("libpodofo", "libxlsxwriter")


def main():
    library = sys.argv[1]
    dynamic = subprocess.run(["readelf", "-dW", library], capture_output=True, text=True, check=True).stdout
    needed = re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", dynamic)
    symbols = subprocess.run(["nm", "-D", "--defined-only", library], capture_output=True, text=True,
                             check=True).stdout.split("\n")
    # The linker's own markers of the data segment are not symbols of the program.
    exported = sorted(line.split()[-1] for line in symbols
                      if line.strip() and line.split()[-1] not in ("_edata", "_end", "__bss_start"))
    faults = []
    for name in needed:
        if name.startswith(LOADED_ON_FIRST_USE):
            faults.append(f"the application library needs {name}, which only its module should bring")
    if exported != ["welmora_app_main"]:
        shown = ", ".join(exported[:20]) + (" …" if len(exported) > 20 else "")
        faults.append(f"the application library exports {len(exported)} symbols, not only welmora_app_main: {shown}")
    for fault in faults:
        print(fault)
    if not needed:
        faults.append("no NEEDED entries read")
        print("readelf gave no NEEDED entries")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
