#!/usr/bin/env bash
# Builds the libFuzzer programs with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer on) into ./build-fuzz and runs one target:
#   fuzz.sh TARGET [SECONDS]     default 60 s; TARGET: deck, expr, pwl, wave (engine
#                                inputs), raw, asc, asy, plt (waveform, schematic, symbol
#                                and plot-settings files; asc and asy also paint what they
#                                read, offscreen), zip, release (the bundle's archives and
#                                the update server's release record) or cmp (the part
#                                databases)
#   fuzz.sh --replay             what CI checks: every program built in a build of its own
#                                (./build-fuzz-replay: the same sanitizers, unoptimised, no
#                                debug info, unity batches) and run once over its seeds and
#                                kept findings
# The run starts from the target's seeds (fuzz/corpus/TARGET) and kept findings
# (fuzz/regressions/TARGET); new corpus entries go to build-fuzz/corpus/TARGET and
# findings to build-fuzz/findings/TARGET. Keep a finding by copying it into
# fuzz/regressions/TARGET once it is fixed: the normal test run replays it.
# TARVEX_FUZZ_JOBS sets how many processes build and fuzz (the machine's cores by
# default); a fuzzing run forks that many workers.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
targets=(deck expr pwl wave raw asc asy plt zip release cmp)
target="${1:?usage: fuzz.sh deck|expr|pwl|wave|raw|asc|asy|plt|zip|release|cmp [seconds] | --replay}"
seconds="${2:-60}"
jobs="${TARVEX_FUZZ_JOBS:-$(nproc 2>/dev/null || echo 2)}"

echo "[stage] install (fuzz)"
"$root/scripts/install-deps.sh"
"$root/scripts/install-clang.sh"

# The same instrumentation for fuzzing and for the replay; a machine with ccache
# keeps the objects of earlier builds.
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
configure() {
  cmake -S "$root" -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" "${launcher[@]}" \
    -DTARVEX_FUZZ=ON -DTARVEX_BUILD_TESTS=OFF -DTARVEX_BUILD_BENCH=OFF -DTARVEX_USE_PCH=OFF \
    -DTARVEX_UNITY_BUILD=ON "${@:2}"
}
# LeakSanitizer finds what an input leaks; the fonts and the platform plugin that
# the painting targets load once per process are not an input's.
export ASAN_OPTIONS="detect_leaks=1"
export LSAN_OPTIONS="suppressions=$root/fuzz/leak_suppressions.txt:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1"

if [ "$target" = "--replay" ]; then
  build="$root/build-fuzz-replay"
  echo "[stage] configure (fuzz replay)"
  configure "$build" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O0 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O0 -DNDEBUG"
  echo "[stage] build (fuzz replay)"
  cmake --build "$build" -j "$jobs" --target fuzz_all
  echo "[stage] replay (fuzz)"
  for name in "${targets[@]}"; do
    inputs=()
    for dir in "$root/fuzz/corpus/$name" "$root/fuzz/regressions/$name"; do
      [ -d "$dir" ] && while IFS= read -r -d '' file; do inputs+=("$file"); done < <(find "$dir" -type f -print0 | sort -z)
    done
    # Files (not folders) given to a libFuzzer program are run once each, and nothing is written beside them.
    "$build/fuzz/fuzz_$name" -timeout=60 -rss_limit_mb=2048 "${inputs[@]}" >"$build/replay-$name.log" 2>&1 || {
      echo "fuzz replay of $name failed:" >&2
      tail -n 40 "$build/replay-$name.log" >&2
      exit 1
    }
    echo "$name: ${#inputs[@]} inputs replayed"
  done
  exit 0
fi

case " ${targets[*]} " in
  *" $target "*) ;;
  *) echo "fuzz.sh: no target '$target' (one of: ${targets[*]}, or --replay)" >&2; exit 2 ;;
esac
# Optimised, with line tables only: a report names every frame's file and line.
configure "$root/build-fuzz" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -gline-tables-only -DNDEBUG" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -gline-tables-only -DNDEBUG"
cmake --build "$root/build-fuzz" -j "$jobs" --target "fuzz_$target"

corpus="$root/build-fuzz/corpus/$target"
findings="$root/build-fuzz/findings/$target"
mkdir -p "$corpus" "$findings"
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
