#!/usr/bin/env bash
# Work-precision benchmark of Tarvex against ngspice: for the RC and LC ladders,
# the CMOS ring, the diode bridges and the TXL board, the error of each simulator
# at its default tolerances against a converged reference (the same deck at
# reltol=1e-6 and a small largest step), with the wall time each took; once with
# each program's own step rule and once with ngspice's step ceiling given to both.
# It reports; it never fails a build.
#
#   bench/work_precision_bench.sh [--quick] [--ref-steps N] [--ceilings F,F,...] [--trtols T,T,...]
#                                 [--cases LIST] [--bridges N] [--cpus LIST] [--out DIR] [--repeat N]
#                                 [--timeout S] [--tarvex PATH] [--ngspice PATH]
#
# Without --tarvex the script builds build/app/batch/tarvex first (configuring
# build/ when it is not there; JOBS sets the build's parallelism, 2 by default).
# Debian's ngspice is installed with apt-get when it is missing; it serves only
# as a black box for reference numbers.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bench_script="$root/bench/work_precision_bench.py"
source "$root/bench/bench_prepare.sh"

exec python3 "$bench_script" "$@"
