#!/usr/bin/env bash
# Transient benchmark of Tarvex against ngspice: RC ladders of 10^3 and 10^4
# sections and an LC ladder of 10^3 sections, each run in both simulators; prints
# a Markdown table (wall times, their ratio, accepted and rejected steps, the
# largest difference of the far-end voltage). It reports; it never fails a build.
#
#   bench/tran_bench.sh [--quick] [--out DIR] [--repeat N] [--timeout S]
#                       [--tarvex PATH] [--ngspice PATH]
#
# --quick runs smaller ladders (a smoke run). Without --tarvex the script builds
# build/app/batch/tarvex first (configuring build/ when it is not there; JOBS sets
# the build's parallelism, 2 by default). Debian's ngspice is installed with
# apt-get when it is missing; it serves only as a black box for reference numbers.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bench_script="$root/bench/tran_bench.py"
source "$root/bench/bench_prepare.sh"

exec python3 "$bench_script" "$@"
