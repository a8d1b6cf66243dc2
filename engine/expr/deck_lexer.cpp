// The two lexers of the deck-time evaluator, the name lookups and the error
// texts. Names are matched as written: upper-case ASCII letters are no name
// characters, so deck text (lower case) is expected. A token holds at most 511
// characters.
#include "engine/core/card_tokens.h"
#include "engine/core/char_classes.h"
#include "engine/expr/deck_evaluator_internal.h"
#include "engine/expr/expr_error.h"
#include "engine/expr/expr_state.h"

#include <string_view>

namespace tarvex {

namespace {

// U+2212 and U+2028 lie above U+00FF but are the minus sign and a blank, never
// part of a name.
bool IsNameStart(wchar_t c) {
    if (c == 0x2212 || c == 0x2028) return false;
    // The micro sign 0xB5 is not accepted, so Lex handles it apart as a scale letter; the
    // multiplication and division signs, 215 and 247, are left out as well.
    return (c >= L'a' && c <= L'z') || c == L'$' || c == L'_' || c == 223 || (c >= 224 && c <= 246) ||
           (c >= 248 && c <= 255) || c >= 256;
}

bool IsNameChar(wchar_t c) {
    return IsNameStart(c) || IsDigit(c) || c == L'#' || c == L'.' || c == L':' || c == L'@' || c == L'\\' ||
           c == 167;
}

// One lexer over either the main text or a .func body.
template <bool Body> struct LexRefs {
    // The references tie the lexer to one set of evaluator fields, so what Lex writes is at once
    // the evaluator's state and the two token streams do not disturb each other. end is a copy,
    // because lexing does not move it.
    explicit LexRefs(DeckEvaluator& ev)
        : cursor(Body ? ev.bodyCursor : ev.cursor), end(Body ? ev.bodyEnd : ev.exprEnd),
          tokenStart(Body ? ev.bodyTokenStart : ev.tokenStart),
          token(Body ? ev.bodyToken.data() : ev.token.data()), type(Body ? ev.bodyTokenType : ev.tokenType),
          index(Body ? ev.bodyTokenIndex : ev.tokenIndex),
          length(Body ? ev.bodyTokenLength : ev.tokenLength) {}
    const wchar_t*& cursor;
    const wchar_t* end;
    const wchar_t*& tokenStart;
    wchar_t* token;
    std::int32_t& type;
    std::int32_t& index;
    std::size_t& length;
    static constexpr bool body = Body;
};

// A name token's kind and index: a formal parameter of the .func body, a user
// function, (while expanding) a name left for later, a parameter, a built-in
// function, a built-in constant; anything else is undefined.
template <bool Body> void ClassifyName(DeckEvaluator& ev, LexRefs<Body>& r) {
    const std::size_t n = r.length;
    const wchar_t* name = r.token;
    std::int32_t i = 0;
    // The order decides which meaning wins. A formal parameter hides any other entry of the same
    // name inside a body, and a user function hides a built-in one.
    if (r.body && (i = FindFormalParameter(ev, name, n)) != 0) {
        r.type = 7;
    } else if ((i = FindUserFunction(ev, name, n)) != 0) {
        r.type = 6;
    } else if (!r.body && ev.expanding) {
        // In main text nothing beyond user functions is looked up while expanding, so names that
        // are not defined yet pass through instead of failing.
        r.type = 8;
        i = -1;
    } else if ((i = FindParam(ev, name, n)) != 0) {
        r.type = 5;
    } else if ((i = FindDeckFunction(name, n)) != 0) {
        r.type = 3;
    } else if ((i = FindBuiltinConstant(ev, name, n)) != 0) {
        r.type = 4;
    } else if (r.body && ev.expanding) {
        r.type = 8;
        i = -1;
    } else {
        // The cursor stands after the name. One step back puts the error position on its last
        // character, which BracketedErrorText includes: "1+foo*2" is shown as "1+[foo]*2".
        --r.cursor;
        deck::Fail(ev, deck::kUndefinedSymbol, r.body);
    }
    r.index = i;
}

template <bool Body> void Lex(DeckEvaluator& ev) {
    LexRefs<Body> r(ev);
    std::size_t& n = r.length;
    n = 0;
    r.token[0] = 0;
    const auto append = [&](wchar_t c) {
        // One place is kept for the terminating zero.
        if (n + 1 >= kDeckTokenSize) deck::Fail(ev, deck::kTokenOverrun, r.body);
        r.token[n++] = c;
        r.token[n] = 0;
        ++r.cursor;
    };
    // Past the end this gives 0, so looking ahead needs no further check. A zero character within
    // the text reads as the end too.
    const auto at = [&](std::size_t k) -> wchar_t { return r.cursor + k < r.end ? r.cursor[k] : 0; };

    while (r.cursor < r.end && IsCardWhite(*r.cursor))
        ++r.cursor;
    r.tokenStart = r.cursor;
    // Type 1 with an empty token is the end of the text; operators keep type 1 and fill the token.
    r.type = 1;
    r.index = 0;
    const wchar_t c = at(0);
    if (c == 0) return;

    if (c == L'*') {
        append(c);
        if (at(0) == L'*') append(L'*');
        return;
    }
    if (c == L'<' || c == L'=' || c == L'>' || c == L'!') {
        append(c);
        if (at(0) == L'=') append(L'=');
        return;
    }
    switch (c) {
    case L'+':
    case L'-':
    case L'/':
    case L'%':
    case L'(':
    case L')':
    case L',':
    case L'&':
    case L'|':
    case L'^':
    case 0x2212:
        append(c);
        return;
    default:
        break;
    }

    if (c == L'.' || IsDigit(c)) {
        int points = 0;
        int digits = 0;
        // Digits and points are gathered first and judged afterwards: "1.2.3" fails for its points
        // and "." for having no digit.
        while (IsDigit(at(0)) || at(0) == L'.') {
            (at(0) == L'.' ? points : digits) += 1;
            append(at(0));
        }
        if (points >= 2) deck::Fail(ev, deck::kTooManyPoints, r.body);
        if (digits == 0) deck::Fail(ev, deck::kNoDigits, r.body);
        // An e after the digits is taken as an exponent, not as a unit, so "2e" fails. After an
        // exponent no scale letter is looked for, and "1e3k" takes the k as a unit letter.
        if (at(0) == L'e' || at(0) == L'E') {
            append(at(0));
            if (at(0) == L'+' || at(0) == L'-' || at(0) == 0x2212) append(at(0));
            if (!IsDigit(at(0))) deck::Fail(ev, deck::kBadExponent, r.body);
            while (IsDigit(at(0)))
                append(at(0));
        } else {
            // Main text reads the settings here, so ev.settings must be set before a number
            // without an exponent is lexed. Bodies do not take the accept3K4 form.
            const bool accept3K4 = !r.body && ev.settings->accept3K4;
            const wchar_t s = at(0);
            bool scale = accept3K4 && s == L'r';
            switch (s) {
            case L'f':
            case L'p':
            case L'n':
            case 0xB5:
            case L'u':
            case L'm':
            case L'k':
            case L'g':
            case L't':
                scale = true;
                break;
            default:
                break;
            }
            if (scale) {
                append(s);
                if (!r.body && s == L'm' && (at(0) == L'e' || at(0) == L'E') &&
                    (at(1) == L'g' || at(1) == L'G')) {
                    append(at(0));
                    append(at(0));
                }
                // With accept3K4, "4k7" is one token; without it the token is "4k" and the 7
                // starts the next. A point already read rules the form out, so "4.7k3" breaks
                // after the k.
                if (accept3K4 && points == 0 && IsDigit(at(0)))
                    while (IsDigit(at(0)))
                        append(at(0));
            }
        }
        // In "10pf" the p is the scale letter and the f a unit. The token keeps the text as
        // written; no value is computed here.
        while (IsNameStart(at(0)))
            append(at(0)); // unit letters
        r.type = 2;
        return;
    }

    if (!IsNameStart(c)) deck::Fail(ev, deck::kUnknownToken, r.body);
    while (IsNameChar(at(0)))
        append(at(0));

    ClassifyName(ev, r);
}

// Small tables are searched directly; the index pays off from about this size.
constexpr std::size_t kIndexedTableSize = 16;

// The address and size of the table stand for its content. A name or isFunction flag changed in
// place is not noticed, so both must stay as they are while the index is in use.
bool IndexIsCurrent(const DeckEvaluator& ev) {
    return ev.params && ev.params->size() > kIndexedTableSize && ev.indexedData == ev.params->data() &&
           ev.indexedSize == ev.params->size();
}

// Returns a position counted from 1, or 0 for no match. Parameters and functions share the table
// but are searched apart, so one name may be both. A large table whose index is out of date is
// scanned instead, with the same answer.
std::int32_t FindEntry(const DeckEvaluator& ev, const wchar_t* name, std::size_t length, bool function) {
    if (!ev.params) return 0;
    const std::wstring_view n(name, length);
    if (IndexIsCurrent(ev)) {
        const auto& index = function ? ev.functionIndex : ev.paramIndex;
        const auto it = index.find(n);
        return it == index.end() ? 0 : it->second;
    }
    const std::vector<ParamTableElement>& table = *ev.params;
    for (std::size_t i = 0; i < table.size(); ++i)
        if ((table[i].isFunction != 0) == function && table[i].name == n)
            return static_cast<std::int32_t>(i + 1);
    return 0;
}

} // namespace

std::int32_t FindParam(const DeckEvaluator& ev, const wchar_t* name, std::size_t length) {
    return FindEntry(ev, name, length, false);
}

std::int32_t FindUserFunction(const DeckEvaluator& ev, const wchar_t* name, std::size_t length) {
    return FindEntry(ev, name, length, true);
}

std::int32_t FindBuiltinConstant(const DeckEvaluator& ev, const wchar_t* name, std::size_t length) {
    if (!ev.settings) return 0;
    if (length == 0) return 0;
    const std::wstring_view n(name, length);
    for (std::size_t i = 0; i < ev.settings->builtinConstants.size(); ++i) {
        const wchar_t* c = ev.settings->builtinConstants[i].name;
        if (c[0] == n[0] && n == c) return static_cast<std::int32_t>(i + 1);
    }
    return 0;
}

// Searches the actuals of the call being expanded, so their formal names must be filled in before
// the body is lexed.
std::int32_t FindFormalParameter(const DeckEvaluator& ev, const wchar_t* name, std::size_t length) {
    const std::wstring_view n(name, length);
    for (std::size_t i = 0; i < ev.actuals.size(); ++i)
        if (ev.actuals[i].formal == n) return static_cast<std::int32_t>(i + 1);
    return 0;
}

namespace deck {

void RefreshNameIndex(DeckEvaluator& ev) {
    if (!ev.params || ev.params->size() <= kIndexedTableSize || IndexIsCurrent(ev)) return;
    ev.paramIndex.clear();
    ev.functionIndex.clear();
    const std::vector<ParamTableElement>& table = *ev.params;
    for (std::size_t i = 0; i < table.size(); ++i) {
        auto& index = table[i].isFunction ? ev.functionIndex : ev.paramIndex;
        index.emplace(table[i].name, static_cast<std::int32_t>(i + 1)); // the first entry of a name wins
    }
    ev.indexedData = table.data();
    ev.indexedSize = table.size();
}

void GetToken(DeckEvaluator& ev) {
    Lex<false>(ev);
}

void GetBodyToken(DeckEvaluator& ev) {
    Lex<true>(ev);
}

// Does not return: callers go on as if the tested condition held. The recorded positions point
// into the text, which must stay alive until BracketedErrorText has read them.
void Fail(DeckEvaluator& ev, std::int32_t code, bool inBody) {
    if (inBody) {
        ev.errorTextStart = ev.bodyStart;
        ev.errorTextEnd = ev.bodyEnd;
        ev.errorTokenStart = ev.bodyTokenStart;
        ev.errorPosition = ev.bodyCursor;
    } else {
        ev.errorTextStart = ev.exprStart;
        ev.errorTextEnd = ev.exprEnd;
        ev.errorTokenStart = ev.tokenStart;
        ev.errorPosition = ev.cursor;
    }
    throw ExprError(code);
}

std::wstring BracketedErrorText(const DeckEvaluator& ev, std::int32_t code) {
    const wchar_t* start = ev.errorTextStart;
    const wchar_t* end = ev.errorTextEnd;
    if (!start || !end) return {};
    const wchar_t* tokenStart = ev.errorTokenStart ? ev.errorTokenStart : start;
    const wchar_t* position = ev.errorPosition ? ev.errorPosition : tokenStart;
    if (code == kExponentRange) {
        // The brackets hold the nearest '^' at or before the read position, or the first character.
        const wchar_t* p = position < end ? position : end - 1;
        while (p >= start && *p != L'^')
            --p;
        tokenStart = position = p >= start ? p : start;
    }
    if (tokenStart > end) tokenStart = end;
    if (position < tokenStart) position = tokenStart;
    // The character at the position belongs inside the brackets; at the end of the text there is
    // none. A call cut off as "f(1" is shown as "[f(1]".
    const wchar_t* after = position < end ? position + 1 : end;
    std::wstring out(start, tokenStart);
    out.push_back(L'[');
    out.append(tokenStart, after);
    out.push_back(L']');
    out.append(after, end);
    return out;
}

bool HasUserFunctions(const DeckEvaluator& ev) {
    if (!ev.params) return false;
    if (IndexIsCurrent(ev)) return !ev.functionIndex.empty();
    for (const ParamTableElement& e : *ev.params)
        if (e.isFunction) return true;
    return false;
}

} // namespace deck

} // namespace tarvex
