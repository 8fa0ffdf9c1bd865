#!/usr/bin/env bash
# Runs one example program of the docs as a caller would: the program, zendry32.dll and the
# ORCA stand-in side by side in a scratch directory, the examples' directory as its argument.
# Every line of <name>.expected must appear in its output, and it must succeed twice running
# (each run works on fresh copies of the example libraries).
# Usage: run_example.sh <build dir> <name>; runs in the current (scratch) directory.
set -euo pipefail
# Physical paths on both sides, so that the build tree's part of the working directory is
# found even when the build is reached through an alias of symlinks.
build=$(cd "$1" && pwd -P)
name=$2
here=$(cd "$(dirname "$0")" && pwd)
rm -rf ./*.pbl ./*.pbd ./pb.ini ./dump.out ./*.srw ./*.exe ./*.dll ./dll
# The DLL in a directory of its own, found through the PATH, so that where the work libraries
# go (beside the program, or beside the DLL through hDLLInstance) can be told apart.
mkdir dll
cp "$build/bin/zendry32.dll" dll/
cp "$build/bin/example_$name.exe" "$build/standin/"pborc0?0.dll .
# The prefix shows the build tree as drive T:, which keeps the paths short and plain.
drive_t() { local rel=${1#"$build"/}; printf 'T:\\%s' "${rel//\//\\}"; }
export WINEPATH
WINEPATH=$(drive_t "$(pwd -P)/dll")
examples=$(drive_t "$build/examples")
for run in 1 2; do
  status=0
  out=$(wine "./example_$name.exe" "$examples" 2>&1) || status=$?
  printf '%s\n' "$out"
  [ $status -eq 0 ] || { echo "example_$name exited with $status (run $run)"; exit 1; }
  while IFS= read -r line; do
    [ -n "$line" ] || continue
    grep -qF -- "$line" <<<"${out//$'\r'/}" ||
      { echo "missing from the output of run $run: $line"; exit 1; }
  done < "$here/$name.expected"
done
if [ "$name" = session ]; then
  # The compile went into the copy of salesui.pbl.
  wine "$build/standin/orcatool.exe" export salesui.pbl w_main.srw | grep -q "ii_total" ||
    { echo "the copy of salesui.pbl does not hold the renamed variable"; exit 1; }
fi
leftover=$(ls ./*.pbd dll/*.pbd 2>/dev/null || true)
[ -z "$leftover" ] || { echo "work libraries left behind: $leftover"; exit 1; }
echo "example $name: as documented"
