#!/usr/bin/env bash
# zendry never loses a library or damages it quietly: read-only and undeletable libraries,
# damaged ones (refused for writes, salvaged), imports that are no source, a library-wide
# replace stored whole or not at all, and the scratch folders of runs that were ended.
# Usage: run_safety.sh <build dir> <source dir>; runs in the current (scratch) folder.
set -uo pipefail
. "$(dirname "$0")/cli_support.sh" "$1" "$2"
real="$source/../shared/realpbl"
protected=""
cleanup() { [ -n "$protected" ] && chattr -i "$protected" 2>/dev/null; chmod -R u+w . 2>/dev/null; }
trap cleanup EXIT

z export salesui.pbl --out ex
expect_status 0 "export"

# --- a read-only library is not written, and stays read-only
cp salesui.pbl ro.pbl && chmod a-w ro.pbl && cp ro.pbl ro.before
for command in "import ro.pbl ex/w_base.srw" "library comment ro.pbl changed" "entry delete ro.pbl:w_base" \
               "entry move ro.pbl:w_base sales.pbl" "replace ii_count ii_total ro.pbl:w_main" "library delete ro.pbl"; do
  z $command
  [ "$status" -ne 0 ] || fail "$command: exit 0 on a read-only library"
  err_has "read-only" "$command names the cause"
  cmp -s ro.pbl ro.before || fail "$command changed a read-only library"
  [ "$(stat -c %a ro.pbl)" = 444 ] || fail "$command made the library writable"
done
z list sales.pbl
expect_status 0 "list after the read-only library's commands"
has_not "w_base" "a move out of a read-only library copied the entry"

# --- a library the system keeps when asked to delete it: the delete fails
cp salesui.pbl kept.pbl
if chattr +i kept.pbl 2>/dev/null; then
  protected=kept.pbl
  z library delete kept.pbl
  expect_status 3 "library delete of an undeletable library"
  err_has "still there" "library delete of an undeletable library"
  chattr -i kept.pbl && protected=""
else
  echo "note: chattr +i is not available here; the undeletable library is left out"
fi

# --- imports that are no source: the compile message; an empty folder is a usage error
{ printf '$PBExportHeader$w_noise.srw\r\n'; head -c 100000 /dev/urandom; } > w_noise.srw
z import salesui.pbl w_noise.srw
expect_status 1 "import of binary bytes after the header"
has "binary bytes: the text is no PowerScript source" "the compile message of binary bytes"
printf '$PBExportHeader$w_empty.srw\r\n' > w_empty.srw
z import salesui.pbl w_empty.srw
expect_status 1 "import of nothing after the header"
has "the text is empty" "the compile message of an empty text"
mkdir x.srw
z import salesui.pbl x.srw
expect_status 2 "import of an empty folder"
err_has "no export files" "import of an empty folder"
z list --json salesui.pbl
expect_status 0 "list after the failed imports"
has_not '"entry":"w_noise"' "a failed import stored something"

# --- a damaged library: listed with a warning, never written, salvaged
if [ -d "$real" ]; then
  cp "$real/Mm2.pbl" mm2.pbl && chmod u+w mm2.pbl
  z export mm2.pbl --out mm2_ex
  # The one directory node's entry count zeroed: a rewrite would drop every entry.
  printf '\x00\x00' | dd of=mm2.pbl bs=1 seek=$((0x400 + 20)) conv=notrunc 2>/dev/null
  cp mm2.pbl mm2.before
  z list mm2.pbl
  err_has "damaged" "list warns of a damaged library"
  z library comment mm2.pbl changed
  expect_status 3 "comment of a damaged library"
  err_has "damaged and was not written (zendry salvage" "the refusal says how to salvage"
  cmp -s mm2.pbl mm2.before || fail "a damaged library was written"
  z salvage mm2.pbl --out mm2_salvaged
  expect_status 0 "salvage of a library whose node count was zeroed"
  has "9 source(s) recovered" "salvage"
  diff -r mm2_ex mm2_salvaged >/dev/null || fail "salvage: the files differ from the export: $(diff -rq mm2_ex mm2_salvaged | head -3)"
  cmp -s mm2.pbl mm2.before || fail "salvage wrote the library"
  # A broken data chain costs its entry only, with the reason.
  cp "$real/pbexamfn.pbl" fn.pbl && chmod u+w fn.pbl
  at=$(grep -obUa "global type f_" fn.pbl | head -1 | cut -d: -f1)
  printf 'XXXX' | dd of=fn.pbl bs=1 seek=$((at - at % 512)) conv=notrunc 2>/dev/null
  z salvage --json fn.pbl --out fn_salvaged
  expect_status 1 "salvage with a loss"
  has '"lost":"entry' "salvage names the lost entry"
  has '"sources_named":19' "salvage counts the sources named"
fi
printf 'no library' > junk.pbl
z salvage junk.pbl --out junk_salvaged
expect_status 1 "salvage of no library"
has "Lost (" "salvage of no library"

# --- a library-wide replace: every change stored, or none
cp salesui.pbl tx.pbl
printf '$PBExportHeader$u_a.sru\r\nglobal type u_a from nonvisualobject\r\nend type\r\n// swap_me\r\n' > u_a.sru
printf '$PBExportHeader$u_b.sru\r\nglobal type u_b from nonvisualobject\r\nend type\r\non u_b.create\r\nswap_me\r\nend on\r\n' > u_b.sru
z import tx.pbl u_a.sru u_b.sru
expect_status 0 "import of the pair"
cp tx.pbl tx.before
# "end on" in place of swap_me is a comment in u_a and breaks u_b: neither is stored.
z replace swap_me "end on" tx.pbl
expect_status 1 "replace that breaks one object of two"
cmp -s tx.pbl tx.before || fail "a replace with compile errors changed the library"
err_has "u_b:" "replace names the object that did not compile"
has "not stored" "the object that compiled is not stored either"
z replace ii_count ii_total tx.pbl
expect_status 0 "replace in a whole library"
has "compiled" "replace in a whole library"
z search --case ii_count tx.pbl
expect_status 1 "replace in a whole library: every object changed"

# --- scratch folders of runs that were ended are removed by the next run
temp=$(winepath -u "$(wine cmd /c echo %TEMP% 2>/dev/null | tr -d '\r')" 2>/dev/null)
if [ -n "$temp" ] && [ -d "$temp" ]; then
  # Process 4 million runs nowhere; the folder of a live run is another test's business.
  mkdir -p "$temp/zendry4000000/inner" "$temp/zendry4000000_1" "$temp/zendryx"
  touch "$temp/zendry4000000/inner/copy1.srx"
  z analyse ex/w_main.srw
  expect_status 0 "a run after ended ones"
  [ ! -e "$temp/zendry4000000" ] && [ ! -e "$temp/zendry4000000_1" ] || fail "the scratch folders of an ended run stay"
  [ -d "$temp/zendryx" ] || fail "a folder that is no scratch folder was removed"
  rmdir "$temp/zendryx"
else
  fail "no temporary folder under Wine"
fi
echo "zendry: no library was lost or damaged"
