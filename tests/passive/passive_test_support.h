// Shared fixture pieces of the passive-device tests: one solver state per test
// whose run log goes to an anonymous temporary file that can be read back.
#pragma once

#include "engine/core/solver_state.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace tarvex::passive_test {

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
    std::wstring TakeLog() {
        std::FILE* f = common.logFile;
        std::fflush(f);
        const long end = std::ftell(f);
        std::wstring out;
        std::rewind(f);
        for (long i = 0; i + 1 < end; i += 2) {
            const int lo = std::fgetc(f);
            const int hi = std::fgetc(f);
            out.push_back(static_cast<wchar_t>(lo | (hi << 8)));
        }
        std::fclose(f);
        common.logFile = std::tmpfile();
        return out;
    }
};

} // namespace tarvex::passive_test
