#!/usr/bin/env bash
# Diode bridge benchmark of Tarvex against ngspice: full-wave rectifier bridges
# (four junction diodes each, sine source, RC load) over many periods, run in
# both simulators; prints a Markdown table (wall times, their ratio, accepted and
# rejected steps, the largest difference of the first bridge's output). It
# reports; it never fails a build.
#
#   bench/diode_bridge_bench.sh [--bridges N] [--periods P] [--quick] [--out DIR]
#                               [--repeat N] [--timeout S] [--tarvex PATH] [--ngspice PATH]
#
# Without --tarvex the script builds build/app/batch/tarvex first (configuring
# build/ when it is not there; JOBS sets the build's parallelism, 2 by default).
# Debian's ngspice is installed with apt-get when it is missing; it serves only
# as a black box for reference numbers.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bench_script="$root/bench/diode_bridge_bench.py"
source "$root/bench/bench_prepare.sh"

exec python3 "$bench_script" "$@"
