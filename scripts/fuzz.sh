#!/usr/bin/env bash
# Builds the libFuzzer programs with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer on) into ./build-fuzz and runs one target:
#   fuzz.sh TARGET [SECONDS]     default 60 s; TARGET: deck, expr, pwl, wave (engine
#                                inputs), raw, asc, asy, plt (waveform, schematic, symbol
#                                and plot-settings files), zip, release (the bundle's
#                                archives and the update server's release record) or
#                                cmp (the part databases)
# The run starts from the target's seeds (fuzz/corpus/TARGET) and kept findings
# (fuzz/regressions/TARGET); new corpus entries go to build-fuzz/corpus/TARGET and
# findings to build-fuzz/findings/TARGET. Keep a finding by copying it into
# fuzz/regressions/TARGET once it is fixed: the normal test run replays it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
target="${1:?usage: fuzz.sh deck|expr|pwl|wave|raw|asc|asy|plt|zip|release|cmp [seconds]}"
seconds="${2:-60}"
jobs="$(nproc 2>/dev/null || echo 2)"

"$root/scripts/install-deps.sh"
missing=()
for p in clang libclang-rt-14-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S "$root" -B "$root/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DTARVEX_FUZZ=ON -DTARVEX_BUILD_TESTS=OFF -DTARVEX_BUILD_BENCH=OFF -DTARVEX_USE_PCH=OFF
cmake --build "$root/build-fuzz" -j "$jobs" --target "fuzz_$target"

corpus="$root/build-fuzz/corpus/$target"
findings="$root/build-fuzz/findings/$target"
mkdir -p "$corpus" "$findings"
export ASAN_OPTIONS="detect_leaks=1"
# libFuzzer refuses a seed folder that does not exist: a target may have no kept findings yet.
seeds=()
for dir in "$root/fuzz/corpus/$target" "$root/fuzz/regressions/$target"; do
  [ -d "$dir" ] && seeds+=("$dir")
done
# Fork mode with timeouts and out-of-memory inputs ignored: a slow input is kept in
# the findings folder (timeout-*, oom-*) and the run goes on; a crash still stops it.
"$root/build-fuzz/fuzz/fuzz_$target" "$corpus" "${seeds[@]}" \
  -fork="$jobs" -ignore_timeouts=1 -ignore_ooms=1 -ignore_crashes=0 \
  -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -max_len=65536 \
  -artifact_prefix="$findings/" -print_final_stats=1
