#!/usr/bin/env bash
# Sets up, builds and runs every test.
#   test.sh              the normal build (./build, unity batches) and every test
#   test.sh --sanitize   the same under AddressSanitizer, UndefinedBehaviorSanitizer and
#                        LeakSanitizer (./build-sanitize, in unity batches as the normal
#                        build, unoptimised; benchmarks and the windowed front end are not
#                        built: the front end's tests belong to the normal run, and the Qt
#                        libraries it loads are not built with the sanitizers). The engine,
#                        the models and the program are built with the sanitizers; the test
#                        code is the normal build's when ./build exists (see
#                        tests/CMakeLists.txt). A file that compiles only beside its batch
#                        neighbours is found by the `includes` test
#                        (scripts/check_includes.py), which reads the sources instead of
#                        compiling every file on its own.
# With CI set, the normal build carries no debug info: nobody debugs a CI build, and
# the debug info is a large share of its compile and link time.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc 2>/dev/null || echo 2)"

if [ "${1:-}" = "--sanitize" ]; then
  echo "[stage] install (sanitizer)"
  "$root/scripts/install-deps.sh"
  # Unoptimised code hides nothing from the sanitizers and compiles in two thirds
  # of the time; -g1 keeps the file and line of every frame in a report. Forced
  # inlining buys nothing unoptimised, and fmt's forced inlining of every formatting
  # call into the device loads' error paths tripled their compile time here. The
  # MOSFET, bipolar and passive families compile without the engine's precompiled
  # header: unoptimised, their largest batches took 1.4-2.7 times as long with it
  # (the MOSFET batch 177 s against 66 s).
  san="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined -DFMT_INLINE=inline"
  # The test code comes from the normal build when there is one (it is compiled
  # once, without the sanitizers; the engine and the models under test are this
  # build's own); without one this build compiles it too.
  cases=(-DTARVEX_TEST_CASES_FROM=)
  if [ -f "$root/build/CMakeCache.txt" ]; then
    echo "[stage] test code (normal build)"
    cmake --build "$root/build" --target tarvex_test_cases -j "$jobs"
    cases=(-DTARVEX_TEST_CASES_FROM="$root/build")
  fi
  echo "[stage] configure (sanitizer)"
  cmake -S "$root" -B "$root/build-sanitize" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${cases[@]}" \
    -DTARVEX_BUILD_BENCH=OFF -DTARVEX_GUI=OFF -DTARVEX_UNITY_BUILD=ON -DTARVEX_TESTS_PER_PROGRAM=ON \
    -DTARVEX_SOURCE_CHECKS=OFF -DTARVEX_ENGINE_PCH_SKIP="tarvex_fet;tarvex_bipolar;tarvex_passive" \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O0 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O0 -g1 -DNDEBUG" \
    -DCMAKE_CXX_FLAGS="$san" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
  echo "[stage] build (sanitizer)"
  cmake --build "$root/build-sanitize" -j "$jobs"
  # allocator_may_return_null: the tests that ask for impossible sizes expect the
  # engine's own failure path, not the sanitizer's report.
  export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1:strict_string_checks=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  echo "[stage] test (sanitizer)"
  ctest --test-dir "$root/build-sanitize" --output-on-failure -j "$jobs"
  exit 0
fi

config=()
if [ -n "${CI:-}" ]; then
  config=(-DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG")
fi
"$root/scripts/build.sh" "${config[@]}"
echo "[stage] test"
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"
