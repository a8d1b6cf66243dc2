// The .text pass. Values are resolved in sweeps until nothing changes; a
// sweep count bound and a value length bound keep definitions that refer to
// each other (which make their texts grow without end) from hanging the run.
#include "engine/netlist/params/text_params.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/core/sized_alloc.h"
#include "engine/core/string_utils.h"
#include "engine/core/tarvex_error.h"
#include "engine/core/text_cursor.h"
#include "engine/expr/deck_evaluator.h"
#include "engine/expr/expr_error.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/solver_globals.h"

#include <cwchar>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace tarvex {

namespace {

// Values longer than this count as failed evaluations.
constexpr std::size_t kMaxTextValue = 1u << 16;

std::wstring Trimmed(const std::wstring& s) {
    return std::wstring(TrimCardWhiteSV(s));
}

// Case matters here, so keywords are expected in lower case.
bool StartsWith(const wchar_t* t, const wchar_t* prefix) {
    return std::wcsncmp(t, prefix, std::wcslen(prefix)) == 0;
}

// The text of the current .text card after its first character, as messages show it.
std::wstring CardTail(const SolverGlobalsCommon& g, std::int32_t origin) {
    if (origin != 0) return MessageText(origin, nullptr);
    // The first character of a .text card has been overwritten with '*' by the time a message is
    // made, so the message formats supply the '.' themselves.
    return (g.currentTextCard && *g.currentTextCard) ? std::wstring(g.currentTextCard + 1) : std::wstring();
}

// Reads one token at the cursor into token, tokenKind and tokenIndex. The end and '+' share kind 1
// and differ only in the token, which is empty at the end. '"a"+b' yields '"a"', '+', 'b' and then
// the empty token.
void NextTextToken(TextEvaluator& ev) {
    const std::wstring& x = ev.expression;
    std::size_t& p = ev.cursor;
    p = SkipCardWhiteAt(x, p);
    ev.tokenIndex = 0;
    if (p >= x.size()) {
        ev.token.clear();
        ev.tokenKind = 1;
        return;
    }
    if (x[p] == L'+') {
        ev.token = L"+";
        ev.tokenKind = 1;
        ++p;
        return;
    }
    if (x[p] == L'"') {
        const std::size_t close = x.find(L'"', p + 1);
        if (close == std::wstring::npos) throw ExprError(2);
        // Both quotes stay in the token; joining and IsQuotedString rely on them.
        ev.token = x.substr(p, close + 1 - p);
        ev.tokenKind = 2;
        p = close + 1;
        return;
    }
    const std::size_t start = p;
    // A '+' ends a word even without blanks, so 'a+b' is three tokens.
    while (p < x.size() && !IsCardWhite(x[p]) && x[p] != L'+')
        ++p;
    ev.token = Trimmed(x.substr(start, p - start));
    ev.tokenIndex = FindTextDefinition(ev, ev.token);
    ev.tokenKind = ev.tokenIndex ? 5 : 0;
}

// Returns the value of the current token and moves to the next one. A defined name gives its
// definition's present value, which may itself still be an unresolved expression; an unknown word,
// a '+' or the end throws.
std::wstring TextPrimary(TextEvaluator& ev) {
    std::wstring v;
    if (ev.tokenKind == 5) {
        const TextDefinition& d = (*ev.table)[static_cast<std::size_t>(ev.tokenIndex - 1)];
        // A definition whose value is its own name could never resolve.
        if (d.value == d.name) throw ExprError(4);
        v = d.value;
    } else if (ev.tokenKind == 2) {
        v = ev.token;
    } else {
        throw ExprError(1);
    }
    NextTextToken(ev);
    return v;
}

// Replaces each pair of '|' by two blanks; false for an unpaired one.
bool BlankOutPipes(std::wstring& value) {
    bool open = false;
    for (wchar_t& c : value) {
        if (c != L'|') continue;
        // A reference written as '|x|' inside a value thus becomes ' x ', which after trimming is
        // the plain name x.
        c = L' ';
        open = !open;
    }
    if (!open) return true;
    return false;
}

void AskAboutUnresolved(SolverGlobalsCommon& g, const TextDefinition& d) {
    constexpr std::wstring_view kWarning = L"WARNING: ";
    std::wstring msg = std::wstring(kWarning) + L"Can't resolve .text " + MessageText(d.origin, d.name.c_str()) +
                       L"=" + MessageText(d.origin, d.value.c_str());
    // The zero fill terminates the copy, and ClampTextLength then works on the buffer in place.
    std::vector<wchar_t> buffer(std::max<std::size_t>(msg.size() + 1, 1028), 0);
    std::wmemcpy(buffer.data(), msg.c_str(), msg.size());
    ClampTextLength(buffer.data());
    msg = buffer.data();
    // A true answer lets the run go on with the definition unresolved; references to it then stay
    // in the cards as written.
    if (g.callBacks->AskMissingModel(msg, L"")) {
        LogWriteNotice(g, msg + L"\n");
        return;
    }
    LogWrite(g, msg + L"\n");
    // The run ends on it: the reason is the warning without its prefix.
    throw TarvexError(msg.substr(kWarning.size()));
}

// Keeps `scope` on the subcircuit whose body holds the card: set by a .subckt
// card, cleared by .end and .ends. True for a .subckt card. Definitions and
// references follow the same rule.
bool FollowScope(const wchar_t* t, std::wstring& scope) {
    if (StartsWith(t, L".subckt")) {
        const wchar_t* cur = t;
        // The first word read is the keyword, the second the subcircuit's name.
        NextWordStatic(&cur);
        scope = NextWordStatic(&cur);
        return true;
    }
    if (StartsWith(t, L".end")) scope.clear();
    return false;
}

} // namespace

