#!/usr/bin/env python3
"""Checks that every #include of the program points down the layers (docs/architecture.md, "Layers").

    include_direction.py [--qt-headers DIR] [REPO_ROOT]

Rules, for the files under src/, host/ and include/:
  - core, storage and formats include no Qt; drawing includes Qt Core and Gui only, never Widgets; cli includes no
    Qt except in the renderer module that `welmora order --png` loads.
  - each layer includes only itself and the layers it may use (LAYERS below); nothing includes a layer
    above it.
  - a screen family (src/features/<name>) includes another family only through the interfaces named in
    FEATURE_INTERFACES.
  - host/ includes no Qt and nothing of the program but include/welmora; include/welmora includes nothing
    of the program.
Prints one line per violation and exits 1 when there is any, 0 otherwise.
"""

import os
import re
import shutil
import subprocess
import sys

# Bottom-up, the order of the top CMakeLists.txt. The value is what a layer may include besides itself.
LAYERS = {
    "core": [],
    "storage": ["core", "formats"],
    "formats": ["core"],
    "platform": ["core", "storage", "formats"],
    "drawing": ["core", "formats"],
    "services": ["core", "storage", "platform"],
    "widgets": ["core", "storage", "formats", "platform", "drawing", "services"],
    "features": ["core", "storage", "formats", "platform", "drawing", "services", "widgets"],
    "app": ["core", "storage", "formats", "platform", "drawing", "services", "widgets", "features", "welmora"],
    "cli": ["core", "storage", "formats"],
}
ORDER = list(LAYERS)

# Qt modules a layer may include; None: any module.
QT_MODULES = {
    "core": set(),
    "storage": set(),
    "formats": set(),
    "drawing": {"QtCore", "QtGui"},
    "cli": set(),
}

# Files that may use more than their layer: the module that draws the order sheet for `welmora order
# --png` is loaded at run time, so the command-line program itself links no Qt.
FILE_EXCEPTIONS = {
    "src/cli/sheet_renderer_module.cpp": {"layers": ["drawing"], "qt": {"QtCore", "QtGui"}},
    # The dieline's PDF, loaded by `welmora dieline --format pdf` only: PoDoFo through formats, no Qt.
    "src/cli/dieline_pdf_module.cpp": {"layers": [], "qt": set()},
}

# The headers through which one screen family may use another: the pages other families show.
FEATURE_INTERFACES = {
    # The help pages: the manual, the legal texts, the full-page frame, the operator's name.
    "help": {"help_page.h", "legal_pages.h", "manual_page.h", "operator_info.h"},
    # The tools' page that the calculator's "更多功能" tab shows.
    "tools": {"more_page.h"},
    # The quotation's pages for "更多功能" and its window for the history's ticked records.
    "quotes": {"quote_pages.h"},
    # The customer pages and the calculator's customer field.
    "customers": {"customer_pages.h", "customer_picker.h"},
}

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")
INCLUDE_RE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def qt_header_root(given):
    if given:
        return given
    for tool in ("qtpaths6", "qtpaths", "qmake6"):
        path = shutil.which(tool)
        if not path:
            continue
        query = [path, "--query", "QT_INSTALL_HEADERS"] if "qtpaths" in tool else [path, "-query",
                                                                                     "QT_INSTALL_HEADERS"]
        try:
            out = subprocess.run(query, capture_output=True, text=True, check=True).stdout.strip()
        except (OSError, subprocess.CalledProcessError):
            continue
        if out and os.path.isdir(out):
            return out
    sys.exit("include_direction.py: Qt's header folder not found; pass --qt-headers DIR")


class QtHeaders:
    def __init__(self, root):
        self.modules = {name for name in os.listdir(root) if os.path.isdir(os.path.join(root, name))}
        self.module_of = {}
        for module in sorted(self.modules):
            for entry in os.listdir(os.path.join(root, module)):
                self.module_of.setdefault(entry, module)

    def module(self, header):
        """The Qt module of an angle-bracket include, or None when it is not Qt."""
        first = header.split("/", 1)[0]
        if "/" in header and first in self.modules:
            return first
        # A class header such as <QThreadPool> or <QTransform> first: its name starts with "QT" too.
        if header in self.module_of:
            return self.module_of[header]
        if first.lower().startswith("qt"):  # Qt add-ons outside Qt's folder, e.g. qt6keychain
            return first
        return None


