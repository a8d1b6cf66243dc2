#!/usr/bin/env bash
# Configures and builds Tarvex into ./build (Release with debug info, Ninja, unity
# batches). Extra arguments go to the configure step.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
echo "[stage] install"
"$root/scripts/install-deps.sh"
jobs="$(nproc 2>/dev/null || echo 2)"
echo "[stage] configure"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVEX_UNITY_BUILD=ON "$@"
echo "[stage] build"
cmake --build "$root/build" -j "$jobs"
