#!/usr/bin/env bash
# Runs the schematic window's tests in a real X server (xvfb-run, the xcb
# platform): a divider drawn with simulated input, saved, netlisted and run; an
# example run, probed, halted and undone. The windows are saved as
# OUTPUT_DIR/schematic_divider.png and OUTPUT_DIR/schematic_probe.png.
#   schematic_window_screenshot.sh TEST_PROGRAM OUTPUT_DIR
# Exit status 77 (skipped) when xvfb-run is not installed.
set -u
program="$1" output_dir="$2"
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "xvfb-run is not installed (Debian package xvfb): the test in a real X server is skipped"
  exit 77
fi
mkdir -p "$output_dir"
rm -f "$output_dir/schematic_divider.png" "$output_dir/schematic_probe.png"
QT_QPA_PLATFORM=xcb TARVEX_SCREENSHOT_DIR="$output_dir" xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$program" --gtest_filter='SchematicWindowTest.*' || exit 1
for shot in schematic_divider schematic_probe; do
  [ -s "$output_dir/$shot.png" ] || { echo "no screenshot $shot.png saved"; exit 1; }
  echo "screenshot: $output_dir/$shot.png"
done
