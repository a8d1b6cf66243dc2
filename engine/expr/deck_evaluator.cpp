// The grammar of deck-time expressions, loosest binding first: logic (& | ^),
// comparison, sum, product (* / %), power (** right associative), unary signs,
// function calls, parentheses, primaries. Unary signs bind tighter than "**",
// so -2**2 is 4; a run of signs multiplies out, so --5 is 5.
#include "engine/core/number_format.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/core/tarvex_error.h"
#include "engine/expr/deck_evaluator_internal.h"
#include "engine/expr/expr_error.h"
#include "engine/expr/expr_state.h"
#include "engine/expr/value_functions.h"

#include <cmath>
#include <cwchar>

namespace tarvex {

namespace {

// The pass counter is tested after each expanding pass, so a chain of calls may take at most 1001
// passes; the 1002nd pass that still expands something raises the recursion error.
constexpr int kMaxExpansionPasses = 1002;
// Zero-based position of the temperature constant in settings.builtinConstants; token indexes are
// 1-based, so the matching tokenIndex is 7.
constexpr std::size_t kTempConstant = 6;

// Matches whole delimiter tokens only: the length must agree, so L"<" does not match a "<=" token,
// and a name or number never matches.
template <std::size_t N> bool Is(const DeckEvaluator& ev, const wchar_t (&s)[N]) {
    if (ev.tokenType != 1 || ev.tokenLength != N - 1) return false;
    for (std::size_t i = 0; i + 1 < N; ++i)
        if (ev.token[i] != s[i]) return false;
    return true;
}
bool AtEnd(const DeckEvaluator& ev) {
    return ev.tokenType == 1 && ev.token[0] == 0;
}
// Takes the typographic minus sign U+2212 as well as the ASCII hyphen.
bool IsMinus(const DeckEvaluator& ev) {
    return Is(ev, L"-") || Is(ev, L"\u2212");
}
// Values up to and including 0.5 count as false, and so do negative values and NaN.
bool Truth(double v) {
    return v > 0.5;
}

// Clears the expanding flag when the expansion ends, by return or by exception.
struct ExpandingScope {
    DeckEvaluator& ev;
    explicit ExpandingScope(DeckEvaluator& e) : ev(e) { ev.expanding = 1; }
    // Resets to 0 rather than to the earlier value, so two of these scopes must not be nested on
    // one evaluator.
    ~ExpandingScope() { ev.expanding = 0; }
};

// One level of nesting, refused past kMaxDeckNesting.
struct NestingLevel {
    DeckEvaluator& ev;
    explicit NestingLevel(DeckEvaluator& e) : ev(e) {
        if (++ev.nesting > kMaxDeckNesting) {
            // A throwing constructor gets no destructor call, so this level would stay counted.
            // The counter is zeroed here, and the destructors of the outer levels, which run while
            // the exception unwinds, leave a zero alone so that the unsigned count cannot wrap.
            ev.nesting = 0;
            RaiseTarvexErrorArgs(L"Expression nested more than {:d} levels deep in \"{:s}\"", kMaxDeckNesting,
                                 QuotedForMessage(std::wstring_view(ev.exprStart, ev.exprEnd)));
        }
    }
    ~NestingLevel() {
        if (ev.nesting > 0) --ev.nesting;
    }
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;
};

// base ** e: integral exponents by repeated products, others through exp and log.
double DeckPower(DeckEvaluator& ev, double base, double e) {
    // Comes first, so 0**0 and a NaN base also give 1.
    if (e == 0) return 1;
    const std::int32_t k = TruncateToInt32(e);
    // Equality after the round trip means that e is integral and fits 32 bits. 2**0.5 fails the
    // test and becomes exp(0.5 * log 2).
    if (static_cast<double>(k) != e) {
        if (base < 0) deck::Fail(ev, deck::kExponentRange, false);
        return std::exp(e * std::log(base));
    }
    // Widened before the negation because the positive counterpart of the smallest 32-bit integer
    // does not fit 32 bits.
    const std::int64_t n = k < 0 ? -static_cast<std::int64_t>(k) : k;
    double p = base;
    // Powers of 1 and -1 never reach 0 or infinity, so the early exit below would not help and the
    // loop could run about two billion times. Only the parity of n matters: (-1)**3 is -1.
    if (std::fabs(base) == 1) {
        p = (base < 0 && (n & 1)) ? -1.0 : 1.0;
    } else {
        for (std::int64_t i = 1; i < n; ++i) {
            p *= base;
            // Once the product is 0, infinite or NaN only its sign can still change.
            if (p == 0 || !std::isfinite(p)) {
                // After round i, n - 1 - i factors are left, and an odd number of negative ones
                // flips the sign. For (-1e200)**3 the product is +inf at i = 1 with one factor
                // left, so the result is -inf.
                if (std::isfinite(base) && base < 0 && ((n - 1 - i) & 1)) p = -p;
                break;
            }
        }
    }
    // Negative exponents take the reciprocal at the end: 2**-3 builds 8 and returns 0.125.
    return k < 0 ? 1 / p : p;
}

double Logic(DeckEvaluator& ev);
double Comparison(DeckEvaluator& ev);

// Sets the convention of all grammar functions: on entry the current token is the first of the
// construct, on return it is the one after it. Function, user-function and formal-parameter tokens
// are not values here and fail as unexpected.
double Primary(DeckEvaluator& ev) {
    double v = 0;
    switch (ev.tokenType) {
    case 2:
        v = INPevaluate(*ev.settings, ev.token.data(), ev.tokenLength);
        break;
    case 4:
        v = ev.settings->builtinConstants[static_cast<std::size_t>(ev.tokenIndex - 1)].value;
        // Records that an expression has actually read the temperature constant.
        if (static_cast<std::size_t>(ev.tokenIndex - 1) == kTempConstant) ev.settings->usesTempParam = 1;
        break;
    case 5: {
        const ParamTableElement& p = (*ev.params)[static_cast<std::size_t>(ev.tokenIndex - 1)];
        // A parameter that still carries expression text has no usable value yet, so parameters
        // must be evaluated before the expressions that refer to them.
        if (!p.expression.empty()) deck::Fail(ev, deck::kUnevaluatedParameter, false);
        v = p.value;
        break;
    }
    default:
        deck::Fail(ev, deck::kUnexpectedToken, false);
    }
    deck::GetToken(ev);
    return v;
}

double Parens(DeckEvaluator& ev) {
    if (!Is(ev, L"(")) return Primary(ev);
    deck::GetToken(ev);
    // Parentheses restart at the loosest level, so logic and comparisons may stand inside them.
    const double v = Logic(ev);
    if (!Is(ev, L")")) deck::Fail(ev, deck::kUnbalancedParentheses, false);
    deck::GetToken(ev);
    return v;
}

// table(x, x1, y1, x2, y2 ...): straight lines between the points, the end values outside.
double TableCall(DeckEvaluator& ev) {
    deck::GetToken(ev);
    deck::GetToken(ev);
    const double x = Comparison(ev);
    // Nested table calls share this vector as a stack. Entries from base upwards belong to this
    // call, and an inner call restores the size it found, so the values of one call stay
    // contiguous.
    const std::size_t base = ev.tableValues.size();
    while (Is(ev, L",")) {
        deck::GetToken(ev);
        const double v = Comparison(ev);
        ev.tableValues.push_back(v);
    }
    deck::GetToken(ev);
    const std::size_t count = ev.tableValues.size() - base;
    // count leaves out x itself, so at least one full pair must follow it.
    if (count < 2) {
        ev.tableValues.resize(base);
        deck::Fail(ev, deck::kTooFewArguments, false);
    }
    if (count % 2 != 0) {
        ev.tableValues.resize(base);
        deck::Fail(ev, deck::kUnexpectedToken, false);
    }
    // The pointer stays valid because nothing is evaluated or pushed after this point.
    const double* pt = ev.tableValues.data() + base;
    const std::size_t pairs = count / 2;
    double r;
    if (pairs == 1 || x <= pt[0]) {
        r = pt[1];
    } else if (x >= pt[2 * (pairs - 1)]) {
        r = pt[2 * pairs - 1];
    } else {
        std::size_t k = 1;
        // Finds the first point with x <= xk, relying on ascending x values. table(1.5, 1, 10, 2,
        // 20, 3, 40) stops at k = 1 and gives 10 + 0.5 * 10 / 1 = 15. Where two points share an x,
        // the first one's y applies at that x, and the zero-width segment is never chosen. A NaN x
        // runs to the last segment and yields NaN.
        while (k < pairs - 1 && !(x <= pt[2 * k]))
            ++k;
        const double x0 = pt[2 * (k - 1)], y0 = pt[2 * (k - 1) + 1], x1 = pt[2 * k], y1 = pt[2 * k + 1];
        r = y0 + (x - x0) * (y1 - y0) / (x1 - x0);
    }
    ev.tableValues.resize(base);
    return r;
}

// The separators between arguments are skipped without being checked.
double Call(DeckEvaluator& ev) {
    if (ev.tokenType != 3) return Parens(ev);
    const deck::DeckFunctionRow& row = deck::DeckFunctionAt(ev.tokenIndex);
    double a[3] = {0, 0, 0};
    switch (row.nargs) {
    case 1:
        deck::GetToken(ev);
        // Reads just the parenthesised argument, so in a call followed by "**" the power applies
        // to the function's result.
        a[0] = Parens(ev);
        if (row.angleRole == 1) a[0] *= ev.angleFactor;
        break;
    case 2:
    case 3:
        deck::GetToken(ev);
        for (int i = 0; i < row.nargs; ++i) {
            // Steps over the opening parenthesis in the first round and over a separator in later
            // ones; the call after the loop steps over the closing parenthesis.
            deck::GetToken(ev);
            a[i] = Logic(ev);
        }
        deck::GetToken(ev);
        break;
    default:
        return TableCall(ev);
    }
    double r = deck::CallDeckFunction(row, *ev.settings, a);
    // angleFactor converts the user's angle unit to radians, so angle arguments are multiplied by
    // it and angle results divided.
    if (row.angleRole == 2) r /= ev.angleFactor;
    return r;
}

double Unary(DeckEvaluator& ev) {
    bool negative = false;
    while (Is(ev, L"+") || IsMinus(ev)) {
        if (IsMinus(ev)) negative = !negative;
        deck::GetToken(ev);
    }
    const double v = Call(ev);
    return negative ? -v : v;
}

double Power(DeckEvaluator& ev) {
    const double base = Unary(ev);
    if (!Is(ev, L"**")) return base;
    deck::GetToken(ev);
    // The right operand recurses without passing through Comparison, so a chain of powers has to
    // count its own levels.
    const NestingLevel level(ev);
    // Recursing for the exponent groups to the right, 2**3**2 being 2**9 = 512, and lets the
    // exponent carry a sign.
    const double e = Power(ev);
    return DeckPower(ev, base, e);
}

double Product(DeckEvaluator& ev) {
    double a = Power(ev);
    for (;;) {
        if (Is(ev, L"*")) {
            deck::GetToken(ev);
            a *= Power(ev);
        } else if (Is(ev, L"/")) {
            deck::GetToken(ev);
            a /= Power(ev);
        } else if (Is(ev, L"%")) {
            deck::GetToken(ev);
            const double b = Power(ev);
            const double t = TruncateToInt32(a / b);
            // The quotient is truncated toward zero, so the remainder takes the sign of the
            // dividend: -7 % 3 has t = -2 and gives -1. The fused operation rounds once, not once
            // for the product and again for the sum.
            a = std::fma(-t, b, a);
        } else {
            return a;
        }
    }
}

double Sum(DeckEvaluator& ev) {
    double a = Product(ev);
    for (;;) {
        if (Is(ev, L"+")) {
            deck::GetToken(ev);
            a += Product(ev);
        } else if (IsMinus(ev)) {
            deck::GetToken(ev);
            a -= Product(ev);
        } else {
            return a;
        }
    }
}

double Comparison(DeckEvaluator& ev) {
    // Parentheses and multi-argument or table calls all come back through here, which makes this
    // the place to count depth. The outermost expression is itself level 1.
    const NestingLevel level(ev);
    double a = Sum(ev);
    for (;;) {
        int op;
        if (Is(ev, L"=="))
            op = 0;
        else if (Is(ev, L"!="))
            op = 1;
        else if (Is(ev, L"<"))
            op = 2;
        else if (Is(ev, L"<="))
            op = 3;
        else if (Is(ev, L">"))
            op = 4;
        else if (Is(ev, L">="))
            op = 5;
        else
            return a;
        deck::GetToken(ev);
        const double b = Sum(ev);
        bool r = false;
        switch (op) {
        case 0:
            r = a == b;
            break;
        case 1:
            r = a != b;
            break;
        case 2:
            r = a < b;
            break;
        case 3:
            r = a <= b;
            break;
        case 4:
            r = a > b;
            break;
        default:
            r = a >= b;
            break;
        }
        // The result becomes the left operand of the next comparison: 3 > 2 > 1 compares 1 > 1 and
        // gives 0.
        a = r ? 1 : 0;
    }
}

// The three operators share one precedence and group to the left, so 1 | 0 & 0 is (1 | 0) & 0 = 0.
// Without an operator the value passes through unchanged and is not reduced to 0 or 1.
double Logic(DeckEvaluator& ev) {
    double a = Comparison(ev);
    for (;;) {
        int op;
        if (Is(ev, L"&"))
            op = 0;
        else if (Is(ev, L"|"))
            op = 1;
        else if (Is(ev, L"^"))
            op = 2;
        else
            return a;
        deck::GetToken(ev);
        const bool x = Truth(a);
        // Evaluated before the operator is applied, even when x already decides the result,
        // because the operand's tokens must be consumed.
        const bool y = Truth(Comparison(ev));
        const bool r = op == 0 ? (x && y) : op == 1 ? (x || y) : (x != y);
        a = r ? 1 : 0;
    }
}

// The first lexical error of ev.text, or 0: all the expansion pass can find in
// a text without user-function calls.
std::int32_t FirstLexicalError(DeckEvaluator& ev) {
    // A failure found here replaces the error position recorded in ev, so the message that follows
    // brackets the lexical error. If nothing is found, the earlier position remains. TarvexError
    // is not caught.
    try {
        ExpandingScope expanding(ev);
        deck::ExpandDeckFunctionCalls(ev, ev.text, ev.expanded);
    } catch (const ExprError& e) {
        return e.code;
    }
    return 0;
}

std::wstring ErrorText(const DeckEvaluator& ev, const wchar_t* lead, std::int32_t code) {
    std::wstring s = lead;
    s += ExprErrorMessage(code);
    s += L" in: \"";
    // The recorded error positions are raw pointers, so the text they refer to must not change
    // between the failure and this call.
    const std::wstring bracketed = deck::BracketedErrorText(ev, code);
    const std::size_t mark = bracketed.find(L'[');
    s += QuotedForMessage(bracketed, mark == std::wstring::npos ? 0 : mark);
    s.push_back(L'"');
    return s;
}

} // namespace

void MakeDeckEvaluator(DeckEvaluator& ev, ExprCommonState& settings,
                       std::vector<ParamTableElement>& params, bool warn, double temperature) {
    ev.settings = &settings;
    ev.params = &params;
    ev.angleFactor = 1.0;
    ev.actuals.clear();
    ev.exprStart = ev.exprEnd = ev.cursor = ev.cursorEnd = ev.tokenStart = nullptr;
    ev.bodyStart = ev.bodyEnd = ev.bodyCursor = ev.bodyTokenStart = nullptr;
    // Written into the shared settings, so every evaluator using the same settings sees this
    // temperature.
    settings.builtinConstants[kTempConstant].value = temperature;
    ev.token[0] = 0;
    ev.bodyToken[0] = 0;
    // Forces a rebuild even if a new table happens to have the address and size of the one indexed
    // before.
    ev.indexedData = nullptr;
    deck::RefreshNameIndex(ev);
    // Must precede the expansion below, which rewrites the bodies this search reads.
    ev.endless = FindEndlessFunctions(params);
    ev.anyEndless = std::find(ev.endless.begin(), ev.endless.end(), true) != ev.endless.end();
    try {
        ExpandingScope expanding(ev);
        // The expansion has to be the left operand; the other way round it would be skipped
        // whenever an endless function exists.
        if (deck::PreExpandFuncBodies(ev) || ev.anyEndless)
            LogWriteNotice(settings, L"WARNING: Infinite recursion detected in user defined .func cards\n\n");
    } catch (const ExprError& e) {
        if (warn) LogWriteNotice(settings, ErrorText(ev, L"WARNING: ", e.code) + L"\n");
    }
}

// ev.result is written only for an empty text and on success; after any other error it keeps its
// previous value.
std::wstring EvaluateDeckExpression(DeckEvaluator& ev, const wchar_t* text, std::size_t length) {
    if (length == 0) {
        ev.result = 0;
        return L"Null string expression";
    }
    ev.text.assign(text, length);
    // An evaluation that threw inside a table call may have left arguments behind.
    ev.tableValues.clear();
    deck::RefreshNameIndex(ev);
    StripOuterBraces(ev.text);
    // Without user functions the expansion pass would only read the tokens, so it
    // is skipped. Its lexical errors come before every error of the evaluation;
    // they are looked for only when the evaluation fails.
    const bool expand = deck::HasUserFunctions(ev);
    try {
        if (expand) {
            // A call of a recursive function would only be found out after the
            // pass limit, each pass doubling the text: stop before the first pass.
            if (ev.anyEndless && CallsEndlessFunction(ev.text, *ev.params, ev.endless))
                RaiseTarvexErrorStr(L"Infinite recursion encountered in \"{:s}\"", std::wstring_view(text, length));
            ExpandingScope expanding(ev);
            int passes = 0;
            for (;;) {
                // The last pass, which expands nothing, leaves ev.text intact; only the contents
                // of ev.expanded are then unspecified.
                if (!deck::ExpandDeckFunctionCalls(ev, ev.text, ev.expanded)) break;
                ev.text.swap(ev.expanded);
                if (++passes >= kMaxExpansionPasses)
                    RaiseTarvexErrorStr(L"Infinite recursion encountered in \"{:s}\"",
                                        std::wstring_view(text, length));
            }
        }
        // Set only after the expansion, since swapping the buffers changes which storage ev.text
        // owns. ev.text must stay unchanged while the grammar reads it.
        ev.exprStart = ev.cursor = ev.text.data();
        ev.exprEnd = ev.cursorEnd = ev.text.data() + ev.text.size();
        ev.nesting = 0;
        deck::GetToken(ev);
        if (AtEnd(ev)) deck::Fail(ev, deck::kNoExpression, false);
        const double v = Logic(ev);
        // Logic stops at the first token it cannot use, so a text such as "1 2" would otherwise
        // return 1 unnoticed.
        if (!AtEnd(ev)) deck::Fail(ev, deck::kGarbageAtEnd, false);
        ev.result = v;
        return {};
    } catch (const ExprError& e) {
        // With user functions the expansion pass has already read the tokens and reported its
        // errors, so no second scan is needed.
        const std::int32_t lexical = expand ? 0 : FirstLexicalError(ev);
        return ErrorText(ev, L"Error: ", lexical ? lexical : e.code);
    } catch (const TarvexError&) {
        // A lexical error takes precedence here too and comes back as text; otherwise the original
        // exception goes on to the caller.
        if (!expand)
            if (const std::int32_t lexical = FirstLexicalError(ev)) return ErrorText(ev, L"Error: ", lexical);
        throw;
    }
}

void ClampTextLength(wchar_t* buffer) {
    if (std::wcslen(buffer) >= 1021) {
        buffer[1024] = L'.';
        buffer[1025] = L'.';
        buffer[1026] = L'.';
        buffer[1027] = 0;
    }
}

} // namespace tarvex
