#!/usr/bin/env bash
# The main job's zendry part (scripts/main-job.sh) through the Linux launcher, checked.
# Usage: run_main_job.sh <build dir> <source dir>; runs in the current (scratch) folder.
set -uo pipefail
build=$1
source=$2
out=$(ZENDRY_BUILD_ROOT="$build/.." "$source/scripts/main-job.sh" "$build/.." "$(pwd)/job" 2>&1)
status=$?
printf '%s\n' "$out"
[ $status -eq 0 ] || { echo "FAIL: main-job.sh exited with $status"; exit 1; }
for expected in "salesui.pbl: 4 entries" "exported\\w_main.srw" "public integer ii_count = 0" \
                "compiled" "file rewritten" "ii_total = of_count" "rebuilt.pbl: 4 entries" "regenerated"; do
  grep -qF -- "$expected" <<<"$out" || { echo "FAIL: missing from the output: $expected"; exit 1; }
done
# The launcher itself: help and a usage error's exit code.
"$source/scripts/zendry" --help | grep -q "zendry run SCRIPT" || { echo "FAIL: launcher --help"; exit 1; }
ZENDRY_BUILD_ROOT="$build/.." "$source/scripts/zendry" frobnicate 2>/dev/null
[ $? -eq 2 ] || { echo "FAIL: launcher: a usage error must exit 2"; exit 1; }
echo "main job: every zendry step reported as expected"
