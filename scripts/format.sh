#!/usr/bin/env bash
# Formats C++ files in place with clang-format 14 and the project's .clang-format: the files given,
# or every C++ file in git when none are.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/clang-format.sh
if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.hpp' '*.cc')
fi
"$CLANG_FORMAT" --style=file -i "${files[@]}"
