#!/usr/bin/env bash
# Runs "zendry_demo all" on fresh copies of the example libraries and checks what it reports.
# Usage: run_demo.sh <build dir>; runs in the current (scratch) directory, with the source tree
# given as a Windows path in ZENDRY_SOURCE_DIR.
set -euo pipefail
build=$1
rm -f ./*.pbl ./*.pbd ./pb.ini ./dump.out ./pborc0?0.dll
cp "$build/examples/"*.pbl "$build/examples/pb.ini" .
cp "$build/standin/"pborc0?0.dll .
# Captured whatever its status, so that a failing run still shows what it printed.
status=0
out=$(wine "$build/bin/zendry_demo.exe" all "$ZENDRY_SOURCE_DIR\\examples" 2>&1) || status=$?
printf '%s\n' "$out"
[ $status -eq 0 ] || { echo "zendry_demo exited with $status"; exit 1; }
expect() {
  grep -qF -- "$1" <<<"$out" || { echo "missing from the output: $1"; exit 1; }
}
expect "object:   w_main, listed: yes"
expect "Blocks ("
expect "public integer ii_count = 0"
expect "opened sales (PowerBuilder 5)"
expect "w_main     window"
expect "8 entries"
expect "CloseApp: 1; work library deleted"
expect "w_main found in salesui.pbl (library flag 1)"
expect "compile: 0"
[ -s dump.out ] || { echo "no object dump was written"; exit 1; }
echo "demo: all steps reported as expected"
