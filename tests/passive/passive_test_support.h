// Shared fixture pieces of the passive-device tests: one solver state per test
// whose run log goes to an anonymous temporary file that can be read back.
#pragma once

#include "engine/core/solver_state.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace tarvex::passive_test {

// The text written to a 16-bit log file so far; the file is replaced by an empty one.
inline std::wstring TakeLogText(std::FILE*& log) {
    std::fflush(log);
    const long end = std::ftell(log);
    std::wstring out;
    std::rewind(log);
    for (long i = 0; i + 1 < end; i += 2) {
        const int lo = std::fgetc(log);
        const int hi = std::fgetc(log);
        out.push_back(static_cast<wchar_t>(lo | (hi << 8)));
    }
    std::fclose(log);
    log = std::tmpfile();
    return out;
}

struct StateWithLog {
    std::unique_ptr<SolverGlobalsUnion> state = std::make_unique<SolverGlobalsUnion>();
    SolverGlobals<solver_traits::Binary64T>& g64 = *state;
    SolverGlobals<solver_traits::Binary80T>& g80 = *state;
    SolverGlobalsCommon& common = g64;

    StateWithLog() { common.logFile = std::tmpfile(); }
    ~StateWithLog() {
        if (common.logFile) std::fclose(common.logFile);
        common.logFile = nullptr;
    }
    StateWithLog(const StateWithLog&) = delete;
    StateWithLog& operator=(const StateWithLog&) = delete;

    template <class T> SolverGlobals<T>& Of() {
        if constexpr (T::kExtended) return g80;
        else return g64;
    }

    // Everything logged so far (16-bit units read back as characters); the log is emptied.
    std::wstring TakeLog() { return TakeLogText(common.logFile); }
};

} // namespace tarvex::passive_test
