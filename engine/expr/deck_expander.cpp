// Textual expansion of user-function (.func) calls: each call is replaced by the
// function's body in parentheses, every formal parameter of the body by its
// actual argument text. One pass expands the calls it finds; calls inside bodies
// and arguments are left for the next pass. Size limits stop runaway growth.
#include "engine/core/text_cursor.h"
#include "engine/expr/deck_evaluator_internal.h"

#include <string_view>

namespace tarvex::deck {

namespace {

constexpr std::size_t kMaxTextToExpand = 1048561;
// Compared with the whole text left after the start of an argument, not with the length of that
// argument.
constexpr std::size_t kMaxArgumentRest = 262144;
constexpr std::size_t kMaxExpandedText = 16777217;

bool IsPlainNameLetter(wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || c == L'$' || c == L'_' || c == 0xB0 ||
           c == 0xB5 || (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0xFF);
}

// A letter, then letters or digits.
bool IsPlainName(const std::wstring& a) {
    if (a.empty() || !IsPlainNameLetter(a[0])) return false;
    for (wchar_t c : a)
        if (!IsPlainNameLetter(c) && !(c >= L'0' && c <= L'9')) return false;
    return true;
}

bool IsCallDelimiter(wchar_t c) {
    return c != 0 && std::wstring_view(L" (){}=,+-*/|^&~").find(c) != std::wstring_view::npos;
}

// Operators share token type 1 with the end of the text, so the empty token is what marks the end.
bool AtEnd(const DeckEvaluator& ev, bool body) {
    return body ? (ev.bodyTokenType == 1 && ev.bodyToken[0] == 0) : (ev.tokenType == 1 && ev.token[0] == 0);
}

void SkipBlanks(DeckEvaluator& ev) {
    while (ev.cursor < ev.exprEnd && IsCardWhite(*ev.cursor))
        ++ev.cursor;
}

wchar_t Current(const DeckEvaluator& ev) {
    return ev.cursor < ev.exprEnd ? *ev.cursor : 0;
}

// An actual argument: up to a ',' or ')' outside parentheses, inner and trailing blanks kept.
void ReadArgumentText(DeckEvaluator& ev, std::wstring& actual) {
    SkipBlanks(ev);
    if (static_cast<std::size_t>(ev.exprEnd - ev.cursor) >= kMaxArgumentRest)
        Fail(ev, kInfiniteRecursion, false);
    // From "a*(b,c), d)" this takes "a*(b,c)" and stops on the comma. A blank before the delimiter
    // stays, so "x " is no plain name and is later put in parentheses. Text that ends without a
    // delimiter stops the loop too; the caller then finds no ')' and fails.
    const wchar_t* start = ev.cursor;
    int depth = 0;
    while (ev.cursor < ev.exprEnd) {
        const wchar_t c = *ev.cursor;
        if (depth == 0 && (c == L',' || c == L')')) break;
        if (c == L'(') {
            ++depth;
        } else if (c == L')' && --depth < 0) {
            Fail(ev, kBadCall, false);
        }
        ++ev.cursor;
    }
    actual.assign(start, ev.cursor);
}

} // namespace

// False means no call, a text that is too long, or a result that grew too long; in the last case
// out holds a partial text, so use it only on true. text and out must be different strings,
// because out is cleared while the cursor points into text. ev.expanding is not set here: without
// it GetToken fails on names it cannot resolve.
bool ExpandDeckFunctionCalls(DeckEvaluator& ev, const std::wstring& text, std::wstring& out) {
    if (text.size() >= kMaxTextToExpand) return false;
    ev.exprStart = ev.cursor = text.data();
    ev.exprEnd = ev.cursorEnd = text.data() + text.size();
    GetToken(ev);
    if (AtEnd(ev, false)) Fail(ev, kNoExpression, false);

    out.clear();
    bool expanded = false;
    while (!AtEnd(ev, false)) {
        if (ev.tokenType != 6) {
            out.append(ev.token.data(), ev.tokenLength);
            GetToken(ev);
            continue;
        }
        // GetToken has left the cursor just after the name, so the arguments are read from the raw
        // text. The token index counts from 1.
        const ParamTableElement& f = (*ev.params)[static_cast<std::size_t>(ev.tokenIndex - 1)];
        ev.actuals.resize(f.arguments.size());
        SkipBlanks(ev);
        if (Current(ev) != L'(') Fail(ev, kBadCall, false);
        ++ev.cursor;
        for (std::size_t j = 0; j < f.arguments.size(); ++j) {
            ev.actuals[j].formal = f.arguments[j];
            ReadArgumentText(ev, ev.actuals[j].actual);
            // With two formals, f(1) reads "1", then an empty text at the ')', and fails here.
            if (ev.actuals[j].actual.empty()) Fail(ev, kTooFewArguments, false);
            if (f.arguments.size() >= 2) {
                SkipBlanks(ev);
                if (Current(ev) == L',') ++ev.cursor;
            }
        }
        SkipBlanks(ev);
        if (Current(ev) == L',') Fail(ev, kTooManyArguments, false);
        if (Current(ev) != L')') Fail(ev, kBadCall, false);
        ++ev.cursor;

        std::wstring& call = ev.callText;
        call.assign(1, L'(');
        ev.bodyStart = ev.bodyCursor = f.expression.data();
        ev.bodyEnd = f.expression.data() + f.expression.size();
        GetBodyToken(ev);
        while (!AtEnd(ev, true)) {
            if (ev.bodyTokenType == 7) {
                const std::wstring& a = ev.actuals[static_cast<std::size_t>(ev.bodyTokenIndex - 1)].actual;
                const wchar_t after = ev.bodyCursor < ev.bodyEnd ? *ev.bodyCursor : 0;
                const bool bare = IsPlainName(a) && (out.empty() || IsCallDelimiter(out.back())) &&
                                  (after == 0 || IsCallDelimiter(after));
                if (bare) {
                    call += a;
                } else {
                    // Parentheses keep the argument one operand: with the body x*2, f(1+3) becomes
                    // ((1+3)*2), which is 8, where 1+3*2 would be 7.
                    call.push_back(L'(');
                    call += a;
                    call.push_back(L')');
                }
            } else {
                call.append(ev.bodyToken.data(), ev.bodyTokenLength);
            }
            if (call.size() + out.size() >= kMaxExpandedText) return false;
            GetBodyToken(ev);
        }
        if (call.size() + out.size() >= kMaxExpandedText) return false;
        out += call;
        out.push_back(L')');
        expanded = true;
        GetToken(ev);
    }
    return expanded;
}

// True means that the tenth pass still changed a body; false means the bodies settled or there is
// no table. A body whose expansion is refused for size keeps its text and counts as unchanged.
bool PreExpandFuncBodies(DeckEvaluator& ev) {
    if (!ev.params) return false;
    for (int pass = 0; pass < 10; ++pass) {
        bool changed = false;
        std::wstring t;
        for (std::size_t i = 0; i < ev.params->size(); ++i) {
            ParamTableElement& e = (*ev.params)[i];
            // Recursive bodies would only double pass after pass.
            if (!e.isFunction || (i < ev.endless.size() && ev.endless[i])) continue;
            if (ExpandDeckFunctionCalls(ev, e.expression, t)) {
                // Just the expression text is exchanged. Names and table size stay, so the name
                // index remains current, and later entries of the same pass already see the
                // expanded body.
                e.expression.swap(t);
                changed = true;
            }
        }
        if (!changed) return false;
    }
    return true;
}

} // namespace tarvex::deck
