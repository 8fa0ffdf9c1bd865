#!/usr/bin/env bash
# The release package: made by scripts/package.sh, unpacked, its files where its README says,
# zendry32.lib checked against the module definition and used by lld-link (Microsoft's linker
# conventions) for a program that then runs under Wine, loads the DLL from the package and
# reads its version resource; then the package run in a fresh Wine prefix without PowerBuilder
# (package_fresh_prefix.sh).
# Usage: package_test.sh <build dir (win)> <source dir>; runs in the current (scratch) directory.
set -euo pipefail
build=$1
source=$2
here=$(cd "$(dirname "$0")" && pwd)
version=$(head -n 1 "$source/VERSION" | tr -d ' \r')
name="zendry-$version-win32"
rm -rf ./*.zip "$name" probe fresh
fail() { echo "package: $*"; exit 1; }
# The fresh prefix takes seconds to make: it is made while the package is checked, and removed
# (some 600 MB) at the end.
mkdir fresh
"$source/scripts/wine-prefix.sh" fresh >fresh/prefix.log 2>&1 &
prefix_job=$!
remove_fresh() {
  wait "$prefix_job" 2>/dev/null || true
  WINEPREFIX="$PWD/fresh/wineprefix" wineserver -k 2>/dev/null || true
  rm -rf fresh
}
trap remove_fresh EXIT

ZENDRY_BUILD_ROOT=$(dirname "$build") "$source/scripts/package.sh" "$PWD" >/dev/null
[ -f "$name.zip" ] || fail "$name.zip was not made"
unzip -q "$name.zip"
for f in bin/zendry32.dll bin/zendry.exe orca/pborc030.dll orca/pborc040.dll orca/pborc050.dll \
         orca/orcatool.exe include/zendry32.h lib/libzendry32.a lib/zendry32.lib \
         powerscript/n_zendry32.sru docs/reference.md docs/cli.md docs/examples/session.c README.txt; do
  [ -s "$name/$f" ] || fail "$f is missing"
done
grep -q "^Zendry $version for 32-bit Windows" "$name/README.txt" || fail "README.txt names no version"
# The README's PowerScript names are the declarations' and its count of functions theirs.
sru="$name/powerscript/n_zendry32.sru"
for word in $(grep -oE '\b[ns]_zendry[a-z0-9_]*' "$name/README.txt" | sort -u); do
  grep -qE "^(global )?type $word from" "$sru" || fail "README.txt names $word, which n_zendry32.sru does not declare"
done
functions=$(grep -c 'library "zendry32.dll"' "$sru")
grep -q "declares all $functions functions" "$name/README.txt" || fail "README.txt does not say $functions functions"

# zendry32.lib: one import per line of the .def, each by its undecorated name with the .def's
# ordinal as its hint. A short import member is a 20-byte header (signature 0 0 FF FF, version
# 0, machine 14C; the hint at offset 16), then the symbol and the DLL name.
lib="$name/lib/zendry32.lib"
expected=$(grep -E '^ +[A-Za-z]' "$source/src/exports/zendry32.def" |
           sed -E 's/^ +([A-Za-z0-9_]+)(@[0-9]+)? +@([0-9]+).*/\1 \3/' | sort)
found=$(od -An -v -tu1 "$lib" | awk '
  { for (i = 1; i <= NF; i++) b[n++] = $i }
  END {
    for (at = 0; at + 20 < n; at++) {
      if (b[at] || b[at+1] || b[at+2] != 255 || b[at+3] != 255 || b[at+6] != 76 || b[at+7] != 1) continue
      name = ""
      for (i = at + 20; b[i] != 0; i++) name = name sprintf("%c", b[i])
      sub(/^_/, "", name); sub(/@[0-9]+$/, "", name)
      print name, b[at+16] + 256 * b[at+17]
    }
  }' | sort)
[ "$(printf '%s\n' "$expected" | wc -l)" -eq 81 ] || fail "the .def does not list 81 exports"
[ "$found" = "$expected" ] ||
  { diff <(printf '%s\n' "$expected") <(printf '%s\n' "$found") || true; fail "zendry32.lib differs from the .def"; }
grep -q "Name type: undecorate" <<<"$(llvm-readobj "$lib")" || fail "zendry32.lib imports decorated names"

# A program linked the Microsoft way against the package alone.
mkdir probe
llvm-dlltool -m i386 -d "$here/kernel32.def" -l probe/kernel32.lib -k
llvm-dlltool -m i386 -d "$here/version.def" -l probe/version.lib -k
clang --target=i686-pc-windows-msvc -ffreestanding -fno-stack-protector -O1 \
      -I "$name/include" -c "$here/package_probe.c" -o probe/probe.obj
lld-link /nologo /entry:probe_main /subsystem:console /nodefaultlib /out:"$name/bin/probe.exe" \
         probe/probe.obj "$lib" probe/kernel32.lib probe/version.lib
out=$(cd "$name/bin" && wine ./probe.exe 2>&1 | tr -d '\r') || { printf '%s\n' "$out"; fail "the probe failed"; }
printf '%s\n' "$out"
for line in "VInit: 0" "FunctionMatch: 1" "GetCredits: 1 (a line)" "VGetError(NULL): 0" \
            "hDLLInstance: null" "ProductName: Zendry" "FileVersion: $version" \
            "FileDescription: Zendry: PowerScript source" "WEP: 1"; do
  grep -qF -- "$line" <<<"$out" || fail "missing from the probe's output: $line"
done
echo "package: $name.zip as documented"

wait "$prefix_job" || { cat fresh/prefix.log; fail "the fresh prefix could not be made"; }
bash "$here/package_fresh_prefix.sh" "$build" "$source"