// Serves as the test for a finished value. '""' passes, but '"a"+"b"' does not, because its second
// quote is at index 2 and not at the end.
bool IsQuotedString(const std::wstring& value) {
    if (value.size() < 2 || value[0] != L'"') return false;
    return value.find(L'"', 1) == value.size() - 1;
}

int FindTextDefinition(const TextEvaluator& ev, const std::wstring& name) {
    // The scoped pass runs first so that a definition inside a subcircuit hides an unscoped one of
    // the same name.
    const std::vector<TextDefinition>& t = *ev.table;
    for (std::size_t i = 0; i < t.size(); ++i)
        if (t[i].name == name && t[i].scope == ev.scope) return static_cast<int>(i + 1);
    for (std::size_t i = 0; i < t.size(); ++i)
        if (t[i].name == name && t[i].scope.empty()) return static_cast<int>(i + 1);
    return 0;
}

// Parses one primary followed by any number of '+' primary pairs. Each ExprError ends here as
// false, and ev.result may then hold a partial value, so callers must test the return before using
// it.
bool EvaluateTextExpr(TextEvaluator& ev, const std::wstring& expression, const std::wstring& scope) {
    ev.expression = expression;
    ev.cursor = 0;
    ev.scope = scope;
    ev.result.clear();
    try {
        NextTextToken(ev);
        if (ev.token.empty()) throw ExprError(3);
        ev.result = TextPrimary(ev);
        while (ev.tokenKind == 1 && ev.token == L"+") {
            NextTextToken(ev);
            std::wstring p = TextPrimary(ev);
            // Two quoted strings are joined by dropping the quotes that meet: '"ab"' loses its
            // last one, '"cd"' its first, giving '"abcd"'.
            if (!ev.result.empty() && ev.result.back() == L'"') {
                ev.result.pop_back();
                if (!p.empty()) ev.result.append(p, 1, std::wstring::npos);
            } else {
                // The left side is not a finished string yet, so the '+' is kept in the text for a
                // later sweep to evaluate.
                ev.result += L" + ";
                ev.result += p;
            }
            if (ev.result.size() > kMaxTextValue) throw ExprError(4);
        }
        // Anything left over is an error, so '"a" "b"' without a '+' fails.
        if (!(ev.tokenKind == 1 && ev.token.empty())) throw ExprError(3);
    } catch (const ExprError&) {
        return false;
    }
    return true;
}

