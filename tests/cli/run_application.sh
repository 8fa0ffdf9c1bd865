#!/usr/bin/env bash
# Versions and applications through zendry.exe: each library at its header's version without
# --pb, the version of loose files and new libraries by the documented rule (a warning where it
# had to guess), the application's library list (--ini, --app with --lib, an application file)
# resolving ancestors for import, replace, regenerate and analyse, the example application
# exported as a tree and built again into new libraries, passes for objects that refer to each
# other, and each failed regeneration with its compile messages.
# Usage: run_application.sh <build dir> <source dir>; runs in the current (scratch) folder.
set -uo pipefail
. "$(dirname "$0")/cli_support.sh" "$1" "$2"
digits() { dd if="$1" bs=1 skip=18 count=4 2>/dev/null; }
# contains TEXT what: the last run's output holds TEXT, lines and all.
contains() { [[ "$out" == *"$1"* ]] || fail "$2: no '$1' in: $out"; }

# --- The example as a tree of folders and an application file, and built again from it.
z export --ini pb.ini --out src
expect_status 0 "export of the application"
for f in sales/sales.sra salesui/w_main.srw salesdat/d_orders.srd application.zendry; do
  [ -f "src/$f" ] || fail "export of the application: no src/$f"
done
manifest=$(cat src/application.zendry)
for line in 'application sales sales.pbl' \
            'library salesui.pbl version 5 folder salesui comment "Sales order entry: windows, menus, user objects"'; do
  grep -qxF "$line" <<<"$manifest" || fail "the application file lacks: $line"$'\n'"$manifest"
done
mkdir new
z import --app new/sales.pbl --lib new/salesui.pbl --lib new/salesdat.pbl src
expect_status 0 "import of the application"
has "pass 1: 8 imported, 0 failed" "import of the application: its pass"
has "regenerated 8 of 8 imported objects" "import of the application: its regeneration"
# The application object goes first.
[ "$(grep -m1 'imported$' <<<"$out" | awk '{print $2}')" = sales ] || fail "the application object was not imported first: $out"
for library in sales salesui salesdat; do
  [ "$(sources "$library.pbl")" = "$(sources "new/$library.pbl")" ] || fail "$library.pbl came back changed"
done
printf 'application sales sales.pbl\nlibrary sales.pbl\nlibrary salesui.pbl\nlibrary salesdat.pbl\n' > new/sales.zendry
z export --app-file new/sales.zendry --out again
expect_status 0 "export through an application file"
[ "$(cat again/application.zendry)" = "$manifest" ] || fail "the rebuilt application's file differs:"$'\n'"$(cat again/application.zendry)"

# --- Versions: the header's, for every command; loose files and new libraries by the rule.
z library create --pb 4 v4.pbl "Version 4"
expect_status 0 "library create --pb 4"
[ "$(digits v4.pbl)" = 0400 ] || fail "library create --pb 4 made a $(digits v4.pbl) library"
z import v4.pbl src/salesui/u_button.sru
expect_status 0 "import into a version 4 library without --pb"
z list v4.pbl sales.pbl
expect_status 0 "list of libraries of two versions"
has "v4.pbl: 1 entries" "list of a version 4 library" && has "sales.pbl: 3 entries" "list beside it"
z export v4.pbl --out v4src
expect_status 0 "export of a version 4 library"
z list --pb 5 v4.pbl
expect_status 3 "--pb against a library's header"
err_has "a PowerBuilder 4 library by its header" "--pb against a library's header"
z list --app sales.pbl --lib v4.pbl
expect_status 3 "an application of two versions"
err_has "several PowerBuilder versions" "an application of two versions"
z entry copy v4.pbl:u_button sales.pbl
expect_status 3 "a copy between versions"
# A library made for sources takes their version: the application file beside their folder,
# the application's, --pb's; else 5, with a warning.
z export --lib v4.pbl --out tree4
z import back4.pbl tree4/v4
expect_status 0 "import of version 4 sources"
[ "$(digits back4.pbl)" = 0400 ] && [ -z "$err" ] || fail "import made a $(digits back4.pbl) library ($err)"
mkdir loose && cp src/salesui/u_button.sru loose/
z import guess.pbl loose
expect_status 0 "import of loose files"
[ "$(digits guess.pbl)" = 0500 ] || fail "import of loose files made a $(digits guess.pbl) library"
err_has "made as a PowerBuilder 5 library: neither --pb nor an application names its version" "the guess's warning"
z import --lib v4.pbl joined.pbl loose
[ "$(digits joined.pbl)" = 0400 ] && [ -z "$err" ] || fail "a library joining a version 4 application: $(digits joined.pbl) ($err)"
z library create made.pbl
err_has "made as a PowerBuilder 5 library" "library create without a version"

