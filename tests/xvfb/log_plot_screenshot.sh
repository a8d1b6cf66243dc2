#!/usr/bin/env bash
# Runs the log window's plot test in a real X server (xvfb-run, the xcb
# platform): a stepped run's log is plotted and the waveform window that takes
# its place is grabbed from the screen, saved as OUTPUT_DIR/log_plot.png and
# checked for its traces.
#   log_plot_screenshot.sh TEST_PROGRAM OUTPUT_DIR
# Exit status 77 (skipped) when xvfb-run is not installed.
set -u
program="$1" output_dir="$2"
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "xvfb-run is not installed (Debian package xvfb): the test in a real X server is skipped"
  exit 77
fi
mkdir -p "$output_dir"
rm -f "$output_dir/log_plot.png"
QT_QPA_PLATFORM=xcb TARVEX_SCREENSHOT_DIR="$output_dir" xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$program" --gtest_filter='LogWindowTest.SteppedLogOpensReadOnlyAndItsMeasurementsPlot' || exit 1
[ -s "$output_dir/log_plot.png" ] || { echo "no screenshot log_plot.png saved"; exit 1; }
echo "screenshot: $output_dir/log_plot.png"
