// Expressions from outside input: the deck-time evaluator with a small table of
// parameters and user functions, and the behavioural-expression tokenizer over
// the same text.
#include "fuzz/targets/fuzz_targets.h"
#include "fuzz/targets/fuzz_state.h"

#include "engine/core/tarvex_error.h"
#include "engine/expr/deck_evaluator.h"
#include "engine/expr/expr_kinds.h"
#include "engine/expr/expr_tokenizer.h"
#include "engine/netlist/solver_globals.h"

#include <vector>

namespace tarvex::fuzz {

namespace {

std::vector<ParamTableElement> SmallTable() {
    std::vector<ParamTableElement> table(4);
    table[0].name = L"a", table[0].value = 1.5;
    table[1].name = L"b", table[1].value = -2;
    table[2].name = L"sq", table[2].isFunction = 1, table[2].arguments = {L"x"}, table[2].expression = L"x*x";
    table[3].name = L"mix", table[3].isFunction = 1, table[3].arguments = {L"x", L"y"},
    table[3].expression = L"sq(x)+a*y";
    return table;
}

void Evaluate(FuzzRun& run, const std::wstring& text) {
    std::vector<ParamTableElement> table = SmallTable();
    DeckEvaluator ev;
    MakeDeckEvaluator(ev, run.g, table, false, 27.0);
    try {
        EvaluateDeckExpression(ev, text.data(), text.size());
    } catch (const TarvexError&) {
    }
}

void Tokenize(FuzzRun& run, const std::wstring& text) {
    using B64 = solver_traits::Binary64T;
    try {
        TokenizeExpression<B64>(run.g, nullptr);
        const wchar_t* p = text.c_str();
        // Every token consumes at least one character or ends the text.
        for (std::size_t i = 0; i <= text.size() + 1; ++i)
            if (TokenizeExpression(run.g, &p)->token == TOK_END) break;
    } catch (const TarvexError&) {
    }
}

} // namespace

int FuzzExpression(const std::uint8_t* data, std::size_t size) {
    FuzzRun run;
    const std::wstring text = WideText(data, size);
    Evaluate(run, text);
    Tokenize(run, text);
    return 0;
}

} // namespace tarvex::fuzz
