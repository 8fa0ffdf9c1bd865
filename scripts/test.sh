#!/usr/bin/env bash
# Sets the machine up, builds everything and runs every test: the Wine tests of the DLL and the
# native sanitizer tests of the portable core. Exits non-zero when anything fails.
set -euo pipefail
# ZENDRY_BUILD_ROOT moves both build trees elsewhere (default: build/ in the repo).
. "$(dirname "$0")/build-root.sh"
"$root/scripts/setup.sh"
echo "Building; the build's messages go to $build/build.log"
"$root/scripts/build.sh"

. "$root/scripts/wine-env.sh" "$tool_build/win/wineprefix"
# Wine processes left by the build hold the build's output pipes; let them end first.
wineserver -w 2>/dev/null || true
# One long-lived Wine process, its output away from ctest's pipes, makes each test start fast.
wine "$tool_build/win/bin/wine_keeper.exe" >/dev/null 2>&1 &
keeper=$!
wine "$tool_build/win/bin/wine_keeper.exe" ready >/dev/null 2>&1
stop_keeper() {
  wine "$tool_build/win/bin/wine_keeper.exe" stop >/dev/null 2>&1 || true
  wait "$keeper" 2>/dev/null || true
  wineserver -w 2>/dev/null || true
}
trap stop_keeper EXIT

status=0
(cd "$tool_build/win" && ctest --output-on-failure -j "$(nproc)") || status=1
if [ "${ZENDRY_SKIP_NATIVE:-0}" != 1 ]; then
  (cd "$tool_build/native" && ctest --output-on-failure -j "$(nproc)") || status=1
fi
# Each fuzz target briefly on its seeds (ZENDRY_FUZZ_SECONDS each); a finding fails the run.
if [ "${ZENDRY_SKIP_FUZZ:-0}" != 1 ]; then
  "$root/scripts/fuzz.sh" "${ZENDRY_FUZZ_SECONDS:-15}" || status=1
fi
exit $status