// Called repeatedly on one card, each time from the returned cursor. An empty name tells the
// caller that the card is used up. out.origin must be set beforehand, because the error messages
// use it to decide what may be shown.
const wchar_t* ParseTextDefinition(const wchar_t* cursor, TextDefinition& out, SolverGlobalsCommon& g) {
    out.name.clear();
    out.value.clear();
    const wchar_t* p = cursor;
    while (*p && (IsCardWhite(*p) || *p == L','))
        ++p;
    if (!*p) return p;
    const wchar_t* defStart = p;
    while (*p && !IsCardWhite(*p) && *p != L'=')
        ++p;
    out.name.assign(defStart, static_cast<std::size_t>(p - defStart));
    while (*p && (IsCardWhite(*p) || *p == L'='))
        ++p;
    bool inQuotes = false;
    for (;;) {
        const wchar_t c = *p;
        if (c == 0) {
            if (inQuotes) RaiseTarvexErrorStr(L"Mismatched quotes in\n\n.{:s}\n", CardTail(g, out.origin));
            break;
        }
        if (c == L'"') {
            inQuotes = !inQuotes;
            out.value += c;
            ++p;
        } else if (inQuotes || !IsCardWhite(c)) {
            out.value += c;
            ++p;
        } else {
            // Outside quotes a blank ends the value unless the next non-blank is '+'. In 'a="x" +
            // "y" b=c' the value of a is '"x" + "y"', and the next call reads b.
            if (*SkipCardWhite(p) != L'+') break;
            while (*p && (IsCardWhite(*p) || *p == L'+'))
                out.value += *p++;
        }
    }
    while (*p && (IsCardWhite(*p) || *p == L','))
        ++p;
    out.name = Trimmed(out.name);
    out.value = Trimmed(out.value);
    if (out.name.empty() || out.value.empty()) {
        const std::wstring from = out.origin ? MessageText(out.origin, nullptr) : std::wstring(defStart);
        if (g.currentTextCard && *g.currentTextCard)
            RaiseTarvexErrorStrStr(L".text parsing problem in \".{:s}\"\nLine: \"{:s}\"", from,
                                   CardTail(g, out.origin));
        RaiseTarvexErrorStr(L".text parsing problem in \"{:s}\"", from);
    }
    if (!BlankOutPipes(out.value))
        RaiseTarvexErrorStr(L"Mismatched pipes in .{:s}\n", CardTail(g, out.origin));
    // Blanked pipes can leave blanks at the ends, so the value is trimmed again.
    out.value = Trimmed(out.value);
    return p;
}

