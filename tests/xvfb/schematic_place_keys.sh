#!/usr/bin/env bash
# Starts tarvex in a real X server (xvfb-run, no window manager) with an empty
# home folder and an empty sheet, and types as a user does: F2, "res" and Return
# in the component browser, then Ctrl+R before the first click on the sheet and
# Ctrl+E before the second, Escape and Ctrl+S. The saved sheet must hold the two
# resistors turned and mirrored: the keys reach the part being placed once the
# browser has closed.
#   schematic_place_keys.sh TARVEX
# Exit status 77 (skipped) when xvfb-run or xdotool is not installed.
set -u
tarvex="$1"
for tool in xvfb-run xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is not installed: the test in a real X server is skipped"
    exit 77
  fi
done
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/Documents"
printf 'Version 4\nSHEET 1 880 680\n' >"$home/keys.asc"

HOME="$home" XDG_CONFIG_HOME= XDG_DATA_HOME= QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    tarvex="$1" sheet="$2"
    "$tarvex" "$sheet" &
    app=$!
    window=
    for _ in $(seq 1 100); do
      window=$(xdotool search --name "^keys.asc" 2>/dev/null | head -1)
      [ -n "$window" ] && break
      sleep 0.2
    done
    [ -n "$window" ] || { echo "the schematic window did not show"; kill "$app"; exit 1; }
    sleep 1
    xdotool windowfocus --sync "$window"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    # Waits (at most 20 s) until a window of that title is shown (1) or gone (0).
    await() {
      for _ in $(seq 1 100); do
        found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
        { [ "$2" = 1 ] && [ -n "$found" ]; } || { [ "$2" = 0 ] && [ -z "$found" ]; } && return 0
        sleep 0.2
      done
      echo "the window \"$1\" did not $([ "$2" = 1 ] && echo show || echo close)"
      return 1
    }
    # One part of the browser placed at each point, after the key that turns it.
    for step in "ctrl+r 0" "ctrl+e 160"; do
      set -- $step
      xdotool key F2
      await "^Select Component Symbol" 1 || { kill "$app"; exit 1; }
      sleep 0.5
      xdotool type res; sleep 0.5
      xdotool key Return
      await "^Select Component Symbol" 0 || { kill "$app"; exit 1; }
      sleep 0.5
      xdotool mousemove $((X + WIDTH / 2 + $2)) $((Y + HEIGHT / 2)); sleep 0.3
      xdotool key "$1"; sleep 0.5
      xdotool click 1; sleep 0.3
      xdotool key Escape; sleep 0.3
    done
    xdotool key ctrl+s; sleep 1
    kill "$app"
    wait "$app" 2>/dev/null
    exit 0
  ' drive "$tarvex" "$home/keys.asc" || exit 1
cat "$home/keys.asc"
status=0
grep -Eq '^SYMBOL res -?[0-9]+ -?[0-9]+ R90$' "$home/keys.asc" || { echo "no resistor turned by Ctrl+R"; status=1; }
grep -Eq '^SYMBOL res -?[0-9]+ -?[0-9]+ M0$' "$home/keys.asc" || { echo "no resistor mirrored by Ctrl+E"; status=1; }
exit "$status"
