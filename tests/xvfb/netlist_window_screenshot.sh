#!/usr/bin/env bash
# Runs the netlist window's run tests in a real X server (xvfb-run, the xcb
# platform): the stepped example run from its window to its .raw and .log while
# the status line counts "[Run: k/10]" and the waveform window streams; a long
# run halted; a .lib file that cannot be run. The windows are saved as
# OUTPUT_DIR/netlist_window.png, netlist_run_waveform.png and netlist_library.png.
#   netlist_window_screenshot.sh TEST_PROGRAM OUTPUT_DIR
# Exit status 77 (skipped) when xvfb-run is not installed.
set -u
program="$1" output_dir="$2"
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "xvfb-run is not installed (Debian package xvfb): the test in a real X server is skipped"
  exit 77
fi
mkdir -p "$output_dir"
shots="netlist_window netlist_run_waveform netlist_library netlist_command_editor netlist_edited_line"
for shot in $shots; do rm -f "$output_dir/$shot.png"; done
QT_QPA_PLATFORM=xcb TARVEX_SCREENSHOT_DIR="$output_dir" xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$program" --gtest_filter='NetlistWindowRunTest.*' || exit 1
for shot in $shots; do
  [ -s "$output_dir/$shot.png" ] || { echo "no screenshot $shot.png saved"; exit 1; }
  echo "screenshot: $output_dir/$shot.png"
done
