# Sourced by format.sh and check-format.sh: picks clang-format 14, the version the tree is
# formatted with (other versions break lines differently).
if command -v clang-format-14 >/dev/null 2>&1; then
  CLANG_FORMAT=clang-format-14
elif command -v clang-format >/dev/null 2>&1 && clang-format --version | grep -q 'version 14\.'; then
  CLANG_FORMAT=clang-format
else
  echo "clang-format 14 is needed (Debian package clang-format-14; scripts/setup.sh installs it)" >&2
  exit 1
fi
