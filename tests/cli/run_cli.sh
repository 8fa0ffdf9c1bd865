#!/usr/bin/env bash
# Drives zendry.exe through every command on copies of the example application.
# Usage: run_cli.sh <build dir> <source dir>; runs in the current (scratch) folder.
set -uo pipefail
. "$(dirname "$0")/cli_support.sh" "$1" "$2"

# JSON Lines, checked field by field in the order and with the types docs/cli.md gives.
S='"([^"\\]|\\.)*"'
N='-?[0-9]+'
TEXTS="\\[($S(,$S)*)?\\]"
BLOCK="\\{\"code\":$N,\"offset\":$N,\"length\":$N,\"name\":$S\\}"
REF="\\{\"name\":$S,\"type\":$N\\}"
ANALYSIS="^\\{\"object\":$S,\"type\":$N,\"source\":$S,\"size\":$N,\"blocks\":\\[($BLOCK(,$BLOCK)*)?\\],\"variables\":$TEXTS,\"shared_variables\":$TEXTS,\"external_functions\":$TEXTS,\"user_events\":$TEXTS,\"counts\":\\{\"components\":$N,\"event_scripts\":$N,\"structures\":$N,\"functions\":$N\\},\"references\":\\[($REF(,$REF)*)?\\],\"ancestors\":$TEXTS\\}\$"
ENTRY="^\\{\"library\":$S,\"entry\":$S,\"type\":$N,\"time\":$N,\"time_text\":$S,\"size\":$N,\"object_size\":$N,\"source_size\":$N,\"comments\":$S\\}\$"
MATCH="^\\{\"object\":$S,\"type\":$N,\"source\":$S,\"block\":$S,\"line\":$N,\"offset\":$N,\"excerpt\":$S\\}\$"
COUNT="^\\{\"object\":$S,\"source\":$S,\"block\":$N,\"name\":$S,\"count\":$N,\"result\":$S\\}\$"
MESSAGE="^\\{\"file\":$S,\"line\":$N,\"message\":$S\\}\$"
every_line() {  # every_line REGEX what: each output line is one record of that form
  [ -n "$out" ] || fail "$2: no output"
  printf '%s\n' "$out" | grep -Evq -- "$1" && fail "$2: a line not in the schema: $(printf '%s\n' "$out" | grep -Ev -- "$1" | head -1)"
  return 0
}

# --- list: libraries, a PB.INI, tables and JSON
z list --ini pb.ini
expect_status 0 "list --ini"
has "salesui.pbl: 4 entries" "list --ini"
has "Order entry window" "list --ini"
z list --json sales.pbl salesui.pbl salesdat.pbl
expect_status 0 "list --json"
every_line "$ENTRY" "list --json"
[ "$(printf '%s\n' "$out" | wc -l)" -eq 8 ] || fail "list --json: 8 entries expected: $out"
has '"entry":"w_main","type":7' "list --json"
# Times as ISO dates in the local time, in tables and in JSON.
out=$(TZ=UTC wine ./zendry.exe list --json salesui.pbl) || fail "list in UTC"
time=$(head -1 <<<"$out" | sed 's/.*"time":\([0-9]*\).*/\1/')
has "\"time_text\":\"$(date -u -d "@$time" '+%Y-%m-%d %H:%M:%S')\"" "list --json: time_text"
z list salesui.pbl
grep -Eq '^w_main +window +[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} ' <<<"$out" || fail "list: the time: $out"

# --- export: patterns, --type, the two header lines
z export salesui.pbl 'w_*' --out ex
expect_status 0 "export w_*"
[ -f ex/w_main.srw ] && [ -f ex/w_base.srw ] && [ ! -f ex/m_main.srm ] || fail "export w_*: $(ls ex)"
[ "$(head -2 ex/w_main.srw)" = $'$PBExportHeader$w_main.srw\r\n$PBExportComments$Order entry window\r' ] ||
  fail "export: header lines: $(head -2 ex/w_main.srw | od -c | head -3)"
