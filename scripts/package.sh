#!/usr/bin/env bash
# Makes the release package zendry-VERSION-win32.zip from the cross-build: the DLL, the
# command-line tool when it was built, our own ORCA (the three stand-in DLLs and orcatool) in a
# folder of its own, the header, the import libraries for MinGW and for Microsoft's linker, the
# PowerScript declarations, the docs and a README for Windows users.
# Usage: package.sh [output dir]   (default: the build root; builds first when the DLL or our ORCA is missing)
set -euo pipefail
. "$(dirname "$0")/build-root.sh"
out=$(mkdir -p "${1:-$build}" && cd "${1:-$build}" && pwd)
bin="$build/win/bin"
standin="$build/win/standin"
[ -f "$bin/zendry32.dll" ] && [ -f "$standin/pborc050.dll" ] || "$root/scripts/build.sh"

version=$(head -n 1 "$root/VERSION" | tr -d ' \r')
name="zendry-$version-win32"
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
top="$stage/$name"
mkdir -p "$top/bin" "$top/orca" "$top/include" "$top/lib" "$top/powerscript" "$top/docs/examples"

# Text files get Windows line ends.
crlf() { sed 's/\r$//; s/$/\r/' "$1" > "$2"; }

cp "$bin/zendry32.dll" "$top/bin/"
[ -f "$bin/zendry.exe" ] && cp "$bin/zendry.exe" "$top/bin/"
# Not beside zendry.exe: there it would come before an installed PowerBuilder's ORCA in every
# search. zendry.exe falls back to this folder when no ORCA is installed.
cp "$standin"/pborc030.dll "$standin"/pborc040.dll "$standin"/pborc050.dll "$standin/orcatool.exe" "$top/orca/"
crlf "$root/include/zendry32.h" "$top/include/zendry32.h"
cp "$bin/libzendry32.a" "$top/lib/"
# Microsoft's linker: stdcall symbols (_OpenApp@16) bound to the undecorated exported names.
llvm-dlltool -m i386 -d "$root/src/exports/zendry32.def" -D zendry32.dll -k \
             -l "$top/lib/zendry32.lib"
cp "$root/sdk/powerscript/n_zendry32.sru" "$top/powerscript/"
crlf "$root/docs/reference.md" "$top/docs/reference.md"
crlf "$root/docs/cli.md" "$top/docs/cli.md"
for f in "$root"/docs/examples/*.c; do crlf "$f" "$top/docs/examples/$(basename "$f")"; done
sed "s/@VERSION@/$version/" "$root/sdk/README-windows.txt" > "$stage/readme.txt"
crlf "$stage/readme.txt" "$top/README.txt"

rm -f "$out/$name.zip"
(cd "$stage" && zip -q -r -X "$out/$name.zip" "$name")
echo "$out/$name.zip"
