// How a run ends on an error: the message stored for each kind of exception a
// stage can throw, and a stage that really runs out of memory.
#include "engine/run/run_errors.h"

#include "engine/core/tarvex_error.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/deck/netlist_reader.h"
#include "engine/netlist/solver_globals.h"
#include "engine/netlist/subckt/subckt_expand.h"
#include "engine/run/run_reset.h"
#include "tests/support/build_facts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <vector>

using namespace tarvex;

namespace {

// Checks the path from a thrown exception to the text that a failed stage leaves in errorText,
// first with exceptions thrown on purpose and then with a subcircuit expansion that really
// exhausts its address space. The first tests call RunStage and RunErrorText in the test process
// itself. The expansion needs a child process, because it limits the address space of the whole
// process and ends by calling exit. That child turns its outcome into an exit code, which is what
// the parent checks.
struct ErrorCase {
    const char* name;
    // A plain function pointer works because the lambdas in the table capture nothing; one with
    // captures would not convert.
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
    // Starts from an empty text, so the last check shows that a stage without an exception stores
    // no message instead of finding the one left by the last row.
    g.errorText.clear();
    EXPECT_TRUE(RunStage(g, [] {}));
    EXPECT_EQ(g.errorText, L"");
}

TEST(RunErrors, TheReportOfAnUnexpectedExceptionNamesTheStage) {
    // RunErrorText receives only the stage name, so it has to be called inside the catch block,
    // while the exception it describes is still the current one.
    const auto textFor = [](const char* what) {
        try {
            throw std::logic_error(what);
        } catch (...) {
            return RunErrorText(L"netlist loading");
        }
    };
    EXPECT_EQ(textFor("map::at"), L"A C++ exception with the error message \"map::at\" was thrown during netlist "
                                  L"loading, which indicates a bug in Tarvex. Please report this incident.");
    EXPECT_EQ(textFor(""), L"A C++ exception was thrown during netlist loading, which indicates a bug in Tarvex. "
                           L"Please report this incident.");
}

// Expands a deck that doubles level by level with no memory budget in force,
// under an address-space limit: the allocation that fails ends the stage with
// the engine's out-of-memory message, and the process lives on to report it.
std::size_t AddressSpaceInUse() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    // The first field of statm is the total program size in pages, the quantity that RLIMIT_AS
    // limits. If the file cannot be read, the result is 0.
    statm >> pages;
    return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

void ExpandDoublingDeckUnderALimit() {
    SolverGlobals<solver_traits::Binary64T>& g =
        static_cast<SolverGlobals<solver_traits::Binary64T>&>(*CreateSolverGlobals());
    g.outputFile = nullptr;
    ResetRun(g);
    g.logFile = nullptr;
    // Both budgets are set to 2^62, so that the address-space limit is what stops the expansion.
    g.expansionMemoryBudget = std::uint64_t{1} << 62;
    g.ExpansionCardBudget = std::uint64_t{1} << 62;
    std::string deck = "* doubling\n.subckt s0 a b\nr1 a b 1k\n.ends\n";
    // Each level calls the level below twice, so s30 stands for 2^30 copies of r1, about 1.07e9
    // resistors, from a deck of only a few lines per level. Even one byte per resistor would
    // exceed the 384 MiB allowed below.
    for (int k = 1; k <= 30; ++k)
        deck += ".subckt s" + std::to_string(k) + " a b\nx1 a m s" + std::to_string(k - 1) + "\nx2 m b s" +
                std::to_string(k - 1) + "\n.ends\n";
    deck += "x1 in 0 s30\n.end\n";
    // The stream reads straight from the string's buffer, so deck must stay alive and unchanged
    // until fclose.
    std::FILE* file = fmemopen(deck.data(), deck.size(), "rb");
    Card *params = nullptr, *funcs = nullptr, *steps = nullptr, *aliases = nullptr;
    CardListOwner cards(ReadNetlist(g, file, L"doubling.cir", &params, &funcs, &steps, &aliases));
    std::fclose(file);
    // Measured after the deck is read, so the 384 MiB are headroom for what follows, whatever the
    // process already occupies.
    const rlimit limit{AddressSpaceInUse() + (std::size_t{384} << 20), RLIM_INFINITY};
    setrlimit(RLIMIT_AS, &limit);
    const bool finished = RunStage(g, [&] {
        std::vector<ParamTableElement> table;
        Card* body = cards->next;
        // Detaches the body from its head card, so that the owner no longer reaches the cards
        // handed to ExpandSubcircuits.
        cards->next = nullptr;
        CardListOwner expanded(ExpandSubcircuits(g, body, table));
    });
    // Only a failed stage with exactly this message counts as success. Any other outcome,
    // including an expansion that finishes, prints its text and exits with 1.
    if (!finished && g.errorText == kOutOfMemoryMessage) std::exit(0);
    std::fprintf(stderr, "%s\n", WideToUtf8(g.errorText).c_str());
    std::exit(1);
}

TEST(RunErrorsDeathTest, ARunThatRunsOutOfMemoryEndsWithTheEnginesMessage) {
    if (test_support::UnderAddressSanitizer())
        GTEST_SKIP() << "an address-space limit does not mix with the address sanitizer's shadow memory";
    // In this style the child starts the test binary afresh and runs only this test up to the
    // statement, instead of continuing from a fork of the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ExpandDoublingDeckUnderALimit(), ::testing::ExitedWithCode(0), "");
}

} // namespace
