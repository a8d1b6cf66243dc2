// Expansion of 10,000 instances of a small subcircuit (resistor, capacitor,
// E source and behavioural source with a probe), one level and two levels deep.
#include "engine/core/sized_alloc.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/solver_globals.h"
#include "engine/netlist/subckt/subckt_expand.h"
#include "engine/run/run_reset.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace tarvex;

namespace {

using B64 = solver_traits::Binary64T;

// The link pointer addresses the slot the next card goes into, so the first card needs no special
// case and an empty input gives null. The list ends only because NewCard leaves next null.
Card* MakeList(const std::vector<std::wstring>& texts) {
    Card* head = nullptr;
    Card** link = &head;
    for (const std::wstring& t : texts) {
        *link = NewCard(SizedWcsdup(t.c_str()), 0, 0, 0);
        link = &(*link)->next;
    }
    return head;
}

std::vector<std::wstring> Deck(int instances, bool nested) {
    std::vector<std::wstring> texts{
        L".subckt cell in out",      L"r1 in mid 1k", L"c1 mid 0 1p", L"e1 out 0 mid 0 2",
        L"b1 x 0 i=v(mid)/1k+i(r1)", L".ends"};
    if (nested) {
        texts.insert(texts.end(), {L".subckt pair a b", L"x1 a m cell", L"x2 m b cell", L".ends"});
        // Each pair holds two cells, so halving keeps the cell count: 10000 becomes 5000 pairs,
        // again 10000 cells. An odd count would lose one.
        instances /= 2;
    }
    // Instance i joins nodes i and i+1, so neighbours share a node and the instances form one
    // chain.
    for (int i = 0; i < instances; ++i)
        texts.push_back(L"x" + std::to_wstring(i) + L" n" + std::to_wstring(i) + L" n" +
                        std::to_wstring(i + 1) + (nested ? L" pair" : L" cell"));
    return texts;
}

void Expand(benchmark::State& state, bool nested) {
    SolverGlobalsUnion u;
    SolverGlobals<B64>& g = u;
    ResetRun(g);
    std::FILE* log = std::fopen("/dev/null", "wb");
    g.logFile = log;
    std::vector<ParamTableElement> params;
    const std::vector<std::wstring> texts = Deck(static_cast<int>(state.range(0)), nested);
    std::size_t cards = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Built anew for each pass, because the cards reached from the expansion's result are
        // freed below.
        Card* list = MakeList(texts);
        state.ResumeTiming();
        Card* flat = ExpandSubcircuits(g, list, params);
        state.PauseTiming();
        // Restarted each pass, so the counter reports one expansion and not the sum over
        // iterations.
        cards = 0;
        for (Card* c = flat; c; c = c->next)
            ++cards;
        FreeCardList(flat);
        ResetRun(g); // releases the instance cards the expansion kept
        // Set again after the reset, as at the start; the one log stays open across all
        // iterations.
        g.logFile = log;
        state.ResumeTiming();
    }
    state.counters["flat_cards"] = static_cast<double>(cards);
    // Counts cells, so the nested rate is per cell and not per top-level card.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    g.logFile = nullptr;
    std::fclose(log);
}

void BM_ExpandInstances(benchmark::State& state) {
    Expand(state, false);
}
void BM_ExpandNestedInstances(benchmark::State& state) {
    Expand(state, true);
}

} // namespace

BENCHMARK(BM_ExpandInstances)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpandNestedInstances)->Arg(10000)->Unit(benchmark::kMillisecond);
