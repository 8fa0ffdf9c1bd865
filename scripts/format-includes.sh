#!/usr/bin/env bash
# Puts the includes of our C and C++ sources in the order that .clang-format gives and changes
# nothing else: clang-format sorts each block of includes, and only the include lines of its
# result are written back, in their places. Installs clang-format when it is missing.
#
#   scripts/format-includes.sh [--check] [file...]
#
# Without files: every tracked .c, .cpp and .h file. --check changes nothing, lists the files
# whose includes are out of order and exits 1 when there are any.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
check=0
if [ "${1:-}" = --check ]; then
  check=1
  shift
fi
if ! command -v clang-format >/dev/null; then
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO=sudo
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends clang-format
fi
files=("$@")
if [ ${#files[@]} -eq 0 ]; then
  while IFS= read -r -d '' file; do files+=("$root/$file"); done < <(git -C "$root" ls-files -z '*.c' '*.cpp' '*.h')
fi
include='^[[:space:]]*#[[:space:]]*include'
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for file in "${files[@]}"; do
  ranges=()
  while IFS=: read -r number _; do
    ranges+=("--lines=$number:$number")
  done < <(grep -n "$include" "$file" || true)
  [ ${#ranges[@]} -gt 0 ] || continue
  clang-format --style=file --assume-filename="$file" "${ranges[@]}" <"$file" >"$work/sorted"
  if [ "$(grep -c "$include" "$work/sorted")" -ne ${#ranges[@]} ]; then
    echo "$file: clang-format would drop an include (a repeated one?); left as it is" >&2
    status=1
    continue
  fi
  # The i-th include line of the sorted text goes where the file has its i-th include line.
  awk -v include="$include" 'NR == FNR { if ($0 ~ include) sorted[++n] = $0; next }
                             $0 ~ include { print sorted[++i]; next } { print }' \
      "$work/sorted" "$file" >"$work/result"
  cmp -s "$work/result" "$file" && continue
  if [ $check = 1 ]; then
    echo "$file"
    status=1
  else
    cat "$work/result" >"$file"
  fi
done
exit $status
