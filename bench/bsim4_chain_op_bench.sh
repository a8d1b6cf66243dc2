#!/usr/bin/env bash
# Operating-point benchmark of Tarvex against ngspice: 100-stage BSIM4 inverter
# chains (open, closed on itself) and a 101-stage ring; prints a Markdown table
# (wall times, their ratio, Newton iterations, the stages the operating point
# went through, the largest node difference). It only reports.
#
#   bench/bsim4_chain_op_bench.sh [--quick] [--pivrel X] [--tran] [--out DIR] [--repeat N] [--timeout S]
#                                 [--tarvex PATH] [--ngspice PATH]
#
# --quick makes the ring 11 stages. Without --tarvex the script builds
# build/app/batch/tarvex first (configuring build/ when it is not there; JOBS sets
# the build's parallelism, 2 by default). Debian's ngspice is installed with
# apt-get when it is missing; it serves only as a black box for reference numbers.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bench_script="$root/bench/bsim4_chain_op_bench.py"
source "$root/bench/bench_prepare.sh"

exec python3 "$bench_script" "$@"
