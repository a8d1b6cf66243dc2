#!/usr/bin/env bash
# Runs one journey: the real tarvex program in a virtual X server (xvfb-run,
# the xcb platform) with a session bus for the accessibility bridge through
# which the journey reads the windows' widgets.
#   run_journey.sh JOURNEY.py TARVEX PROBE OUTPUT_DIR
# Exit status 77 (skipped) when xvfb-run is not installed.
set -u
journey="$1" tarvex="$2" probe="$3" output_dir="$4"
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "xvfb-run is not installed (Debian package xvfb): the journey in a real X server is skipped"
  exit 77
fi
# Debian's Python, which holds the AT-SPI bindings (python3-gi, gir1.2-atspi-2.0).
python=/usr/bin/python3
[ -x "$python" ] || python=python3
mkdir -p "$output_dir"
export PYTHONDONTWRITEBYTECODE=1
name="$(basename "$journey" .py)"
# -noreset: the accessibility bus's launcher is a client of the X server for a
# moment, and a server left by its last client resets, refusing the program's
# connection while it does.
exec xvfb-run -a -n $((100 + RANDOM % 800)) -e "$output_dir/${name}_xvfb.err" -s "-screen 0 1280x1024x24 -noreset" dbus-run-session -- \
  "$python" -u "$journey" "$tarvex" "$probe" "$output_dir" \
  2> >(grep -v -e "Failed to set fd limit" -e "XDG_RUNTIME_DIR" -e "Activating service" -e "Successfully activated" \
    -e "SpiRegistry daemon" >&2)
