#!/usr/bin/env bash
# Builds the benchmarks in a Release tree of their own (build/bench, or $ZENDRY_BUILD_ROOT/bench),
# without sanitizers, and runs them; each prints its figures and the ratios to its baselines
# measured in the same run. Extra arguments go to the benchmark programs. Then the native zendry
# (build/tool) runs each command on every real library beside cat and grep of the same bytes
# (bench/zendry_commands_bench.sh), when ../shared/realpbl is beside the checkout.
set -euo pipefail
. "$(dirname "$0")/build-root.sh"
"$root/scripts/setup.sh"
bench="$tool_build/bench"
jobs=${ZENDRY_JOBS:-$(nproc)}

# Debian's libbenchmark is built without NDEBUG and says "Library was built as DEBUG", so the
# benchmarks link a Release build of Debian's own source package, made once in the bench tree.
# When the source cannot be had, they fall back to the installed library and say so.
deps="$tool_build/bench-deps"
release_benchmark() {
  [ -f "$deps/prefix/lib/cmake/benchmark/benchmarkConfig.cmake" ] && return 0
  rm -rf "$deps" && mkdir -p "$deps/apt/lists/partial" "$deps/src"
  printf '%s\n' 'Types: deb-src' 'URIs: http://deb.debian.org/debian' 'Suites: bookworm' \
    'Components: main' 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' \
    >"$deps/apt/debian-src.sources"
  local apt=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$deps/apt"
             -o "Dir::State::Lists=$deps/apt/lists")
  (cd "$deps/src" && apt-get "${apt[@]}" update && apt-get "${apt[@]}" source --download-only benchmark &&
   tar xzf benchmark_*.orig.tar.gz) >"$deps/fetch.log" 2>&1 || return 1
  cmake -S "$(ls -d "$deps"/src/benchmark-*/ | head -1)" -B "$deps/build" -DCMAKE_BUILD_TYPE=Release \
        -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF \
        -DCMAKE_INSTALL_PREFIX="$deps/prefix" >"$deps/build.log" 2>&1 &&
    cmake --build "$deps/build" -j "$jobs" --target install >>"$deps/build.log" 2>&1
}
prefix_path=()
if release_benchmark; then
  prefix_path=(-Dbenchmark_DIR="$deps/prefix/lib/cmake/benchmark")
else
  echo "bench: no Release build of Google Benchmark (see $deps); using the installed one" >&2
  prefix_path=(-Dbenchmark_DIR=/usr/lib/x86_64-linux-gnu/cmake/benchmark)
fi
configure "$bench" -DCMAKE_BUILD_TYPE=Release -DZENDRY_BENCH_ONLY=ON \
      "${prefix_path[@]+"${prefix_path[@]}"}" >/dev/null
cmake --build "$bench" -j "$jobs" --target analysis_bench edit_search_bench pbl_reader_bench \
      >"$build/bench.log" 2>&1 || { tail -40 "$build/bench.log"; exit 1; }
"$bench/bench/analysis_bench" "$@"
"$bench/bench/edit_search_bench" "$@"
"$bench/bench/pbl_reader_bench" "$@"
# The commands of the native tool, one process per library, against cat and grep -c.
configure "$tool_build/tool" -DCMAKE_BUILD_TYPE=Release -DZENDRY_TOOL_ONLY=ON >/dev/null
cmake --build "$tool_build/tool" -j "$jobs" >>"$build/bench.log" 2>&1 || { tail -40 "$build/bench.log"; exit 1; }
if [ -d "$root/../shared/realpbl" ]; then
  "$root/bench/zendry_commands_bench.sh" "$tool_build/tool/bin/zendry" "$root/../shared"
  # A whole application rebuilt from its tree, natively and (after a build) under Wine.
  "$root/bench/zendry_application_bench.sh" "$tool_build" "$root/../shared"
else
  echo "bench: no real libraries at $root/../shared/realpbl, so no command figures" >&2
fi
