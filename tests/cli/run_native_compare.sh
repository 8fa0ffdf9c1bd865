#!/usr/bin/env bash
# The two builds of zendry give the same results: zendry.exe under Wine and the native zendry
# (the sanitizer build) run the same commands, one by one, on copies of the example and of
# every real library in ../shared/realpbl, each in a folder of its own. After every command the
# exit codes, the standard outputs (JSON Lines where the command has them) and every file of
# the two folders (libraries, exports, dump.out) must be the same, byte for byte.
# Skipped (exit 77) when the native build is missing.
# Usage: run_native_compare.sh <build dir> <source dir>; runs in the current (scratch) folder.
set -uo pipefail
. "$(dirname "$0")/cli_support.sh" "$1" "$2"
need_native
# The times that the runs stamp into libraries and reports, and the zone they are shown in.
export ZENDRY_NOW=1700000000 TZ=UTC
real="$source/../shared/realpbl"

fail() { printf 'FAIL: %b\n' "$*"; exit 1; }

mkdir wine native
for side in wine native; do
  "$source/scripts/copy-example.sh" "$build" "$side" || fail "the example was not copied for $side"
  if [ -d "$real" ]; then
    cp "$real"/*.[pP][bB][lL] "$side"/ && chmod u+w "$side"/* || fail "the real libraries were not copied for $side"
  fi
done

commands=0
# both ARGS...: runs zendry ARGS in wine/ and in native/ and compares what they did.
both() {
  (cd wine && wine ../zendry.exe "$@" >../wine.out 2>../wine.err)
  local wine_status=$?
  (cd native && "$native" "$@" >../native.out 2>../native.err)
  local native_status=$?
  [ $wine_status -eq $native_status ] ||
    fail "zendry $*: exit $wine_status under Wine, $native_status natively\nWine: $(head -3 wine.err)\nnative: $(head -3 native.err)"
  cmp -s wine.out native.out ||
    fail "zendry $*: the outputs differ (< Wine, > native):\n$(diff wine.out native.out | head -12)"
  local files
  files=$(diff -rq wine native) || fail "zendry $*: the folders differ:\n$(head -12 <<<"$files")"
  commands=$((commands + 1))
}

# --- The example: every command, maintenance and a batch included.
both list --json sales.pbl salesui.pbl salesdat.pbl
both list --json --ini pb.ini
for library in sales salesui salesdat; do both export --json $library.pbl --out ex; done
both export sales.pbl salesui.pbl 's_*' 'w_*' --out several
both analyse --json ex sales.pbl salesui.pbl salesdat.pbl
both search --json ii_count ex salesui.pbl
both search --json --case II_COUNT ex
both replace --json --dry-run ii_count ii_total salesui.pbl:w_main ex/w_main.srw
both replace --json ii_count ii_total salesui.pbl:w_main ex/w_main.srw
both replace --json "end event" "end evnt" salesui.pbl:w_base
both import --json rebuilt.pbl ex
both regenerate --json salesui.pbl:w_base rebuilt.pbl
both dump salesui.pbl:w_main ex/w_base.srw
both library create --json extra.pbl "Extra objects"
both library comment --json extra.pbl "Another comment"
both entry copy --json salesui.pbl:w_base extra.pbl
both entry move --json rebuilt.pbl:m_main extra.pbl
both entry delete --json extra.pbl:w_base
both library delete --json rebuilt.pbl
both list --json extra.pbl
printf '%s\n' 'list salesui.pbl' 'analyse "ex/w_base.srw"' 'search zzz_nowhere ex' >native/job.zendry
cp native/job.zendry wine/
both run job.zendry
both analyse --json missing.srw
# The application: exported as a tree, built again into new libraries, regenerated, read
# through its application file.
both export --json --ini pb.ini --out tree
both import --json --app built/sales.pbl --lib built/salesui.pbl --lib built/salesdat.pbl tree
both regenerate --json --app-file tree/application.zendry salesui.pbl
both analyse --json --ini pb.ini salesui.pbl:w_main
both library create --json --pb 4 old.pbl "Version 4"
both import --json old.pbl tree/salesui
both help
both replace --help
both --version

# Paths beyond the DLL's 127 characters: Windows' short names under Wine, links to the folder
# natively; each writes the files themselves, and the deep folder keeps them after the run.
deep=$(printf 'a_folder_with_quite_a_long_name_%02d/' 1 2 3 4 5)
for side in wine native; do mkdir -p "$side/$deep" && cp "$side/salesui.pbl" "$side/ex/w_main.srw" "$side/$deep"; done
both list --json "${deep}salesui.pbl"
both replace --json is_customer is_client "${deep}w_main.srw" "${deep}salesui.pbl:w_main"
both library create --json "${deep}made.pbl" "Made deep"
both entry copy --json "${deep}salesui.pbl:w_main" "${deep}made.pbl"
[ -f "native/${deep}made.pbl" ] && [ ! -L "native/${deep}salesui.pbl" ] || fail "the deep folder lost its files"

# --- Every real library at its header's version, no --pb: read, export, analyse, search,
# compile back, import its exports into a new library of its version and regenerate.
libraries=0
for path in native/*.[pP][bB][lL]; do
  library=$(basename "$path")
  case $library in sales.pbl | salesui.pbl | salesdat.pbl | extra.pbl | old.pbl) continue ;; esac
  both list --json "$library"
  both export --json "$library" --out "ex_$library"
  both analyse --json "$library" "ex_$library"
  both search --json return "$library" "ex_$library"
  entry=$(cd "native/ex_$library" && ls | grep -iE '\.sr[wum]$' | head -1)
  if [ -n "$entry" ]; then
    both replace --json return return "$library:$entry"
    both regenerate --json "$library:$entry"
  fi
  both import --json --lib "$library" "new_$library" "ex_$library"
  libraries=$((libraries + 1))
done
[ -d "$real" ] && [ $libraries -eq 0 ] && fail "no real library was compared"
# The real libraries of version 5 as one application, built again (the ancestors of the absent
# PFC libraries fail alike in both).
if [ -d "$real" ]; then
  both export --json --app PFE_ABC.PBL --lib PFD_ABC.PBL --lib pbexamfn.pbl --lib pbexamd1.pbl --out real_tree
  both import --json --app r/PFE_ABC.PBL --lib r/PFD_ABC.PBL --lib r/pbexamfn.pbl --lib r/pbexamd1.pbl real_tree
fi
echo "zendry: both builds agreed on $commands commands ($libraries real libraries)"
