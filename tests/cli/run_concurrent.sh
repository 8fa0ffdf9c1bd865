#!/usr/bin/env bash
# Several zendry processes write one library at once: every import reported as done is in the
# library at the end, none reported as failed is, and the library is whole.
# ZENDRY_WRITERS and ZENDRY_WRITES make a longer run by hand (the suite's is short). With
# ZENDRY_NATIVE_TOOL the writers are that native zendry (our ORCA's POSIX lock), else
# zendry.exe under Wine; the library is checked through the Wine build either way.
# Usage: run_concurrent.sh <build dir> <source dir>; runs in the current (scratch) folder.
set -uo pipefail
. "$(dirname "$0")/cli_support.sh" "$1" "$2"
writers=${ZENDRY_WRITERS:-5}
writes=${ZENDRY_WRITES:-6}
writer() {
  if [ -n "${ZENDRY_NATIVE_TOOL:-}" ]; then "$ZENDRY_NATIVE_TOOL" "$@"; else wine ./zendry.exe "$@"; fi
}
if [ -n "${ZENDRY_NATIVE_TOOL:-}" ] && [ ! -x "$ZENDRY_NATIVE_TOOL" ]; then
  echo "SKIP: no native build at $ZENDRY_NATIVE_TOOL"
  exit 77
fi

z library create shared.pbl "written by many"
expect_status 0 "library create"
mkdir -p src
for w in $(seq 1 "$writers"); do
  for k in $(seq 1 "$writes"); do
    name="w_${w}_${k}"
    printf '$PBExportHeader$%s.srw\r\nforward\r\nglobal type %s from window\r\nend type\r\nend forward\r\n\r\nglobal type %s from window\r\nend type\r\nglobal %s %s\r\n' \
      "$name" "$name" "$name" "$name" "$name" > "src/$name.srw"
  done
done
# Each writer imports its objects one run at a time; one more changes the comment meanwhile.
for w in $(seq 1 "$writers"); do
  (
    for k in $(seq 1 "$writes"); do
      writer import shared.pbl "src/w_${w}_${k}.srw" > "out_${w}_${k}.txt" 2>&1
      echo "$? w_${w}_${k}" >> "results_$w.txt"
    done
  ) &
done
(
  for k in $(seq 1 "$writes"); do writer library comment shared.pbl "comment $k" > /dev/null 2>&1; done
) &
wait

z list --json shared.pbl
expect_status 0 "list after the writers"
done=0 failed=0
for w in $(seq 1 "$writers"); do
  while read -r code name; do
    if [ "$code" -eq 0 ]; then
      done=$((done + 1))
      has "\"entry\":\"$name\"" "$name was reported imported"
    else
      failed=$((failed + 1))
      has_not "\"entry\":\"$name\"" "$name was reported failed"
      grep -q "ORCA result" "out_${name#w_}.txt" || fail "$name failed without ORCA's reason: $(cat "out_${name#w_}.txt")"
    fi
  done < "results_$w.txt"
done
[ "$done" -gt 0 ] || fail "no import succeeded"
wine "$build/bin/pblverify.exe" shared.pbl > verify.txt || fail "the library is not whole: $(cat verify.txt)"
ls ./*.lck 2>/dev/null && fail "a lock file was left behind"
echo "zendry: $writers writers, $((writers * writes)) imports: $done reported done and present, $failed reported failed and absent"
