#!/usr/bin/env bash
# What only the native zendry does: it keeps its scratch application library between runs in a
# folder of the user's own (and makes it again when it is damaged, or makes it per run when the
# folder is open to others), leaves nothing of a run behind in the temporary folder, and makes
# its work library beside itself, passing over a name that another process holds.
# Usage: run_tool.sh <zendry> <source dir>; runs in a scratch folder of its own.
set -uo pipefail
tool=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir bin tmp
cp "$tool" bin/zendry
export TMPDIR=$work/tmp
unset XDG_RUNTIME_DIR
fail() { echo "FAIL: $*"; exit 1; }
z() { out=$(bin/zendry "$@" 2>err.txt) && status=0 || status=$?; }

# The example's libraries, made from its sources by the tool itself.
for library in sales salesui salesdat; do
  z import "$library.pbl" "$source/examples/$library"
  [ $status -eq 0 ] || fail "import $library: $(cat err.txt)"
done
lasting="$TMPDIR/zendry-$(id -u)"
kept=$(ls "$lasting"/zscratch5-*.pbl 2>/dev/null)
[ -n "$kept" ] || fail "no lasting scratch library in $lasting: $(ls -la "$lasting")"
[ "$(stat -c %a "$lasting")" = 700 ] || fail "the lasting folder is open to others"
stamp=$(stat -c %Y.%s "$kept")
sleep 1
z list salesui.pbl
[ $status -eq 0 ] && [ "$(stat -c %Y.%s "$kept")" = "$stamp" ] || fail "the lasting library was not reused"
[ "$(ls "$lasting")" = "$(basename "$kept")" ] || fail "a run left files in the lasting folder: $(ls "$lasting")"
[ -z "$(ls "$TMPDIR" | grep -v "^zendry-")" ] || fail "a run left its scratch folder: $(ls "$TMPDIR")"

# A damaged lasting library is made again; a lasting folder open to others is not used.
printf 'damaged' >"$kept"
z analyse "$source/examples/salesui/w_base.srw"
[ $status -eq 0 ] || fail "a damaged lasting library: $(cat err.txt)"
[[ $(head -c 4 "$kept") == HDR* ]] || fail "the damaged lasting library was not made again"
rm -rf "$lasting" && mkdir -m 777 "$lasting"
z list salesui.pbl
[ $status -eq 0 ] && [ -z "$(ls "$lasting")" ] || fail "a lasting folder open to others was used"
rm -rf "$lasting"
mkdir runtime && chmod 700 runtime
XDG_RUNTIME_DIR=$work/runtime bin/zendry list salesui.pbl >/dev/null || fail "list with XDG_RUNTIME_DIR"
ls runtime/zendry/zscratch5-*.pbl >/dev/null 2>&1 || fail "no lasting library in XDG_RUNTIME_DIR"

# The work library lies beside the program; a name another process holds is passed over.
exec 9>bin/zendry_A.lck
flock 9
z replace ii_count ii_total salesui.pbl:w_main
exec 9>&-
[ $status -eq 0 ] || fail "replace beside a held work library: $(cat err.txt)"
grep -q compiled <<<"$out" || fail "replace did not compile: $out"
[ -f bin/zendry_A.lck ] || fail "the run took the work library name another process held"
left=$(ls bin | grep -v '^zendry$' | grep -v '^zendry_A.lck$')
[ -z "$left" ] || fail "the run left its work library beside the program: $left"
echo "native zendry: its scratch, work library and lasting folder behaved as expected"
