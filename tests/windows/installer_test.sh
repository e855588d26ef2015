#!/usr/bin/env bash
# The NSIS installer (scripts/windows/welmora.nsi) compiled with makensis from the programs of this build,
# installed silently under Wine into a folder with a Chinese name, its welmora.exe run, then uninstalled:
# the program's files go, a file of the user's in the same folder stays.
# Usage: installer_test.sh WINE_RUN WINE_PREFIX WELMORA_EXE TOLVEK_APP_EXE NSI
set -euo pipefail
wine_run="$1" prefix="$2" welmora="$3" host="$4" nsi="$5"
work="$(mktemp -d)"
folder="测试安装-$$"
trap 'rm -rf "$work" "$prefix/drive_c/$folder"' EXIT

mkdir -p "$work/stage"
cp "$welmora" "$host" "$work/stage/"
# Stripped as scripts/build-windows ships them: the debug build's symbols would only slow the compression.
x86_64-w64-mingw32-strip "$work/stage/"*.exe
setup="$work/Welmora-0.1.0-setup.exe"
makensis -V2 -INPUTCHARSET UTF8 -DSTAGE="$work/stage" -DOUTFILE="$setup" -DVERSION=0.1.0 "$nsi"
head -c 2 "$setup" | grep -q MZ || { echo "the installer is no Windows program"; exit 1; }

"$wine_run" "$prefix" "$setup" /S "/D=C:\\$folder\\Welmora"
installed="$prefix/drive_c/$folder/Welmora"
for f in welmora.exe tolvek_app.exe uninstall.exe; do
  [ -f "$installed/$f" ] || { echo "not installed: $f"; ls -la "$installed" || true; exit 1; }
done
shortcut="$(find "$prefix/drive_c/users" -path '*Start Menu/Programs/Welmora/*' -name '*.lnk' | head -n 1)"
[ -n "$shortcut" ] || { echo "no Start menu shortcut"; exit 1; }

"$wine_run" "$prefix" "$welmora" calc --length 60 --width 40 --height 30 >"$work/built.json"
"$wine_run" "$prefix" "$installed/welmora.exe" calc --length 60 --width 40 --height 30 >"$work/installed.json"
cmp "$work/built.json" "$work/installed.json"
grep -q '"expandSize": 204' "$work/installed.json"

echo "客户,长,宽,高" >"$installed/我的清单.csv"
"$wine_run" "$prefix" "$installed/uninstall.exe" /S "_?=C:\\$folder\\Welmora"
for f in welmora.exe tolvek_app.exe; do
  [ ! -e "$installed/$f" ] || { echo "left behind: $f"; exit 1; }
done
[ -f "$installed/我的清单.csv" ] || { echo "the uninstaller removed a file of the user's"; exit 1; }
echo "installer: built, installed, run and uninstalled"
