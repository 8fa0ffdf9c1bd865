# Sourced by the benchmarks of the zendry program: times of whole commands, each the median of
# $rounds runs.

# run_us COMMAND...: the microseconds of one run, output discarded.
run_us() {
  local start=${EPOCHREALTIME/./}
  "$@" >/dev/null 2>&1 || true
  local end=${EPOCHREALTIME/./}
  echo $((end - start))
}
# median_us COMMAND...: the median of the rounds.
median_us() {
  local times=() i
  for ((i = 0; i < rounds; i++)); do times+=("$(run_us "$@")"); done
  printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((rounds + 1) / 2))p"
}
