#!/usr/bin/env bash
# Formats the C++ sources of src/, testing/, bench/ and fuzz/ in place with
# clang-format and the root .clang-format. With --check nothing is changed:
# the files that formatting would change are listed, and the exit status
# is 1 when there is any.
# Usage: tools/format.sh [--check]
set -e
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
command -v clang-format >/dev/null ||
  { echo "format.sh: clang-format is needed (apt-get install clang-format)" >&2; exit 2; }
mapfile -d '' files < <(find src testing bench fuzz -type f \
                          \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
if [ "$1" != "--check" ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 16 -P "$(nproc)" clang-format -i --style=file
  exit 0
fi
# One clang-format per file, in parallel; a file is named when its
# formatted text differs from what is on disk.
differ="$(printf '%s\0' "${files[@]}" | xargs -0 -n 1 -P "$(nproc)" sh -c \
  'clang-format --style=file "$1" | cmp -s - "$1" || echo "$1"' sh | sort)"
[ -z "$differ" ] && exit 0
echo "$differ"
exit 1
