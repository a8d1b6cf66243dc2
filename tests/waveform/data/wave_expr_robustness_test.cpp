// Malformed expressions built from random runs of tokens and fragments: every
// compile ends with an empty text or a message (never a crash, a hang or an
// exception), and whatever compiles evaluates.
#include "engine/expr/param_table.h"
#include "tests/waveform/data/wave_expr_sets.h"
#include "waveform/data/cplx_expression.h"
#include "waveform/data/meas_results.h"
#include "waveform/data/real_expression.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

// Random texts of one to twelve fragments go through the complex and the real compiler, and
// whatever compiles is evaluated with its result ignored. This table supplies names the fragments
// can call: f and p refer to themselves, so expanding them has to end in some way other than
// running on.
std::vector<ParamTableElement> Table() {
    std::vector<ParamTableElement> table(3);
    table[0].name = L"f";
    table[0].isFunction = 1;
    table[0].arguments = {L"x"};
    table[0].expression = L"x*f(x)";
    table[1].name = L"g";
    table[1].isFunction = 1;
    table[1].arguments = {L"x", L"y"};
    table[1].expression = L"x+y";
    table[2].name = L"p";
    table[2].expression = L"p+1";
    return table;
}

TEST(WaveExprRobustness, RandomFragmentsCompileOrFailWithAMessage) {
    AcSet ac;
    RealSet rs({{L"time", L"time"}, {L"V(a)", L"voltage"}, {L"I(r1)", L"current"}},
               {{0, 1, -2, 3}, {0, 1, 4, 9}, {1, 1, 1, 1}});
    const wchar_t* fragments[] = {
        L"V(a)", L"V(",     L"I(R1)", L"I(",     L"(",     L")",       L"{",  L"}",    L",",    L"+",
        L"-",    L"*",      L"/",     L"^",      L"**",    L"==",      L"=",  L"1",    L"2.5k", L"1e",
        L"1e3",  L".",      L"..",    L"i",      L"5i",    L"@",       L"@2", L"sin",  L"d(",   L"tg(",
        L"pow(", L"abs(",   L"f(",    L"g(",     L"p",     L"q",       L"w",  L"freq", L"time", L"x",
        L" ",    L"\u2212", L"V(0,",  L"V(a,b)", L"Ib(Q1", L"S21(v1)", L"m1", L"ph(",  L"db(",  L"\u00B5",
    };
    const std::size_t count = sizeof(fragments) / sizeof(fragments[0]);
    const std::vector<MeasResultRecord> results = {{L"m1", true, 1.0, 2.0}};
    // The fixed seed repeats the same texts in every run, so a failing one can be found again. The
    // evaluations below draw from the same generator only after a successful compile, so a change
    // in what compiles also changes the later texts.
    std::mt19937 rng(12345);
    for (int k = 0; k < 3000; ++k) {
        std::wstring text;
        for (std::uint32_t j = 1 + rng() % 12; j > 0; --j)
            text += fragments[rng() % count];
        // The compilers get the table by a pointer through which they could write, so each round
        // starts with a new one.
        std::vector<ParamTableElement> table = Table();
        CCplxExpression e(&ac.vars);
        // Odd rounds take the measurement path, where m1 and the table are known; even rounds take
        // the plain one, with the last argument true for multiples of 6.
        const std::wstring error = k % 2 ? e.CompileForMeas(text.c_str(), &ac.set, results.data(), 1, &table)
                                         : e.Compile(text.c_str(), &ac.set, k % 3 == 0);
        EXPECT_EQ(error.empty(), e.IsCompiled()) << text;
        // The AC set has three rows, so interpolation is also asked for intervals 3 and 4, past
        // the data.
        if (error.empty()) {
            e.EvalAt(ac.Row(rng() % 3), 0);
            e.EvalInterpolated(rng() % 5, 0, 1.5);
        }
        CRealExpression r(&rs.vars);
        if (r.CompileForMeas(text.c_str(), &rs.set, k % 2, false, results.data(), 1, &table).empty())
            r.EvalAt(rng() % 6, 0, 0.7);
    }
}

} // namespace
