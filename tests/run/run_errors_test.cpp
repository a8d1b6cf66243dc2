// How a run ends on an error: the message stored for each kind of exception a
// stage can throw, and a stage that really runs out of memory.
#include "engine/run/run_errors.h"

#include "engine/core/tarvex_error.h"
#include "engine/netlist/solver_globals.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

using namespace tarvex;

namespace {

struct ErrorCase {
    const char* name;
    void (*raise)();
    std::wstring expected;
};

TEST(RunErrors, EachKindOfErrorEndsTheStageWithItsMessage) {
    const ErrorCase cases[] = {
        {"engine error", [] { RaiseTarvexError(L"Unknown subcircuit called in:\n   x1 a b s"); },
         L"Unknown subcircuit called in:\n   x1 a b s"},
        {"allocation failure", [] { throw std::bad_alloc(); }, kOutOfMemoryMessage},
        {"other exception", [] { throw std::runtime_error("vector::_M_range_check"); },
         L"A C++ exception with the error message \"vector::_M_range_check\" was thrown during simulation, "
         L"which indicates a bug in Tarvex. Please report this incident."},
        {"exception without text", [] { throw std::runtime_error(""); },
         L"A C++ exception was thrown during simulation, which indicates a bug in Tarvex. Please report this "
         L"incident."},
    };
    SolverGlobalsCommon& g = *static_cast<SolverGlobals<solver_traits::Binary64T>*>(CreateSolverGlobals());
    for (const ErrorCase& c : cases) {
        g.errorText.clear();
        EXPECT_FALSE(RunStage(g, c.raise)) << c.name;
        EXPECT_EQ(g.errorText, c.expected) << c.name;
    }
    g.errorText.clear();
    EXPECT_TRUE(RunStage(g, [] {}));
    EXPECT_EQ(g.errorText, L"");
}

} // namespace
