#!/usr/bin/env bash
# Export and import back: the real libraries as applications, one per version, exported as a
# tree (export --app) and built again into new libraries (import --app), give every source back
# byte for byte with its comment, every library its comment and version, and every object
# regenerated; and a library holding the kinds the real ones lack (a project holding NUL bytes,
# a pipeline, a proxy object, a query, a DataWindow ending in a NUL) comes back byte for byte.
# The sources are compared as the independent reader (pblverify -s) sees both libraries.
# Usage: run_round_trip.sh <build dir> <source dir>; runs in the current (scratch) folder.
set -uo pipefail
. "$(dirname "$0")/cli_support.sh" "$1" "$2"
. "$source/scripts/app-stubs.sh"
real="$source/../shared/realpbl"

# round_trip VERSION LIBRARY...: the libraries (the first holds the application object, where
# there is one) exported as an application and built again into new ones. Ancestors that lie
# in libraries not at hand (the PFC libraries, absent here) come from a library of stubs on
# the application's list, made from what a first build reports missing.
round_trip() {
  local pb=$1 library
  shift
  mkdir "orig_$pb" "probe_$pb" "new_$pb"
  for library in "$@"; do cp "$real/$library" "orig_$pb/" && chmod u+w "orig_$pb/$library"; done
  mapfile -t orig < <(app_options "orig_$pb" "$@")
  mapfile -t probe < <(app_options "probe_$pb" "$@")
  z export "${orig[@]}" --out "probe_tree_$pb"
  expect_status 0 "export of the version $pb application"
  z import "${probe[@]}" "probe_tree_$pb"
  mkdir "stubs_$pb"
  write_stubs "stubs_$pb" <<<"$out"
  local stubs=()
  if [ -n "$(ls "stubs_$pb")" ]; then
    z import "${orig[@]}" "orig_$pb/stubs.pbl" "stubs_$pb"
    expect_status 0 "stubs for version $pb"
    stubs=(stubs.pbl)
  fi
  mapfile -t orig < <(app_options "orig_$pb" "$@" "${stubs[@]}")
  mapfile -t new < <(app_options "new_$pb" "$@" "${stubs[@]}")
  z export "${orig[@]}" --out "tree_$pb"
  expect_status 0 "export of the version $pb application with its stubs"
  local start=$SECONDS
  z import "${new[@]}" "tree_$pb"
  expect_status 0 "build of the version $pb application"
  local objects
  objects=$(find "tree_$pb" -name '*.sr?' | wc -l)
  has "regenerated $objects of $objects imported objects" "the version $pb application regenerated"
  echo "version $pb: $# libraries, $objects objects built in $((SECONDS - start)) s; $(grep '^pass ' <<<"$out" | tr '\n' ';')"
  for library in "$@" "${stubs[@]}"; do
    [ "$(sources "orig_$pb/$library")" = "$(sources "new_$pb/$library")" ] ||
      fail "$library: the sources came back changed: $(diff <(sources "orig_$pb/$library") <(sources "new_$pb/$library") | head -5)"
    [ "$(head -c 22 "orig_$pb/$library" | tail -c 4)" = "$(head -c 22 "new_$pb/$library" | tail -c 4)" ] ||
      fail "$library came back at another version"
    count=$((count + $(sources "orig_$pb/$library" | wc -l)))
  done
  # Exported again, the new libraries give the tree back file for file: sources, comments, the
  # application file with the libraries' versions and comments.
  z export "${new[@]}" --out "again_$pb"
  diff -r "tree_$pb" "again_$pb" >/dev/null || fail "the version $pb application exports otherwise: $(diff -r "tree_$pb" "again_$pb" | head -5)"
}

count=0
if [ -d "$real" ]; then
  # PFE_ABC's window inherits from PFD_ABC's; the others share the version.
  round_trip 5 PFE_ABC.PBL PFD_ABC.PBL pbexamfn.pbl pbexamd1.pbl
  round_trip 4 Mvthr.pbl exmdwsrv.pbl winsock.pbl tutor_pb.pbl
  round_trip 3 Mm2.pbl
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
