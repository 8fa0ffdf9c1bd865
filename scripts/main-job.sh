#!/usr/bin/env bash
# The main job's work with zendry: runs scripts/main-job.zendry on copies of the bundled example
# in a folder of its own and checks that the session deleted its work library, then lists,
# exports, analyses and searches a copy of a real library.
# Usage: main-job.sh [build root] [folder]; exits with zendry's status.
set -euo pipefail
if [ $# -ge 1 ]; then export ZENDRY_BUILD_ROOT=$1; fi
. "$(dirname "$0")/build-root.sh"
work="${2:-$build/win/main-job}"
rm -rf "$work" && mkdir -p "$work"
"$root/scripts/copy-example.sh" "$build/win" "$work"
cd "$work"
# The launcher finds the build root through ZENDRY_BUILD_ROOT, which build-root.sh exports.
zendry() { "$root/scripts/zendry" "$@"; }
# The session's work library is made beside the zendry program and deleted when the run ends.
work_libraries() { find "$build/tool/bin" -maxdepth 1 -iname 'zendry_*.pbd' | sort; }
before=$(work_libraries)
zendry run "$root/scripts/main-job.zendry"
left=$(comm -13 <(printf '%s\n' "$before") <(work_libraries))
if [ -n "$left" ]; then
  echo "work library left behind: $left" >&2
  exit 1
fi
echo "work library deleted"
# A real library: tutor_pb.pbl, a PowerBuilder 4 library, read through our ORCA.
real="$root/../shared/realpbl/tutor_pb.pbl"
if [ -f "$real" ]; then
  cp "$real" ./tutor_pb.pbl && chmod u+w ./tutor_pb.pbl
  zendry list tutor_pb.pbl
  zendry export tutor_pb.pbl --out tutor
  zendry analyse tutor | grep -E '^[a-z_0-9]+ \(' || true
  zendry search open tutor_pb.pbl
else
  echo "real library: none at $real (the checkout's ../shared/realpbl), so none is shown"
fi
