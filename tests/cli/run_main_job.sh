#!/usr/bin/env bash
# The main job's zendry part (scripts/main-job.sh) through the Linux launcher, checked.
# Usage: run_main_job.sh <build dir> <source dir>; runs in the current (scratch) folder.
set -uo pipefail
build=$1
source=$2
build_root="$build/.."
out=$("$source/scripts/main-job.sh" "$build_root" "$(pwd)/job" 2>&1)
status=$?
printf '%s\n' "$out"
[ $status -eq 0 ] || { echo "FAIL: main-job.sh exited with $status"; exit 1; }
# What the main job shows of the example: its libraries through the PB.INI, a window read from
# its export file and from its library (blocks, declarations, references, ancestors), the dump,
# the replacement compiled back, the import, the regeneration, the application exported and
# built again, and the work library deleted.
for expected in "salesui.pbl: 4 entries" "Order entry window" "exported/w_main.srw" \
                "w_main (window) from exported/w_main.srw" "Blocks (16)" \
                "public integer ii_count = 0" "w_main (window) from salesui.pbl:w_main" \
                "References (1)" "Ancestors (1)" "dump appended to" "compiled" "file rewritten" \
                "ii_total = of_count" "rebuilt.pbl: 4 entries" "regenerated" "app/application.zendry" \
                "pass 1: 8 imported, 0 failed" "regenerated 8 of 8 imported objects" \
                "work library deleted"; do
  grep -qF -- "$expected" <<<"$out" || { echo "FAIL: missing from the output: $expected"; exit 1; }
done
grep -q w_main job/dump.out || { echo "FAIL: no dump of w_main in job/dump.out"; exit 1; }
# The launchers themselves: help and a usage error's exit code, natively and under Wine.
export ZENDRY_BUILD_ROOT=$build_root
help=$("$source/scripts/zendry" --help)
grep -q "zendry help COMMAND" <<<"$help" || { echo "FAIL: launcher --help"; exit 1; }
"$source/scripts/zendry" frobnicate 2>/dev/null
[ $? -eq 2 ] || { echo "FAIL: launcher: a usage error must exit 2"; exit 1; }
help=$("$source/scripts/zendry-wine" --help)
grep -q "zendry help COMMAND" <<<"$help" || { echo "FAIL: Wine launcher --help"; exit 1; }
echo "main job: every zendry step reported as expected"
