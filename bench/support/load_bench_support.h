// What the load benchmarks share: one solver state with its worker threads
// started once, thread counts pinned while measuring, and a deck built card by card.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <cstdint>
#include <string>

namespace tarvex {
class Card;
}

namespace tarvex::bench_support {

using B64 = solver_traits::Binary64T;

// The process's solver state with `workers` solver threads (the first call decides).
SolverGlobals<B64>& BenchGlobals(std::uint32_t workers);
// Fixes every thread count at n: no adaptive search moves it while measuring.
void PinThreads(SolverGlobals<B64>& g, std::uint32_t n);

// A deck: the title card, then each Add'ed line.
class DeckBuilder {
public:
    explicit DeckBuilder(const wchar_t* title);
    void Add(const std::wstring& text);
    Card* Head() const { return m_head; }

private:
    Card* m_head;
    Card* m_last;
    int m_line = 1;
};

} // namespace tarvex::bench_support
