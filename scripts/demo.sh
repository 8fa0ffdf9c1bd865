#!/usr/bin/env bash
# The main job: sets the machine up, builds the DLL, the ORCA stand-in and the example
# application, and runs the command-line caller on the bundled example under Wine.
set -euo pipefail
# ZENDRY_BUILD_ROOT moves both build trees elsewhere (default: build/ in the repo).
. "$(dirname "$0")/build-root.sh"
"$root/scripts/setup.sh"
ZENDRY_SKIP_NATIVE=1 "$root/scripts/build.sh"
export WINEPREFIX="$tool_build/win/wineprefix" WINEARCH=win32 WINEDEBUG=-all
unset DISPLAY
# The working directory is T:\demo: the prefix maps T: to build/win (scripts/wine-prefix.sh).
run_dir="$build/win/demo"
rm -rf "$run_dir" && mkdir -p "$run_dir"
# The example's libraries and PB.INI are copied next to the caller's working files.
cp "$build/win/examples/"*.pbl "$build/win/examples/pb.ini" "$run_dir/"
# The ORCA stand-in sits where PowerBuilder's ORCA libraries would be found: beside the caller.
cp "$build/win/standin/"pborc0?0.dll "$run_dir/"
cd "$run_dir"
wine "$tool_build/win/bin/zendry_demo.exe" all 'S:\zendry\examples'
# The main job with the command-line tool: scripts/main-job.zendry on fresh copies of the example.
"$root/scripts/main-job.sh" "$build"
