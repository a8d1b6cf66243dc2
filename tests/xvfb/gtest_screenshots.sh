#!/usr/bin/env bash
# Runs window tests of one test program in a real X server (xvfb-run, the xcb
# platform). The tests grab their windows from the screen into OUTPUT_DIR
# (TARVEX_SCREENSHOT_DIR) and check the pictures themselves; this script then
# checks that every named screenshot was saved.
#   gtest_screenshots.sh TEST_PROGRAM OUTPUT_DIR GTEST_FILTER SHOT...
# Exit status 77 (skipped) when xvfb-run is not installed.
set -u
program="$1" output_dir="$2" filter="$3"
shift 3
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "xvfb-run is not installed (Debian package xvfb): the test in a real X server is skipped"
  exit 77
fi
mkdir -p "$output_dir"
for shot in "$@"; do rm -f "$output_dir/$shot.png"; done
QT_QPA_PLATFORM=xcb TARVEX_SCREENSHOT_DIR="$output_dir" xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$program" --gtest_filter="$filter" || exit 1
for shot in "$@"; do
  [ -s "$output_dir/$shot.png" ] || { echo "no screenshot $shot.png saved"; exit 1; }
  echo "screenshot: $output_dir/$shot.png"
done
