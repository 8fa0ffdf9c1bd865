#!/usr/bin/env bash
# Measures, through zendry32.dll under Wine, the open of an application holding the largest
# real library (pbexamd1.pbl) and every one of its objects at level 3, and the time Wine takes
# to start a program. Needs a build (scripts/build.sh) and ../shared/realpbl beside the checkout.
# Usage: scripts/bench-real-app.sh [rounds]
set -euo pipefail
. "$(dirname "$0")/build-root.sh"
win="$tool_build/win"
[ -f "$win/bin/reallib_bench.exe" ] || { echo "build first: scripts/build.sh" >&2; exit 1; }
. "$root/scripts/wine-env.sh" "$win/wineprefix"
# The directories as the tests get them.
load_env_file "$root/scripts/test-dirs.env"
run="$win/testrun/reallib_bench"
mkdir -p "$run"
cd "$run"
ms() { echo $(( $(date +%s%N) / 1000000 )); }
# Wine's start: a program that only starts and ends (with and without a running wineserver).
wineserver -w 2>/dev/null || true
t0=$(ms); wine "$win/bin/wine_keeper.exe" stop >/dev/null 2>&1 || true; t1=$(ms)
wine "$win/bin/wine_keeper.exe" >/dev/null 2>&1 &
keeper=$!
wine "$win/bin/wine_keeper.exe" ready >/dev/null 2>&1
t2=$(ms); wine "$win/bin/wine_keeper.exe" ready >/dev/null 2>&1; t3=$(ms)
t4=$(ms); wine "$win/bin/reallib_bench.exe" 1 >/dev/null; t5=$(ms)
wine "$win/bin/reallib_bench.exe" "${1:-20}"
wine "$win/bin/wine_keeper.exe" stop >/dev/null 2>&1 || true
wait "$keeper" 2>/dev/null || true
echo "  Wine start of a trivial program: $((t1 - t0)) ms cold, $((t3 - t2)) ms with Wine running"
echo "  one whole run of the program (one round, Wine running): $((t5 - t4)) ms"