# --- The application's list resolves ancestors for import, regenerate, analyse and replace.
printf '$PBExportHeader$w_child.srw\r\nforward\r\nglobal type w_child from w_base\r\nend type\r\nend forward\r\n\r\nglobal type w_child from w_base\r\nend type\r\nglobal w_child w_child\r\n' > w_child.srw
z import child.pbl w_child.srw
expect_status 1 "import without the ancestor's library"
has 'w_child.srw:3: ancestor "w_base"' "import without the ancestor's library"
z import --ini pb.ini child.pbl w_child.srw
expect_status 0 "import with the PB.INI's list"
z regenerate --json child.pbl
expect_status 1 "regenerate without the ancestor's library"
has '{"file":"child.pbl:w_child","line":2,"message":"ancestor \"w_base\" of \"w_child\" is neither a system class nor an entry of the library list"}' "regenerate: the compile messages"
has '{"entry":"child.pbl:w_child","type":7,"result":-11}' "regenerate: the result"
printf '# the example with the child\napplication sales sales.pbl\nlibrary sales.pbl\nlibrary salesui.pbl\nlibrary child.pbl\n' > app.zendry
z regenerate --json --app-file app.zendry
expect_status 0 "regenerate of an application"
has '{"entry":"child.pbl:w_child","type":7,"result":0}' "regenerate of an application"
z analyse --app sales.pbl:sales --lib salesui.pbl child.pbl:w_child
contains $'Ancestors (1)\n  w_base' "analyse with the application's list"
z replace --app-file app.zendry "global w_child" "global w_child" child.pbl:w_child
expect_status 0 "replace with the application's list"
has "compiled" "replace with the application's list"

# --- Passes: a parent that names its child, which inherits from it by a line the dependency
# order does not read (two blanks); the child compiles in the second pass. A child whose
# ancestor is nowhere fails for good, with its messages.
mkdir cycle
printf '$PBExportHeader$b_parent.srw\r\nglobal type b_parent from window\r\nend type\r\n\r\ntype variables\r\nz_child iw_child\r\nend variables\r\n' > cycle/b_parent.srw
printf '$PBExportHeader$z_child.srw\r\nglobal type z_child from  b_parent\r\nend type\r\n' > cycle/z_child.srw
z import cycle.pbl cycle
expect_status 0 "import in passes"
contains $'pass 1: 1 imported, 1 failed\npass 2: 1 imported, 0 failed' "import in passes"
mkdir -p orphan/lonely && printf '$PBExportHeader$w_lonely.srw\r\nglobal type w_lonely from w_nowhere\r\nend type\r\n' > orphan/lonely/w_lonely.srw
z import --json --app lonely.pbl orphan
expect_status 1 "an application with an object that fails for good"
has '{"pass":1,"imported":0,"failed":1}' "the failure's pass"
has '"message":"ancestor \"w_nowhere\" of \"w_lonely\" is neither a system class nor an entry of the library list"}' "the failure's messages"
has '"entry":"w_lonely","type":7,"library":"lonely.pbl","imported":false}' "the failure's record"
echo "zendry: versions and applications behaved as expected"
