#!/usr/bin/env bash
# What the ladder benchmarks do before they run: Debian's ngspice installed
# with apt-get when it is missing (a black box for reference numbers), and
# tarvex built when no --tarvex is given (JOBS sets the parallelism, 2 by
# default). Sourced by the benchmark scripts with `bench_script` set to their
# Python program and the script's arguments passed on.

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
    -h|--help) exec python3 "$bench_script" --help ;;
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

