#!/usr/bin/env bash
# A whole application rebuilt from its tree: the real libraries of ../shared/realpbl that make
# one application per version (the version 5 one is the largest: PFE_ABC's window inherits
# from PFD_ABC's, with the functions and DataWindows of pbexamfn and pbexamd1; the ancestors of
# the absent PFC libraries come from a library of stubs), exported as a tree (export --app),
# built again into new libraries (import --app: the passes and the regeneration) and
# regenerated on its own (regenerate --app), by the native zendry and by zendry.exe under
# Wine, one process per command. Each figure is the median of the rounds
# (ZENDRY_BENCH_ROUNDS, 5), beside the copy of the tree and its libraries (cp -r) measured in
# the same run.
# Usage: bench/zendry_application_bench.sh <build root> [shared dir]
set -euo pipefail
# Absolute with its links kept, so that the plain alias bench.sh may hand over
# (scripts/build-root.sh) stays the path the run uses.
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
shared=$(readlink -f "${2:-$here/../../shared}")
rounds=${ZENDRY_BENCH_ROUNDS:-5}
native="$build/tool/bin/zendry"
[ -x "$native" ] || { echo "no native zendry at $native" >&2; exit 1; }
[ -d "$shared/realpbl" ] || { echo "no real libraries in $shared/realpbl" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
tools=(native)
if [ -f "$build/win/bin/zendry.exe" ]; then
  . "$here/../scripts/wine-env.sh" "$build/win/wineprefix"
  cp "$build/win/bin/zendry.exe" "$build/win/bin/zendry32.dll" .
  # The stand-in through the prefix's drive for the build tree, as the tests find it.
  load_env_file "$here/../scripts/test-dirs.env"
  export WINEPATH=$ZENDRY_STANDIN_DIR
  tools+=(wine)
fi
zendry() { if [ "$tool" = native ]; then "$native" "$@"; else wine ./zendry.exe "$@"; fi; }
. "$here/timing.sh"
. "$here/../scripts/app-stubs.sh"
median_ms() { echo $(($(median_us "$@") / 1000)); }

export_app() { rm -rf tree && zendry export "${orig[@]}" --out tree; }
build_app() { rm -rf new && mkdir new && zendry import "${new[@]}" tree; }
regenerate_app() { zendry regenerate "${new[@]}"; }
copy_tree() { rm -rf copied && mkdir copied && cp -r tree orig copied/; }

bench() {
  local pb=$1
  shift
  rm -rf orig probe tree new stubs && mkdir orig probe stubs
  for library in "$@"; do cp "$shared/realpbl/$library" orig/ && chmod u+w "orig/$library"; done
  local tool=native libraries=("$@")
  mapfile -t orig < <(app_options orig "${libraries[@]}")
  mapfile -t probe < <(app_options probe "${libraries[@]}")
  zendry export "${orig[@]}" --out tree >/dev/null
  # The ancestors no library at hand holds, as stubs in a library of their own.
  local report
  report=$(zendry import "${probe[@]}" tree 2>/dev/null) || true
  write_stubs stubs <<<"$report"
  if [ -n "$(ls stubs)" ]; then
    zendry import "${orig[@]}" orig/stubs.pbl stubs >/dev/null
    libraries+=(stubs.pbl)
  fi
  mapfile -t orig < <(app_options orig "${libraries[@]}")
  mapfile -t new < <(app_options new "${libraries[@]}")
  export_app >/dev/null
  local objects bytes
  objects=$(find tree -name '*.sr?' | wc -l)
  bytes=$(cat orig/* | wc -c)
  for tool in "${tools[@]}"; do
    build_app >build.out 2>&1 || true
    local passes
    passes=$(grep '^pass ' build.out | tr '\n' ';' | sed 's/;$//')
    local copy_t export_t build_t regenerate_t
    copy_t=$(median_ms copy_tree)
    export_t=$(median_ms export_app)
    build_t=$(median_ms build_app)
    regenerate_t=$(median_ms regenerate_app)
    printf '%-6s PowerBuilder %s: %d libraries, %d objects, %d bytes; %s; %s\n' "$tool" "$pb" \
      "${#libraries[@]}" "$objects" "$bytes" "$passes" "$(tail -1 build.out)"
    printf '       cp -r %d ms, export --app %d ms, import --app %d ms (%d objects/s), regenerate --app %d ms\n' \
      "$copy_t" "$export_t" "$build_t" $((objects * 1000 / (build_t > 0 ? build_t : 1))) "$regenerate_t"
    printf '       ratios: import/export %d.%02d, import/cp %d\n' $((build_t / export_t)) \
      $((build_t * 100 / export_t % 100)) $((build_t / (copy_t > 0 ? copy_t : 1)))
  done
}

bench 5 PFE_ABC.PBL PFD_ABC.PBL pbexamfn.pbl pbexamd1.pbl
bench 4 Mvthr.pbl exmdwsrv.pbl winsock.pbl tutor_pb.pbl
