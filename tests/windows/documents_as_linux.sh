#!/usr/bin/env bash
# The documents welmora.exe makes under Wine against the Linux program's, read back by tools that share
# nothing with the program: the same records (one database made by the Linux program, copied for each),
# then `order --png --pdf`, `quote --pdf`, `export --xlsx` and `dieline --format pdf` on both systems.
#   - the PDFs' text (pdftotext) is the same, the order time and quotation date aside; the dieline's
#     title and drawing (pdfinfo, pdftoppm) are the same;
#   - the workbooks' cells (openpyxl, tests/support/xlsx_dump.py) are the same;
#   - the dieline's JSON on standard output is the same bytes;
#   - the pictures draw glyphs: the order sheet's PNG has as much ink as the Linux one give or take a
#     quarter (a box drawn for each character has a fraction of a Chinese glyph's ink), and each PDF embeds
#     a font with Chinese glyphs (pdffonts) that pdftotext reads back as the text.
# Usage: documents_as_linux.sh LINUX_WELMORA WINE_RUN WINE_PREFIX WELMORA_EXE XLSX_DUMP DATABASE_WORKER_EXE
set -euo pipefail
linux="$1" wine_run="$2" prefix="$3" exe="$4" xlsx_dump="$5" worker="$6"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/linux" "$work/windows"
fail=0
check() { # description, then a command that must succeed
  local what="$1"
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; fail=1; fi
}
# Z:\… is the Windows path of a folder of this machine under Wine.
winpath() { printf 'Z:%s' "${1//\//\\}"; }

printf '客户,长,宽,高,箱型,材质,数量,单价\n华强包装,80,40,30,普通,A=A,500,3.2\n华强包装,60,40,30,天地盖,B=B,1200,2.8\n' \
  >"$work/boxes.csv"
# The database file is made as the program makes it (database_worker.exe opens it through AppDatabase),
# with one sample record, and two more are saved by the Linux program's batch.
"$wine_run" "$prefix" "$worker" insert "$(winpath "$work/records.db")" 样品 1
"$linux" batch "$work/boxes.csv" --save --db "$work/records.db" >/dev/null
ids="$(sqlite3 "$work/records.db" 'SELECT id FROM calc_records ORDER BY created_at, id' | paste -sd, -)"
[ "$(echo "$ids" | tr ',' '\n' | wc -l)" = 3 ] || { echo "not the three records: $ids"; exit 1; }
cp "$work/records.db" "$work/linux/records.db"
cp "$work/records.db" "$work/windows/records.db"

