#!/usr/bin/env bash
# The line coverage that the fuzz targets' corpora reach in the portable sources: builds the
# targets with llvm-cov instrumentation in <build root>/fuzz-coverage, runs each once over its
# corpus and seeds from scripts/fuzz.sh, and prints llvm-cov's report per file and in total.
#
#   scripts/fuzz-coverage.sh [target...]      (default: every target with a corpus)
set -euo pipefail
# The build tools get the checkout and the build root through plain paths (scripts/build-root.sh).
. "$(dirname "$0")/build-root.sh"
root=$tool_root
fuzz="$tool_build/fuzz" tree="$tool_build/fuzz-coverage"

cmake -S "$root/tests/fuzz" -B "$tree" -DCMAKE_CXX_COMPILER=clang++ -DZENDRY_FUZZ_COVERAGE=ON >/dev/null
cmake --build "$tree" -j "${ZENDRY_JOBS:-4}" >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for d in "$fuzz"/corpus/*/; do targets+=("$(basename "$d")"); done
fi
rm -rf "$tree/profiles"
mkdir -p "$tree/profiles"
objects=()
for target in "${targets[@]}"; do
  [ -x "$tree/$target" ] || continue
  dirs=()
  for d in "$fuzz/corpus/$target" "$fuzz/seeds/$target"; do [ -d "$d" ] && dirs+=("$d"); done
  LLVM_PROFILE_FILE="$tree/profiles/$target.profraw" \
    "$tree/$target" -runs=0 -timeout=30 -rss_limit_mb=4096 "${dirs[@]}" >/dev/null 2>&1 || true
  objects+=(-object "$tree/$target")
done
llvm-profdata merge -sparse "$tree"/profiles/*.profraw -o "$tree/profiles/all.profdata"
sources=("$root"/src/object "$root"/src/edit "$root"/src/search "$root"/src/app/app_record.cpp
         "$root"/standin)
# The first object is named without -object.
llvm-cov report "${objects[@]:1}" -instr-profile="$tree/profiles/all.profdata" \
  -ignore-filename-regex='_win\.cpp$|tests/' "${sources[@]}"
