// The .func expander. Two small tokenizers: A over the text being expanded
// (which recognises calls of user functions) and B over a function body (which
// recognises the formal arguments of the call being expanded). The size limits
// keep a recursive or explosive definition from exhausting memory. Errors carry
// the deck-time evaluator's codes and read with its messages (ExprErrorMessage).
#include "engine/netlist/params/func_expand.h"
#include "engine/core/char_classes.h"
#include "engine/core/ident_letter.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/core/string_utils.h"
#include "engine/core/tarvex_error.h"
#include "engine/expr/expr_error.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/solver_globals.h"

#include <algorithm>
#include <cwchar>
#include <string>

namespace tarvex {

namespace {

// Rewrites an expression so that calls of user functions give way to their bodies.
// ExpandUserFunctions first has PreExpandFuncBodies flatten the stored bodies, then feeds
// ExpandFuncCallsOnce its own result until a pass reports no change. Within a pass NextTopToken
// drives the loop, and ExpandCall takes over at a user function: it binds the actual arguments and
// rereads the body through NextBodyToken. Both tokenizers leave their result in members, so a
// token must be used before the next one is read. The A pointers refer to passText, which has to
// stay unchanged until the catch block has quoted it.
constexpr std::size_t kMaxToken = 511;
// Compared with all the text left in the pass, not with the length of one argument.
constexpr std::size_t kMaxArgumentRest = 262144;
constexpr std::size_t kMaxPassText = 1048561;
constexpr std::size_t kMaxOutput = 16777216;
// Passes 1 to 1002 may each change the text; a change in pass 1003 raises the error.
constexpr int kMaxChangingPasses = 1002;

// The names both tokenizers read: unlike a parameter name, one may start with '#', ':' or '@'.
bool IsFuncNameStart(wchar_t c) {
    // A capital ASCII letter starts no name, so a token that begins with one raises kUnknownToken.
    return (c >= L'a' && c <= L'z') || c == L'#' || c == L'$' || c == L':' || c == L'@' || c == L'_' ||
           c == 0xDF || (c >= 0xE0 && c <= 0xF6) || (c >= 0xF8 && c <= 0xFF) || c > 0xFF;
}
bool IsFuncNameCont(wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') || c == L'#' || c == L'$' || c == L'.' ||
           c == L':' || c == L'@' || c == L'\\' || c == L'_' || c == 0xA7 || c == 0xDF ||
           (c >= 0xE0 && c <= 0xF6) || (c >= 0xF8 && c <= 0xFF) || c > 0xFF;
}
bool IsCallDelimiter(wchar_t c) {
    return c == 0 || std::wcschr(L" (){}=,+-*/|^&~", c) != nullptr;
}

// A letter followed by letters or digits.
bool IsPlainName(const std::wstring& s) {
    // The answer decides whether an actual argument may go into a body without parentheses, so an
    // empty text or one with an operator must give false.
    if (s.empty() || !IsExprIdentLetter(s[0])) return false;
    for (wchar_t c : s)
        if (!IsExprIdentLetter(c) && !IsDigit(c)) return false;
    return true;
}

void Append(std::wstring& token, wchar_t c) {
    // 511 characters fit; the 512th raises kTokenOverrun.
    if (token.size() >= kMaxToken) throw ExprError(expr_error::kTokenOverrun);
    token.push_back(c);
}

// Reads a number token at p (shared by both tokenizers); returns the position after it.
const wchar_t* ReadNumber(const wchar_t* p, const wchar_t* end, std::wstring& token) {
    int points = 0, digits = 0;
    while (p < end && (IsDigit(*p) || *p == L'.')) {
        if (*p == L'.')
            ++points;
        else
            ++digits;
        Append(token, *p++);
    }
    if (points >= 2) throw ExprError(expr_error::kTooManyPoints);
    // A lone "." ends here, while "1." and ".5" pass because one digit on either side is enough.
    if (digits == 0) throw ExprError(expr_error::kNoDigits);
    // An exponent letter commits the token: "3e" without digits is an error, not 3 followed by a
    // name. The scale letter is tried only when there is no exponent, and its test for a null
    // character is needed because wcschr also finds the terminator.
    if (p < end && (*p == L'e' || *p == L'E')) {
        Append(token, *p++);
        if (p < end && (*p == L'+' || *p == L'-' || *p == 0x2212)) Append(token, *p++);
        if (p >= end || !IsDigit(*p)) throw ExprError(expr_error::kBadExponent);
        while (p < end && IsDigit(*p))
            Append(token, *p++);
    } else if (p < end && *p && std::wcschr(L"fpn\u00B5umkgt", *p)) {
        Append(token, *p++);
    }
    // Takes the remaining unit letters, but no digits: "2meg" is one token, whereas "1k5" ends
    // after "1k" and leaves "5" for the next call. U+00B5 is not accepted here, so it counts only
    // as the scale letter above.
    while (p < end && IsFuncNameStart(*p))
        Append(token, *p++);
    return p;
}

} // namespace

// Only the function entries are copied: parameters play no part in the expansion.
FuncExpander::FuncExpander(SolverGlobalsCommon& log, const std::vector<ParamTableElement>& table)
    : logTarget(log) {
    for (const ParamTableElement& e : table)
        if (e.isFunction) definitions.push_back(e);
}

// Returns the index plus one, so that 0 can mean "not a function"; ExpandCall subtracts the one
// again. With equal names the first entry wins.
int FuncExpander::FindFuncEntry(std::wstring_view name) const {
    for (std::size_t i = 0; i < definitions.size(); ++i)
        if (definitions[i].isFunction && definitions[i].name == name) return static_cast<int>(i + 1);
    return 0;
}

int FuncExpander::FindBoundArgument(std::wstring_view name) const {
    for (std::size_t i = 0; i < bound.size(); ++i)
        if (bound[i].first == name) return static_cast<int>(i + 1);
    return 0;
}

void FuncExpander::NextTopToken() {
    const wchar_t* p = cursorA;
    while (p < passEnd && IsCardWhite(*p))
        ++p;
    // Set after the blanks and before anything can throw, so an error report starts its mark at
    // the token itself. ExpandCall moves only cursorA, which leaves this at the function name for
    // the whole call.
    errorPos = p;
    tokenA.clear();
    indexA = 0;
    // Kind 1 with an empty token is the end of the text; an operator has the same kind but is
    // never empty.
    kindA = 1;
    if (p >= passEnd) {
        cursorA = p;
        return;
    }
    const wchar_t c = *p;
    const wchar_t n = p + 1 < passEnd ? p[1] : 0;
    if (c == L'<' || c == L'=' || c == L'>') {
        tokenA.push_back(*p++);
        if (n == L'=') tokenA.push_back(*p++);
    } else if (c == L'*') {
        tokenA.push_back(*p++);
        if (n == L'*') tokenA.push_back(*p++);
    } else if ((c == L'?' || c == L':') && IsCardWhite(n)) {
        // ':' may also start a name, so it is an operator only with a blank behind it: in "a ? b :
        // c" it stands alone, while ":c" is read as one name.
        tokenA.push_back(*p++);
    } else if (std::wcschr(L"!+-/%=(){},&|^", c)) {
        tokenA.push_back(*p++);
    } else if (IsDigit(c) || c == L'.') {
        cursorA = p;
        p = ReadNumber(p, passEnd, tokenA);
        kindA = 2;
    } else {
        cursorA = p;
        if (!IsFuncNameStart(c)) throw ExprError(expr_error::kUnknownToken);
        while (p < passEnd && IsFuncNameCont(*p))
            Append(tokenA, *p++);
        const wchar_t* q = p;
        while (q < passEnd && (*q == L' ' || *q == L'\t'))
            ++q;
        // A name counts as a call only if a bracket follows, with spaces or tabs allowed between.
        // Without one, a name that matches a function is copied like any other name.
        indexA = (q < passEnd && (*q == L'(' || *q == L'{')) ? FindFuncEntry(tokenA) : 0;
        kindA = indexA ? 6 : 8;
    }
    cursorA = p;
}

void FuncExpander::NextBodyToken() {
    const wchar_t* p = cursorB;
    while (p < bodyEnd && IsCardWhite(*p))
        ++p;
    tokenB.clear();
    indexB = 0;
    kindB = 1;
    if (p >= bodyEnd) {
        cursorB = p;
        return;
    }
    const wchar_t c = *p;
    const wchar_t n = p + 1 < bodyEnd ? p[1] : 0;
    if (c == L'<' || c == L'=' || c == L'>') {
        tokenB.push_back(*p++);
        if (n == L'=') tokenB.push_back(*p++);
    } else if (c == L'*') {
        tokenB.push_back(*p++);
        if (n == L'*') tokenB.push_back(*p++);
    } else if (c == 0x2212 || std::wcschr(L"+-/%=(){},&|^", c)) {
        // U+2212 must be tested before the name branch, because IsFuncNameStart accepts every code
        // above U+00FF.
        tokenB.push_back(*p++);
    } else if (IsDigit(c) || c == L'.') {
        p = ReadNumber(p, bodyEnd, tokenB);
        kindB = 2;
    } else {
        if (!IsFuncNameStart(c)) {
            cursorB = p;
            throw ExprError(expr_error::kUnknownToken);
        }
        while (p < bodyEnd && IsFuncNameCont(*p))
            Append(tokenB, *p++);
        // Only formal arguments are looked up here. A call of another function in the body comes
        // out as a plain name and is expanded by a later pass.
        indexB = FindBoundArgument(tokenB);
        kindB = indexB ? 7 : 8;
    }
    cursorB = p;
}

std::wstring FuncExpander::ReadCallArgument() {
    const wchar_t* p = cursorA;
    while (p < passEnd && IsCardWhite(*p))
        ++p;
    if (static_cast<std::size_t>(passEnd - p) >= kMaxArgumentRest) {
        cursorA = p;
        throw ExprError(expr_error::kInfiniteRecursion);
    }
    std::wstring arg;
    int depth = 0;
    while (p < passEnd) {
        const wchar_t c = *p;
        // Stops in front of the delimiter and leaves it for ExpandCall. In "f(max(a,b),c)" the
        // first comma is met at depth 1 and kept, so the first argument is "max(a,b)". Both
        // bracket kinds share one depth count.
        if (depth == 0 && (c == L',' || c == L')' || c == L'}')) break;
        if (c == L'(' || c == L'{')
            ++depth;
        else if (c == L')' || c == L'}')
            --depth;
        arg.push_back(c);
        ++p;
    }
    cursorA = p;
    return arg;
}

// Expands the call whose name was just read; false when the pass must be abandoned.
bool FuncExpander::ExpandCall(std::wstring& out) {
    // The reference and the body cursors stay valid during the call, since PreExpandFuncBodies
    // replaces a body only after its pass has returned.
    const ParamTableElement& f = definitions[static_cast<std::size_t>(indexA - 1)];
    const wchar_t* p = cursorA;
    while (p < passEnd && IsCardWhite(*p))
        ++p;
    cursorA = p;
    if (p >= passEnd || (*p != L'(' && *p != L'{')) throw ExprError(expr_error::kBadCall);
    ++cursorA;
    const std::size_t n = f.arguments.size();
    bound.clear();
    for (std::size_t j = 0; j < n; ++j) {
        std::wstring actual = ReadCallArgument();
        // With two formals, "f(a)" stops at ')' for the first argument and again at once for the
        // second, which is then empty.
        if (actual.empty()) throw ExprError(expr_error::kTooFewArguments);
        bound.emplace_back(f.arguments[j], std::move(actual));
        // With a single formal the comma stays unread, so "f(a,b)" reaches the test after the loop
        // and raises kTooManyArguments.
        if (n >= 2) {
            while (cursorA < passEnd && IsCardWhite(*cursorA))
                ++cursorA;
            if (cursorA < passEnd && *cursorA == L',') ++cursorA;
        }
    }
    while (cursorA < passEnd && IsCardWhite(*cursorA))
        ++cursorA;
    if (cursorA < passEnd && (*cursorA == L')' || *cursorA == L'}'))
        ++cursorA;
    else if (cursorA < passEnd && *cursorA == L',')
        throw ExprError(expr_error::kTooManyArguments);
    else
        throw ExprError(expr_error::kBadCall);

    // Looks at the output in front of the call, so it must be computed before the expansion is
    // appended. It holds for all formals of this call; the character behind each formal is tested
    // separately.
    const bool afterDelimiter = out.empty() || IsCallDelimiter(out.back());
    std::wstring expansion = L"(";
    cursorB = f.expression.c_str();
    bodyEnd = cursorB + f.expression.size();
    // The body's blanks are dropped and its tokens are joined directly.
    for (NextBodyToken(); !(kindB == 1 && tokenB.empty()); NextBodyToken()) {
        if (kindB != 7) {
            expansion += tokenB;
            continue;
        }
        const std::wstring& actual = bound[static_cast<std::size_t>(indexB - 1)].second;
        const wchar_t following = cursorB < bodyEnd ? *cursorB : 0;
        // Parentheses keep the actual argument one operand. For a body "x*2" at the start of a
        // text, "a+1" gives "((a+1)*2)", while the plain name "a" gives "(a*2)". The inserted text
        // is not scanned in this pass, so calls inside it wait for the next one.
        if (IsPlainName(actual) && afterDelimiter && IsCallDelimiter(following)) {
            expansion += actual;
        } else {
            expansion += L'(';
            expansion += actual;
            expansion += L')';
        }
    }
    expansion += L')';
    // Tested before appending; false makes the whole pass return an empty text.
    if (out.size() + expansion.size() > kMaxOutput) return false;
    out += expansion;
    return true;
}

std::wstring FuncExpander::ExpandFuncCallsOnce(const std::wstring& text) {
    // Callers read an empty result as "no change". A text of this size and an expansion beyond
    // kMaxOutput give the same answer, so the loop in ExpandUserFunctions then ends with the last
    // text it holds.
    if (text.size() >= kMaxPassText) return {};
    // The copy must come before the pointers are set, and it keeps them valid for a report after a
    // throw.
    passText = text;
    passStart = cursorA = errorPos = passText.c_str();
    passEnd = passStart + passText.size();
    std::wstring out;
    bool expanded = false;
    NextTopToken();
    if (kindA == 1 && tokenA.empty()) throw ExprError(expr_error::kNoExpression);
    while (!(kindA == 1 && tokenA.empty())) {
        if (kindA == 6) {
            if (!ExpandCall(out)) return {};
            expanded = true;
        } else if (kindA == 1) {
            out += tokenA;
        } else {
            // The space keeps neighbouring names and numbers from running together when the text
            // is read again: "a+2" is written as " a+ 2".
            out += L' ';
            out += tokenA;
        }
        NextTopToken();
    }
    return expanded ? out : std::wstring();
}

void FuncExpander::PreExpandFuncBodies() {
    // Recursive bodies are left as they are: expanding them only doubles them
    // sweep after sweep; a text that calls one stops before its first pass.
    endless = FindEndlessFunctions(definitions);
    anyEndless = std::find(endless.begin(), endless.end(), true) != endless.end();
    if (anyEndless)
        LogWriteNotice(logTarget, L"WARNING: Infinite recursion detected in user defined .func cards\n\n");
    for (int sweep = 1;; ++sweep) {
        bool changed = false;
        // Bodies change in place, so later entries already see this sweep's results. If f calls g
        // and g calls h, in that order, sweep 1 puts g's old body into f, sweep 2 removes the call
        // of h, and sweep 3 finds nothing to do.
        for (std::size_t i = 0; i < definitions.size(); ++i) {
            ParamTableElement& e = definitions[i];
            if (!e.isFunction || endless[i]) continue;
            std::wstring r = ExpandFuncCallsOnce(e.expression);
            if (!r.empty()) {
                e.expression = std::move(r);
                changed = true;
            }
        }
        if (!changed) return;
        // Giving up here only logs; calls left in the bodies are expanded by the passes over the
        // text itself.
        if (sweep >= 10) {
            LogWriteNotice(logTarget,
                           L"WARNING: Infinite recursion detected in user defined .func cards\n\n");
            return;
        }
    }
}

void ExpandUserFunctions(std::wstring& out, FuncExpander& x, const wchar_t* text, std::size_t length) {
    out.clear();
    if (!text || length == 0) return;
    // The copy ends after `length` characters and serves the messages once later passes have
    // replaced passText.
    const std::wstring original(text, length);
    std::wstring failing;
    try {
        // Runs inside the try block, so a malformed body is reported too, and the quoted text is
        // then that body.
        x.PreExpandFuncBodies();
        if (x.anyEndless && CallsEndlessFunction(original, x.definitions, x.endless)) {
            // Reported like any recursion the expansion meets, pointing at the text.
            x.passText = original;
            // No pass has read this text yet, so the pointers are set by hand. With all of them at
            // the start the report marks the first character: "f(1)" appears as "[f](1)".
            x.passStart = x.cursorA = x.errorPos = x.passText.c_str();
            x.passEnd = x.passStart + x.passText.size();
            throw ExprError(expr_error::kInfiniteRecursion);
        }
        std::wstring current = x.ExpandFuncCallsOnce(original);
        if (current.empty()) return;
        for (int pass = 2;; ++pass) {
            std::wstring next = x.ExpandFuncCallsOnce(current);
            if (next.empty()) break;
            if (pass > kMaxChangingPasses)
                RaiseTarvexErrorStr(L"Infinite recursion encountered in \"{:s}\"",
                                    MessageText(x.origin, original.c_str()));
            current = std::move(next);
        }
        out = std::move(current);
    } catch (const ExprError& e) {
        const int code = (e.code >= 1 && e.code <= expr_error::kLastCode) ? e.code : expr_error::kSyntax;
        std::wstring message = FormatWide(L"Error: {:s} in: \"", ExprErrorMessage(code));
        if (x.origin != 0) {
            message += MessageText(x.origin, nullptr);
        } else if (x.passStart) {
            const wchar_t* s = x.passStart;
            const wchar_t* e0 = x.errorPos ? x.errorPos : s;
            const wchar_t* stop = x.cursorA ? x.cursorA : e0;
            if (stop < e0) stop = e0;
            // The mark runs from the last token start through the character at the cursor. For
            // "f(a,b)" with a one-argument f, the cursor stands on the comma and the result is
            // "[f(a,]b)".
            const wchar_t* through = stop < x.passEnd ? stop + 1 : x.passEnd;
            std::wstring quoted(s, e0);
            quoted += L'[';
            quoted.append(e0, through);
            quoted += L']';
            quoted.append(through, x.passEnd);
            message += QuotedForMessage(quoted, static_cast<std::size_t>(e0 - s));
        }
        message += L'"';
        LogMessageStr(x.logTarget, L"{:s}\n", message);
        out.clear();
    }
}

} // namespace tarvex
