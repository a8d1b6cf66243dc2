#!/usr/bin/env bash
# Operating point of large 2-D networks, Tarvex against ngspice: linear resistor
# meshes (30x30, 50x50, 60x60, 100x100) and a 100x100 power grid fed by 100 supply pads,
# each `.op` in both simulators (runs interleaved); prints a Markdown table (wall
# times, their ratio, iteration and fill-in counts, the largest difference of the
# saved voltages). It reports; it never fails a build.
#
#   bench/mesh_op_bench.sh [--quick] [--out DIR] [--repeat N] [--timeout S]
#                          [--tarvex PATH] [--ngspice PATH]
#
# Without --tarvex the script builds build/app/batch/tarvex first (configuring
# build/ when it is not there; JOBS sets the build's parallelism, 2 by default).
# Debian's ngspice is installed with apt-get when it is missing; it serves only
# as a black box for reference numbers.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bench_script="$root/bench/mesh_op_bench.py"
source "$root/bench/bench_prepare.sh"

exec python3 "$bench_script" "$@"
