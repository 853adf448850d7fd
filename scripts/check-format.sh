#!/usr/bin/env bash
# Checks that every C++ file in git is formatted by clang-format 14 with the project's .clang-format.
# Changes nothing; lists the files that differ. scripts/format.sh fixes them.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/clang-format.sh
mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.hpp' '*.cc')
bad=()
for f in "${files[@]}"; do
  if ! "$CLANG_FORMAT" --style=file --dry-run --Werror "$f" >/dev/null 2>&1; then bad+=("$f"); fi
done
if [ ${#bad[@]} -ne 0 ]; then
  printf 'not formatted: %s\n' "${bad[@]}"
  echo "check-format: ${#bad[@]} of ${#files[@]} files differ from .clang-format (fix: bash scripts/format.sh)"
  exit 1
fi
echo "check-format: ${#files[@]} files follow .clang-format"
