// A solver state whose run log goes to an anonymous temporary file (read back
// as text), and decks built from lines of text (the first line is the title).
#pragma once

#include "engine/core/sized_alloc.h"
#include "engine/core/tarvex_error.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/solver_globals.h"
#include "engine/run/run_reset.h"
#include "tests/support/utf16_log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace tarvex::testing3 {

using B64 = solver_traits::Binary64T;
using B80 = solver_traits::Binary80T;

// A card list from lines; line numbers count from 1. Cards of `origin` other than 0 are protected.
inline Card* MakeDeck(std::initializer_list<const wchar_t*> lines, std::int32_t origin = 0) {
    Card* head = nullptr;
    Card* last = nullptr;
    std::int32_t n = 0;
    for (const wchar_t* line : lines) {
        Card* c = NewCard(SizedWcsdup(line), ++n, origin, 0);
        if (last)
            last->next = c;
        else
            head = c;
        last = c;
    }
    return head;
}

inline std::vector<std::wstring> Texts(const Card* deck) {
    std::vector<std::wstring> out;
    for (const Card* c = deck; c; c = c->next)
        out.emplace_back(c->text ? c->text : L"");
    return out;
}

template <class T = B64> struct TestState {
    std::unique_ptr<SolverGlobalsUnion> state = std::make_unique<SolverGlobalsUnion>();
    SolverGlobals<T>& g = *state;

    TestState() {
        ResetRun(g);
        g.logFile = std::tmpfile();
    }
    ~TestState() {
        if (g.logFile) std::fclose(g.logFile);
        g.logFile = nullptr;
    }
    TestState(const TestState&) = delete;
    TestState& operator=(const TestState&) = delete;

    std::wstring LogText() { return test_support::ReadUtf16Log(g.logFile); }
};

template <class T = B64> struct StateFixture : ::testing::Test, TestState<T> {};

// The message of the TarvexError that `fn` raises, or "(no error)".
template <class F> std::wstring ErrorText(F&& fn) {
    try {
        fn();
    } catch (const TarvexError& e) {
        return e.message();
    }
    return L"(no error)";
}

} // namespace tarvex::testing3
