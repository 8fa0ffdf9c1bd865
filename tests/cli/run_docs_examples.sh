#!/usr/bin/env bash
# The examples of the documents run as they stand, with both builds of zendry (zendry.exe under
# Wine and the native sanitizer build), each in a fresh copy of the example application: every
# line of README.md between its examples markers succeeds, one after another in one folder, and
# each command of docs/cli.md marked "output of" prints the block that follows it.
# Usage: run_docs_examples.sh <build dir> <source dir>; runs in the current (scratch) folder.
set -uo pipefail
. "$(dirname "$0")/cli_support.sh" "$1" "$2"
need_native
here=$(pwd)
# A copy of the native program too, so that its work library lies in this folder as well.
cp "$native" .
fail() { printf 'FAIL: %b\n' "$*"; exit 1; }

# The lines between "<!-- NAME: begin -->" and "<!-- NAME: end -->" of a document, fences,
# comments and blank lines left out.
between() {
  sed -n "/^<!-- $2: begin -->\$/,/^<!-- $2: end -->\$/p" "$1" | sed '1d;$d' | grep -v '^```' | grep -Ev '^[[:space:]]*(#|$)'
}
readme=$(between "$source/README.md" examples)
[ -n "$readme" ] || fail "README.md has no examples between its markers"
# Each "<!-- output of: COMMAND -->" of docs/cli.md, and the fenced block after it.
outputs=$(grep -c '^<!-- output of: ' "$source/docs/cli.md")
[ "$outputs" -gt 0 ] || fail "docs/cli.md marks no example output"

for side in wine native; do
  if [ $side = wine ]; then zendry() { wine "$here/zendry.exe" "$@"; }; else zendry() { "$here/zendry" "$@"; }; fi
  "$source/scripts/copy-example.sh" "$build" "$side/readme" || fail "the example was not copied for $side"
  while IFS= read -r line; do
    (cd "$side/readme" && eval "$line") >"$side.out" 2>&1 ||
      fail "README.md ($side): '$line' failed:\n$(head -12 "$side.out")"
  done <<<"$readme"
  for n in $(seq 1 "$outputs"); do
    command=$(grep '^<!-- output of: ' "$source/docs/cli.md" | sed -n "${n}p" | sed 's/^<!-- output of: \(.*\) -->$/\1/')
    expected=$(sed -n "/^<!-- output of: ${command//\//\\/} -->\$/,/^\`\`\`\$/p" "$source/docs/cli.md" |
               sed '1,2d;$d')
    "$source/scripts/copy-example.sh" "$build" "$side/output$n" || fail "the example was not copied for $side"
    actual=$(cd "$side/output$n" && eval "$command" 2>&1) || fail "docs/cli.md ($side): '$command' failed: $actual"
    [ "$actual" = "$expected" ] ||
      fail "docs/cli.md ($side): '$command' prints otherwise:\n$(diff <(echo "$expected") <(echo "$actual") | head -6)"
  done
done
echo "the examples ran with both builds: $(wc -l <<<"$readme") lines of README.md, $outputs output(s) of docs/cli.md"
