#include "load_bench_support.h"

#include "engine/circuit/solver_workers.h"
#include "engine/core/sized_alloc.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/solver_globals.h"
#include "engine/run/run_reset.h"

#include <cstdio>
#include <memory>

namespace tarvex::bench_support {

SolverGlobals<B64>& BenchGlobals(std::uint32_t workers) {
    static std::unique_ptr<SolverGlobalsUnion> globals = [workers] {
        auto made = std::make_unique<SolverGlobalsUnion>();
        SolverGlobals<B64>& g = *made;
        ResetRun(g);
        g.logFile = std::tmpfile();
        StartSolverThreads(g, workers);
        return made;
    }();
    return *globals;
}

void PinThreads(SolverGlobals<B64>& g, std::uint32_t n) {
    for (SolverThreadTiming& t : g.threadTimings) {
        t.Init(n);
        t.state = 0; // decided: no adaptive search while measuring
    }
}

DeckBuilder::DeckBuilder(const wchar_t* title) : m_head(NewCard(SizedWcsdup(title), 1, 0, 0)), m_last(m_head) {}

void DeckBuilder::Add(const std::wstring& text) {
    m_last->next = NewCard(SizedWcsdup(text.c_str()), ++m_line, 0, 0);
    m_last = m_last->next;
}

} // namespace tarvex::bench_support