run_both() { # NAME ARGS… with @DIR@ standing for each system's folder
  local name="$1"
  shift
  local args=() arg
  for arg in "$@"; do args+=("${arg//@DIR@/$work/linux}"); done
  "$linux" "${args[@]}" >"$work/linux/$name.out" 2>"$work/linux/$name.err" || echo "$?" >"$work/linux/$name.code"
  args=()
  for arg in "$@"; do
    if [[ "$arg" == *@DIR@* ]]; then args+=("$(winpath "${arg//@DIR@/$work/windows}")"); else args+=("$arg"); fi
  done
  "$wine_run" "$prefix" "$exe" "${args[@]}" >"$work/windows/$name.out" 2>"$work/windows/$name.err" ||
    echo "$?" >"$work/windows/$name.code"
  check "$name: exit codes agree (Linux $(cat "$work/linux/$name.code" 2>/dev/null || echo 0))" \
    cmp -s <(cat "$work/linux/$name.code" 2>/dev/null) <(cat "$work/windows/$name.code" 2>/dev/null)
  [ -s "$work/windows/$name.err" ] && sed 's/^/  welmora.exe: /' "$work/windows/$name.err" | head -n 5
  return 0
}

# The characters of each document's text with how often each comes (its digits and points included): the
# systems' fonts have other widths, so pdftotext finds other line breaks, word gaps and reading orders in the
# same page, and may read two cells' numbers as one ("10.310" and "10.2" as "10.31010.2").
# The order time, the quotation's date and the order number change from run to run.
pdf_text() {
  pdftotext "$1" - | sed -E 's/[0-9]{4}-[0-9]{2}-[0-9]{2}( [0-9]{2}:[0-9]{2}(:[0-9]{2})?)?/<时间>/g;
    s/[0-9]{4}年[0-9]{1,2}月[0-9]{1,2}日/<日期>/g; s/[0-9]{8,14}/<编号>/g' >"$1.masked"
  # pdftotext drops a "-" that ends a line as a hyphenation, and where the crease lists break differs.
  tr -d '[:space:]-' <"$1.masked" | grep -o . | sort | uniq -c
}
same_pdf_text() {
  [ -s "$work/linux/$1" ] && [ -s "$work/windows/$1" ] &&
    diff <(pdf_text "$work/linux/$1") <(pdf_text "$work/windows/$1") &&
    pdftotext "$work/windows/$1" - | tr -d '[:space:]' | grep -q "$2"
}
chinese_font_embedded() {
  pdffonts "$work/windows/$1" | tail -n +3 | awk '$(NF-4) == "yes" {found=1} END {exit !found}'
}
ink() { # the number of dark pixels
  convert "$1" -colorspace Gray -threshold 60% -negate -format '%[fx:mean*w*h]' info:
}
similar_ink() {
  local a b
  a="$(ink "$work/linux/$1")" b="$(ink "$work/windows/$1")"
  echo "  ink of $1: Linux $a, Windows $b"
  awk -v a="$a" -v b="$b" 'BEGIN {exit !(a > 0 && b > 0.75 * a && b < 1.25 * a)}'
}
# The card is as wide as its texts need, and Windows' fonts set them in other widths: within a tenth.
similar_size() {
  local a b
  a="$(identify -format '%w %h' "$work/linux/$1")" b="$(identify -format '%w %h' "$work/windows/$1")"
  echo "  size of $1: Linux $a, Windows $b"
  awk -v a="$a" -v b="$b" 'BEGIN {split(a, x, " "); split(b, y, " ");
    exit !(y[1] >= 0.9 * x[1] && y[1] <= 1.1 * x[1] && y[2] >= 0.9 * x[2] && y[2] <= 1.1 * x[2])}'
}

run_both order order --db @DIR@/records.db --ids "$ids" --supplier 联盛纸业 --customer 华强包装 \
  --delivery 2026-12-20 --png @DIR@/order.png --pdf @DIR@/order.pdf
check "order --pdf: the same text" same_pdf_text order.pdf 联盛纸业
check "order --pdf: a font with the Chinese glyphs is embedded" chinese_font_embedded order.pdf
check "order --png: a size within a tenth" similar_size order.png
check "order --png: glyphs drawn, not boxes" similar_ink order.png
check "order: the same rows in the JSON" \
  cmp -s <(/usr/bin/python3 -c 'import json,sys; d=json.load(sys.stdin); print(json.dumps(d["rows"], ensure_ascii=False))' \
    <"$work/linux/order.out") \
  <(/usr/bin/python3 -c 'import json,sys; d=json.load(sys.stdin); print(json.dumps(d["rows"], ensure_ascii=False))' \
    <"$work/windows/order.out")

run_both quote quote --db @DIR@/records.db --ids "$ids" --customer 华强包装 --pdf @DIR@/quote.pdf
check "quote --pdf: the same text" same_pdf_text quote.pdf 报价单
check "quote --pdf: a font with the Chinese glyphs is embedded" chinese_font_embedded quote.pdf

run_both export export --db @DIR@/records.db --ids "$ids" --xlsx @DIR@/records.xlsx
check "export --xlsx: the same cells" \
  cmp -s <(/usr/bin/python3 "$xlsx_dump" "$work/linux/records.xlsx") <(/usr/bin/python3 "$xlsx_dump" "$work/windows/records.xlsx")

run_both dieline dieline --length 80 --width 40 --height 30 --format pdf --out @DIR@/dieline.pdf
check "dieline --format pdf: the same JSON" cmp -s "$work/linux/dieline.out" "$work/windows/dieline.out"
# The dieline is lines only, in its spot colours: the same title and the same picture, pixel for pixel.
same_pdf_title() {
  [ "$(pdfinfo "$work/linux/$1" | grep '^Title:')" = "$(pdfinfo "$work/windows/$1" | grep '^Title:')" ] &&
    pdfinfo "$work/windows/$1" | grep -q '^Title:.*刀线图'
}
same_pdf_picture() {
  pdftoppm -r 30 -png -singlefile "$work/linux/$1" "$work/linux/$1-page" &&
    pdftoppm -r 30 -png -singlefile "$work/windows/$1" "$work/windows/$1-page" &&
    [ "$(compare -metric AE "$work/linux/$1-page.png" "$work/windows/$1-page.png" null: 2>&1)" = 0 ]
}
check "dieline --format pdf: the same title" same_pdf_title dieline.pdf
check "dieline --format pdf: the same drawing" same_pdf_picture dieline.pdf

[ "$fail" = 0 ] || { echo "the Windows documents differ from the Linux ones"; exit 1; }
echo "documents: order, quote, export and dieline as on Linux"
