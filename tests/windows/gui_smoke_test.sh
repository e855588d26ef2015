#!/usr/bin/env bash
# The staged Windows program (tolvek_app.exe, data\app.dll and every DLL beside them) under Wine on the
# prefix's display (Xvfb and openbox, wine-run --display), as a user starts it with the consent given and a session
# logged in:
#   1. the calculator's first frame (WELMORA_STARTUP_PROBE=formulaPage), then the parameter window opened
#      the way the user opens it, through the spare child process (WELMORA_CHILD_PROBE), and the main
#      window's process ending once that child is gone;
#   2. a calculation typed into the calculator, 80 × 40 × 30 cm: the blank and area the Linux program
#      computes, saved (保存历史 is ticked), then listed on the history page (its count line read back by
#      Tesseract);
#   3. closing the main window (as the window manager closes it) ends every process the program started.
# Screenshots of each step are left in SHOTS (when given) to be looked at.
# Usage: gui_smoke_test.sh WINE_RUN WINE_PREFIX STAGE LINUX_WELMORA [SHOTS]
set -euo pipefail
wine_run="$1" prefix="$2" stage="$3" linux="$4" shots="${5:-}"
DISPLAY="$("$wine_run" "$prefix" --display)"
export DISPLAY WELMORA_WINE_DISPLAY="$DISPLAY" WELMORA_WINE_LOCALE=zh_CN.UTF-8
work="$(mktemp -d)"
host="$stage/tolvek_app.exe"
# The processes of this stage's program: Wine names the main window's by the path it was started with
# and the children the program starts by their Windows path (Z:\…\tolvek_app.exe multi_window …).
programs() {
  local unix="$stage/tolvek_app.exe" windows="Z:${stage//\//\\}\\tolvek_app.exe" pid args
  ps -eo pid=,args= | while read -r pid args; do
    case "$args" in "$unix"* | "$windows"*) echo "$pid" ;; esac
  done
}
cleanup() {
  local pid
  for pid in $(programs); do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
shot() {
  [ -n "$shots" ] || return 0
  mkdir -p "$shots"
  import -window root "$shots/$1.png"
}
fail() {
  echo "FAILED: $*"
  shot failure
  exit 1
}

# The consent given and a session logged in, so that the main window opens on the calculator.
data="$work/data"
mkdir -p "$data/appdata"
printf '%s\r\n' '[General]' \
  'auth.session="{\"loggedIn\":true,\"phoneNumber\":\"13800138000\",\"deviceNo\":\"D1\",\"loggedInAt\":1709773500000}"' \
  'settings.privacy.agreed=true' >"$data/appdata/settings.ini"
export WELMORA_DATA_ROOT="Z:${data//\//\\}" WELMORA_BACKEND_URL=http://127.0.0.1:9

# 1. The first frame, then the parameter window through the spare child process.
WELMORA_STARTUP_PROBE=formulaPage WELMORA_CHILD_PROBE=parameter_settings \
  timeout 300 "$wine_run" "$prefix" "$host" >"$work/probe.out" 2>"$work/probe.err" ||
  { cat "$work/probe.out" "$work/probe.err"; fail "the probe run ended with $?"; }
grep -q '^\[启动\] 首帧 formulaPage [0-9.]* ms' "$work/probe.out" ||
  { cat "$work/probe.out" "$work/probe.err"; fail "no first frame of the calculator"; }
grep -q '^\[启动\] 首帧 parameter_settings [0-9.]* ms' "$work/probe.out" ||
  { cat "$work/probe.out" "$work/probe.err"; fail "the parameter window did not open through the spare process"; }
sed -n 's/^\(\[启动\] 首帧 [a-z_A-Z]* [0-9.]* ms\).*/  \1/p' "$work/probe.out"
[ -z "$(programs)" ] || fail "a process of the program is still running after the probe"
echo "ok: first frame, parameter window through the spare process, every process ended"

# 2. The calculator as a user works it: the length field reached, 80 typed over the 60 it shows, Enter
# (the calculator's 计算, with 保存历史 ticked, saves the record).
WELMORA_STARTUP_PROBE= "$wine_run" "$prefix" "$host" >"$work/app.out" 2>&1 &
window=""
for _ in $(seq 120); do
  window="$(xdotool search --onlyvisible --name '^Welmora$' 2>/dev/null | head -n 1)" || true
  [ -n "$window" ] && break
  sleep 1
done
[ -n "$window" ] || fail "no main window"
[ -n "$(programs)" ] || fail "the program's processes are not to be seen"
sleep 3
shot 1-calculator
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
# The length field lies right of its label 长（X）, found on the screen by Tesseract (the leftmost word
# that starts with 长: the drawing's captions lie further right).
import -window "$window" "$work/calculator.png"
field="$(tesseract "$work/calculator.png" - -l chi_sim --psm 11 tsv 2>/dev/null |
  awk -F'\t' '$12 ~ /^长/ && $7 < 400 {print $7, $7 + $9 + 120, $8 + int($10 / 2)}' | sort -n | head -n 1)"
[ -n "$field" ] || fail "no label 长 on the calculator"
read -r _ field_x field_y <<<"$field"
xdotool mousemove --window "$window" "$field_x" "$field_y" click 1
sleep 0.5
xdotool key ctrl+a
xdotool type --delay 80 80
xdotool key Return
database="$data/appdata/quendra.db"
saved=""
for _ in $(seq 60); do
  if [ -f "$database" ]; then
    saved="$(sqlite3 "$database" 'SELECT length, width, height, quantity, expand_size, cut_size, area FROM calc_records' \
      2>/dev/null)" || true
    [ -n "$saved" ] && break
  fi
  sleep 1
done
shot 2-calculated
[ -n "$saved" ] || fail "no record saved after the calculation"
# The Linux program's figures for the same box and quantity.
expected="$("$linux" calc --length 80 --width 40 --height 30 --quantity 100 | /usr/bin/python3 -c '
import json, sys
r = json.load(sys.stdin)
print("80.0|40.0|30.0|100.0|%r|%r|%r" % (r["expandSize"], r["cutSize"], r["area"]))')"
[ "$saved" = "$expected" ] || fail "saved $saved, the Linux program computes $expected"
echo "ok: calculated and saved as on Linux ($saved)"

# The history page (记录, the bottom bar's right half) lists the record: its count line read back from
# the screen by Tesseract.
height="$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: [0-9]*x\([0-9]*\)/\1/p')"
xdotool mousemove --window "$window" 910 $((height - 40)) click 1
listed=""
for _ in $(seq 10); do
  sleep 1
  import -window "$window" "$work/history.png"
  listed="$(tesseract "$work/history.png" - -l chi_sim --psm 6 2>/dev/null | tr -d ' ' | grep -o '共[0-9]*条记录' || true)"
  [ "$listed" = "共1条记录" ] && break
done
shot 3-history
[ "$listed" = "共1条记录" ] || fail "the history page shows '${listed:-no count}', not the one saved record"
echo "ok: the history lists the saved record ($listed)"

# 3. Closing the main window as the window manager closes it ends the program and its spare child.
xdotool windowactivate --sync "$window" 2>/dev/null || true
xdotool key alt+F4
for _ in $(seq 60); do
  [ -z "$(programs)" ] && break
  sleep 1
done
[ -z "$(programs)" ] || { ps -o pid,args -p "$(programs | paste -sd, -)"; fail "processes left after the main window closed"; }
echo "ok: closing the main window ended every process"
echo "screens: first frame, parameter window, calculation, save, history and close under Wine"
