#!/usr/bin/env bash
# The NSIS installer (scripts/windows/welmora.nsi) compiled with makensis from the programs of this build,
# installed silently under Wine into a folder with a Chinese name, its welmora.exe run, then uninstalled:
# the program's files go, a file of the user's in the same folder stays. With the whole program (a stage
# made by scripts/windows-stage) the installed tolvek_app.exe is started to the calculator's first frame
# on the prefix's display (wine-run --display), and the desktop shortcut is checked too.
# Usage: installer_test.sh WINE_RUN WINE_PREFIX WELMORA_EXE TOLVEK_APP_EXE NSI [STAGE]
set -euo pipefail
wine_run="$1" prefix="$2" welmora="$3" host="$4" nsi="$5" full_stage="${6:-}"
if [ -n "$full_stage" ]; then
  DISPLAY="$("$wine_run" "$prefix" --display)"
  export DISPLAY
fi
work="$(mktemp -d)"
folder="测试安装-$$"
trap 'rm -rf "$work" "$prefix/drive_c/$folder"' EXIT

mkdir -p "$work/stage"
if [ -n "$full_stage" ]; then
  cp -r "$full_stage"/. "$work/stage/"
else
  cp "$welmora" "$host" "$work/stage/"
fi
# Stripped as scripts/build-windows ships them: the debug build's symbols would only slow the compression.
find "$work/stage" \( -name '*.exe' -o -name 'welmora_*.dll' -o -name 'app.dll' \) -exec x86_64-w64-mingw32-strip {} +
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

if [ -n "$full_stage" ]; then
  # Wine's Desktop folder may be a link to the home folder: the shortcut is looked for by its name.
  desktop=("$prefix"/drive_c/users/*/Desktop/"Welmora 纸箱纸板计算.lnk")
  [ -f "${desktop[0]}" ] || { echo "no desktop shortcut"; exit 1; }
  for f in data/app.dll Qt6Core.dll qt.conf plugins/platforms/qwindows.dll translations/qt_zh_CN.qm \
    fonts/MaterialIcons-Regular.ttf; do
    [ -f "$installed/$f" ] || { echo "not installed: $f"; exit 1; }
  done
  # The installed program, started as the shortcut starts it, to the calculator's first frame.
  data="$work/data"
  mkdir -p "$data/appdata"
  printf '%s\r\n' '[General]' 'settings.privacy.agreed=true' \
    'auth.session="{\"loggedIn\":true,\"phoneNumber\":\"13800138000\",\"deviceNo\":\"D1\",\"loggedInAt\":1709773500000}"' \
    >"$data/appdata/settings.ini"
  WELMORA_WINE_DISPLAY="$DISPLAY" WELMORA_DATA_ROOT="Z:${data//\//\\}" WELMORA_BACKEND_URL=http://127.0.0.1:9 \
    WELMORA_STARTUP_PROBE=formulaPage timeout 300 "$wine_run" "$prefix" "$installed/tolvek_app.exe" >"$work/probe.out" 2>&1 ||
    { cat "$work/probe.out"; echo "the installed program did not start"; exit 1; }
  grep -q '^\[启动\] 首帧 formulaPage' "$work/probe.out" || { cat "$work/probe.out"; echo "no first frame"; exit 1; }
  echo "installed program: $(grep '首帧' "$work/probe.out")"
fi

"$wine_run" "$prefix" "$welmora" calc --length 60 --width 40 --height 30 >"$work/built.json"
"$wine_run" "$prefix" "$installed/welmora.exe" calc --length 60 --width 40 --height 30 >"$work/installed.json"
cmp "$work/built.json" "$work/installed.json"
grep -q '"expandSize": 204' "$work/installed.json"

echo "客户,长,宽,高" >"$installed/我的清单.csv"
"$wine_run" "$prefix" "$installed/uninstall.exe" /S "_?=C:\\$folder\\Welmora"
for f in welmora.exe tolvek_app.exe data Qt6Core.dll plugins translations fonts qt.conf; do
  [ ! -e "$installed/$f" ] || { echo "left behind: $f"; exit 1; }
done
[ -f "$installed/我的清单.csv" ] || { echo "the uninstaller removed a file of the user's"; exit 1; }
if [ -n "$full_stage" ]; then
  [ ! -e "${desktop[0]}" ] || { echo "the desktop shortcut was left behind"; exit 1; }
fi
echo "installer: built, installed, run and uninstalled"
