# Sourced by the round-trip test (tests/cli/run_round_trip.sh) and the application benchmark
# (bench/zendry_application_bench.sh), which build the real libraries again as applications
# whose ancestors partly lie in libraries not at hand (the PFC's).

# app_options FOLDER LIBRARY...: the options naming the libraries in FOLDER as an application,
# one a line: --app FOLDER/FIRST, then --lib FOLDER/OTHER for each of the others.
app_options() {
  local folder=$1 flag=--app library
  shift
  for library in "$@"; do
    printf -- '%s\n%s\n' "$flag" "$folder/$library"
    flag=--lib
  done
}

# write_stubs FOLDER: reads an import's report and writes into FOLDER an export file for each
# ancestor it found missing: a window, menu or user object with nothing in it.
write_stubs() {
  local folder=$1 line file ancestor class
  { grep -o '^[^:]*\.sr[a-z]:[0-9]*: ancestor "[^"]*"' || true; } | while IFS= read -r line; do
    file=${line%%:*} ancestor=${line#*ancestor \"}
    ancestor=${ancestor%\"}
    class=userobject
    case "$file" in *.srw) class=window ;; *.srm) class=menu ;; esac
    printf '$PBExportHeader$%s.%s\r\nglobal type %s from %s\r\nend type\r\n' \
      "$ancestor" "${file##*.}" "$ancestor" "$class" >"$folder/$ancestor.${file##*.}"
  done
}
