#!/usr/bin/env bash
# Sets up, builds and runs every test.
#   test.sh              the normal build (./build) and every test
#   test.sh --sanitize   the same under AddressSanitizer, UndefinedBehaviorSanitizer and
#                        LeakSanitizer (./build-sanitize; benchmarks are not built)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc 2>/dev/null || echo 2)"

if [ "${1:-}" = "--sanitize" ]; then
  "$root/scripts/install-deps.sh"
  flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
  cmake -S "$root" -B "$root/build-sanitize" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTARVEX_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
  cmake --build "$root/build-sanitize" -j "$jobs"
  # allocator_may_return_null: the tests that ask for impossible sizes expect the
  # engine's own failure path, not the sanitizer's report.
  export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1:strict_string_checks=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  ctest --test-dir "$root/build-sanitize" --output-on-failure -j "$jobs"
  exit 0
fi

"$root/scripts/build.sh"
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"
