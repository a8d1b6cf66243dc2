// Turning a flat deck into a circuit: N MOSFET cards sharing 200 size-binned
// models (each card's bin chosen by its L), through the flat-deck pass. The
// time per card should stay flat as N grows (no walk of the model list per card).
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

constexpr int kBins = 200;

Card* BinnedMosfetDeck(int cards) {
    Card* head = NewCard(SizedWcsdup(L"binned mosfets"), 1, 0, 0);
    Card* last = head;
    int line = 1;
    auto add = [&](const std::wstring& text) {
        last->next = NewCard(SizedWcsdup(text.c_str()), ++line, 0, 0);
        last = last->next;
    };
    for (int b = 0; b < kBins; ++b)
        add(L".model nch." + std::to_wstring(b) + L" nmos lmin=" + std::to_wstring(b) + L"u lmax=" +
            std::to_wstring(b + 1) + L"u wmin=0 wmax=1");
    for (int i = 0; i < cards; ++i) {
        const int bin = i % kBins;
        add(L"m" + std::to_wstring(i) + L" d" + std::to_wstring(i) + L" g s 0 nch l=" + std::to_wstring(bin) +
            L".5u");
    }
    add(L".end");
    return head;
}

void BM_BinnedMosfetDeck(benchmark::State& state) {
    const int cards = static_cast<int>(state.range(0));
    auto globals = std::make_unique<SolverGlobalsUnion>();
    SolverGlobals<B64>& g = *globals;
    ResetRun(g);
    g.logFile = std::tmpfile();
    for (auto _ : state) {
        state.PauseTiming();
        Card* deck = BinnedMosfetDeck(cards);
        state.ResumeTiming();
        ParseFlatDeck<B64>(g, deck, L"binned mosfets", nullptr, nullptr, L"");
        state.PauseTiming();
        g.circuitDeck.reset();
        std::rewind(g.logFile);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * cards);
    std::fclose(g.logFile);
    g.logFile = nullptr;
}

} // namespace

BENCHMARK(BM_BinnedMosfetDeck)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
