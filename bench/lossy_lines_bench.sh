#!/usr/bin/env bash
# Lossy transmission-line benchmark of Tarvex against ngspice: ten nets of ten
# lossy RLC line sections (100 O elements) in a 40 ns transient in both simulators;
# prints a Markdown table (wall times, their ratio, accepted and rejected time
# points and the far-end voltage of one net at 15 ns in each). It
# only reports.
#
#   bench/lossy_lines_bench.sh [--quick] [--out DIR] [--repeat N] [--timeout S]
#                                  [--tarvex PATH] [--ngspice PATH] [--txl] [--cpus LIST]
#
# --quick runs 2 nets (a smoke run); --txl runs the board of TXL lines (Y
# elements) over 40 and 400 ns; --cpus 9,10 pins both programs there and times
# them in turn (medians of --repeat runs). Without --tarvex the script builds
# build/app/batch/tarvex first (configuring build/ when it is not there; JOBS sets
# the build's parallelism, 2 by default). Debian's ngspice is installed with
# apt-get when it is missing; it serves only as a black box for reference numbers.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bench_script="$root/bench/lossy_lines_bench.py"
source "$root/bench/bench_prepare.sh"

exec python3 "$bench_script" "$@"
