// Rewriting of special card forms into what the element readers expect. Each
// rule looks at the card's leading words; the first rule that rewrites ends the
// search, and the bare-value rule always follows. Texts are worked on as
// std::wstring and stored back once.
#include "engine/core/raise_format.h"
#include "engine/core/sized_alloc.h"
#include "engine/core/string_utils.h"
#include "engine/core/text_cursor.h"
#include "engine/expr/expr_tokenizer.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/cards/card_word_lists.h"
#include "engine/netlist/deck/netlist_reader.h"
#include "engine/netlist/elements/element_param_words.h"
#include "engine/netlist/params/param_name_chars.h"
#include "engine/netlist/solver_globals.h"

#include <optional>
#include <string>

namespace tarvex {

namespace {

// Both lists are passed on as bare pointers without a length, so the null entry must stay last.
const wchar_t* const kChargeList[] = {L"time", L"temp", L"x", nullptr};
const wchar_t* const kLaplaceList[] = {L"s", nullptr};

std::size_t SkipBlanksAndEquals(const std::wstring& t, std::size_t i) {
    while (i < t.size() && (IsCardWhite(t[i]) || t[i] == L'='))
        ++i;
    return i;
}

// Position after k words (blanks skipped before each word).
std::size_t SkipWords(const std::wstring& t, int k) {
    const wchar_t* p = t.c_str();
    for (int i = 0; i < k; ++i)
        NextWordView(&p);
    return static_cast<std::size_t>(p - t.c_str());
}

// `w` must be a view into the buffer of `t`, taken since `t` was last changed; for any other view
// the pointer difference has no meaning.
std::size_t Offset(const std::wstring& t, std::wstring_view w) {
    return static_cast<std::size_t>(w.data() - t.c_str());
}

// Gives an index and not a pointer, because the rules go on to edit or rebuild `t`. The card is
// passed along so that an unmatched bracket in a protected library is reported without its text.
std::size_t CloseOf(const std::wstring& t, std::size_t open, const Card* card) {
    return static_cast<std::size_t>(MatchClosingBracketIn(t.c_str() + open, card) - t.c_str());
}

// Holds one rewriting run over one card. Each rule returns true after it has stored a new text in
// `t`; a rule that returns false has left `t` as it found it, so the next rule sees the same text.
// The card itself is only consulted for error messages.
template <class T> struct Rewriter {
    SolverGlobals<T>& g;
    const Card* card;

    // The expression with its names braced, or nothing when no name needed braces.
    std::optional<std::wstring> Rewrite(const std::wstring& e, const wchar_t* const* names,
                                        bool laplaceTail) {
        // The result is a sized block that belongs to the caller, so it is copied and released
        // here; null means that there was nothing to brace.
        wchar_t* r = RewriteExpressionText(g, e.c_str(), names, laplaceTail);
        if (!r) return std::nullopt;
        std::wstring out(r);
        SizedFree(r);
        return out;
    }
    // For the rules that build a new card whether or not a name needed braces. The rules that call
    // Rewrite directly can tell the two cases apart.
    std::wstring RewriteOr(const std::wstring& e, const wchar_t* const* names) {
        std::optional<std::wstring> r = Rewrite(e, names, false);
        return r ? *r : e;
    }

    // B source with a "v" or "i" setting.
    bool BSource(std::wstring& t) {
        // The settings start after the instance name and the two nodes.
        const wchar_t* p = t.c_str() + SkipWords(t, 3);
        for (;;) {
            std::wstring_view w = NextAssignWordView(&p);
            // The scan goes on only through known parameter words; the first other word ends it,
            // and the card stays as it is.
            if (w.empty() || !IsBSourceParamWord(w)) return false;
            if (w == L"v" || w == L"i") {
                const std::size_t at = Offset(t, w);
                // The expression runs from behind the '=' to the end of the card, so whatever
                // follows it is rewritten with it. This is the one rule that asks for the Laplace
                // tail.
                std::optional<std::wstring> r =
                    Rewrite(t.substr(SkipBlanksAndEquals(t, at + 1)), kTimeList, true);
                if (!r) return false;
                // For "b1 a 0 v=x" the word is at 7; if the rewriting gives "{x}", the card
                // becomes "b1 a 0  v={x}". The old text, which `w` still views, is read before the
                // assignment replaces it.
                t = t.substr(0, at) + L" " + (w == L"v" ? L"v=" : L"i=") + *r;
                return true;
            }
            // Steps over the value of the setting, so that it is not tested as a parameter word.
            NextAssignWordView(&p);
        }
    }

    // Capacitor with a charge expression.
    bool CapacitorCharge(std::wstring& t) {
        const std::size_t rest = SkipWords(t, 3);
        if (!CapacitorParamName(t.c_str() + rest)) return false;
        const wchar_t* p = t.c_str() + rest;
        for (;;) {
            std::wstring_view w = NextAssignWordView(&p);
            if (w.empty()) return false;
            if (w == L"q") {
                const std::size_t at = Offset(t, w);
                // As for the B source, everything behind "q=" is the expression, here rewritten
                // with the charge names.
                std::optional<std::wstring> r =
                    Rewrite(t.substr(SkipBlanksAndEquals(t, at + 1)), kChargeList, false);
                if (!r) return false;
                t = t.substr(0, at) + L" q=" + *r;
                return true;
            }
            if (!IsCapacitorParamWord(w)) return false;
        }
    }

    // Inductor with a flux expression.
    bool InductorFlux(std::wstring& t) {
        const std::size_t rest = SkipWords(t, 3);
        if (SkipCardWhiteAt(t, rest) >= t.size() || !InductorParamName(t.c_str() + rest)) return false;
        const wchar_t* p = t.c_str() + rest;
        for (;;) {
            std::wstring_view w = NextAssignWordView(&p);
            if (w.empty()) return false;
            if (w == L"flux") {
                const std::size_t at = Offset(t, w);
                // The offset of 4 is the length of "flux"; the blanks and '=' behind it are
                // skipped and the prefix is written anew.
                std::optional<std::wstring> r =
                    Rewrite(t.substr(SkipBlanksAndEquals(t, at + 4)), kChargeList, false);
                if (!r) return false;
                t = t.substr(0, at) + L" flux=" + *r;
                return true;
            }
            // The word is a view without a terminator of its own, so its length goes with it.
            if (!IsInductorParam(w.data(), w.size())) return false;
        }
    }

    // Resistor with a resistance expression: becomes a behavioural card.
    bool ResistorExpression(std::wstring& t) {
        const std::size_t rest = SkipWords(t, 3);
        if (SkipCardWhiteAt(t, rest) >= t.size() || !ASRCparamName(t.c_str() + rest)) return false;
        const wchar_t* p = t.c_str() + rest;
        for (;;) {
            std::wstring_view w = NextAssignWordView(&p);
            if (w.empty()) return false;
            if (w == L"r") {
                const std::size_t at = Offset(t, w);
                std::optional<std::wstring> r =
                    Rewrite(t.substr(SkipBlanksAndEquals(t, at + 1)), kTimeList, false);
                t = r ? L"b\u00A7" + t.substr(0, at) + L" r=" + *r : L"b\u00A7" + t;
                return true;
            }
            if (!IsBSourceParamWord(w)) return false;
            // "nojacob" is a flag without a value; skipping a word after it would swallow the next
            // setting.
            if (w != L"nojacob") NextAssignWordView(&p);
        }
    }

    // The words are copies, so they outlive the edits the rules make to the text. `after` is an
    // index into the text as it was read and holds while no characters are inserted or removed
    // before it.
    struct Head {
        std::wstring name, na, nb;
        std::size_t after = 0; // position after the third word
    };
    static Head ReadHead(const std::wstring& t, std::size_t from) {
        Head h;
        const wchar_t* p = t.c_str() + from;
        h.name = NextWordView(&p);
        h.na = NextWordView(&p);
        h.nb = NextWordView(&p);
        h.after = static_cast<std::size_t>(p - t.c_str());
        return h;
    }

    // Controlled source with "value={...}".
    bool ValueForm(std::wstring& t) {
        const std::size_t u = SkipCardWhiteAt(t, 0);
        if (u >= t.size() || !std::wcschr(L"efgh", t[u])) return false;
        const Head h = ReadHead(t, u);
        std::size_t i = SkipCardWhiteAt(t, h.after);
        if (!StartsWithNoCase(L"value", t.c_str() + i)) return false;
        const wchar_t next = i + 5 < t.size() ? t[i + 5] : 0;
        // The keyword test above matches a prefix only; this one refuses longer words such as
        // "values".
        if (!(IsCardWhite(next) || next == L'=' || next == L'{')) return false;
        i = SkipBlanksAndEquals(t, i + 5);
        if (i >= t.size() || t[i] != L'{') return false;
        // Only the closing brace is blanked, so text behind it stays part of the expression.
        t[CloseOf(t, i, card)] = L' ';
        const std::wstring e = t.substr(i + 1);
        // E and H sources set a voltage, F and G sources a current.
        const bool voltage = t[u] == L'e' || t[u] == L'h';
        std::wstring n = L"b\u00A7" + h.name + L" " + h.na + L" " + h.nb + L" " + (voltage ? L"v=" : L"i=") +
                         RewriteOr(e, kTimeList);
        // The replacement runs over the whole new card: "e1 a b value={v(x)^2}" ends in
        // "v=v(x)**2" when no name needed braces.
        std::wstring out;
        for (wchar_t c : n) {
            if (c == L'^')
                out += L"**";
            else
                out += c;
        }
        t = out;
        return true;
    }

    // Controlled source with "table {expr} = (x,y) ...".
    bool TableForm(std::wstring& t) {
        const std::size_t u = SkipCardWhiteAt(t, 0);
        if (u >= t.size() || !std::wcschr(L"efgh", t[u])) return false;
        const Head h = ReadHead(t, u);
        std::size_t i = SkipCardWhiteAt(t, h.after);
        if (!StartsWithNoCase(L"table", t.c_str() + i)) return false;
        const wchar_t next = i + 5 < t.size() ? t[i + 5] : 0;
        if (!(IsCardWhite(next) || next == L'{')) return false;
        i = SkipBlanksAndEquals(t, i + 5);
        if (i >= t.size() || t[i] != L'{') return false;
        const std::size_t close = CloseOf(t, i, card);
        // The closing brace becomes the comma between the expression and its first point; the loop
        // below starts on it.
        t[close] = L',';
        if (close + 1 >= t.size())
            RaiseTarvexErrorStr(L"Missing table entry points in source {:s}",
                                MessageText(card->origin, h.name.c_str()));
        const std::size_t j = SkipBlanksTabsAt(t, close + 1);
        // One '=' behind the brace is blanked, or it would be copied into the first number.
        if (j < t.size() && t[j] == L'=') t[j] = L' ';
        // Points: parentheses become blanks, separator runs one ',', no ',' at the end.
        std::wstring points;
        // For "{v(x)} = (0,1) (2,3)" the points become ",0,1,2,3": the brace, blanks and '('
        // before 0 give one comma, as do ")", blank and "(" between 1 and 2, and the comma from
        // the last ')' is dropped.
        bool inSeparators = false;
        for (std::size_t k = close; k < t.size(); ++k) {
            wchar_t c = t[k];
            if (c == L'(' || c == L')') c = L' ';
            if (c == L' ' || c == L'\t' || c == L',') {
                if (!inSeparators) points += L',';
                inSeparators = true;
            } else {
                points += c;
                inSeparators = false;
            }
        }
        if (!points.empty() && points.back() == L',') points.pop_back();
        const std::wstring e = t.substr(i + 1, close - i - 1) + points;
        const bool voltage = t[u] == L'e' || t[u] == L'h';
        std::wstring n = L"b\u00A7" + h.name + L" " + h.na + L" " + h.nb + L" " + (voltage ? L"v=" : L"i=") +
                         L"table(" + RewriteOr(e, kTimeList) + L")";
        // Removes the first ",{uselim}", nine characters with its comma, so that the word does not
        // remain as an argument of table().
        const std::size_t lim = n.find(L",{uselim}");
        if (lim != std::wstring::npos) n.erase(lim, 9);
        t = n;
        return true;
    }

    // E or G with "laplace {expr} = {transfer}" or "freq {expr} = table".
    bool LaplaceOrFreqPair(std::wstring& t, bool freq) {
        if (t.empty() || (t[0] != L'e' && t[0] != L'g')) return false;
        const Head h = ReadHead(t, 0);
        const wchar_t* p = t.c_str() + h.after;
        std::wstring_view w4 = NextWordView(&p);
        if (w4 != (freq ? L"freq" : L"laplace")) return false;
        std::size_t i = SkipCardWhiteAt(t, Offset(t, w4) + w4.size());
        if (i >= t.size() || t[i] != L'{') return false;
        const std::size_t close = CloseOf(t, i, card);
        const std::wstring x = std::wstring(t[0] == L'e' ? L"v=" : L"i=") +
                               RewriteOr(t.substr(i + 1, close - i - 1), kLaplaceList);
        // The '=' between the two parts is optional, since blanks and equals signs are skipped
        // alike.
        std::size_t j = SkipBlanksAndEquals(t, close + 1);
        if (!freq) {
            if (j >= t.size() || t[j] != L'{')
                RaiseTarvexErrorStr(L"Bad Laplace syntax in: {:s}", MessageText(card->origin, t.c_str()));
            const std::size_t close2 = CloseOf(t, j, card);
            const std::wstring L = L"laplace=" + RewriteOr(t.substr(j + 1, close2 - j - 1), kLaplaceList);
            t = L"b\u00A7" + h.name + L" " + h.na + L" " + h.nb + L" " + x + L" " + L + L" " +
                t.substr(close2 + 1);
            return true;
        }
        std::wstring k;
        // `after` moves only past accepted keywords. The first other token ends the loop with
        // `after` still in front of it and its delimiters, so the table is copied whole. With K as
        // a keyword, "= K (1,2,3)" becomes "K freq= (1,2,3)".
        std::size_t after = j;
        for (;;) {
            std::size_t s = after;
            while (s < t.size() && IsTokenDelimiter(t[s]))
                ++s;
            std::size_t e = s;
            while (e < t.size() && !IsTokenDelimiter(t[e]))
                ++e;
            const std::wstring_view tok(t.c_str() + s, e - s);
            if (tok.empty() || !IsFrequencyTableKeyword(tok)) break;
            if (!k.empty()) k += L' ';
            k += tok;
            after = e;
        }
        t = L"b\u00A7" + h.name + L" " + h.na + L" " + h.nb + L" " + x + L" " + k + L" freq=" +
            t.substr(after);
        return true;
    }

    // E or G with a "laplace=" setting after its five leading words.
    bool LaplaceSetting(std::wstring& t) {
        if (t.empty() || (t[0] != L'e' && t[0] != L'g')) return false;
        const std::size_t rest = SkipWords(t, 5);
        if (!HasLaplaceWord(t.c_str() + rest)) return false;
        const bool isE = t[0] == L'e';
        const wchar_t* p = t.c_str() + rest;
        for (;;) {
            std::wstring_view w = NextAssignWordView(&p);
            if (w.empty()) return false;
            if (w == L"laplace") {
                const std::size_t q = Offset(t, w);
                // The braces are blanked in a copy, so `t` is still intact if nothing needs
                // rewriting, and `w` keeps viewing valid text.
                std::wstring work = t;
                std::size_t i = SkipBlanksAndEquals(work, q + 7);
                if (i < work.size() && work[i] == L'{') {
                    work[CloseOf(work, i, card)] = L' ';
                    work[i] = L' ';
                    ++i;
                }
                std::optional<std::wstring> r = Rewrite(work.substr(i), kLaplaceList, false);
                if (!r) return false;
                t = t.substr(0, q) + L" laplace=" + *r;
                return true;
            }
            // E and G sources accept different words before "laplace"; a word outside the list of
            // the card's own kind ends the search.
            if (isE ? !IsESourceParamWord(w) : !IsGSourceParamWord(w)) return false;
        }
    }

    // Braces of a text without blanks inside them.
    void CompactBraceGroups(std::wstring& t) {
        for (std::size_t i = 0; i < t.size(); ++i) {
            if (t[i] != L'{') continue;
            // This finds the brace that closes the outer group, so nested groups are compacted
            // along with it. An unclosed '{' raises an error here, before any of the rules runs.
            std::size_t close = CloseOf(t, i, card);
            std::wstring inner;
            for (std::size_t k = i + 1; k < close; ++k)
                if (t[k] != L' ' && t[k] != L'\t') inner += t[k];
            t.replace(i + 1, close - i - 1, inner);
            // Moves to the closing brace in the shortened text: "{a + b}" at 0 becomes "{a+b}",
            // and i is set to 4, from where the loop steps on.
            i += inner.size() + 1;
        }
    }

    // The order matters: middle dots turn into blanks first, then blanks leave the brace groups,
    // and only then do the rules look for words. The rules for B, C, L and R cards look at the
    // first character, so leading blanks keep a card from them.
    void Apply(std::wstring& t) {
        bool done = false;
        if (!t.empty() && t[0] != L'*') {
            for (wchar_t& c : t)
                if (c == 0xB7) c = L' ';
            CompactBraceGroups(t);
            if (t[0] == L'b') done = BSource(t);
        }
        if (!done && !t.empty() && t[0] == L'c') done = CapacitorCharge(t);
        if (!done && !t.empty() && t[0] == L'l') done = InductorFlux(t);
        if (!done && !t.empty() && t[0] == L'r') done = ResistorExpression(t);
        if (!done) done = ValueForm(t);
        if (!done) done = TableForm(t);
        if (!done) done = LaplaceOrFreqPair(t, false);
        if (!done) done = LaplaceOrFreqPair(t, true);
        if (!done) done = LaplaceSetting(t);
        // These directives keep their bare values. The test is by prefix, so ".par" also covers
        // ".param".
        if (StartsWithNoCase(L".nodealias", t.c_str()) || StartsWithNoCase(L".meas", t.c_str()) ||
            StartsWithNoCase(L".par", t.c_str()) || StartsWithNoCase(L".text", t.c_str()))
            return;
        // Each call braces one value and returns a new block, which is copied and freed before the
        // next call. The loop ends because a value that now starts with '{' is passed over.
        while (wchar_t* braced = BraceBareValue(t.c_str())) {
            t = braced;
            SizedFree(braced);
        }
    }
};

} // namespace

// Returns a new sized block with one more value braced, or null when the search ends; the caller
// frees the block. Null text counts as empty. Apart from values that do not start like a name,
// which are passed over, every obstacle ends the search for the whole card, so later settings stay
// bare too.
wchar_t* BraceBareValue(const wchar_t* text) {
    const std::wstring t(text ? text : L"");
    std::size_t sp = 0;
    for (;;) {
        const std::size_t eq = t.find(L'=', sp);
        if (eq == std::wstring::npos) return nullptr;
        // A "==" is a comparison, so the text is taken as an expression and left alone.
        if (eq + 1 < t.size() && t[eq + 1] == L'=') return nullptr;
        const std::size_t v = SkipCardWhiteAt(t, eq + 1);
        if (v >= t.size()) return nullptr;
        if (!IsParamNameStart(t[v])) {
            sp = v;
            continue;
        }
        std::size_t e = v;
        while (e < t.size() && IsParamNameChar(t[e]))
            ++e;
        // The name must be the entire value: in "r=a+b" the '+' ends the search.
        if (e < t.size() && t[e] != L' ') return nullptr;
        std::size_t f = e;
        while (f < t.size() && t[f] == L' ')
            ++f;
        // A name followed by '(' , even after blanks, is not a bare value.
        if (f < t.size() && t[f] == L'(') return nullptr;
        std::size_t k = v;
        // Walks back over the '=' and blanks to the key, never past `sp`, where the previous value
        // began.
        while (k > sp && (IsCardWhite(t[k - 1]) || t[k - 1] == L'='))
            --k;
        const std::size_t keyEnd = k;
        while (k > sp && IsParamNameChar(t[k - 1]))
            --k;
        if (IsUnbracedValueKey(std::wstring_view(t.c_str() + k, keyEnd - k))) return nullptr;
        // In "r=abc w=2" the value spans 2 to 5, so the result is "r={abc} w=2", unless "r" is a
        // key whose value stays unbraced.
        const std::wstring out = t.substr(0, v) + L"{" + t.substr(v, e - v) + L"}" + t.substr(e);
        return SizedWcsdup(out.c_str());
    }
}

template <class T> void RewriteNetlistCard(SolverGlobals<T>& g, Card* card) {
    // The card's text must not be null. The work is done on a copy, so an error raised by a rule
    // leaves the card as it was.
    std::wstring t(card->text);
    const std::wstring before = t;
    Rewriter<T>{g, card}.Apply(t);
    // An unchanged card keeps its block, and pointers into it stay valid.
    if (t != before) ReplaceCardText(card, SizedWcsdup(t.c_str()));
}

// The template is defined in this source file, so other files can link only against these two
// number types.
template void RewriteNetlistCard(SolverGlobals<solver_traits::Binary64T>&, Card*);
template void RewriteNetlistCard(SolverGlobals<solver_traits::Binary80T>&, Card*);

} // namespace tarvex
