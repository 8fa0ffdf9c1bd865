#!/usr/bin/env bash
# Export and import back: every source of every real library, and of a library holding the
# kinds the real ones lack (a project holding NUL bytes, a pipeline, a proxy object, a query,
# a DataWindow ending in a NUL), comes back byte for byte with its comment, as the independent
# reader (pblverify -s) sees both libraries.
# Usage: run_round_trip.sh <build dir> <source dir>; runs in the current (scratch) folder.
set -uo pipefail
. "$(dirname "$0")/cli_support.sh" "$1" "$2"
real="$source/../shared/realpbl"

# Every source with its comment, its length and a hash of its bytes.
sources() { wine "$build/bin/pblverify.exe" -s "$1" | grep ' hash ' | tr -d '\r'; }

# round_trip LIBRARY VERSION: exports a copy, imports the files back into another copy of it
# (ancestors that lie in libraries not at hand come from a library of stubs), compares both.
round_trip() {
  local lib=$1 pb=$2 name
  name=$(basename "$lib")
  cp "$lib" "orig_$name" && cp "$lib" "back_$name" && cp "$lib" "probe_$name" && chmod u+w ./*_"$name"
  z export --pb "$pb" "orig_$name" --out "ex_$name"
  expect_status 0 "export $name"
  # A first import learns the ancestors that no library at hand holds: each gets a stub.
  z import --pb "$pb" "probe_$name" "ex_$name"
  mkdir -p "stubs_$name"
  printf '%s\n' "$out" | grep -o '^[^:]*\.sr[a-z]:[0-9]*: ancestor "[^"]*"' | while IFS= read -r line; do
    local file=${line%%:*} ancestor=${line#*ancestor \"}
    ancestor=${ancestor%\"}
    local class=userobject
    case "$file" in *.srw) class=window ;; *.srm) class=menu ;; esac
    printf '$PBExportHeader$%s.%s\r\nglobal type %s from %s\r\nend type\r\n' \
      "$ancestor" "${file##*.}" "$ancestor" "$class" > "stubs_$name/$ancestor.${file##*.}"
  done
  local script="back_$name.zendry"
  if [ -n "$(ls "stubs_$name")" ]; then
    z import --pb "$pb" "stubs_$name.pbl" "stubs_$name"
    expect_status 0 "stubs for $name"
    printf 'list "stubs_%s.pbl"\n' "$name" > "$script"
  else
    : > "$script"
  fi
  printf 'import "back_%s" "ex_%s"\n' "$name" "$name" >> "$script"
  z --pb "$pb" run "$script"
  expect_status 0 "import $name back"
  [ "$(sources "orig_$name")" = "$(sources "back_$name")" ] ||
    fail "$name: the sources came back changed: $(diff <(sources "orig_$name") <(sources "back_$name") | head -5)"
  count=$((count + $(sources "orig_$name" | wc -l)))
}

count=0
if [ -d "$real" ]; then
  for lib in "$real"/*.[pP][bB][lL]; do
    round_trip "$lib" "$(dd if="$lib" bs=1 skip=19 count=1 2>/dev/null)"
  done
else
  echo "no real libraries at $real: only the library of other kinds"
fi

# The kinds no real library here holds, made from export files, which export gives back as
# they were.
mkdir kinds
printf '$PBExportHeader$p_proxy.srj\r\n$PBExportComments$Proxy project\r\nGeneratorID:\x01\x00\x02\x00PBProxy\n\x00end\n' > kinds/p_proxy.srj
printf '$PBExportHeader$p_app.srj\r\nEXE:sales.exe,,0,1\nPBD:sales.pbl,,1\n' > kinds/p_app.srj
printf '$PBExportHeader$pl_copy.srp\r\n$PBExportComments$Copies the orders\r\nPIPELINE(source_connect=a,destination_connect=b,type=replace)\r\n' > kinds/pl_copy.srp
printf '$PBExportHeader$x_mail.srx\r\n$PBExportComments$A proxy\r\nglobal type x_mail from nonvisualobject\r\nend type\r\n' > kinds/x_mail.srx
printf '$PBExportHeader$q_orders.srq\r\n$PBExportComments$Orders\r\nPBSELECT( VERSION(400) TABLE(NAME="orders") )\r\n' > kinds/q_orders.srq
printf '$PBExportHeader$d_list.srd\r\nrelease 5;\r\ndatawindow(units=0)\r\n \x00' > kinds/d_list.srd
z import kinds.pbl kinds
expect_status 0 "import of every other kind"
z export kinds.pbl --out kinds_ex
expect_status 0 "export of every other kind"
for f in kinds/*; do
  cmp -s "$f" "kinds_ex/$(basename "$f")" || fail "$(basename "$f") came back changed: $(cmp "$f" "kinds_ex/$(basename "$f")")"
done
z import kinds_back.pbl kinds_ex
[ "$(sources kinds.pbl)" = "$(sources kinds_back.pbl)" ] || fail "the other kinds came back changed"
# The source size that list shows is every byte of each.
z list --json kinds.pbl
for f in p_proxy.srj:"Proxy project" pl_copy.srp:"Copies the orders" x_mail.srx:"A proxy"; do
  file=kinds/${f%%:*}
  size=$(( $(wc -c < "$file") - $(head -n 2 "$file" | wc -c) ))
  has "\"source_size\":$size,\"comments\":\"${f#*:}\"" "list shows the source size and the comment of ${f%%:*}"
done
echo "zendry: $((count + $(sources kinds.pbl | wc -l))) sources came back byte for byte"
