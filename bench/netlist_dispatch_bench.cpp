// Turning a flat deck into a circuit through the flat-deck pass: N resistor
// cards sharing 200 models (each card names one) and a source. Every card is
// valid for the devices that exist, so the figure is that of the ordinary path,
// not of error messages. The time per card should stay flat as N grows (no walk
// of the model list per card). The same for a .model card of N parameters.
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

// Parses a fresh copy of the deck that `make` builds in every iteration; the
// building and the clean-up are not timed.
template <class Make> void ParseEachIteration(benchmark::State& state, Make make, int items) {
    auto globals = std::make_unique<SolverGlobalsUnion>();
    SolverGlobals<B64>& g = *globals;
    ResetRun(g);
    g.logFile = std::tmpfile();
    for (auto _ : state) {
        state.PauseTiming();
        Card* deck = make();
        state.ResumeTiming();
        ParseFlatDeck<B64>(g, deck, L"bench deck", nullptr, nullptr, L"");
        state.PauseTiming();
        g.circuitDeck.reset();
        std::rewind(g.logFile);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * items);
    state.SetComplexityN(items);
    std::fclose(g.logFile);
    g.logFile = nullptr;
}

void BM_ResistorModelDeck(benchmark::State& state) {
    const int cards = static_cast<int>(state.range(0));
    ParseEachIteration(state, [cards] { return ResistorModelDeck(cards); }, cards);
}

// One diode whose .model card holds N parameters: all known (each sets is), or
// all unknown (each one a message, of which the card lists only the first few).
// The time per parameter should stay flat as N grows.
Card* ModelCardDeck(int parameters, bool known) {
    std::wstring model = L".model dm d(";
    for (int i = 0; i < parameters; ++i)
        model += known ? L" is=1e-14" : L" p" + std::to_wstring(i) + L"=1";
    model += L")";
    Card* head = NewCard(SizedWcsdup(L"model card"), 1, 0, 0);
    head->next = NewCard(SizedWcsdup(L"v1 a 0 0.5"), 2, 0, 0);
    head->next->next = NewCard(SizedWcsdup(L"d1 a 0 dm"), 3, 0, 0);
    head->next->next->next = NewCard(SizedWcsdup(model.c_str()), 4, 0, 0);
    head->next->next->next->next = NewCard(SizedWcsdup(L".end"), 5, 0, 0);
    return head;
}

void BM_ModelCardKnownParameters(benchmark::State& state) {
    const int parameters = static_cast<int>(state.range(0));
    ParseEachIteration(state, [parameters] { return ModelCardDeck(parameters, true); }, parameters);
}
void BM_ModelCardUnknownParameters(benchmark::State& state) {
    const int parameters = static_cast<int>(state.range(0));
    ParseEachIteration(state, [parameters] { return ModelCardDeck(parameters, false); }, parameters);
}

} // namespace

BENCHMARK(BM_ResistorModelDeck)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelCardKnownParameters)
    ->RangeMultiplier(4)
    ->Range(10000, 640000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_ModelCardUnknownParameters)
    ->RangeMultiplier(4)
    ->Range(10000, 640000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
