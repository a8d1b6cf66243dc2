// Building circuits of resistors and voltage sources from generated flat decks
// of 10^4, 10^5 and 10^6 element cards, through the flat-deck pass and the
// element-card dispatcher: a ladder of sections "v_k n_k 0 <dc>" and
// "r_k n_k n_k+1 1k", and a variant whose sources carry a PWL list. The time per
// card should stay flat as the deck grows.
#include "engine/core/sized_alloc.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/deck/circuit_deck.h"
#include "engine/netlist/deck/flat_deck.h"
#include "engine/netlist/solver_globals.h"
#include "engine/run/run_reset.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

using namespace tarvex;
using B64 = solver_traits::Binary64T;

namespace {

Card* LadderDeck(int cards, bool pwl) {
    Card* head = NewCard(SizedWcsdup(L"ladder"), 1, 0, 0);
    Card* last = head;
    int line = 1;
    auto add = [&](const std::wstring& text) {
        last->next = NewCard(SizedWcsdup(text.c_str()), ++line, 0, 0);
        last = last->next;
    };
    for (int k = 0; k < cards / 2; ++k) {
        const std::wstring n = std::to_wstring(k);
        if (pwl)
            add(L"v" + n + L" n" + n + L" 0 pwl(0 0 1u " + std::to_wstring(k % 7) + L" 2u 0)");
        else
            add(L"v" + n + L" n" + n + L" 0 " + std::to_wstring(k % 7));
        add(L"r" + n + L" n" + n + L" n" + std::to_wstring(k + 1) + L" 1k");
    }
    add(L".end");
    return head;
}

void BuildLadder(benchmark::State& state, bool pwl) {
    const int cards = static_cast<int>(state.range(0));
    auto globals = std::make_unique<SolverGlobalsUnion>();
    SolverGlobals<B64>& g = *globals;
    ResetRun(g);
    g.logFile = std::tmpfile();
    for (auto _ : state) {
        state.PauseTiming();
        Card* deck = LadderDeck(cards, pwl);
        state.ResumeTiming();
        ParseFlatDeck<B64>(g, deck, L"ladder", nullptr, nullptr, L"");
        state.PauseTiming();
        g.circuitDeck.reset();
        std::rewind(g.logFile);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * cards);
    state.counters["per_card"] =
        benchmark::Counter(static_cast<double>(cards), benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
    std::fclose(g.logFile);
    g.logFile = nullptr;
}

void BM_ResistorSourceLadder(benchmark::State& state) {
    BuildLadder(state, false);
}

void BM_ResistorPwlSourceLadder(benchmark::State& state) {
    BuildLadder(state, true);
}

} // namespace

BENCHMARK(BM_ResistorSourceLadder)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResistorPwlSourceLadder)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
