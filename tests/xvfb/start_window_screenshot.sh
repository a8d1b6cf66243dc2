#!/usr/bin/env bash
# Starts tarvex in a real X server (xvfb-run) with an empty home folder three
# times: without arguments (the start window), with "-Run deck.cir" (the netlist
# document), with a schematic's name (that document) and with a waveform file
# the batch program wrote (the waveform window). Each time it finds the
# window by its title, saves a screenshot in OUTPUT_DIR and checks its content.
#   start_window_screenshot.sh TARVEX PROBE OUTPUT_DIR
# Exit status 77 (skipped) when xvfb-run is not installed.
set -u
tarvex="$1" probe="$2" output_dir="$3"
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "xvfb-run is not installed (Debian package xvfb): the test in a real X server is skipped"
  exit 77
fi
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/Documents" "$output_dir"
printf '* divider\nv1 in 0 10\nr1 in out 1k\nr2 out 0 2k\n.op\n.end\n' >"$home/div.cir"
printf 'Version 4\nSHEET 1 880 680\n' >"$home/top.asc"

# One shell inside the X server per start: tarvex in the background, the probe,
# then tarvex ended by the pid that shell started.
shoot() {
  local title="$1" picture="$output_dir/$2"
  shift 2
  rm -f "$picture"
  HOME="$home" XDG_CONFIG_HOME= XDG_DATA_HOME= QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
      tarvex="$1" probe="$2" title="$3" picture="$4"
      shift 4
      "$tarvex" "$@" &
      app=$!
      "$probe" "$title" "$picture" 30
      status=$?
      kill "$app" 2>/dev/null
      wait "$app" 2>/dev/null
      exit $status
    ' shoot "$tarvex" "$probe" "$title" "$picture" "$@" || return 1
  [ -s "$picture" ] && echo "screenshot: $picture"
}

status=0
shoot "Start Tarvex" start_window.png || status=1
shoot "div.cir" run_netlist.png -Run "$home/div.cir" || status=1
shoot "top.asc" open_schematic.png "$home/top.asc" || status=1
printf '* rc\nv1 in 0 pulse(0 1 0 1n 1n 10m 20m)\nr1 in out 1k\nc1 out 0 1u\n.tran 5m\n.end\n' >"$home/rc.cir"
HOME="$home" "$tarvex" -b "$home/rc.cir" >/dev/null || status=1
shoot "rc.raw" open_waveform.png "$home/rc.raw" || status=1
[ -s "$home/.config/Tarvex/Tarvex.conf" ] || { echo "no settings file after the starts"; status=1; }
exit "$status"
