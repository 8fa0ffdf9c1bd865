#!/usr/bin/env bash
# Times the native "zendry analyse" over a folder of 800 export files in one process (one session):
# the example application's eight sources, each copied 100 times under names of its own.
# Usage: bench/zendry_analyse_bench.sh [build root]; prints the time and files per second.
set -euo pipefail
if [ $# -ge 1 ]; then export ZENDRY_BUILD_ROOT=$1; fi
. "$(dirname "$0")/../scripts/build-root.sh"
work="$build/bench-analyse"
rm -rf "$work" && mkdir -p "$work/sources"
for source in "$root"/examples/*/*.sr?; do
  base=$(basename "$source")
  name=${base%.*}
  extension=${base##*.}
  for n in $(seq -w 1 100); do
    # The object's own name changes everywhere, so each file is a distinct object.
    sed "s/\b$name\b/${name}_$n/g" "$source" > "$work/sources/${name}_$n.$extension"
  done
done
count=$(ls "$work/sources" | wc -l)
cd "$work"
# The launcher finds the build root through ZENDRY_BUILD_ROOT, which build-root.sh exports.
zendry() { "$root/scripts/zendry" "$@"; }
zendry --help >/dev/null  # the page cache holds the tool from here on
# A run on one file: the fixed cost of a run (the process's start, the session's scratch
# application and work library), measured in the same run as the folder.
start=$(date +%s.%N)
zendry analyse "sources/$(ls sources | head -1)" > /dev/null
end=$(date +%s.%N)
fixed=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", e - s }')
echo "one file: $fixed s (process start and session)"
for format in table json; do
  flag=$([ $format = json ] && echo --json || true)
  start=$(date +%s.%N)
  zendry analyse $flag sources > "analyse.$format"
  end=$(date +%s.%N)
  awk -v n="$count" -v s="$start" -v e="$end" -v f="$format" \
    -v fixed="$fixed" 'BEGIN { t = e - s; printf "analyse %s: %d files in %.2f s, %.0f files/s (%.0f files/s beyond the fixed cost)\n", f, n, t, n / t, n / (t - fixed) }'
done
objects=$(grep -c '^{"object"' analyse.json)
[ "$objects" -eq "$count" ] || { echo "only $objects of $count files were analysed"; exit 1; }
