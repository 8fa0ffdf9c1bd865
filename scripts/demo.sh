#!/usr/bin/env bash
# The main job: sets the machine up, builds the DLL, the ORCA stand-in, the command-line tool and
# the example application, and runs zendry on copies of the bundled example under Wine
# (scripts/main-job.sh).
set -euo pipefail
# ZENDRY_BUILD_ROOT moves both build trees elsewhere (default: build/ in the repo).
. "$(dirname "$0")/build-root.sh"
"$root/scripts/setup.sh"
ZENDRY_SKIP_NATIVE=1 "$root/scripts/build.sh"
"$root/scripts/main-job.sh"
