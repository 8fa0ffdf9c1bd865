#!/usr/bin/env bash
# The PowerScript declarations compile: orcatool imports them into a new library through the
# ORCA stand-in, and the library then lists the object.
# Usage: import_sru.sh <build dir> <source dir>; runs in the current (scratch) directory.
set -euo pipefail
build=$1
source=$2
rm -f kit.pbl
cp "$source/sdk/powerscript/n_zendry32.sru" .
wine "$build/standin/orcatool.exe" create kit.pbl 5 "zendry32.dll declarations" n_zendry32.sru
listing=$(wine "$build/standin/orcatool.exe" list kit.pbl)
printf '%s\n' "$listing"
grep -qi "^n_zendry32\.sru" <<<"$listing" || { echo "n_zendry32 is not in kit.pbl"; exit 1; }
echo "import: n_zendry32 compiled"
