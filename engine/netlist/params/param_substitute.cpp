// Brace substitution. The evaluator is made once per call; a card's braces are
// collected first and the new text is built once. Failed expressions are logged
// and their braces turned into parentheses; an "unexpected token" is fatal.
#include "engine/netlist/params/param_substitute.h"
#include "engine/core/number_format.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/core/sized_alloc.h"
#include "engine/core/string_utils.h"
#include "engine/core/text_cursor.h"
#include "engine/expr/deck_evaluator.h"
#include "engine/expr/expr_tokenizer.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/deck/netlist_status.h"
#include "engine/netlist/params/func_expand.h"
#include "engine/netlist/solver_globals.h"

#include <cmath>
#include <cwchar>
#include <string>

namespace tarvex {

namespace {

// Brace positions are indexes into the card's text. They stay valid until the rebuild because
// failed braces are overwritten one character for one.
struct BraceValue {
    double value;
    std::size_t open, close;
};

// The evaluator's message for a log line: for protected cards only its first
// part, which names the problem but not the expression.
std::wstring ShownMessage(const Card* c, const std::wstring& message) {
    if (c->origin == 0) return message;
    const std::size_t cut = message.find(L" in:");
    // Without the marker a protected card shows nothing at all, since the message may quote the
    // expression.
    return cut == std::wstring::npos ? std::wstring() : message.substr(0, cut);
}

template <class T>
void ExpandBehaviouralCard(SolverGlobals<T>& g, Card* c, std::vector<ParamTableElement>& table) {
    const wchar_t* eq = std::wcschr(c->text, L'=');
    if (!eq) return;
    FuncExpander x(g, table);
    x.origin = c->origin;
    std::wstring result;
    ExpandUserFunctions(result, x, eq + 1, std::wcslen(eq + 1));
    // An empty expansion leaves the card as it was.
    if (result.empty()) return;
    // A null return keeps the plain expansion. Otherwise the rewritten text is copied into result
    // before its buffer is freed.
    if (wchar_t* braced = RewriteExpressionText(g, result.c_str(), kTimeList, false)) {
        result = braced;
        SizedFree(braced);
    }
    // eq points into the old text, so the new string, which keeps everything up to and including
    // the first '=', is complete before the swap.
    const std::wstring text = std::wstring(c->text, static_cast<std::size_t>(eq - c->text) + 1) + result;
    ReplaceCardText(c, SizedWcsdup(text.c_str()));
}

void SubstituteBraces(SolverGlobalsCommon& g, DeckEvaluator& ev, Card* c) {
    std::vector<BraceValue> values;
    wchar_t* t = c->text;
    for (std::size_t i = 0; t[i];) {
        if (g.cancelRequested.load() & 1) break;
        // A ';' ends the scan, so braces after it stay as written.
        if (t[i] == L';') break;
        if (t[i] != L'{') {
            ++i;
            continue;
        }
        const std::size_t close = static_cast<std::size_t>(MatchClosingBracketIn(t + i, c) - t);
        const std::wstring message = EvaluateDeckExpression(ev, t + i + 1, close - i - 1);
        if (message.empty()) {
            double v = ev.result;
            // An infinite result is logged as it is and then clamped, so plus infinity is written
            // to the card as 1e+308, a finite number.
            if (v < -1e308 || v > 1e308) {
                LogWriteNotice(
                    g, FormatWide(L"Singular deck expression: \"{:s}\"={:g}\n",
                                  MessageText(c->origin, std::wstring(t + i + 1, close - i - 1).c_str()), v));
                v = v < 0 ? -1e308 : 1e308;
            }
            values.push_back({v, i, close});
            i = close + 1;
            continue;
        }
        const std::wstring shown = ShownMessage(c, message);
        if (c->origin == 0)
            LogWrite(g, FormatWide(L"Questionable use of curly braces in \"{:s}\"\n    {:s}\n", MessageText(c),
                                   shown));
        else
            LogWrite(g, FormatWide(L"Questionable braces in binary object code\n    {:s}\n", shown));
        // The test reads the full message, because the shown one may have been cut for a protected
        // card.
        if (message.find(L"unexpected token") != std::wstring::npos)
            RaiseTarvexErrorStrStr(L"Incorrect use of curly braces in \"{:s}\"\n    {:s}\n", MessageText(c),
                                   shown);
        // The scan moves on by one character only, so braces nested in a failed expression get
        // their own try: if '{x+{2}}' fails as a whole, it becomes '(x+{2})' and then '(x+ 2 )'.
        t[i] = L'(';
        t[close] = L')';
        ++i;
    }
    // Any parentheses written above are already in the card's own buffer, so no new text is needed
    // here.
    if (values.empty()) return;
    std::wstring out;
    std::size_t from = 0;
    // For 'r1 a b {2*3}' the braces are at 7 and 11: seven characters are copied, then ' 6 ', and
    // from becomes 12. The blanks keep a number from joining its neighbours, so 'a{2}b' gives 'a 2
    // b'.
    for (const BraceValue& b : values) {
        out.append(t + from, b.open - from);
        out += L' ';
        out += FormatWide(L"{:.15g}", b.value);
        out += L' ';
        from = b.close + 1;
    }
    out += t + from;
    ReplaceCardText(c, SizedWcsdup(out.c_str()));
}

} // namespace

void ReadSoftStart(SolverGlobalsCommon& g, const Card* first) {
    for (const Card* c = first; c; c = c->next) {
        if (!c->text || c->text[0] != L'.' || !StartsWithNoCase(L".softstart", c->text)) continue;
        // The keyword is 10 characters long, so p starts right after it.
        const wchar_t* p = c->text + 10;
        g.softStart = INPevaluate(g, p, std::wcslen(p));
        // Later .softstart cards are ignored; without one, softStart keeps its value.
        return;
    }
}

template <class T>
void SubstituteParams(SolverGlobals<T>& g, Card* first, std::vector<ParamTableElement>& table) {
    ReadSoftStart(g, first);
    // The line count only feeds the status text, so relaxed ordering is enough.
    g.substitutionLine.store(0, std::memory_order_relaxed);
    SolverGlobalsCommon* common = &g;
    // Puts the previous status text back on every way out, including an exception from a fatal
    // brace error.
    struct StatusRestore {
        SolverGlobalsCommon& g;
        std::function<std::wstring()> kept;
        ~StatusRestore() { ExchangeStatusText(g, std::move(kept)); }
    } restore{g, ExchangeStatusText(g, [common] {
                  return FormatWide(L"Substituting parameters(line {:d})",
                                    common->substitutionLine.load(std::memory_order_relaxed));
              })};

    DeckEvaluator ev;
    MakeDeckEvaluator(ev, g, table, true, g.temperature);
    int depth = 0;
    for (Card* c = first; c; c = c->next) {
        g.substitutionLine.fetch_add(1, std::memory_order_relaxed);
        // depth changes before the tests below, so a .subckt card is skipped together with its
        // body, while the .ends that brings depth back to 0 is examined like a top-level card.
        if (StartsWithNoCase(L".subckt", c->text))
            ++depth;
        else if (StartsWithNoCase(L".ends", c->text))
            --depth;
        // This comes first because it may replace c->text; the brace test below must see the
        // expanded text.
        if (!table.empty() && depth == 0 && c->text[0] == L'b' && std::wcschr(c->text, L'='))
            ExpandBehaviouralCard(g, c, table);
        // Comments, .func cards and subcircuit bodies keep their braces. After a cancel the loop
        // still runs to the end but substitutes nothing.
        if (c->text[0] == L'*' || std::wcsncmp(c->text, L".func", 5) == 0 || depth != 0 ||
            !std::wcschr(c->text, L'{') || (g.cancelRequested.load() & 1))
            continue;
        SubstituteBraces(g, ev, c);
    }
}

template void SubstituteParams(SolverGlobals<solver_traits::Binary64T>&, Card*,
                               std::vector<ParamTableElement>&);
template void SubstituteParams(SolverGlobals<solver_traits::Binary80T>&, Card*,
                               std::vector<ParamTableElement>&);

} // namespace tarvex
