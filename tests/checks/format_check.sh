#!/usr/bin/env bash
# Checks every C++ file of the repository against the checked-in .clang-format (Debian's clang-format).
# Usage: tests/checks/format_check.sh [REPO_ROOT] [CLANG_FORMAT]
# Prints clang-format's complaint for each line that differs and exits 1 when any file is not formatted;
# `clang-format -i FILE` (or `git clang-format` for changed lines) formats it.
set -euo pipefail
root="$(cd "${1:-$(dirname "${BASH_SOURCE[0]}")/../..}" && pwd)"
clang_format="${2:-clang-format}"
command -v "$clang_format" >/dev/null || { echo "format_check: $clang_format not found (scripts/install-deps)" >&2; exit 2; }
[ -f "$root/.clang-format" ] || { echo "format_check: $root/.clang-format missing" >&2; exit 2; }

cd "$root"
mapfile -d '' files < <(find src include tests host tools bench fuzz examples \
  -type d -name corpus -prune -o -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' \) \
  -print0 2>/dev/null | sort -z)
if [ ${#files[@]} -eq 0 ]; then
  echo "format_check: no C++ files found under $root" >&2
  exit 2
fi

report="$(mktemp)"
trap 'rm -f "$report"' EXIT
status=0
printf '%s\0' "${files[@]}" | xargs -0 -n 50 "$clang_format" --style=file --dry-run -Werror >"$report" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  cat "$report"
  mapfile -t bad < <(grep -oE '^[^:]+\.(h|hpp|cpp|cc):[0-9]+:[0-9]+: error' "$report" | cut -d: -f1 | sort -u)
  echo "format_check: ${#bad[@]} of ${#files[@]} files differ from .clang-format"
  exit 1
fi
echo "format_check: ${#files[@]} files match .clang-format"