z export salesui.pbl --type menu --out menus
[ "$(ls menus)" = m_main.srm ] || fail "export --type menu: $(ls menus)"
z export salesui.pbl 'w_m?in' u_button --out some
[ "$(ls some | tr '\n' ' ')" = "u_button.sru w_main.srw " ] || fail "export patterns: $(ls some)"
# A file there in another spelling is written over, as on Windows, and not joined by another.
rm some/w_main.srw && echo stale >some/W_MAIN.SRW
z export salesui.pbl w_main w_base --out some
[ "$(LC_ALL=C ls some | tr '\n' ' ')" = "W_MAIN.SRW u_button.sru w_base.srw " ] && grep -q w_main some/W_MAIN.SRW ||
  fail "export over another spelling: $(ls some)"
z export salesui.pbl 'zz*' --out none
expect_status 1 "export with no entry matched"
[ -z "$out" ] || fail "export with no entry matched printed: $out"
# Several libraries: each word after the first that names one, by its extension or its header, is
# a library; the others are patterns for all of them. A file name that an earlier library's entry
# took is not written again.
cp salesdat.pbl datalib
z export --json sales.pbl salesui.pbl datalib 's_*' 'w_b*' 'd_*' --out multi
expect_status 0 "export of several libraries"
[ "$(ls multi | tr '\n' ' ')" = "d_orders.srd s_order.srs w_base.srw " ] || fail "export of several libraries: $(ls multi)"
has '"library":"datalib","entry":"d_orders"' "export of several libraries"
cp salesui.pbl again.pbl
z export salesui.pbl again.pbl w_base --out twice
expect_status 3 "export of one name from two libraries"
err_has "again.pbl:w_base: not written: twice/w_base.srw holds the entry of salesui.pbl" "export of one name twice"
grep -q w_base twice/w_base.srw || fail "export of one name twice: the first is lost"
z export salesui.pbl
expect_status 2 "export without --out"

# --- analyse: files, folders, library entries; the JSON schema and the DLL's texts
z analyse ex/w_main.srw
expect_status 0 "analyse a file"
has "Blocks (" "analyse"
has "public integer ii_count = 0" "analyse"
has "function ulong GetTickCount () library \"kernel32.dll\"" "analyse"
z analyse --json ex salesui.pbl:w_main "salesui.pbl:u_button.sru"
expect_status 0 "analyse --json"
every_line "$ANALYSIS" "analyse --json"
[ "$(printf '%s\n' "$out" | wc -l)" -eq 4 ] || fail "analyse --json: 2 files and 2 entries expected"
has '"name":"cb_ok from commandbutton "' "analyse keeps a block name's trailing blank"
has '"source":"salesui.pbl:w_main"' "analyse of an entry"
has '"references":[{"name":"w_base","type":7}],"ancestors":["w_base"]' "analyse of an entry"
z analyse --json --pb 4 ex/w_base.srw
expect_status 0 "analyse --pb 4"
has '"object":"w_base","type":7' "analyse --pb 4"

# Windows-1252 texts decoded as WHATWG does: the five unassigned bytes become C1 controls.
{ printf '$PBExportHeader$u_text.sru\r\nforward\r\nglobal type u_text from userobject\r\nend type\r\nend forward\r\n\r\n'
  printf 'type variables\r\nstring is_sign = "\x80\x81\x8d\x8f\x90\x9d\xe9"\r\nend variables\r\n\r\n'
  printf 'global type u_text from userobject\r\nend type\r\nglobal u_text u_text\r\n'; } > u_text.sru
z analyse --json u_text.sru
expect_status 0 "analyse Windows-1252"
has "$(printf '"variables":["public string is_sign = \\"\xe2\x82\xac\xc2\x81\xc2\x8d\xc2\x8f\xc2\x90\xc2\x9d\xc3\xa9\\""]')" "Windows-1252 decoding"

