#!/usr/bin/env bash
# Starts tarvex in a real X server (xvfb-run) with an empty home folder four
# times: without arguments (the start window), with "-Run deck.cir" (the netlist
# document and the waveform window of its run), with a schematic's name (that
# document) and with a waveform file the batch program wrote (the waveform
# window). Each time the probe finds the windows that start should show by their
# exact titles, waits until each has painted and settled, saves a screenshot of
# each in OUTPUT_DIR and checks that it shows a known text of it in the font the
# window draws it in; any other window shown fails the start.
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
#   shoot PICTURE "TITLE|FONT|TEXT"... -- TARVEX_ARGUMENTS...
# (a window's title and a text it shows in that font, as the probe takes them).
shoot() {
  local picture="$output_dir/$1" windows=() title font text
  shift
  while [ "$#" -gt 0 ] && [ "$1" != "--" ]; do
    IFS='|' read -r title font text <<<"$1"
    windows+=("$title" "$font" "$text")
    shift
  done
  shift
  rm -f "$picture" "${picture%.png}"-[0-9]*.png
  HOME="$home" XDG_CONFIG_HOME= XDG_DATA_HOME= QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
      tarvex="$1" probe="$2" picture="$3" n="$4"
      shift 4
      windows=("${@:1:n}")
      shift "$n"
      "$tarvex" "$@" &
      app=$!
      "$probe" "$picture" 30 "${windows[@]}"
      status=$?
      kill "$app" 2>/dev/null
      wait "$app" 2>/dev/null
      exit $status
    ' shoot "$tarvex" "$probe" "$picture" "${#windows[@]}" "${windows[@]}" "$@" || return 1
  [ -s "$picture" ] && echo "screenshot: $picture"
}

status=0
shoot start_window.png "Start Tarvex|sans-10|Examples" -- || status=1
shoot run_netlist.png "div.cir|mono-12|r2 out 0 2k" "div.raw|mono-14px|9.9V" -- -Run "$home/div.cir" || status=1
shoot open_schematic.png "top.asc|sans-10|Simulate" -- "$home/top.asc" || status=1
printf '* rc\nv1 in 0 pulse(0 1 0 1n 1n 10m 20m)\nr1 in out 1k\nc1 out 0 1u\n.tran 5m\n.end\n' >"$home/rc.cir"
HOME="$home" "$tarvex" -b "$home/rc.cir" >/dev/null || status=1
shoot open_waveform.png "rc.raw|mono-14px|2.5ms" -- "$home/rc.raw" || status=1
[ -s "$home/.config/Tarvex/Tarvex.conf" ] || { echo "no settings file after the starts"; status=1; }
exit "$status"
