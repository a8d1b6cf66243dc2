#!/usr/bin/env bash
# AC and noise benchmark of Tarvex against ngspice: RC ladders of 10^3 and 10^4
# sections, each swept with .ac and with .noise (1000 frequencies) in both simulators;
# prints a Markdown table (wall times, their ratio, file sizes, the largest relative
# difference of the far-end voltage and of the output noise). It only reports.
#
#   bench/ac_noise_bench.sh [--quick] [--out DIR] [--repeat N] [--timeout S]
#                           [--tarvex PATH] [--ngspice PATH]
#
# --quick runs smaller ladders (a smoke run). Without --tarvex the script builds
# build/app/batch/tarvex first (configuring build/ when it is not there; JOBS sets
# the build's parallelism, 2 by default). Debian's ngspice is installed with
# apt-get when it is missing; it serves only as a black box for reference numbers.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bench_script="$root/bench/ac_noise_bench.py"
source "$root/bench/bench_prepare.sh"

exec python3 "$bench_script" "$@"
