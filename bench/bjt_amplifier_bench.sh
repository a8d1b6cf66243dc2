#!/usr/bin/env bash
# Bipolar amplifier AC benchmark of Tarvex against ngspice: chains of 100 and 1000
# common-emitter stages, a bias point and an AC sweep (800 frequencies) in both
# simulators; prints a Markdown table (wall times, their ratio, the largest
# relative difference of the last collector's voltage). It only reports.
#
#   bench/bjt_amplifier_bench.sh [--quick] [--out DIR] [--repeat N] [--timeout S]
#                                [--tarvex PATH] [--ngspice PATH]
#
# --quick runs 10 and 100 stages (a smoke run). Without --tarvex the script builds
# build/app/batch/tarvex first (configuring build/ when it is not there; JOBS sets
# the build's parallelism, 2 by default). Debian's ngspice is installed with
# apt-get when it is missing; it serves only as a black box for reference numbers.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bench_script="$root/bench/bjt_amplifier_bench.py"
source "$root/bench/bench_prepare.sh"

exec python3 "$bench_script" "$@"
