#!/usr/bin/env bash
# Configures and builds both trees: build/win (the DLLs, tools and Wine tests) and build/native
# (the portable core with sanitizers, its tests and the benchmarks).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# ZENDRY_BUILD_ROOT moves both build trees elsewhere (default: build/ in the repo).
build="${ZENDRY_BUILD_ROOT:-$root/build}"
jobs=${ZENDRY_JOBS:-$(nproc)}
# The prefix comes first: the build runs Wine tools (the example libraries are made with them).
mkdir -p "$build/win"
"$root/scripts/wine-prefix.sh" "$build/win"
cmake -S "$root" -B "$build/win" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
      -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build/win" -j "$jobs"
if [ "${ZENDRY_SKIP_NATIVE:-0}" != 1 ]; then
  cmake -S "$root" -B "$build/native" -DCMAKE_BUILD_TYPE=Debug >/dev/null
  cmake --build "$build/native" -j "$jobs"
fi
