#!/usr/bin/env bash
# Takes docs/select-application.png: the Select Application dialog with a library's
# applications listed, shown by Wine on a virtual X display. Run it again whenever the
# dialog's template changes. Installs xvfb and imagemagick when they are missing.
set -euo pipefail
. "$(dirname "$0")/build-root.sh"
export DEBIAN_FRONTEND=noninteractive

if ! command -v xvfb-run >/dev/null || ! command -v import >/dev/null; then
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends xvfb xauth imagemagick
fi

"$root/scripts/setup.sh"
ZENDRY_SKIP_NATIVE=1 "$root/scripts/build.sh"

shots="$build/win/screenshot"
rm -rf "$shots"
mkdir -p "$shots/run"
# A prefix of its own that draws on X, so the tests' prefix keeps its null driver. Wine draws
# the window frames itself, since the virtual display has no window manager.
. "$root/scripts/wine-env.sh" "$shots/prefix"
wineboot -i >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /t REG_SZ /d x11 /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
wineserver -w
# The dialog shows its directory: a drive of its own keeps this machine's paths out of the picture.
ln -sfn "$shots/run" "$WINEPREFIX/dosdevices/p:"
# The test finds the DLLs as the ctest runs do: T: is the build tree.
ln -sfn "$build/win" "$WINEPREFIX/dosdevices/t:"
load_env_file "$root/scripts/test-dirs.env"

mkdir -p "$root/docs"
export SHOTS="$shots" OUTPUT="$root/docs/select-application.png"
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  set -euo pipefail
  cd "$SHOTS/run"
  wine cmd /c "p: && cd \\ && T:\\bin\\dialog_test.exe" --gtest_also_run_disabled_tests \
       --gtest_filter=SelectApplicationDialog.DISABLED_HoldsOpenForScreenshot >../test.log 2>&1 &
  test=$!
  for _ in $(seq 600); do [ -f shot.ready ] && break; sleep 0.1; done
  status=0
  if [ -f shot.ready ]; then
    sleep 1  # let the last repaint reach the display
    import -window root -crop "$(cat shot.ready)" +repage "$OUTPUT" || status=1
  else
    echo "the dialog did not show; see $SHOTS/test.log" >&2
    status=1
  fi
  touch shot.done
  wait "$test" || status=1
  wineserver -w
  exit $status
'
echo "wrote $OUTPUT"
