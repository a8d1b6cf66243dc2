#!/usr/bin/env bash
# Buck converter benchmark of Tarvex against ngspice: a switch, a diode and an
# LC filter driven for 10^4 switching cycles in both simulators, the two run in
# turn; prints a Markdown table (wall times, their ratio, accepted and rejected
# time points, the output's mean over its last 100 us in each). It only reports.
#
#   bench/buck_converter_bench.sh [--quick] [--out DIR] [--repeat N] [--timeout S]
#                                 [--tarvex PATH] [--ngspice PATH]
#
# --quick runs 10^3 cycles (a smoke run). Without --tarvex the script builds
# build/app/batch/tarvex first (configuring build/ when it is not there; JOBS sets
# the build's parallelism, 2 by default). Debian's ngspice is installed with
# apt-get when it is missing; it serves only as a black box for reference numbers.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bench_script="$root/bench/buck_converter_bench.py"
source "$root/bench/bench_prepare.sh"

exec python3 "$bench_script" "$@"
