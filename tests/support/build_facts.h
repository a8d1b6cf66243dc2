// What a test needs to know of the build it runs in. The sanitizer build links the
// test code that the normal build compiled (see tests/CMakeLists.txt), so these are
// asked at run time: CTest's environment names the build's program, and a program
// started by hand falls back on the program of the build that compiled it.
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

} // namespace tarvex::test_support
