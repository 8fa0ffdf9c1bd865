#!/usr/bin/env bash
# zendry on copies of real PowerBuilder libraries: list, export, analyse, search and replace.
# Skipped (exit 77) when the real libraries are not beside the checkout.
# Usage: run_real_library.sh <build dir> <source dir>; runs in the current (scratch) folder.
set -uo pipefail
. "$(dirname "$0")/cli_support.sh" "$1" "$2"
real="$source/../shared/realpbl"
[ -d "$real" ] || { echo "SKIP: no real libraries at $real"; exit 77; }
# tutor_pb.pbl: PowerBuilder 4, a small tutorial application; pbexamfn.pbl: PowerBuilder 5.
cp "$real/tutor_pb.pbl" "$real/pbexamfn.pbl" . && chmod u+w ./*.pbl
z list tutor_pb.pbl
expect_status 0 "list a version 4 real library"
has "entries" "list a real library"
z list --json pbexamfn.pbl
expect_status 0 "list a version 5 real library"
# 38 directory entries: 19 objects, each a source entry and a compiled one.
[ "$(printf '%s\n' "$out" | wc -l)" -eq 19 ] || fail "pbexamfn.pbl holds 19 objects: $(printf '%s\n' "$out" | wc -l)"
z export tutor_pb.pbl --out ex
expect_status 0 "export a real library"
first=$(ls ex | head -1)
head -1 "ex/$first" | grep -q '^\$PBExportHeader\$' || fail "export: $first has no header line"
z analyse --json ex tutor_pb.pbl
expect_status 0 "analyse a real library's exports and entries"
z search -- "end" tutor_pb.pbl
expect_status 0 "search a real library"
window=$(ls ex | grep '\.srw$' | head -1)
if [ -n "$window" ]; then
  cp tutor_pb.pbl tutor.before
  z replace --dry-run "end event" "end event" "tutor_pb.pbl:$window"
  expect_status 0 "replace --dry-run in a real library"
  cmp -s tutor_pb.pbl tutor.before || fail "replace --dry-run changed the real library"
fi
echo "zendry: the real libraries behaved as expected"
