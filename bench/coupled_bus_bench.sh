#!/usr/bin/env bash
# Coupled-line benchmark of Tarvex against ngspice: eight buses of eight coupled
# lossy conductors (64 lines, P elements) in a 20 ns transient in both simulators;
# prints a Markdown table (wall times, their ratio, accepted and rejected time
# points and the far-end crosstalk of one bus at 15 ns in each). It
# only reports.
#
#   bench/coupled_bus_bench.sh [--quick] [--out DIR] [--repeat N] [--timeout S]
#                                  [--tarvex PATH] [--ngspice PATH] [--cpus LIST]
#
# --quick runs 2 buses (a smoke run); --cpus 9,10 pins both programs there and
# times them in turn (medians of --repeat runs). Without --tarvex the script builds
# build/app/batch/tarvex first (configuring build/ when it is not there; JOBS sets
# the build's parallelism, 2 by default). Debian's ngspice is installed with
# apt-get when it is missing; it serves only as a black box for reference numbers.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bench_script="$root/bench/coupled_bus_bench.py"
source "$root/bench/bench_prepare.sh"

exec python3 "$bench_script" "$@"
