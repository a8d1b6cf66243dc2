#!/usr/bin/env bash
# Runs the waveform window's screenshot test in a real X server (xvfb-run, the
# xcb platform): the window of the RC example is grabbed from the screen, saved
# as OUTPUT_DIR/waveform_window.png and checked for its trace and tick labels;
# then two cursors, their readout and a zoom box being dragged, saved as
# OUTPUT_DIR/waveform_cursors.png.
#   waveform_window_screenshot.sh TEST_PROGRAM OUTPUT_DIR
# Exit status 77 (skipped) when xvfb-run is not installed.
set -u
program="$1" output_dir="$2"
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "xvfb-run is not installed (Debian package xvfb): the test in a real X server is skipped"
  exit 77
fi
mkdir -p "$output_dir"
rm -f "$output_dir/waveform_window.png" "$output_dir/waveform_cursors.png"
QT_QPA_PLATFORM=xcb TARVEX_SCREENSHOT_DIR="$output_dir" xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$program" --gtest_filter='WaveformScreenshot.*' || exit 1
for shot in waveform_window waveform_cursors; do
  [ -s "$output_dir/$shot.png" ] || { echo "no screenshot $shot.png saved"; exit 1; }
  echo "screenshot: $output_dir/$shot.png"
done
