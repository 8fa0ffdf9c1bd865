#!/usr/bin/env bash
# Configures and builds both trees: build/win (the DLLs, tools and Wine tests) and build/native
# (the portable core with sanitizers, its tests and the benchmarks).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
cmake -S "$root" -B "$root/build/win" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
      -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build/win" -j "$jobs"
if [ "${ZENDRY_SKIP_NATIVE:-0}" != 1 ]; then
  cmake -S "$root" -B "$root/build/native" -DCMAKE_BUILD_TYPE=Debug >/dev/null
  cmake --build "$root/build/native" -j "$jobs"
fi
"$root/scripts/wine-prefix.sh" "$root/build/win"
