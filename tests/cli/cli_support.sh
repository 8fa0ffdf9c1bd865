# Shared by the zendry tests: a fresh folder with a copy of the tool, the DLL and the example.
# Usage (sourced): cli_support.sh <build dir> <source dir>; runs in the test's scratch folder.
build=$1
source=$2
# The native sanitizer build, for the tests that run both builds (need_native).
native="$build/../native/bin/zendry"
fail() { echo "FAIL: $*"; exit 1; }
find . -mindepth 1 -delete
cp "$build/bin/zendry.exe" "$build/bin/zendry32.dll" . && "$source/scripts/copy-example.sh" "$build" . ||
  fail "the tool and the example were not copied"
# The ORCA stand-in through the prefix's drive for the build tree (scripts/test-dirs.env, which
# ctest hands every Wine test), whatever characters the checkout's path holds.
export WINEPATH="${ZENDRY_STANDIN_DIR:?the tests run through ctest, which sets it}"

# need_native: skips the test (exit 77) when the native tree was not built.
need_native() { [ -x "$native" ] || { echo "SKIP: no native build at $native"; exit 77; }; }

# sources LIBRARY: every source with its comment, its length and a hash of its bytes, as the
# independent reader (pblverify -s) sees the library.
sources() { wine "$build/bin/pblverify.exe" -s "$1" | grep ' hash ' | tr -d '\r'; }

# z ARGS...: runs the tool; its output in $out, its errors in $err, its exit code in $status.
z() {
  out=$(wine ./zendry.exe "$@" 2>err.txt) && status=0 || status=$?
  err=$(cat err.txt)
}

# expect_status N what: the last run's exit code.
expect_status() {
  [ "$status" -eq "$1" ] || fail "$2: exit $status, expected $1; output: $out; errors: $err"
}

# has TEXT what / has_not TEXT what: the last run's output holds TEXT, or not.
has() { grep -qF -- "$1" <<<"$out" || fail "$2: no '$1' in: $out"; }
has_not() { ! grep -qF -- "$1" <<<"$out" || fail "$2: '$1' in: $out"; }
err_has() { grep -qF -- "$1" <<<"$err" || fail "$2: no '$1' in the errors: $err"; }
