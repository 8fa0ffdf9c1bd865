#!/usr/bin/env bash
# Builds the fuzz targets (tests/fuzz) with clang and runs each for a while on its seeds and
# its corpus; prints each target's executions and coverage. Exits non-zero when a target
# found a crash, a leak, a broken check or a timeout; its input is kept under findings/.
#
#   scripts/fuzz.sh [seconds per target] [target...]      (default: 60 s, every target)
#
# ZENDRY_BUILD_ROOT: the build root (default build/); the tree is <root>/fuzz, with the seeds
#   it generates in seeds/<target>, the growing corpus in corpus/<target>, the logs in logs/.
# ZENDRY_FUZZ_WORKERS: parallel workers per target (default 1).
# ZENDRY_FUZZ_RUNS: a number of executions per worker instead of a time.
# ZENDRY_FUZZ_MAX_LEN: the largest input (default 65536, or the largest seed when that is
#   larger, so that no seed is cut).
set -euo pipefail
# The build tools get the checkout and the build root through plain paths (scripts/build-root.sh).
. "$(dirname "$0")/build-root.sh"
root=$tool_root
build="$tool_build/fuzz"
seconds=${1:-60}
shift || true
workers=${ZENDRY_FUZZ_WORKERS:-1}
shared="$root/../shared"

cmake -S "$root/tests/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j "${ZENDRY_JOBS:-4}" >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$root"/tests/fuzz/*_fuzz.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi

# Seeds: the example and fixture export files for the text targets, with a few edit scripts
# after them for the edit target; library files for the library readers.
seed() {
  local target=$1 dir="$build/seeds/$1"
  rm -rf "$dir"
  mkdir -p "$dir"
  case "$target" in
    pbl*)
      find "$shared/realpbl" "$root/tests" -iname '*.pbl' -exec cp {} "$dir"/ \; 2>/dev/null || true
      ;;
    *)
      find "$root/examples" "$root/tests/fixtures" -name '*.sr?' -exec cp {} "$dir"/ \;
      if [ "$target" = edit_fuzz ]; then
        local script f i=0 files=("$dir"/*)
        for script in '\000\000\000\001\005\002\003\040abc' '\000\001\004\001\001\061\062\000' \
                      '\000\000\005\001\001\145\156\144\004\000\001'; do
          for f in "${files[@]}"; do
            { cat "$f"; printf "$script"; } > "$dir/script$i-$(basename "$f")"
          done
          i=$((i + 1))
        done
      fi
      ;;
  esac
}

# What a log shows of a finding: a sanitizer's or libFuzzer's error (crash, leak, timeout,
# out of memory) or a broken check. Slow units are only reported.
finding='ERROR: (AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|libFuzzer)|runtime error:|check failed:'
# A small quarantine still catches a use after free within one input, and makes the targets,
# which allocate whole buffers per input, far faster.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=1}
status=0
for target in "${targets[@]}"; do
  exe="$build/$target"
  [ -x "$exe" ] || { echo "$target: no such target" >&2; status=1; continue; }
  seed "$target"
  corpus="$build/corpus/$target" logs="$build/logs/$target" findings="$build/findings"
  mkdir -p "$corpus" "$findings"
  rm -rf "$logs"
  mkdir -p "$logs"
  # A target's own dictionary, else the PowerScript words for the text targets.
  dict=()
  if [ -f "$root/tests/fuzz/$target.dict" ]; then dict=(-dict="$root/tests/fuzz/$target.dict")
  elif [[ $target != pbl* ]]; then dict=(-dict="$root/tests/fuzz/powerscript.dict"); fi
  max_len=${ZENDRY_FUZZ_MAX_LEN:-}
  if [ -z "$max_len" ]; then
    max_len=65536
    largest=$(find "$build/seeds/$target" -type f -printf '%s\n' | sort -n | tail -1)
    [ "${largest:-0}" -gt $max_len ] && max_len=$largest
  fi
  limit=(-max_total_time="$seconds")
  [ -n "${ZENDRY_FUZZ_RUNS:-}" ] && limit=(-runs="$ZENDRY_FUZZ_RUNS")
  # Workers write their logs to the working directory; each sees the others' new inputs.
  (cd "$logs" &&
   "$exe" "${limit[@]}" -timeout=10 -rss_limit_mb=2560 -max_len="$max_len" \
          ${dict[@]+"${dict[@]}"} -print_final_stats=1 \
          -artifact_prefix="$findings/$target-" -jobs="$workers" -workers="$workers" \
          "$corpus" "$build/seeds/$target" >"$logs/main.log" 2>&1) || true
  # A worker's findings and its final figures are in its log (the main log repeats them).
  found=0 runs=0
  workerlogs=("$logs"/fuzz-*.log)
  [ -e "${workerlogs[0]}" ] || workerlogs=("$logs/main.log")
  for log in "${workerlogs[@]}"; do
    if grep -qE "$finding" "$log"; then
      found=1
    fi
    n=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1 || true)
    runs=$((runs + ${n:-0}))
  done
  cov=$(grep -h -oE 'cov: [0-9]+ ft: [0-9]+' "${workerlogs[@]}" | sort -t' ' -k2 -n | tail -1 || true)
  echo "$target: $runs executions, ${cov:-no coverage figures}, corpus $(ls "$corpus" | wc -l) inputs"
  if [ "$runs" -eq 0 ]; then
    echo "$target: did not run, see $logs" >&2
    status=1
  elif [ $found -ne 0 ]; then
    echo "$target: FINDING, see $logs and $findings" >&2
    grep -hE -A3 "$finding" "${workerlogs[@]}" | head -30 >&2
    status=1
  fi
done
exit $status
