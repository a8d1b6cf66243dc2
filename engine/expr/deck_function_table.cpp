// The 49 built-in functions of deck-time expressions, in double precision: the
// value functions of the behavioral function table where they exist, the
// unguarded library logarithms, and the Monte Carlo draws.
#include "engine/expr/deck_evaluator_internal.h"
#include "engine/expr/expr_state.h"
#include "engine/expr/random_functions.h"
#include "engine/expr/value_functions.h"

#include <array>
#include <cmath>
#include <string_view>

namespace tarvex::deck {

namespace {

using B64 = solver_traits::Binary64T;

// The library logarithms without the guard of the behavioral rows.
double Log(double x) {
    // Zero gives minus infinity and a negative x gives NaN; both go back to the caller unchanged.
    return std::log(x);
}
double Log10(double x) {
    return std::log10(x);
}

// SoftStart limited to [a, b].
double SoftStartValue(ExprCommonState& s, double a, double b) {
    // The lower bound is tested first. With a = 0.2 and b = 0.8 a soft-start value of 0.5 passes
    // unchanged and 0.9 gives 0.8.
    if (s.softStart < a) return a;
    if (s.softStart > b) return b;
    return s.softStart;
}

// The argument count and the context flag come from the function's type.
template <class F> struct DeckShape;
template <class... A> struct DeckShape<double (*)(A...)> {
    static constexpr std::int32_t nargs = sizeof...(A);
    static constexpr std::uint8_t context = 0;
};
// The more specialised match for a function whose first parameter is the state, which is left out
// of the count: SoftStartValue has nargs 2 and context 1.
template <class... A> struct DeckShape<double (*)(ExprCommonState&, A...)> {
    static constexpr std::int32_t nargs = sizeof...(A);
    static constexpr std::uint8_t context = 1;
};

// Count and flag are deduced from the same F whose type is erased here, so CallDeckFunction can
// restore the pointer type from them. angle is 1 where the argument is an angle, 2 where the
// result is one, and 0 otherwise; it is stored here, not applied.
template <class F> DeckFunctionRow Row(const wchar_t* name, F f, std::int32_t angle) {
    return DeckFunctionRow{name, EraseValueFunction(f), angle, DeckShape<F>::nargs, DeckShape<F>::context};
}

const DeckFunctionRow* Rows() {
    // Row 0 is a blank so that index 0 can mean no function. The order fixes the indexes that
    // FindDeckFunction returns, and kDeckFunctionRows has to match the number of rows. table and
    // tbl have no function pointer and count -1, so they must be evaluated without
    // CallDeckFunction.
    static const DeckFunctionRow rows[kDeckFunctionRows + 1] = {
        DeckFunctionRow{L"", nullptr, 0, 0, 0},
        Row(L"sin", &PTsin<B64>, 1),
        Row(L"cos", &PTcos<B64>, 1),
        Row(L"tan", &PTtan<B64>, 1),
        Row(L"asin", &PTasin<B64>, 2),
        Row(L"acos", &PTacos<B64>, 2),
        Row(L"arcsin", &PTasin<B64>, 2),
        Row(L"arccos", &PTacos<B64>, 2),
        Row(L"atan", &PTatan<B64>, 2),
        Row(L"arctan", &PTatan<B64>, 2),
        Row(L"sinh", &PTsinh<B64>, 0),
        Row(L"cosh", &PTcosh<B64>, 0),
        Row(L"tanh", &PTtanh<B64>, 0),
        Row(L"asinh", &PTasinh<B64>, 0),
        Row(L"acosh", &PTacosh<B64>, 0),
        Row(L"atanh", &PTatanh<B64>, 0),
        Row(L"sqrt", &PTsqrt<B64>, 0),
        Row(L"cbrt", &RealCbrt<B64>, 0),
        Row(L"exp", &PTexp<B64>, 0),
        Row(L"ln", &Log, 0),
        Row(L"log", &Log, 0),
        Row(L"log10", &Log10, 0),
        Row(L"rand", &PTrand<B64>, 0),
        Row(L"random", &PTrandom<B64>, 0),
        Row(L"abs", &PTabs<B64>, 0),
        Row(L"int", &PTint<B64>, 0),
        Row(L"round", &PTround<B64>, 0),
        Row(L"floor", &PTfloor<B64>, 0),
        Row(L"ceil", &PTceil<B64>, 0),
        Row(L"fabs", &PTabs<B64>, 0),
        Row(L"sgn", &PTsgn<B64>, 0),
        Row(L"u", &PTustep<B64>, 0),
        Row(L"buf", &PTbuf<B64>, 0),
        Row(L"inv", &PTinv<B64>, 0),
        Row(L"uramp", &PTuramp<B64>, 0),
        Row(L"flat", &DeckFlat, 0),
        Row(L"gauss", &DeckGauss, 0),
        Row(L"mc", &DeckMc, 0),
        Row(L"min", &PTmin<B64>, 0),
        Row(L"max", &PTmax<B64>, 0),
        Row(L"atan2", &PTatan2<B64>, 2),
        Row(L"pow", &SafePow<B64>, 0),
        Row(L"pwr", &PTpwr<B64>, 0),
        Row(L"pwrs", &PTpwrs<B64>, 0),
        Row(L"hypot", &PThypot<B64>, 0),
        Row(L"limit", &PTlimit<B64>, 0),
        Row(L"if", &PTif<B64>, 0),
        DeckFunctionRow{L"table", nullptr, 0, -1, 0},
        DeckFunctionRow{L"tbl", nullptr, 0, -1, 0},
        Row(L"softstart", &SoftStartValue, 0),
    };
    return rows;
}

} // namespace

// index is not checked: 0 to kDeckFunctionRows are valid.
const DeckFunctionRow& DeckFunctionAt(std::int32_t index) {
    return Rows()[index];
}

double CallDeckFunction(const DeckFunctionRow& row, ExprCommonState& settings, const double* a) {
    using P1 = double (*)(double);
    using P2 = double (*)(double, double);
    using P3 = double (*)(double, double, double);
    using C1 = double (*)(ExprCommonState&, double);
    using C2 = double (*)(ExprCommonState&, double, double);
    // The key is twice the count plus the context flag: three plain arguments give 6, two with the
    // state give 5. A function of a new shape needs its own case; table and tbl give -2 and end in
    // the internal error.
    switch (row.nargs * 2 + (row.needsContext ? 1 : 0)) {
    case 2:
        // The cast must name the function's true type, since a call through another pointer type
        // is undefined.
        return reinterpret_cast<P1>(row.function)(a[0]);
    case 3:
        return reinterpret_cast<C1>(row.function)(settings, a[0]);
    case 4:
        return reinterpret_cast<P2>(row.function)(a[0], a[1]);
    case 5:
        return reinterpret_cast<C2>(row.function)(settings, a[0], a[1]);
    case 6:
        return reinterpret_cast<P3>(row.function)(a[0], a[1], a[2]);
    default:
        RaiseInternalError(119);
    }
}

} // namespace tarvex::deck

namespace tarvex {

std::int32_t FindDeckFunction(const wchar_t* name, std::size_t length) {
    static const auto names = [] {
        std::array<std::wstring_view, deck::kDeckFunctionRows + 1> v{};
        for (std::int32_t i = 1; i <= deck::kDeckFunctionRows; ++i)
            v[i] = deck::DeckFunctionAt(i).name;
        return v;
    }();
    // An empty name has no first character to compare.
    if (length == 0) return 0;
    const std::wstring_view n(name, length);
    // The first letters are compared before the whole names. Matching is exact, so "sinh" passes
    // over "sin" at 1 and returns 10.
    for (std::int32_t i = 1; i <= deck::kDeckFunctionRows; ++i)
        if (names[i][0] == n[0] && names[i] == n) return i;
    return 0;
}

} // namespace tarvex
