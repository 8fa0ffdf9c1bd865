#!/usr/bin/env bash
# zendry_docs's check fails when a part of docs/cli.md made from the command table is changed by
# hand or has lost a marker, and its write mends it.
# Usage: docs_fault_test.sh <zendry_docs> <source dir>
set -euo pipefail
docs=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/docs"

# caught EXPRESSION NAMED: with the sed expression applied to a copy of docs/cli.md, the check
# fails saying NAMED; where the markers stand, write mends the copy.
caught() {
  cp "$source/docs/cli.md" "$work/docs/cli.md"
  sed -i "$1" "$work/docs/cli.md"
  cmp -s "$source/docs/cli.md" "$work/docs/cli.md" && { echo "the case changed nothing: $1"; exit 1; }
  local status=0 out
  out=$("$docs" "$work" check 2>&1) || status=$?
  [ $status -eq 1 ] || { echo "the check gave $status with docs/cli.md changed ($1)"; exit 1; }
  grep -q -- "$2" <<<"$out" || { printf '%s\n' "$out"; echo "the failure does not say $2"; exit 1; }
  [ "$2" != disagrees ] && return
  "$docs" "$work" write >/dev/null && cmp -s "$source/docs/cli.md" "$work/docs/cli.md" ||
    { echo "write did not mend docs/cli.md ($1)"; exit 1; }
}

caught 's/^| `--dry-run` | `replace` |/| `--dry-run` | `replace`, `search` |/' disagrees
caught 's/^- a folder: its export files, recursively/- a folder: its export files/' disagrees
caught 's/^zendry export LIBRARY/zendry export LIBRARIES/' disagrees
caught 's/^is 1 when anything was lost or is in doubt.$/is 1 when anything was lost./' disagrees
caught '/^<!-- commands: end -->$/d' "markers of the commands part"
echo "zendry_docs: every changed part is caught and mended"