def layer_of(rel):
    """(kind, name) of a repository-relative path: ("layer", "core"), ("feature", "help"), ("host", …)."""
    parts = rel.split("/")
    if parts[0] == "src" and len(parts) > 2:
        if parts[1] == "features" and len(parts) > 3:
            return "features", parts[2]
        return parts[1], None
    if parts[0] == "host":
        return "host", None
    if parts[0] == "include":
        return "include", None
    return None, None


def target_of(root, rel, header):
    """The layer (and family) a quoted include names, or (None, None) for a header outside the program."""
    own_dir = os.path.dirname(os.path.join(root, rel))
    local = os.path.normpath(os.path.join(own_dir, header))
    if os.path.exists(local):
        return layer_of(os.path.relpath(local, root))
    parts = header.split("/")
    if parts[0] == "welmora":
        return "welmora", None
    if parts[0] in LAYERS and len(parts) > 1:
        if parts[0] == "features" and len(parts) > 2:
            return "features", parts[1]
        return parts[0], None
    return None, None  # a generated header of the file's own target, e.g. help/operator_info_defaults.h


def check_file(root, rel, qt, problems):
    layer, family = layer_of(rel)
    exception = FILE_EXCEPTIONS.get(rel, {})
    with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
        lines = f.readlines()
    for number, line in enumerate(lines, 1):
        m = INCLUDE_RE.match(line)
        if not m:
            continue
        bracket, header = m.groups()
        where = f"{rel}:{number}: "
        if bracket == "<":
            module = qt.module(header)
            if module is None:
                continue
            if layer in ("host", "include"):
                problems.append(where + f"{layer}/ includes Qt <{header}>: it uses the standard library and the system only")
                continue
            allowed = QT_MODULES.get(layer)
            allowed = None if allowed is None else allowed | exception.get("qt", set())
            if allowed is not None and module not in allowed:
                what = "no Qt" if not allowed else "Qt " + " and ".join(sorted(allowed)) + " only"
                problems.append(where + f"{layer} includes <{header}> ({module}); it uses {what}")
            continue
        target, target_family = target_of(root, rel, header)
        if target is None:
            continue
        if layer == "host":
            if target not in ("host", "welmora", "include"):
                problems.append(where + f'host/ includes "{header}"; it sees include/welmora only')
            continue
        if layer == "include":
            if target != "include":
                problems.append(where + f'include/ includes "{header}" of the program')
            continue
        if layer not in LAYERS or target == "include":
            continue
        if target == "features" and layer == "features":
            if target_family != family:
                name = os.path.basename(header)
                if name not in FEATURE_INTERFACES.get(target_family, set()):
                    problems.append(where + f'features/{family} includes "{header}": a screen family uses '
                                    f"another only through its interface headers "
                                    f"({interfaces_text(target_family)})")
            continue
        if target == layer:
            continue
        allowed = LAYERS[layer] + exception.get("layers", [])
        if target in allowed:
            continue
        if target in ORDER and ORDER.index(target) > ORDER.index(layer):
            problems.append(where + f'{layer} includes "{header}" of {target}, a layer above it')
        else:
            problems.append(where + f'{layer} includes "{header}"; it may use ' + (", ".join(allowed) or "nothing else"))


def interfaces_text(family):
    names = sorted(FEATURE_INTERFACES.get(family, set()))
    return "features/" + family + ": " + ", ".join(names) if names else "features/" + family + " has none"


def main(argv):
    args = list(argv)
    qt_dir = None
    if "--qt-headers" in args:
        i = args.index("--qt-headers")
        qt_dir = args[i + 1]
        del args[i:i + 2]
    root = os.path.abspath(args[0] if args else os.path.join(os.path.dirname(__file__), "..", ".."))
    qt = QtHeaders(qt_header_root(qt_dir))
    problems = []
    checked = 0
    for top in ("src", "host", "include"):
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, top)):
            dirnames.sort()
            for name in sorted(filenames):
                if name.endswith(SOURCE_SUFFIXES):
                    check_file(root, os.path.relpath(os.path.join(dirpath, name), root), qt, problems)
                    checked += 1
    for p in problems:
        print(p)
    if problems:
        print(f"include_direction: {len(problems)} include(s) against the layers in {checked} files")
        return 1
    print(f"include_direction: {checked} files, every include points down the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
