#!/usr/bin/env bash
# Builds the benchmarks in a Release tree of their own (build/bench, or $ZENDRY_BUILD_ROOT/bench),
# without sanitizers, and runs them; each prints its figures and the ratios to its baselines
# measured in the same run. Extra arguments go to both benchmark programs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${ZENDRY_BUILD_ROOT:-$root/build}/bench"
jobs=${ZENDRY_JOBS:-$(nproc)}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DZENDRY_BENCH_ONLY=ON >/dev/null
cmake --build "$build" -j "$jobs" --target analysis_bench edit_search_bench
"$build/bench/analysis_bench" "$@"
"$build/bench/edit_search_bench" "$@"
