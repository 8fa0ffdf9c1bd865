# Shared by the zendry tests: a fresh folder with a copy of the tool, the DLL and the example.
# Usage (sourced): cli_support.sh <build dir> <source dir>; runs in the test's scratch folder.
build=$1
source=$2
find . -mindepth 1 -delete
cp "$build/bin/zendry.exe" "$build/bin/zendry32.dll" .
"$source/scripts/copy-example.sh" "$build" .
export WINEPATH="Z:${build//\//\\}\\standin"

fail() { echo "FAIL: $*"; exit 1; }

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
