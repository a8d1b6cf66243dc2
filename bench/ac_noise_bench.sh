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

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

own_tarvex=0
own_ngspice=0
for arg in "$@"; do
  case "$arg" in
    --tarvex|--tarvex=*) own_tarvex=1 ;;
    --ngspice|--ngspice=*) own_ngspice=1 ;;
    -h|--help) exec python3 "$root/bench/ac_noise_bench.py" --help ;;
  esac
done

if [ "$own_ngspice" -eq 0 ] && ! command -v ngspice >/dev/null 2>&1; then
  echo "Installing ngspice" >&2
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends ngspice >&2
fi

if [ "$own_tarvex" -eq 0 ]; then
  "$root/scripts/install-deps.sh" >&2
  if [ ! -f "$root/build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVEX_BUILD_BENCH=OFF >&2
  fi
  cmake --build "$root/build" -j "${JOBS:-2}" --target tarvex >&2
fi

exec python3 "$root/bench/ac_noise_bench.py" "$@"
