#!/usr/bin/env bash
# Configures and builds the trees: build/win (the DLLs, tools and Wine tests), build/tool (the
# native zendry for users, optimised, which scripts/zendry runs) and build/native (everything
# native under the sanitizers, its tests and the benchmarks). The tools' messages go to
# build.log in the build root; a failure prints its tail.
set -euo pipefail
. "$(dirname "$0")/build-root.sh"
jobs=${ZENDRY_JOBS:-$(nproc)}
mkdir -p "$build/win"
log="$build/build.log"
: > "$log"

steps() {
  # The prefix comes first: the build runs Wine tools (the example libraries are made with them).
  "$root/scripts/wine-prefix.sh" "$tool_build/win"
  configure "$tool_build/win" -DCMAKE_TOOLCHAIN_FILE="$tool_root/cmake/mingw-i686.cmake" \
            -DCMAKE_BUILD_TYPE=Release
  cmake --build "$tool_build/win" -j "$jobs"
  configure "$tool_build/tool" -DCMAKE_BUILD_TYPE=Release -DZENDRY_TOOL_ONLY=ON
  cmake --build "$tool_build/tool" -j "$jobs"
  if [ "${ZENDRY_SKIP_NATIVE:-0}" != 1 ]; then
    configure "$tool_build/native" -DCMAKE_BUILD_TYPE=Debug
    cmake --build "$tool_build/native" -j "$jobs"
  fi
}

# In a subshell of its own, so that set -e stops the steps at the first failure.
set +e
(set -e; steps) >>"$log" 2>&1
status=$?
set -e
if [ $status -ne 0 ]; then
  echo "build failed; the end of $log:" >&2
  tail -n 40 "$log" >&2
  exit 1
fi
