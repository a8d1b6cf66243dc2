// Turning a flat deck into a circuit: N resistor cards sharing 200 models (each
// card names one) and a source, through the flat-deck pass. Every card is valid
// for the devices that exist, so the figure is that of the ordinary path, not of
// error messages. The time per card should stay flat as N grows (no walk of the
// model list per card).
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

constexpr int kModels = 200;

Card* ResistorModelDeck(int cards) {
    Card* head = NewCard(SizedWcsdup(L"resistor models"), 1, 0, 0);
    Card* last = head;
    int line = 1;
    auto add = [&](const std::wstring& text) {
        last->next = NewCard(SizedWcsdup(text.c_str()), ++line, 0, 0);
        last = last->next;
    };
    for (int m = 0; m < kModels; ++m)
        add(L".model rm" + std::to_wstring(m) + L" r tc1=1e-3 r=" + std::to_wstring(m + 1));
    add(L"v1 n0 0 1");
    for (int i = 0; i < cards; ++i)
        add(L"r" + std::to_wstring(i) + L" n" + std::to_wstring(i) + L" n" + std::to_wstring(i + 1) + L" rm" +
            std::to_wstring(i % kModels) + L" 1k");
    add(L".end");
    return head;
}

void BM_ResistorModelDeck(benchmark::State& state) {
    const int cards = static_cast<int>(state.range(0));
    auto globals = std::make_unique<SolverGlobalsUnion>();
    SolverGlobals<B64>& g = *globals;
    ResetRun(g);
    g.logFile = std::tmpfile();
    for (auto _ : state) {
        state.PauseTiming();
        Card* deck = ResistorModelDeck(cards);
        state.ResumeTiming();
        ParseFlatDeck<B64>(g, deck, L"resistor models", nullptr, nullptr, L"");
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

BENCHMARK(BM_ResistorModelDeck)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
