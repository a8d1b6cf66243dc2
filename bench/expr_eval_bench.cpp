// Deck-time evaluation speed: one typical parameter expression, the same with
// user-function calls, and a chain of parameters where each one reads the one
// before it (evaluated in order, as parameter resolution does).
#include "engine/expr/deck_evaluator.h"
#include "engine/netlist/solver_globals.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace tarvex;

namespace {

ParamTableElement Param(const std::wstring& name, double value) {
    ParamTableElement e;
    e.name = name;
    e.value = value;
    return e;
}

void BM_DeckTypicalExpression(benchmark::State& state) {
    SolverGlobalsCommon g;
    std::vector<ParamTableElement> params = {Param(L"l1", 10e-6), Param(L"c1", 100e-12), Param(L"r1", 47)};
    DeckEvaluator ev;
    MakeDeckEvaluator(ev, g, params, true, 27);
    // With these values the root is about 3.162e-8, the frequency about 5.033e6, and the factor
    // 1.047 makes the result about 5.27e6.
    const std::wstring text = L"{1/(2*pi*sqrt(l1*c1))*(1+r1/1k)}";
    for (auto _ : state) {
        EvaluateDeckExpression(ev, text.data(), text.size());
        benchmark::DoNotOptimize(ev.result);
    }
}
BENCHMARK(BM_DeckTypicalExpression);

void BM_DeckUserFunctionCalls(benchmark::State& state) {
    SolverGlobalsCommon g;
    std::vector<ParamTableElement> params = {Param(L"l1", 10e-6), Param(L"c1", 100e-12)};
    ParamTableElement f;
    f.name = L"fres";
    f.isFunction = 1;
    f.arguments = {L"l", L"c"};
    f.expression = L"1/(2*pi*sqrt(l*c))";
    params.push_back(f);
    DeckEvaluator ev;
    MakeDeckEvaluator(ev, g, params, true, 27);
    // The second call doubles the inductance, which divides the first result by the square root of
    // 2: about 5.033e6 + 3.559e6 = 8.59e6.
    const std::wstring text = L"{fres(l1, c1) + fres(2*l1, c1)}";
    for (auto _ : state) {
        EvaluateDeckExpression(ev, text.data(), text.size());
        benchmark::DoNotOptimize(ev.result);
    }
}
BENCHMARK(BM_DeckUserFunctionCalls);

// p1 = 1, p(k) = p(k-1)*1.0001 + 1; above 16 entries names are found through the index.
void BM_DeckParameterChain(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    SolverGlobalsCommon g;
    std::vector<ParamTableElement> params;
    std::vector<std::wstring> texts;
    // Names count from 1 but both vectors from 0, so index k in the timed loop below holds p(k+1).
    for (int k = 1; k <= n; ++k) {
        params.push_back(Param(L"p" + std::to_wstring(k), 0));
        // Only the first text is a plain constant, which anchors the chain: p2 = 2.0001, p3 =
        // 3.00030001.
        texts.push_back(k == 1 ? std::wstring(L"1") : L"{p" + std::to_wstring(k - 1) + L"*1.0001+1}");
    }
    DeckEvaluator ev;
    MakeDeckEvaluator(ev, g, params, true, 27);
    for (auto _ : state) {
        for (int k = 0; k < n; ++k) {
            EvaluateDeckExpression(ev, texts[k].data(), texts[k].size());
            // Stored before the next text is evaluated, because that text names this parameter.
            // Every pass recomputes the chain from the constant p1, so repeated iterations do the
            // same arithmetic on the same numbers and the values do not grow from one to the next.
            params[k].value = ev.result;
        }
        benchmark::DoNotOptimize(params.back().value);
    }
    // Counts parameters rather than passes, so the rates for 10 and 10000 entries compare directly
    // and show how the cost of one evaluation changes with the table's size.
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DeckParameterChain)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000);

} // namespace