# Later releases' files: "HA" before the header is dropped, and kept when the file is rewritten.
{ printf 'HA'; cat ex/w_base.srw; } > w_later.srw
z analyse --json w_later.srw
expect_status 0 "analyse an HA file"
has '"object":"w_base","type":7' "analyse an HA file"
z replace cb_close cb_shut w_later.srw
expect_status 0 "replace in an HA file"
[ "$(head -c 18 w_later.srw)" = 'HA$PBExportHeader$' ] || fail "replace in an HA file lost its HA"
grep -q cb_shut w_later.srw || fail "replace in an HA file: not rewritten"

# Paths beyond the DLL's 127 characters: files and libraries still work.
# Relative, so that it lies in the test folder whatever drive that folder is on.
deep=$(printf 'a_folder_with_quite_a_long_name_%02d/' 1 2 3 4 5)
mkdir -p "$deep"
[ ${#deep} -gt 130 ] || fail "the deep folder is too short: ${#deep}"
cp ex/w_main.srw salesui.pbl "$deep"
z analyse --json "$deep/w_main.srw"
expect_status 0 "analyse past 127 characters"
every_line "$ANALYSIS" "analyse past 127 characters"
z list "$deep/salesui.pbl"
expect_status 0 "list past 127 characters"
has "4 entries" "list past 127 characters"
z replace is_customer is_client "$deep/w_main.srw" "$deep/salesui.pbl:w_main"
expect_status 0 "replace past 127 characters"
grep -q is_client "$deep/w_main.srw" || fail "replace past 127 characters: file not rewritten"
z search --case is_client "$deep/salesui.pbl"
expect_status 0 "replace past 127 characters: compiled back"

# Progress goes to standard error only when it is a terminal: never here.
mkdir many
for n in $(seq 1 25); do cp ex/w_base.srw "many/w_base_$n.srw"; done
z analyse --json many
expect_status 0 "analyse a folder of 25 files"
[ "$(printf '%s\n' "$out" | wc -l)" -eq 25 ] || fail "analyse a folder: 25 objects expected"
[ -z "$err" ] || fail "analyse wrote to a standard error that is no terminal: $err"

# --- search: matches with object, block, line and excerpt; grep's exit codes
z search ii_count ex salesui.pbl:w_main
expect_status 0 "search"
has "ue_refresh" "search: block name"
has "return ii_count" "search: excerpt"
z search --json ii_count ex/w_main.srw
every_line "$MATCH" "search --json"
# Line numbers count the file's lines, header lines included.
line=$(printf '%s\n' "$out" | grep -F 'return ii_count' | sed 's/.*"line":\([0-9]*\).*/\1/')
[ "$(sed -n "${line}p" ex/w_main.srw | tr -d '\r' | sed 's/^[[:space:]]*//')" = "return ii_count" ] ||
  fail "search: line $line of w_main.srw is not the match"
z search II_COUNT ex/w_main.srw
expect_status 0 "search ignores case"
z search --case II_COUNT ex/w_main.srw
expect_status 1 "search --case"
z search zzz_nowhere ex salesui.pbl
expect_status 1 "search without a match"
[ -z "$out" ] || fail "search without a match printed: $out"
z search "" ex
expect_status 2 "search for an empty text"
z search --ini pb.ini of_count
expect_status 0 "search --ini"
has "salesui.pbl:w_main" "search --ini"
# A project's text may hold NULs: the DLL searches only what lies before the first, and the
# matches shown are the ones it counts, with or without case.
mkdir withnul && printf '$PBExportHeader$p_nul.srj\r\nEXE:sales.exe\n\x00sales.exe\n' >withnul/p_nul.srj
z import withnul.pbl withnul/p_nul.srj
expect_status 0 "import of a project holding a NUL"
for case in --json --case; do
  z search $case sales withnul.pbl
  expect_status 0 "search $case in a project holding a NUL"
  [ "$(grep -c p_nul <<<"$out")" -eq 1 ] || fail "search $case: a match after the project's NUL: $out"
done

# --- replace: per-block counts; --dry-run; files rewritten whole; libraries compiled back
cp ex/w_main.srw w_main.before
z replace --dry-run --json ii_count ii_total ex/w_main.srw salesui.pbl:w_main
expect_status 0 "replace --dry-run"
every_line "$COUNT" "replace --dry-run"
has '"name":"ue_refresh","count":1,"result":"dry run"' "replace --dry-run"
cmp -s ex/w_main.srw w_main.before || fail "replace --dry-run changed the file"
z search --case ii_total salesui.pbl
expect_status 1 "replace --dry-run changed the library"
z replace ii_count ii_total ex/w_main.srw salesui.pbl:w_main
expect_status 0 "replace"
has "compiled" "replace in a library"
has "file rewritten" "replace in a file"
[ "$(grep -c ii_total ex/w_main.srw)" -eq 4 ] && ! grep -q ii_count ex/w_main.srw || fail "replace: file"
[ "$(head -2 ex/w_main.srw)" = "$(head -2 w_main.before)" ] || fail "replace: the header lines changed"
ls ex | grep -q tmp && fail "replace left a temporary file: $(ls ex)"
z search --case ii_total salesui.pbl:w_main
expect_status 0 "replace compiled the library entry back"
# A compile error leaves the library as it was.
cp salesui.pbl salesui.before
z replace "end event" "end evnt" salesui.pbl:w_main
expect_status 1 "replace with compile errors"
has "salesui.pbl:w_main:" "replace with compile errors: file:line: message"
err_has "library is unchanged" "replace with compile errors"
cmp -s salesui.pbl salesui.before || fail "replace with compile errors changed the library"
z replace "" x ex/w_main.srw
expect_status 2 "replace of an empty text"

# --- import: ancestors first whatever the order; messages as file:line: message
z import rebuilt.pbl ex/w_main.srw ex/w_base.srw
expect_status 0 "import, descendant first"
z list --json rebuilt.pbl
has '"entry":"w_base"' "import"
has '"entry":"w_main"' "import"
sed "s/^end function\r\?$/end functn\r/" some/u_button.sru > u_broken.sru
grep -q "end functn" u_broken.sru || fail "fixture: u_broken.sru"
cp menus/m_main.srm m_good.srm
z import --json rebuilt.pbl u_broken.sru m_good.srm
expect_status 1 "import with a compile error"
grep -E -- "$MESSAGE" <<<"$out" | grep -qF '"file":"u_broken.sru"' || fail "import: JSON message: $out"
z import rebuilt.pbl u_broken.sru
has "u_broken.sru:" "import: file:line: message"
msg_line=$(printf '%s\n' "$out" | grep -F 'u_broken.sru:' | head -1 | cut -d: -f2)
sed -n "${msg_line}p" u_broken.sru | grep -q . || fail "import: message line $msg_line is not in the file"
z list --json rebuilt.pbl
has_not '"entry":"u_button"' "import stored a failed file"
has '"entry":"m_main"' "import of the good file next to a failed one"

# --- library and entry maintenance
z library create extra.pbl "Extra objects"
expect_status 0 "library create"
z library create extra.pbl
expect_status 3 "library create over an existing file"
z library comment extra.pbl "Renamed comment"
expect_status 0 "library comment"
z entry copy salesui.pbl:w_base extra.pbl
expect_status 0 "entry copy"
z entry move rebuilt.pbl:m_main.srm extra.pbl
expect_status 0 "entry move"
z entry delete extra.pbl:w_base
expect_status 0 "entry delete"
z list --json extra.pbl rebuilt.pbl
has '"library":"extra.pbl","entry":"m_main"' "entry move"
has_not '"library":"rebuilt.pbl","entry":"m_main"' "entry move"
has_not '"library":"extra.pbl","entry":"w_base"' "entry delete"
z list salesui.pbl
has "w_base" "entry copy keeps the source"
z entry delete extra.pbl:w_nothing
expect_status 3 "entry delete of a missing entry"
z library delete extra.pbl
expect_status 0 "library delete"
[ ! -f extra.pbl ] || fail "library delete left the file"

# --- regenerate and dump
z regenerate salesui.pbl:w_base salesui.pbl:m_main
expect_status 0 "regenerate"
rm -f dump.out
z dump salesui.pbl:w_base u_text.sru
expect_status 0 "dump"
grep -q w_base dump.out && grep -q u_text dump.out || fail "dump: $(head -5 dump.out)"

# --- run: one session, one command per line, the worst status
cat > job.zendry <<'JOB'
# comments and blank lines are skipped

list salesui.pbl
analyse --json "ex/w_base.srw"
search zzz_nowhere ex
JOB
z run job.zendry
expect_status 1 "run: a search without a match is the worst status"
has "> list salesui.pbl" "run"
has '"object":"w_base"' "run"
printf 'list salesui.pbl\nlist missing.pbl\n' > failing.zendry
z run failing.zendry
expect_status 3 "run with a failing line"
err_has "failing.zendry:2" "run names the failing line"
printf 'list "unclosed\n' > quote.zendry
z run quote.zendry
expect_status 2 "run with an unclosed quote"

# --- failures: clear messages, exit codes
z analyse missing.srw
expect_status 3 "a missing file"
err_has "missing.srw" "a missing file"
printf 'not a library at all' > damaged.pbl
z list damaged.pbl
expect_status 3 "a damaged library"
err_has "damaged.pbl" "a damaged library"
err_has "ORCA result" "a damaged library names ORCA's code"
z list --pb 4 sales.pbl
expect_status 3 "a library of another PowerBuilder version"
err_has "sales.pbl" "a library of another PowerBuilder version"
# Paths in errors as given, not as the DLL and ORCA were handed them (no drive of Wine's).
z import nofolder/new.pbl ex/w_base.srw
expect_status 3 "import into a missing folder"
err_has "Library I/O error: nofolder/new.pbl: its folder does not exist (its lock file nofolder/new.pbl.lck" "paths as given"
z list nofolder/none.pbl
err_has "Bad library: nofolder/none.pbl: its folder does not exist" "paths as given"
! grep -q ':\\' <<<"$err" || fail "an error names a Windows path: $err"
printf 'forward\r\nend forward\r\n' > plain.srw
z analyse plain.srw
expect_status 3 "a file without an export header"
err_has "not an exported source file" "a file without an export header"
for usage in "frobnicate" "analyse" "analyse --pb 7 x.srw" "list" "export salesui.pbl --bogus" "entry rename a b" \
             "analyse --out ex x.srw" "run --case job.zendry" "help frobnicate" ""; do
  z $usage
  expect_status 2 "usage error: $usage"
done
z analyse --case ex/w_main.srw
err_has "analyse takes no --case" "an option the command does not take"

# --- help: the commands, each command's forms and options (three ways), the version of VERSION
z help
expect_status 0 "help"
has "zendry help COMMAND" "help"
has "--pb 3|4|5" "help: the options of every command"
z export --help
expect_status 0 "export --help"
export_help=$out
[ "$(head -1 <<<"$out")" = "usage: zendry export LIBRARY... [PATTERN...] --out DIR" ] || fail "export --help: $out"
has "--type T" "export --help: its own options"
has_not "--dry-run" "export --help: another command's options"
for asked in "help export" "export -h" "--help export salesui.pbl --out ex"; do
  z $asked
  expect_status 0 "$asked"
  [ "$out" = "$export_help" ] || fail "$asked differs from export --help: $out"
done
z --version
[ "$out" = "zendry $(cat "$2/VERSION")" ] || fail "--version: $out"
printf 'search --help\nlist salesui.pbl\n' >helped.zendry
z run helped.zendry
expect_status 0 "a script line asking for help"
has "usage: zendry search TEXT PATH..." "a script line asking for help"
has "salesui.pbl: 4 entries" "the script goes on after the help"
ls zendry_*.pbd 2>/dev/null && fail "a work library was left behind"
echo "zendry: every command behaved as expected"
