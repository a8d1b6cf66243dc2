#!/usr/bin/env bash
# Sets up, builds and runs every test.
#   test.sh                      the normal build (./build, unity batches) and every test
#   test.sh --sanitize           the same under AddressSanitizer, UndefinedBehaviorSanitizer and
#                                LeakSanitizer (./build-sanitize: clang, unoptimised, unity batches;
#                                benchmarks and the windowed front end are not built: the front end's
#                                tests belong to the normal run, and the Qt libraries it loads are not
#                                built with the sanitizers). The fuzz programs are linked there too, so
#                                a reader that no longer builds with clang and libFuzzer is found; the
#                                replay test runs every seed and kept finding under the sanitizers.
#   test.sh --sanitize --quick   what CI runs: the same, without the whole-circuit reference runs
#                                (below), which drive the device and analysis code the shorter tests
#                                drive, many times over, and take half of the sanitized test time;
#                                the test code itself is compiled without the sanitizers.
# A file that compiles only beside its batch neighbours is found by the `includes` test
# (scripts/check_includes.py), which reads the sources instead of compiling every file on
# its own.
# With CI set, the normal build carries no debug info: nobody debugs a CI build, and
# the debug info is a large share of its compile and link time. Nor does it build the
# benchmarks, which no test runs.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc 2>/dev/null || echo 2)"

if [ "${1:-}" = "--sanitize" ]; then
  echo "[stage] install (sanitizer)"
  "$root/scripts/install-deps.sh"
  "$root/scripts/install-clang.sh"
  # clang compiles the unoptimised, instrumented engine and tests in half the time
  # g++ takes. Unoptimised code hides nothing from the sanitizers; -g1 keeps the file
  # and line of every frame in a report. Forced inlining buys nothing unoptimised,
  # and fmt's forced inlining of every formatting call into the device loads' error
  # paths only lengthens their compile.
  san="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined -DFMT_INLINE=inline"
  # CI's pass goes without line tables, a fifth of this build's compile time: a report
  # still names every frame's function, and the full pass shows its file and line.
  quick=""
  [ "${2:-}" = "--quick" ] && quick=1
  debug="-g1"
  [ -n "$quick" ] && debug=""
  # Nor does it instrument the test code, which was more than half of this build's
  # compile time: the engine and the models it drives stay instrumented, and their
  # copies of what they share with the test code are the ones linked (tests/CMakeLists.txt).
  test_code=ON
  [ -n "$quick" ] && test_code=OFF
  build="$root/build-sanitize"
  # A folder that an earlier g++ configure made cannot change its compiler in place.
  if [ -f "$build/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' "$build/CMakeCache.txt"; then
    rm -rf "$build"
  fi
  echo "[stage] configure (sanitizer)"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTARVEX_TEST_CASES_FROM= \
    -DTARVEX_BUILD_BENCH=OFF -DTARVEX_GUI=OFF -DTARVEX_FUZZ=ON -DTARVEX_UNITY_BUILD=ON \
    -DTARVEX_TESTS_PER_PROGRAM=ON -DTARVEX_SOURCE_CHECKS=OFF -DTARVEX_SANITIZE_TEST_CODE=$test_code \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O0 $debug -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O0 $debug -DNDEBUG" \
    -DCMAKE_CXX_FLAGS="$san" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
  echo "[stage] build (sanitizer)"
  cmake --build "$build" -j "$jobs"
  # allocator_may_return_null: the tests that ask for impossible sizes expect the
  # engine's own failure path, not the sanitizer's report.
  export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1:strict_string_checks=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  if [ -n "$quick" ]; then
    # The ring oscillators, lines, converters and loop sweeps compared with stored
    # numbers over long transients, the long numeric sweeps of the B3SOI charges, the
    # convolution, the FFT and the impulse responses, the two tests that time killed
    # or side-by-side runs, and the timing test that means nothing here.
    filter="*ReferenceRun*:BuckExampleRun.*:CoupledLineRun*:*FraLoopSweep*:PortCompileScale.*"
    filter+=":B3soiLoadTest*.TransientConductances*:ConvolutionLoad.LowPass*:FftTest*.LargePrime*"
    filter+=":ImpulseResponseTyped*:BatchRun.RunsOfOneDeckSideBySide*:InterruptedInstall.AKilledUpdate*"
    export GTEST_FILTER="-$filter"
  fi
  echo "[stage] test (sanitizer)"
  ctest --test-dir "$build" --output-on-failure -j "$jobs"
  exit 0
fi

config=()
if [ -n "${CI:-}" ]; then
  config=(-DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG"
          -DTARVEX_BUILD_BENCH=OFF)
fi
"$root/scripts/build.sh" "${config[@]}"
echo "[stage] test"
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"
