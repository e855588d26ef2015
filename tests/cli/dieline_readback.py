#!/usr/bin/env python3
"""`welmora dieline` for every style x crease on/off x cm/m/inch x format, each file read back by a reader
that shares nothing with the program: Debian's ezdxf for DXF (R12 and 2000), Python's XML parser for
SVG, poppler's pdftoppm and pdfinfo for PDF.

    dieline_readback.py WELMORA

The expected blank comes from `welmora calc` (expanded length x cut width); the expected crease positions
from the crease rule as written in docs/dieline.md, computed here on their own: the flap creases at the
order sheet's 压线 (the parts printed to the unit's decimals, the rounding difference given to the flaps),
the panel creases at E, then every panel plus S/2 (the tray: H + E/2 and H + E/2 + L).
Exits 1 and prints every failure when anything is off.
"""

import json
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from decimal import ROUND_HALF_UP, Decimal

import ezdxf
import ezdxf.recover
from ezdxf import bbox

TOL = 0.0051  # mm: the files carry 4 decimals; the blank must hold to 0.01 mm

# Per unit: (length, width, height, ear, edge, spare) as typed, and the same in cm. The inch sizes are
# whole multiples of 5 inch so that their cm lengths are exact.
SIZES = {
    "cm": (("30", "25.5", "15.3", "4", "0.5", "0.3"), (30, 25.5, 15.3, 4, 0.5, 0.3)),
    "m": (("0.3", "0.255", "0.153", "0.04", "0.005", "0.003"), (30, 25.5, 15.3, 4, 0.5, 0.3)),
    "inch": (("20", "15", "10", "5", "0", "0"), (50.8, 38.1, 25.4, 12.7, 0, 0)),
}
CM_PER_UNIT = {"cm": 1.0, "m": 100.0, "inch": 2.54}
DECIMALS = {"cm": 1, "m": 3, "inch": 2}
STYLES = ["普通", "全包", "半包", "有地无盖", "其他", "天地盖"]
FORMATS = ["dxf", "dxf2000", "svg", "pdf"]

failures = []


def fail(case, text):
    failures.append(f"{case}: {text}")


def run(welmora, args):
    return subprocess.run([welmora] + args, capture_output=True, text=True)


def rounded(value, decimals):
    """The unit's printed value: the exact binary value rounded, a tie away from zero."""
    return Decimal(value).quantize(Decimal(1).scaleb(-decimals), rounding=ROUND_HALF_UP)


def flap_positions_mm(style, crease, w, h, cut, unit):
    nominal = {
        "普通": w + h, "全包": 2 * w + h, "半包": w / 2 + h + w, "有地无盖": h + w / 2, "天地盖": 2 * h + w,
    }[style]
    a = cut - nominal
    parts = {
        "普通": [w / 2 + a / 2, h, w / 2 + a / 2],
        "全包": [w + a / 2, h, w + a / 2],
        "半包": [w / 2 + a / 2, h, w + a / 2],
        "有地无盖": [h, w / 2 + a],
        "天地盖": [h + a / 2, w, h + a / 2],
    }[style]
    k = CM_PER_UNIT[unit]
    d = DECIMALS[unit]
    step = Decimal(1).scaleb(-d)
    shown = [rounded(p / k, d) for p in parts]
    missing = (rounded(cut / k, d) - sum(shown)) / step
    flaps = [1] if style == "有地无盖" else [len(shown) - 1, 0]
    i = 0
    while missing != 0:
        one = 1 if missing > 0 else -1
        shown[flaps[i % len(flaps)]] += one * step
        missing -= one
        i += 1
    positions, y = [], Decimal(0)
    for part in shown[:-1]:
        y += part
        positions.append(float(y) * k * 10)
    return positions


def panel_positions_mm(style, crease, l, w, h, e, s):
    if style == "其他":
        return []
    if style == "天地盖":
        return [(h + e / 2) * 10, (h + e / 2 + l) * 10]
    panels = [l] if not crease else [l, w, l]
    xs = [e * 10]
    for p in panels:
        xs.append(xs[-1] + (p + s / 2) * 10)
    return xs


