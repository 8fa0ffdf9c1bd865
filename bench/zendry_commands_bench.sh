#!/usr/bin/env bash
# The native zendry against cat and grep, one process per library, process start included:
# list, analyse, search and export on every real library of ../shared/realpbl, analyse and search
# on a folder of each library's exports, beside cat (and grep -c for search; cat and a copy of
# the exported files for export) of the same bytes, measured in the same run; and the cost of a
# session on one small file. Each figure is the median of the rounds (ZENDRY_BENCH_ROUNDS, 7).
# Usage: bench/zendry_commands_bench.sh <zendry> [shared dir]; prints the figures and ratios.
set -euo pipefail
tool=$(readlink -f "$1")
here=$(cd "$(dirname "$0")" && pwd)
shared=${2:-$here/../../shared}
rounds=${ZENDRY_BENCH_ROUNDS:-7}
word=return  # a word of every library's scripts
[ -x "$tool" ] || { echo "no zendry at $tool" >&2; exit 1; }
[ -d "$shared/realpbl" ] || { echo "no real libraries in $shared/realpbl" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$shared"/realpbl/*.[pP][bB][lL] . && chmod u+w ./*.[pP][bB][lL]
libraries=(*.[pP][bB][lL])
declare -A version
for library in "${libraries[@]}"; do
  version[$library]=$(head -c 20 "$library" | tail -c 1)
  "$tool" export --pb "${version[$library]}" "$library" --out "${library%.*}.exports" >/dev/null
done

. "$here/timing.sh"
cat_folder() { cat "$1"/* >/dev/null; }
grep_folder() { grep -c "$word" "$1"/* >/dev/null; }
copy_exports() { rm -rf copied && cp -r "$1" copied; }
export_library() { rm -rf exported && "$tool" export --pb "$2" "$1" --out exported; }

"$tool" --help >/dev/null  # the page cache holds the tool and the libraries from here on
cat "${libraries[@]}" ./*.exports/* >/dev/null
declare -A total
add() { total[$1]=$(( ${total[$1]:-0} + $2 )); }
worst_ratio=0
worst=""
# ratio NAME TIME BASE: records a library's ratio to its baseline.
ratio() {
  local r=$(( $2 * 100 / $3 ))
  if [ $r -gt $worst_ratio ]; then worst_ratio=$r; worst="$1"; fi
}
printf '%-14s %8s %7s %7s %7s %7s %7s %8s %7s | %7s %7s %7s %7s\n' library bytes cat grep-c list \
  analyse search cat+copy export cat grep-c analyse search
for library in "${libraries[@]}"; do
  v=${version[$library]}
  cat_t=$(median_us cat "$library")
  grep_t=$(median_us grep -c "$word" "$library")
  list_t=$(median_us "$tool" list --pb "$v" "$library")
  analyse_t=$(median_us "$tool" analyse --pb "$v" "$library")
  search_t=$(median_us "$tool" search --pb "$v" "$word" "$library")
  copy_t=$(( cat_t + $(median_us copy_exports "${library%.*}.exports") ))
  export_t=$(median_us export_library "$library" "$v")
  fcat_t=$(median_us cat_folder "${library%.*}.exports")
  fgrep_t=$(median_us grep_folder "${library%.*}.exports")
  fanalyse_t=$(median_us "$tool" analyse --pb "$v" "${library%.*}.exports")
  fsearch_t=$(median_us "$tool" search --pb "$v" "$word" "${library%.*}.exports")
  printf '%-14s %8d %7d %7d %7d %7d %7d %8d %7d | %7d %7d %7d %7d\n' "$library" \
    "$(stat -c %s "$library")" "$cat_t" "$grep_t" "$list_t" "$analyse_t" "$search_t" "$copy_t" \
    "$export_t" "$fcat_t" "$fgrep_t" "$fanalyse_t" "$fsearch_t"
  for pair in "cat $cat_t" "grep $grep_t" "list $list_t" "analyse $analyse_t" "search $search_t" \
              "copy $copy_t" "export $export_t" "fcat $fcat_t" "fgrep $fgrep_t" \
              "fanalyse $fanalyse_t" "fsearch $fsearch_t"; do
    add $pair
  done
  ratio "list $library" "$list_t" "$cat_t"
  ratio "analyse $library" "$analyse_t" "$cat_t"
  ratio "search $library" "$search_t" "$cat_t"
  ratio "export $library" "$export_t" "$copy_t"
done
echo "(microseconds, the median of $rounds rounds; cat+copy: cat of the library and a copy of its"
echo " exported files; after the bar, the same on the folder of the library's exports)"
echo
echo "All ${#libraries[@]} libraries, one process each (seconds, and the ratio to the baseline measured in this run):"
show() { awk -v n="$1" -v t="$2" -v b="$3" -v base="$4" 'BEGIN { printf "  %-24s %7.3f s  %5.2f x %s\n", n, t / 1e6, t / b, base }'; }
show "cat" "${total[cat]}" "${total[cat]}" "cat"
show "grep -c" "${total[grep]}" "${total[cat]}" "cat"
show "list" "${total[list]}" "${total[cat]}" "cat"
show "analyse" "${total[analyse]}" "${total[cat]}" "cat"
show "search" "${total[search]}" "${total[cat]}" "cat"
show "search" "${total[search]}" "${total[grep]}" "grep -c"
show "export" "${total[export]}" "${total[copy]}" "cat + writing the same bytes"
show "analyse (export folder)" "${total[fanalyse]}" "${total[fcat]}" "cat of the folder"
show "search (export folder)" "${total[fsearch]}" "${total[fgrep]}" "grep -c of the folder"
awk -v r="$worst_ratio" -v w="$worst" 'BEGIN { printf "  largest ratio of one library: %.2f x (%s)\n", r / 100, w }'

# A session on one small file: the process, the scratch application, the work library, the open.
small="$here/../examples/salesui/w_base.srw"
help_t=$(median_us "$tool" --help)
small_cat=$(median_us cat "$small")
small_t=$(median_us "$tool" analyse "$small")
awk -v s="$small_t" -v h="$help_t" -v c="$small_cat" 'BEGIN {
  printf "\nA session on one small file (analyse w_base.srw): %.2f ms; the process alone (--help) %.2f ms; cat of the file %.2f ms\n", s / 1e3, h / 1e3, c / 1e3 }'
