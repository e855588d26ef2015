#!/usr/bin/env bash
# Runs every line of a case file as the Linux welmora and as welmora.exe under Wine and compares standard
# output, standard error and the exit code byte for byte: the calculation on Windows is the calculation
# on Linux, down to the line ends.
# Usage: same_output_as_linux.sh LINUX_WELMORA WINE_RUN WINE_PREFIX WELMORA_EXE CASES
set -uo pipefail
linux="$1" wine_run="$2" prefix="$3" exe="$4" cases="$5"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
count=0
failed=0
while IFS= read -r line; do
  [[ -z "$line" || "$line" == \#* ]] && continue
  read -r -a args <<<"$line"
  count=$((count + 1))
  "$linux" "${args[@]}" >"$work/linux.out" 2>"$work/linux.err" </dev/null
  linux_code=$?
  "$wine_run" "$prefix" "$exe" "${args[@]}" >"$work/windows.out" 2>"$work/windows.err" </dev/null
  windows_code=$?
  for stream in out err; do
    if ! cmp -s "$work/linux.$stream" "$work/windows.$stream"; then
      echo "DIFFERENT std$stream: welmora $line"
      diff <(od -c "$work/linux.$stream") <(od -c "$work/windows.$stream") | head -n 20
      failed=$((failed + 1))
    fi
  done
  if [ "$linux_code" != "$windows_code" ]; then
    echo "DIFFERENT exit code ($linux_code on Linux, $windows_code on Windows): welmora $line"
    failed=$((failed + 1))
  fi
  if [ ! -s "$work/linux.out" ] && [ ! -s "$work/linux.err" ]; then
    echo "NO OUTPUT: welmora $line"
    failed=$((failed + 1))
  fi
done <"$cases"
echo "$count command lines compared, $failed differences"
[ "$count" -gt 0 ] && [ "$failed" -eq 0 ]
