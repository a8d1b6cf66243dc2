// What a test needs to know of the build and the machine it runs in. The sanitizer
// build links the test code that the normal build compiled (see tests/CMakeLists.txt),
// so these are asked at run time: CTest's environment names the build's program, and
// a program started by hand falls back on the program of the build that compiled it.
#pragma once

#include <cstdlib>
#include <filesystem>

// Defined by the address sanitizer's run-time library; null without it.
extern "C" void __asan_init() __attribute__((weak));

namespace tarvex::test_support {

// The tarvex program under test: $TARVEX_PROGRAM, else the program of the build
// that compiled the test.
inline const char* TarvexProgram() {
    if (const char* path = std::getenv("TARVEX_PROGRAM"); path && *path) return path;
#ifdef TARVEX_BINARY
    return TARVEX_BINARY;
#else
    return "tarvex";
#endif
}

// Whether that program was built with its windows: the windowed application is the
// module beside it.
inline bool TarvexProgramHasWindows() {
    return std::filesystem::exists(std::filesystem::path(TarvexProgram()).parent_path() / "libtarvex_gui.so");
}

// True when the process runs under the address sanitizer, whether or not the test's
// own code was compiled with it.
inline bool UnderAddressSanitizer() { return __asan_init != nullptr; }

// How many times the limit of a wait or of a hang guard, set for the normal build on
// an idle machine, must be stretched here: the sanitizer build runs up to ten times
// slower, and more threads ready to run than this process has cores share them out.
// The ready threads are the machine's (now, or on average over the last minute, the
// larger) and the cores those this process may use, so other work on other cores
// errs on the long side, which costs a failing test time and a passing one nothing.
double TimeLimitScale();

} // namespace tarvex::test_support