def same_set(found, expected):
    found = sorted(found)
    if len(found) != len(expected):
        return False
    return all(abs(a - b) <= TOL for a, b in zip(found, sorted(expected)))


def unique(values):
    out = []
    for v in sorted(values):
        if not out or abs(v - out[-1]) > TOL:
            out.append(v)
    return out


def inside(point, polygon):
    """Whether the point lies strictly inside the polygon (a list of corners), by the even-odd rule."""
    x, y = point
    result = False
    for (ax, ay), (bx, by) in zip(polygon, polygon[1:] + polygon[:1]):
        if (ay > y) != (by > y):
            cross = ax + (y - ay) * (bx - ax) / (by - ay)
            if abs(cross - x) <= 1e-6:
                return False
            if cross > x:
                result = not result
    return result


def check_trim(case, cut, trim, width, height):
    """The sheet's outline outside the cut contour: on the sheet's edge, never inside the cut."""
    corners = [seg[1] for seg in cut]
    for _, a, b in trim:
        if not ((abs(a[0] - b[0]) <= 1e-9 and (abs(a[0]) <= TOL or abs(a[0] - width) <= TOL)) or
                (abs(a[1] - b[1]) <= 1e-9 and (abs(a[1]) <= TOL or abs(a[1] - height) <= TOL))):
            fail(case, f"trim line {a} → {b} is not on the sheet's edge")
        middle = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
        if inside(middle, corners):
            fail(case, f"trim line {a} → {b} lies inside the cut contour")


def check_lines(case, cut, creases, width, height, flaps, panels, trim=()):
    """cut: list of ('line', (x1,y1), (x2,y2)) or ('arc', start, end); creases: lines; trim: lines."""
    check_trim(case, cut, list(trim), width, height)
    # Extents: the cut with the trim around it is the sheet.
    xs = [p[0] for seg in cut + creases + list(trim) for p in seg[1:]]
    ys = [p[1] for seg in cut + creases + list(trim) for p in seg[1:]]
    if not (abs(min(xs)) <= TOL and abs(min(ys)) <= TOL and abs(max(xs) - width) <= TOL and
            abs(max(ys) - height) <= TOL):
        fail(case, f"extents {min(xs)},{min(ys)} .. {max(xs)},{max(ys)} are not 0,0 .. {width},{height}")
    # Crease positions.
    horizontal = [a[1] for _, a, b in creases if abs(a[1] - b[1]) <= 1e-9]
    vertical = [a[0] for _, a, b in creases if abs(a[0] - b[0]) <= 1e-9]
    if len(horizontal) + len(vertical) != len(creases):
        fail(case, "a crease is neither along nor across the blank")
    if not same_set(unique(horizontal), flaps):
        fail(case, f"flap creases at {unique(horizontal)}, expected {flaps}")
    if not same_set(unique(vertical), panels):
        fail(case, f"panel creases at {unique(vertical)}, expected {panels}")
    # No duplicate or overlapping straight segments, cut and crease together.
    lines = [(a, b) for kind, a, b in cut + creases if kind == "line"]
    for i in range(len(lines)):
        for j in range(i + 1, len(lines)):
            if overlapping(lines[i], lines[j]):
                fail(case, f"segments {lines[i]} and {lines[j]} overlap")
                return
    # One closed cut contour: every end meets exactly one other end, and the chain visits every piece.
    key = lambda p: (round(p[0], 3), round(p[1], 3))
    ends = {}
    for index, (_, a, b) in enumerate(cut):
        for p in (a, b):
            ends.setdefault(key(p), []).append(index)
    if any(len(v) != 2 for v in ends.values()):
        fail(case, "the cut outline has an open end or a branch")
        return
    seen, current, point = {0}, 0, key(cut[0][2])
    while True:
        nxt = [i for i in ends[point] if i != current][0]
        if nxt == 0:
            break
        seen.add(nxt)
        a, b = key(cut[nxt][1]), key(cut[nxt][2])
        point = b if a == point else a
        current = nxt
    if len(seen) != len(cut):
        fail(case, f"the cut outline is {len(cut)} pieces but its contour visits {len(seen)}")