// Works in order: collect the definitions, reject duplicates, resolve the values in sweeps, report
// what is left, then replace the references. A second walk over the cards is needed because a
// reference may come before its definition.
void ResolveTextParamsCommon(Card* deck, SolverGlobalsCommon& g) {
    if (!deck) return;
    // currentTextCard points into a card's text and serves only messages of this pass, so it is
    // cleared on every exit, exceptions included.
    struct CurrentCardScope {
        SolverGlobalsCommon& g;
        ~CurrentCardScope() { g.currentTextCard = nullptr; }
    } cardScope{g};

    std::vector<TextDefinition> table;
    table.reserve(16);
    std::wstring scope;
    for (Card* c = deck->next; c; c = c->next) {
        const wchar_t* t = c->text;
        if (FollowScope(t, scope)) {
            // The replacement walk below also covers .subckt cards and would take such a '|' for
            // the start of a reference.
            if (scope.find(L'|') != std::wstring::npos)
                RaiseTarvexErrorStr(L"Subcircuit names can not include the character '|':\n   {:s}\n",
                                    MessageText(c));
        } else if (StartsWith(t, L".text")) {
            g.currentTextCard = c->text;
            c->text[0] = L'*';
            const wchar_t* cur = c->text;
            NextWordView(&cur);
            for (;;) {
                TextDefinition d;
                d.origin = c->origin;
                cur = ParseTextDefinition(cur, d, g);
                if (d.name.empty()) break;
                d.scope = scope;
                table.push_back(std::move(d));
            }
        }
    }
    if (table.empty()) return;

    std::set<std::pair<std::wstring, std::wstring>> seen;
    // The key is name and scope together, so the same name may be defined once outside and once in
    // each subcircuit.
    for (const TextDefinition& d : table)
        if (!seen.insert({d.name, d.scope}).second)
            RaiseTarvexErrorStr(L".text \"{:s}\" is multiply defined.\n",
                                MessageText(d.origin, d.name.c_str()));

    TextEvaluator ev;
    ev.table = &table;
    bool cancelled = false;
    // A chain of n definitions written in reverse order needs n sweeps; more
    // sweeps only make mutually referring values grow.
    for (std::size_t sweep = 0; sweep <= table.size() && !cancelled; ++sweep) {
        bool changed = false;
        for (TextDefinition& d : table) {
            if (g.cancelRequested.load() & 1) {
                cancelled = true;
                break;
            }
            if (IsQuotedString(d.value)) continue;
            // A failed evaluation leaves the value alone; it is tried again if another definition
            // changed in this sweep.
            if (EvaluateTextExpr(ev, d.value, d.scope) && !ev.result.empty() && ev.result != d.value) {
                d.value = ev.result;
                changed = true;
            }
        }
        if (!changed) break;
    }
    // After a cancel, values may merely be unfinished, so nothing is reported.
    if (!cancelled)
        for (const TextDefinition& d : table)
            if (!IsQuotedString(d.value)) AskAboutUnresolved(g, d);

    // The scope is tracked afresh so that each reference is looked up in the subcircuit it stands
    // in.
    scope.clear();
    for (Card* c = deck->next; c; c = c->next) {
        FollowScope(c->text, scope);
        if (!std::wcschr(c->text, L'|')) continue;
        std::wstring text = c->text;
        bool replaced = false;
        std::size_t from = 0;
        for (;;) {
            const std::size_t a = text.find(L'|', from);
            if (a == std::wstring::npos) break;
            const std::size_t b = text.find(L'|', a + 1);
            if (b == std::wstring::npos) break;
            const std::wstring name = Trimmed(text.substr(a + 1, b - a - 1));
            // The text between the pipes is evaluated as an expression, so '|a+b|' also works. The
            // first reference that gives no finished string ends the work on this card; earlier
            // replacements are kept.
            if (name.empty() || !EvaluateTextExpr(ev, name, scope) || !IsQuotedString(ev.result)) break;
            const std::wstring inner = ev.result.substr(1, ev.result.size() - 2);
            text = text.substr(0, a) + inner + text.substr(b + 1);
            // Searching resumes after the inserted text. With rv="10", 'r1 a b |rv|k' has its
            // pipes at 7 and 10, becomes 'r1 a b 10k', and from is 9.
            from = a + inner.size();
            replaced = true;
        }
        if (replaced) ReplaceCardText(c, SizedWcsdup(text.c_str()));
    }
}

// The work does not depend on the number type, so both instantiations share one function.
template <class T> void ResolveTextParams(Card* deck, SolverGlobals<T>& g) {
    ResolveTextParamsCommon(deck, g);
}

template void ResolveTextParams(Card*, SolverGlobals<solver_traits::Binary64T>&);
template void ResolveTextParams(Card*, SolverGlobals<solver_traits::Binary80T>&);

} // namespace tarvex
