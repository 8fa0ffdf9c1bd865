#!/usr/bin/env bash
# The package unpacked on a machine without PowerBuilder: a Wine prefix of its own, fresh, with
# no ORCA but the package's. zendry.exe from the package lists, exports, analyses, searches,
# replaces and imports on copies of the example libraries and of a real library through the
# package's own ORCA, saying so; without that folder it says where an ORCA must be; and an
# installed ORCA (the recording ORCA on the PATH, then in PowerBuilder 5's App Paths folder) is
# used instead of ours.
# Usage: package_fresh_prefix.sh <build dir (win)> <source dir>; runs in the package test's
# scratch directory, which holds the zip and fresh/wineprefix, a prefix just made by
# scripts/wine-prefix.sh.
set -euo pipefail
build=$1
source=$2
version=$(head -n 1 "$source/VERSION" | tr -d ' \r')
name="zendry-$version-win32"
fail() { echo "package in a fresh prefix: $*"; exit 1; }

. "$source/scripts/wine-env.sh" "$PWD/fresh/wineprefix"
unset WINEPATH
drive_c="$WINEPREFIX/drive_c"
# Its output away from the test's pipe, so that no Wine session process holds that open.
wine "$build/bin/wine_keeper.exe" >/dev/null 2>&1 &
keeper=$!
stop() {
  wine "$build/bin/wine_keeper.exe" stop >/dev/null 2>&1 || true
  wait "$keeper" 2>/dev/null || true
  wineserver -w 2>/dev/null || true
}
trap stop EXIT
wine "$build/bin/wine_keeper.exe" ready >/dev/null 2>&1

unzip -q "$name.zip" -d "$drive_c"
others=$(find "$drive_c" -iname 'pborc0[345]0.dll' | grep -v "^$drive_c/$name/orca/" || true)
[ -z "$others" ] || fail "the prefix holds another ORCA: $others"
# C:\work of the fresh prefix, where every command of the package runs.
work="$drive_c/work"
mkdir "$work"
"$source/scripts/copy-example.sh" "$build" "$work"
real="$source/../shared/realpbl"
[ -d "$real" ] && cp "$real/tutor_pb.pbl" "$work/" && chmod u+w "$work/tutor_pb.pbl"

home="C:\\$name"
# z ARGS...: zendry.exe of the package, run in C:\work; its output in $out, its errors in $err.
z() {
  out=$(cd "$work" && wine "$home\\bin\\zendry.exe" "$@" 2>"$drive_c/err.txt") &&
    status=0 || status=$?
  err=$(cat "$drive_c/err.txt")
}
orcatool() { (cd "$work" && wine "$home\\orca\\orcatool.exe" "$@"); }
expect() {  # expect STATUS what TEXT...: the exit status, and each TEXT in the output
  local want=$1 what=$2
  shift 2
  [ "$status" -eq "$want" ] || fail "$what: exit $status, expected $want; output: $out; errors: $err"
  for text in "$@"; do grep -qF -- "$text" <<<"$out" || fail "$what: no '$text' in: $out"; done
}
note() {  # note VERSION: the line that names our own ORCA for the version
  echo "zendry: ORCA: no installed pborc0${1}0.dll was found for PowerBuilder $1;" \
       "using Zendry's own, $home\\orca\\pborc0${1}0.dll"
}

# --- our own ORCA, found by itself and named once
z list salesui.pbl
expect 0 "list" "salesui.pbl: 4 entries" "Order entry window" "w_base"
[ "$err" = "$(note 5)" ] || fail "list: the note on our own ORCA is missing or not alone: $err"
z export salesui.pbl --out ex
expect 0 "export"
[ "$(ls "$work/ex" | tr '\n' ' ')" = "m_main.srm u_button.sru w_base.srw w_main.srw " ] ||
  fail "export: $(ls "$work/ex")"
cmp -s <(tail -n +3 "$work/ex/w_main.srw") <(orcatool export salesui.pbl w_main.srw) ||
  fail "export: w_main.srw is not the stored source behind its two header lines"
z analyse ex/w_main.srw
expect 0 "analyse" "Blocks (16)" "public integer ii_count = 0" "ue_refresh ( )"
z search ii_count salesui.pbl
expect 0 "search" "w_main" "return ii_count"
z replace ii_count ii_total salesui.pbl:w_main
expect 0 "replace" "compiled"
stored=$(orcatool export salesui.pbl w_main.srw)
grep -q ii_total <<<"$stored" && ! grep -q ii_count <<<"$stored" || fail "replace: the library holds the old text"
z import rebuilt.pbl ex
expect 0 "import"
rebuilt=$(orcatool list rebuilt.pbl | cut -f1 | tail -n +2 | tr '\n' ' ')
[ "$rebuilt" = "m_main.srm u_button.sru w_base.srw w_main.srw " ] || fail "import: rebuilt.pbl holds $rebuilt"
cmp -s <(tail -n +3 "$work/ex/w_main.srw") <(orcatool export rebuilt.pbl w_main.srw) ||
  fail "import: w_main in rebuilt.pbl is not the source of ex/w_main.srw"
if [ -f "$work/tutor_pb.pbl" ]; then
  z list tutor_pb.pbl
  expect 0 "list a real library" "tutor_pb.pbl: 4 entries" "u_dwstandard"
  [ "$err" = "$(note 4)" ] || fail "list: no note on our own ORCA for version 4: $err"
  z export tutor_pb.pbl u_dwstandard --out rex
  expect 0 "export from a real library"
  cmp -s <(tail -n +3 "$work/rex/u_dwstandard.sru") \
         <(orcatool export tutor_pb.pbl u_dwstandard.sru) ||
    fail "export from a real library: u_dwstandard.sru differs from the stored source"
  z search -- "dberror" tutor_pb.pbl
  expect 0 "search a real library" "u_dwstandard"
fi

# --- no ORCA at all: the failure says where one must be
mv "$drive_c/$name/orca" "$drive_c/$name/orca.away"
z list salesui.pbl
mv "$drive_c/$name/orca.away" "$drive_c/$name/orca"
expect 3 "list without an ORCA"
for text in "no ORCA for PowerBuilder 5" "$home\\orca" "on the PATH"; do
  grep -qF -- "$text" <<<"$err" || fail "list without an ORCA: no '$text' in: $err"
done

# --- an installed ORCA comes first: the recording ORCA lists two entries of its own
mkdir "$drive_c/probe" "$drive_c/PB5"
cp "$build/tests/orca/probe/full/pborc050.dll" "$drive_c/probe/"
cp "$build/tests/orca/probe/full/pborc050.dll" "$drive_c/PB5/"
# On the PATH; also once our own ORCA for version 4 has joined the PATH, which it joins last.
printf 'analyse --pb 4 ex/w_base.srw\nlist salesui.pbl\n' > "$work/both.txt"
WINEPATH='C:\probe' z run both.txt
expect 0 "an ORCA on the PATH" "w_base (window)" "salesui.pbl: 2 entries" "w_probe"
[ "$err" = "$(note 4)" ] || fail "an ORCA on the PATH: $err"
# In PowerBuilder 5's folder, as its App Paths key names it.
wine reg add 'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\App Paths\PB050.EXE' /v Path /t REG_SZ \
     /d 'C:\PB5;C:\elsewhere' /f >/dev/null 2>&1
z list salesui.pbl
expect 0 "an ORCA in PowerBuilder 5's folder" "salesui.pbl: 2 entries" "w_probe"
[ -z "$err" ] || fail "an ORCA in PowerBuilder 5's folder: $err"
echo "package: runs from a fresh prefix on its own ORCA, and prefers an installed one"