def overlapping(s, t):
    (ax, ay), (bx, by) = s
    dx, dy = bx - ax, by - ay
    length = (dx * dx + dy * dy) ** 0.5
    for (px, py) in t:
        if abs(dx * (py - ay) - dy * (px - ax)) / length > 1e-4:
            return False
    along = [((px - ax) * dx + (py - ay) * dy) / length for px, py in t]
    return min(length, max(along)) - max(0.0, min(along)) > 1e-4


def read_dxf(case, path, version):
    doc = ezdxf.readfile(path)
    if doc.dxfversion != version:
        fail(case, f"DXF version {doc.dxfversion}, expected {version}")
    auditor = doc.audit()
    if auditor.has_errors:
        fail(case, f"ezdxf audit: {[str(e.message) for e in auditor.errors]}")
    if version == "AC1015" and doc.header.get("$INSUNITS") != 4:
        fail(case, "$INSUNITS is not 4 (mm)")
    layers = {layer.dxf.name: layer.dxf.color for layer in doc.layers}
    if layers.get("CUT") != 7 or layers.get("CREASE") != 3:
        fail(case, f"layers {layers}")
    msp = doc.modelspace()
    kinds = {e.dxftype() for e in msp}
    if not kinds <= {"LINE", "ARC"}:
        fail(case, f"entities other than LINE and ARC: {kinds}")
    cut, creases, trim = [], [], []
    for e in msp:
        if e.dxftype() == "LINE":
            seg = ("line", (e.dxf.start.x, e.dxf.start.y), (e.dxf.end.x, e.dxf.end.y))
        else:
            s, t = e.start_point, e.end_point
            seg = ("arc", (s.x, s.y), (t.x, t.y))
        {"CUT": cut, "TRIM": trim}.get(e.dxf.layer, creases).append(seg)
        if e.dxf.layer not in ("CUT", "CREASE", "TRIM"):
            fail(case, f"an entity on layer {e.dxf.layer}")
    if trim and layers.get("TRIM") != 8:
        fail(case, f"trim layer {layers}")
    extents = bbox.extents(msp)
    return cut, creases, trim, (extents.extmin.x, extents.extmin.y, extents.extmax.x, extents.extmax.y)


def read_svg(case, path, width, height):
    root = ET.parse(path).getroot()
    ns = {"svg": "http://www.w3.org/2000/svg"}
    ink = "{http://www.inkscape.org/namespaces/inkscape}"
    if root.get("width") != f"{width:.4f}mm" or root.get("height") != f"{height:.4f}mm":
        fail(case, f"SVG size {root.get('width')} x {root.get('height')}")
    if [float(v) for v in root.get("viewBox").split()] != [0, 0, round(width, 4), round(height, 4)]:
        fail(case, f"viewBox {root.get('viewBox')}")
    groups = root.findall("svg:g", ns)
    labels = [(g.get(ink + "groupmode"), g.get(ink + "label")) for g in groups]
    if labels[:2] != [("layer", "CUT"), ("layer", "CREASE")] or labels[2:] not in ([], [("layer", "TRIM")]):
        fail(case, f"layers {labels}")
        return [], [], []
    # Creases are solid lines, as in the PDF: dashes would become dashed creases in a stroke-to-path workflow.
    if groups[0].get("stroke-dasharray") is not None or groups[1].get("stroke-dasharray") is not None:
        fail(case, "the cut and the creases must be solid lines")
    paths = groups[0].findall("svg:path", ns)
    if len(paths) != 1:
        fail(case, f"{len(paths)} cut paths, expected one")
        return [], [], []
    tokens = re.findall(r"[MLAZ]|-?\d+(?:\.\d+)?", paths[0].get("d"))
    if tokens[0] != "M" or tokens[-1] != "Z" or tokens.count("M") != 1:
        fail(case, "the cut path is not one closed contour")
    flip = lambda x, y: (float(x), height - float(y))
    cut, i = [], 3
    start = current = flip(tokens[1], tokens[2])
    while i < len(tokens):
        if tokens[i] == "L":
            nxt = flip(tokens[i + 1], tokens[i + 2])
            cut.append(("line", current, nxt))
            i += 3
        elif tokens[i] == "A":
            nxt = flip(tokens[i + 6], tokens[i + 7])
            cut.append(("arc", current, nxt))
            i += 8
        else:  # Z closes back to the start
            if current != start:
                cut.append(("line", current, start))
            i += 1
            continue
        current = nxt
    creases = []
    for line in groups[1].findall("svg:line", ns):
        creases.append(("line", flip(line.get("x1"), line.get("y1")), flip(line.get("x2"), line.get("y2"))))
    trim = []
    if len(groups) > 2:
        for line in groups[2].findall("svg:line", ns):
            trim.append(("line", flip(line.get("x1"), line.get("y1")), flip(line.get("x2"), line.get("y2"))))
    return cut, creases, trim


