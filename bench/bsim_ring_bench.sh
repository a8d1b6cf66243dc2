#!/usr/bin/env bash
# BSIM ring benchmark of Tarvex against ngspice: CMOS rings of 51 BSIM3 and 51
# BSIM4 inverters built from the reference rings of the test data, in both
# simulators; prints a Markdown table (wall times, their ratio, accepted and
# rejected time points, the oscillation period in each). It only reports.
#
#   bench/bsim_ring_bench.sh [--quick] [--stages N] [--threads N] [--out DIR] [--repeat N] [--timeout S]
#                            [--tarvex PATH] [--ngspice PATH]
#
# --quick runs 11 stages (a smoke run). --threads N (N > 1) runs Tarvex once more
# on a copy of each deck with `.options threads=N` and adds a second table. Without --tarvex the script builds
# build/app/batch/tarvex first (configuring build/ when it is not there; JOBS sets
# the build's parallelism, 2 by default). Debian's ngspice is installed with
# apt-get when it is missing; it serves only as a black box for reference numbers.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bench_script="$root/bench/bsim_ring_bench.py"
source "$root/bench/bench_prepare.sh"

exec python3 "$bench_script" "$@"
