#!/usr/bin/env bash
# Creates the Wine prefix of a build tree (32-bit, null graphics driver, no crash dialog) and
# maps its drives: T: is the build tree, S:\zendry the checkout and S:\shared its neighbour
# ../shared, so that the paths the DLL sees are short and plain wherever the checkout lives.
# Usage: wine-prefix.sh <build dir>. Creates the prefix only when it is not complete already.
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/.." && pwd -P)
. "$source_dir/scripts/wine-env.sh" "$build/wineprefix"
map_drives() {
  local drive_s="$build/drive_s"
  mkdir -p "$drive_s" "$WINEPREFIX/dosdevices"
  ln -sfn "$source_dir" "$drive_s/zendry"
  ln -sfn "$(dirname "$source_dir")/shared" "$drive_s/shared"
  ln -sfn "$(cd "$build" && pwd -P)" "$WINEPREFIX/dosdevices/t:"
  ln -sfn "$(cd "$drive_s" && pwd -P)" "$WINEPREFIX/dosdevices/s:"
}
if [ -f "$WINEPREFIX/.zendry-ready" ]; then
  map_drives
  exit 0
fi
rm -rf "$WINEPREFIX"
wineboot -i >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /t REG_SZ /d null /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
wineserver -w
map_drives
touch "$WINEPREFIX/.zendry-ready"