def check_pdf(case, path, width, height, folder):
    with open(path, "rb") as f:
        data = f.read()
    # The separations are named as the layers (the defaults CUT and CREASE).
    for name in (b"/Separation/CUT", b"/Separation/CREASE"):
        if name not in data.replace(b" ", b""):
            fail(case, f"spot colour {name.decode()} missing")
    if b"/OP true" not in data:
        fail(case, "overprint is not set")
    info = subprocess.run(["pdfinfo", path], capture_output=True, text=True)
    size = re.search(r"Page size:\s+([\d.]+) x ([\d.]+) pts", info.stdout)
    mm = 72 / 25.4
    if not size or abs(float(size.group(1)) - (width + 20) * mm) > 0.01 or \
            abs(float(size.group(2)) - (height + 20) * mm) > 0.01:
        fail(case, f"page size {size.group(0) if size else info.stdout!r}")
    render = subprocess.run(["pdftoppm", "-r", "10", "-png", path, os.path.join(folder, "page")],
                            capture_output=True)
    if render.returncode != 0 or not os.path.exists(os.path.join(folder, "page-1.png")):
        fail(case, f"pdftoppm could not render it: {render.stderr!r}")


def main():
    welmora = sys.argv[1]
    checked = 0
    with tempfile.TemporaryDirectory() as folder:
        for unit, (typed, cm) in SIZES.items():
            l, w, h, e, edge, s = cm
            for style in STYLES:
                for crease in (True, False):
                    size = ["--length", typed[0], "--width", typed[1], "--height", typed[2], "--ear", typed[3],
                            "--edge", typed[4], "--spare", typed[5], "--unit", unit, "--style", style,
                            "--crease", "on" if crease else "off", "--length-limit", "", "--width-limit", ""]
                    calc = run(welmora, ["calc"] + size)
                    if calc.returncode != 0:
                        fail(f"{style} {unit}", f"welmora calc: {calc.stderr}{calc.stdout}")
                        continue
                    blank = json.loads(calc.stdout)
                    width, height = blank["expandSize"] * 10, blank["cutSize"] * 10
                    flaps = [] if style == "其他" else flap_positions_mm(style, crease, w, h, blank["cutSize"], unit)
                    panels = panel_positions_mm(style, crease, l, w, h, e, s)
                    for form in FORMATS:
                        case = f"{style} {'连做' if crease else '不连做'} {unit} {form}"
                        out = os.path.join(folder, f"blank.{form}")
                        result = run(welmora, ["dieline"] + size + ["--format", form, "--out", out])
                        if result.returncode != 0:
                            fail(case, f"exit {result.returncode}: {result.stderr}")
                            continue
                        summary = json.loads(result.stdout)
                        if list(summary) != ["widthMm", "heightMm", "cutLengthM", "creaseLengthM", "layers"]:
                            fail(case, f"summary members {list(summary)}")
                        if abs(summary["widthMm"] - width) > 1e-6 or abs(summary["heightMm"] - height) > 1e-6:
                            fail(case, f"summary size {summary['widthMm']} x {summary['heightMm']}")
                        if form.startswith("dxf"):
                            cut, creases, trim, ext = read_dxf(case, out, "AC1009" if form == "dxf" else "AC1015")
                            if max(abs(a - b) for a, b in zip(ext, (0, 0, width, height))) > TOL:
                                fail(case, f"ezdxf extents {ext}")
                            check_lines(case, cut, creases, width, height, flaps, panels, trim)
                            cut_m = sum(seg_length(x) for x in cut) / 1000
                            if all(kind == "line" for kind, _, _ in cut) and abs(cut_m - summary["cutLengthM"]) > 1e-5:
                                fail(case, f"cut length {cut_m} m, summary {summary['cutLengthM']}")
                            crease_m = sum(seg_length(x) for x in creases) / 1000
                            if abs(crease_m - summary["creaseLengthM"]) > 1e-5:
                                fail(case, f"crease length {crease_m} m, summary {summary['creaseLengthM']}")
                        elif form == "svg":
                            cut, creases, trim = read_svg(case, out, width, height)
                            if cut:
                                check_lines(case, cut, creases, width, height, flaps, panels, trim)
                        else:
                            check_pdf(case, out, width, height, folder)
                        leftovers = [n for n in os.listdir(folder) if ".part-" in n]
                        if leftovers:
                            fail(case, f"left behind {leftovers}")
                        checked += 1
        # The PDF's separations are named as the layer settings name the lines: Ghostscript's tiffsep
        # writes one plate per separation, named after it.
        out = os.path.join(folder, "plates.pdf")
        result = run(welmora, ["dieline", "--length", "30", "--width", "20", "--height", "15", "--edge", "4",
                               "--format", "pdf", "--cut-layer", "MyCut", "--crease-layer", "MyCrease",
                               "--trim-layer", "MyTrim", "--out", out])
        if result.returncode != 0:
            fail("separations", f"exit {result.returncode}: {result.stderr}")
        else:
            gs = subprocess.run(["gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=tiffsep", "-r20",
                                 "-o", os.path.join(folder, "plate.tif"), out], capture_output=True)
            plates = sorted(n for n in os.listdir(folder) if n.startswith("plate(") and n.endswith(").tif"))
            names = [n[len("plate("):-len(").tif")] for n in plates]
            spots = sorted(n for n in names if n not in ("Cyan", "Magenta", "Yellow", "Black"))
            if gs.returncode != 0 or spots != ["MyCrease", "MyCut", "MyTrim"]:
                fail("separations", f"gs exit {gs.returncode}, plates {names}")
        # Chinese layer names: DXF R12 and R2000 are read in their code page, so the names are written as
        # "\\U+XXXX" escapes that ezdxf (like AutoCAD and LibreCAD) reads back as the characters.
        for form, version in (("dxf", "AC1009"), ("dxf2000", "AC1015")):
            out = os.path.join(folder, f"layers.{form}")
            result = run(welmora, ["dieline", "--length", "40", "--width", "30", "--height", "20", "--format", form,
                                   "--cut-layer", "切线:1", "--crease-layer", "压线层", "--out", out])
            if result.returncode != 0:
                fail(f"layers {form}", f"exit {result.returncode}: {result.stderr}")
                continue
            raw = open(out, "rb").read()
            if any(b > 0x7F for b in raw):
                fail(f"layers {form}", "bytes beyond ASCII in a file read in its code page")
            # ezdxf's recovering reader decodes the escapes as AutoCAD does (its plain reader leaves them).
            doc, _ = ezdxf.recover.readfile(out)
            if doc.dxfversion != version:
                fail(f"layers {form}", f"version {doc.dxfversion}")
            layers = {layer.dxf.name: layer.dxf.color for layer in doc.layers}
            if layers.get("切线") != 1 or "压线层" not in layers:
                fail(f"layers {form}", f"layers {layers}")
            used = {e.dxf.layer for e in doc.modelspace()}
            if used - {"TRIM"} != {"切线", "压线层"}:
                fail(f"layers {form}", f"entities on {used}")
            checked += 1
    for line in failures:
        print(line)
    print(f"dieline_readback: {checked} files checked, {len(failures)} failures")
    return 1 if failures or checked != len(SIZES) * len(STYLES) * 2 * len(FORMATS) + 2 else 0


def seg_length(seg):
    _, (ax, ay), (bx, by) = seg
    return ((bx - ax) ** 2 + (by - ay) ** 2) ** 0.5


if __name__ == "__main__":
    sys.exit(main())
