// Resolution of .param chains: p0={p1+1}, p1={p2+1}, ... with every entry
// referring to one listed after it (the worst order for pass-by-pass
// resolution), and the same chain in forward order for comparison.
#include "engine/core/sized_alloc.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/params/param_collect.h"
#include "engine/netlist/solver_globals.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace tarvex;

namespace {

Card* ChainCards(int n, bool reverse) {
    Card* head = nullptr;
    Card* tail = nullptr;
    for (int i = 0; i < n; ++i) {
        // reverse: entry i refers to entry i+1; forward: entry i refers to entry i-1.
        std::wstring text;
        if (reverse)
            text = i + 1 < n ? L".param p" + std::to_wstring(i) + L"={p" + std::to_wstring(i + 1) + L"+1}"
                             : L".param p" + std::to_wstring(i) + L"=1";
        else
            text = i > 0 ? L".param p" + std::to_wstring(i) + L"={p" + std::to_wstring(i - 1) + L"+1}"
                         : L".param p0=1";
        Card* c = NewCard(SizedWcsdup(text.c_str()), i + 1, 0, 0);
        if (tail)
            tail->next = c;
        else
            head = c;
        tail = c;
    }
    return head;
}

void ResolveChain(benchmark::State& state, bool reverse) {
    auto globals = std::make_unique<SolverGlobalsUnion>();
    SolverGlobals<solver_traits::Binary64T>& g = *globals;
    const int n = static_cast<int>(state.range(0));
    Card* cards = ChainCards(n, reverse);
    double last = 0.0;
    for (auto _ : state) {
        std::vector<ParamTableElement> table;
        CollectParams(table, g, cards, nullptr);
        ResolveParams(g, table);
        benchmark::DoNotOptimize(table.data());
        last = reverse ? table.front().value : table.back().value; // the end of the chain: n
    }
    state.counters["end"] = last;
    state.SetComplexityN(n);
    FreeCardList(cards);
}

void BM_ParamChainReverse(benchmark::State& state) {
    ResolveChain(state, true);
}
void BM_ParamChainForward(benchmark::State& state) {
    ResolveChain(state, false);
}

} // namespace

BENCHMARK(BM_ParamChainReverse)
    ->RangeMultiplier(10)
    ->Range(100, 10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_ParamChainForward)
    ->RangeMultiplier(10)
    ->Range(100, 10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
