#!/usr/bin/env bash
# kitgen's check fails, naming the export, when one face of the caller kit is changed alone:
# the .def's argument bytes or ordinal, a PowerScript declaration, a banner's ordinal or its
# form, the header's parameters, or an example the README quotes.
# Usage: faces_fault_test.sh <kitgen> <source dir>
set -euo pipefail
kitgen=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fresh() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree/src" "$work/tree/sdk" "$work/tree/docs"
  cp -r "$source/src/exports" "$work/tree/src/"
  cp -r "$source/include" "$work/tree/"
  cp -r "$source/sdk/powerscript" "$work/tree/sdk/"
  cp -r "$source/docs/examples" "$source/docs/reference.md" "$work/tree/docs/"
  cp "$source/README.md" "$work/tree/"
}

fresh
"$kitgen" "$work/tree" check >/dev/null || { echo "the unchanged copy does not pass"; exit 1; }

# file | sed expression | text the failure must name
cases=(
  "src/exports/zendry32.def|s/OpenApp@16 @22/OpenApp@12 @22/|OpenApp"
  "src/exports/zendry32.def|s/VGetError@4 @35/VGetError@4 @135/|VGetError"
  "sdk/powerscript/n_zendry32.sru|s/, long al_level) library/) library/|VGetObjectFromFile"
  "src/exports/frame_exports.cpp|s/VGetReadOnly (ZENDRY32.27)/VGetReadOnly (ZENDRY32.72)/|VGetReadOnly"
  "src/exports/app_exports.cpp|s/^ \*  *VInit (ZENDRY32.89)/ *      VInit (zendry32.89)/|app_exports.cpp: the banner"
  "include/zendry32.h|s/int32_t ZENDRY_API WEP(int32_t unused);/int32_t ZENDRY_API WEP(void);/|WEP"
  "docs/examples/session.c|s/last call/final call/|README.md"
)
for c in "${cases[@]}"; do
  IFS='|' read -r file expression named <<< "$c"
  fresh
  sed -i "$expression" "$work/tree/$file"
  cmp -s "$source/$file" "$work/tree/$file" && { echo "the case did not change $file: $expression"; exit 1; }
  status=0
  out=$("$kitgen" "$work/tree" check 2>&1) || status=$?
  [ $status -ne 0 ] || { echo "kitgen passed with $file changed ($expression)"; exit 1; }
  printf '%s\n' "$out" | grep -q -- "$named" ||
    { printf '%s\n' "$out"; echo "the failure does not name $named ($expression)"; exit 1; }
done
echo "kitgen: every changed face is caught"
