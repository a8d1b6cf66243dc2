// The behavioral-expression tokenizer. Whether '+' and '-' are signs, whether a
// digit starts a number or a name and when the expression ends are decided from
// the previous token; after a lone "v" or "i" and its '(' the operands are read
// raw as circuit-node or device names up to the next ',' or ')'.
#include "engine/expr/expr_tokenizer.h"

#include "engine/core/card_tokens.h"
#include "engine/core/char_classes.h"
#include "engine/core/deck_words.h"
#include "engine/core/ident_letter.h"
#include "engine/core/sized_alloc.h"
#include "engine/core/tarvex_error.h"
#include "engine/expr/card_value.h"
#include "engine/expr/expr_state.h"

#include <cwchar>
#include <string_view>

namespace tarvex {

namespace {

// Square brackets, ':' and '?' are not in this set, so a name runs on through them.
constexpr std::wstring_view kNameDelimiters = L" \t()&|^+-*/,<=>{}";
constexpr std::wstring_view kScaleLetters = L"fpn\u00B5um%kgt";

bool IsNameDelimiter(wchar_t c) {
    return c != 0 && kNameDelimiters.find(c) != std::wstring_view::npos;
}
bool IsScaleLetter(wchar_t c) {
    return c != 0 && kScaleLetters.find(c) != std::wstring_view::npos;
}

// A copy of [b, e) in a sized block that the solver state owns until the per-run reset.
const wchar_t* TrackedCopy(ExprCommonState& g, const wchar_t* b, const wchar_t* e) {
    const std::size_t n = static_cast<std::size_t>(e - b);
    wchar_t* block = SizedWcalloc(n + 1);
    std::wmemcpy(block, b, n);
    block[n] = 0;
    RegisterBlock(g.objectRegistry, block);
    return block;
}

bool IsVorI(const wchar_t* name) {
    return (name[0] == L'v' || name[0] == L'i') && name[1] == 0;
}

} // namespace

// Tells names such as "2x" from numbers. Digits followed by a delimiter, '.' or a scale letter are
// left to the number reader, so "10k" and "1.5" give false here.
bool IsDigitLedName(const wchar_t* text) {
    if (!text || !IsDigit(*text)) return false;
    const wchar_t* p = text;
    while (IsDigit(*p))
        ++p;
    const wchar_t c = *p;
    if (c == 0 || IsNameDelimiter(c) || c == L'.') return false;
    // An 'e' may open an exponent, so the character after it decides: "1e5" and "1e-3" are
    // numbers, while a bare "1e" at the end of the text is a name.
    if (c != L'E' && c != L'e') {
        if (IsScaleLetter(c)) return false;
        return IsExprIdentLetter(c);
    }
    const wchar_t d = p[1];
    if (d == 0) return true;
    if (d == L'+' || d == L'-' || d == 0x2212 || IsDigit(d) || IsScaleLetter(d)) return false;
    return IsExprIdentLetter(d);
}

// The cursor moves only on a match. The word must be followed by white space, '(' or '=', so
// "laplacex" does not count; a '(' is left unread for the tokenizer.
bool ConsumeLaplaceKeyword(const wchar_t** cursor) {
    static constexpr std::wstring_view kWord = L"laplace";
    const wchar_t* p = *cursor;
    if (std::wcsncmp(p, kWord.data(), kWord.size()) != 0) return false;
    const wchar_t c = p[kWord.size()];
    if (!IsCardWhite(c) && c != L'(' && c != L'=') return false;
    p += kWord.size();
    while (IsCardWhite(*p) || *p == L'=')
        ++p;
    *cursor = p;
    return true;
}

// Takes a length, so the name need not end in a null. The match is exact and lower case: "i1" is
// accepted, "i3" is not.
bool IsBranchCurrentNameView(const wchar_t* name, std::size_t length) {
    static constexpr std::wstring_view kNames[] = {L"i",  L"i1", L"i2", L"i6", L"i7",    L"i8",    L"ib",
                                                   L"ic", L"id", L"ie", L"ig", L"iint1", L"iint2", L"is"};
    if (!name || length == 0 || name[0] != L'i') return false;
    const std::wstring_view v(name, length);
    for (std::wstring_view n : kNames)
        if (v == n) return true;
    return false;
}

bool IsBranchCurrentName(const wchar_t* name) {
    return name && IsBranchCurrentNameView(name, std::wcslen(name));
}

// The list must end with a null pointer; a null list matches nothing.
bool IsNameInList(const wchar_t* name, const wchar_t* const* list) {
    if (!name || !list) return false;
    for (; *list; ++list)
        if (std::wcscmp(name, *list) == 0) return true;
    return false;
}

namespace {

// A previous kind of 0 equals TOK_END, which is not an operand, so a leading '-' in the next
// expression is read as a sign.
template <class T> void ResetTokenizer(ExprState<T>& g) {
    sPTelement<T>& tok = g.lexToken;
    tok.token = TOK_END;
    tok.value = static_cast<INPparseNode<T>*>(nullptr);
    g.lexPrevKind = 0;
    g.lexPrevValueAlt = 0;
    g.lexViPending = 0;
    g.lexNodeNameMode = 0;
    g.lexTernaryDepth = 0;
}

// A raw operand of a voltage or current reference: up to ',' or ')', skipping
// over parenthesised parts. Returns the cursor after it.
template <class T> const wchar_t* ReadReferenceOperand(ExprState<T>& g, const wchar_t* p) {
    const wchar_t* q = p;
    // Commas inside brackets do not split the operand: "a(1),b" stops at the second comma-level
    // part, giving "a(1)". At the end of the text the name is empty and the cursor stays put, so a
    // caller looping over tokens has to stop there itself.
    while (*q && *q != L')' && *q != L',') {
        if (*q == L'(') q = MatchClosingBracket(q);
        ++q;
    }
    wchar_t* name = const_cast<wchar_t*>(TrackedCopy(g, p, q));
    // Edits the tracked copy in place, which leaves the caller's text untouched.
    StripSquareBrackets(name);
    g.lexToken.value = static_cast<const wchar_t*>(name);
    return q;
}

// An operand: a number unless the text reads as a name that starts with digits,
// else a name up to the next delimiter (`viName` tells whether it is a lone "v"
// or "i"). Returns the cursor after it.
template <class T> const wchar_t* ReadNumberOrName(ExprState<T>& g, const wchar_t* p, bool& viName) {
    sPTelement<T>& tok = g.lexToken;
    if (!IsDigitLedName(p)) {
        const wchar_t* q = p;
        int error = 0;
        // Parses with a local cursor, so when the number reader reports an error the same text is
        // read again from `p` as a name.
        const RealOf<T> v = ParseCardValue(g, &q, &error, false, g.lexTernaryDepth > 0);
        if (!error) {
            tok.value = v;
            return q;
        }
    }
    const wchar_t* q = p;
    while (*q && !IsNameDelimiter(*q))
        ++q;
    const wchar_t* name = TrackedCopy(g, p, q);
    tok.value = name;
    // Set only on this path. An operand read raw never sets it, so the inner "i" of v(i) does not
    // start a reference of its own.
    viName = IsVorI(name);
    return q;
}

} // namespace

// A null cursor resets the state and returns null; do this before each expression, since the
// previous token steers the next. The pointer otherwise returned is the same element each time, so
// copy what is needed before calling again.
template <class T> sPTelement<T>* TokenizeExpression(ExprState<T>& g, const wchar_t** cursor) {
    sPTelement<T>& tok = g.lexToken;
    if (!cursor) {
        ResetTokenizer(g);
        return nullptr;
    }

    const wchar_t* p = *cursor;
    while (*p == L' ' || *p == L'\t')
        ++p;
    // Decides between operator and sign: in "a-b" the '-' follows a value and is PT_MINUS, in
    // "a*-b" it follows '*' and is TOK_NEG.
    const bool afterOperand = g.lexPrevKind == TOK_RPAREN || g.lexPrevKind == TOK_VALUE;
    bool viName = false;
    std::int32_t kind = TOK_END;

    // In raw mode ',' and ')' still go through the switch, so v(n+1,b) yields v, '(', "n+1", ',',
    // "b", ')'. Without this branch "n+1" would be split at the plus.
    if (g.lexNodeNameMode && *p != L',' && *p != L')') {
        p = ReadReferenceOperand(g, p);
        kind = TOK_VALUE;
    } else {
        const wchar_t c = *p;
        switch (c) {
        case 0:
            kind = TOK_END;
            break;
        case L'!':
            if (p[1] == L'=') {
                kind = PT_NOT_EQU;
                p += 2;
            } else {
                kind = TOK_NOT;
                ++p;
            }
            break;
        case L'~':
            kind = TOK_NOT;
            ++p;
            break;
        case L'<':
            if (p[1] == L'>') {
                kind = PT_NOT_EQU;
                p += 2;
            } else if (p[1] == L'=') {
                kind = PT_LTE;
                p += 2;
            } else {
                kind = PT_LT;
                ++p;
            }
            break;
        case L'>':
            if (p[1] == L'=') {
                kind = PT_GTE;
                p += 2;
            } else {
                kind = PT_GT;
                ++p;
            }
            break;
        case L'=':
            if (p[1] != L'=') RaiseTarvexError(L"Unexpected equal sign in behavioral expression");
            kind = PT_EQUAL;
            p += 2;
            break;
        case L'*':
            if (p[1] == L'*') {
                kind = PT_POWER;
                p += 2;
            } else {
                kind = PT_TIMES;
                ++p;
            }
            break;
        case L'/':
            kind = PT_DIVIDE;
            ++p;
            break;
        case L'&':
            kind = PT_AND;
            ++p;
            break;
        case L'|':
            kind = PT_OR;
            ++p;
            break;
        case L'^':
            // Depends on the reading in force: 2^3 is a power in complex mode and an exclusive or
            // elsewhere, whereas "**" is a power in both.
            kind = g.complexMode ? PT_POWER : PT_XOR;
            ++p;
            break;
        case L'+':
            kind = afterOperand ? PT_PLUS : TOK_POS;
            ++p;
            break;
        case L'-':
        case 0x2212:
            kind = afterOperand ? PT_MINUS : TOK_NEG;
            ++p;
            break;
        case L'?':
            kind = PT_QUESTION;
            ++g.lexTernaryDepth;
            ++p;
            break;
        case L':':
            kind = PT_COLON;
            if (g.lexTernaryDepth > 0) --g.lexTernaryDepth;
            ++p;
            break;
        case L',':
            kind = PT_COMMA;
            ++p;
            break;
        case L')':
        case L'}':
            kind = TOK_RPAREN;
            // Brackets nested in an operand are consumed with it, so the ')' that arrives here is
            // the reference's own and ends raw reading.
            g.lexNodeNameMode = 0;
            ++p;
            break;
        case L'(':
        case L'{':
            // A '(' after ')' or after a number ends the expression: 2(3), (a)(b).
            if (g.lexPrevKind == TOK_RPAREN ||
                (g.lexPrevKind == TOK_VALUE && g.lexPrevValueAlt == VALUE_NUMBER)) {
                // The cursor stays on the bracket, so the caller can see where the expression
                // stopped. After a name the bracket is an ordinary TOK_LPAREN, as a call needs.
                kind = TOK_END;
            } else {
                kind = TOK_LPAREN;
                ++p;
            }
            // Reads the flag left by the previous token, so it must run before the flag is
            // overwritten below.
            if (g.lexViPending) g.lexNodeNameMode = 1;
            break;
        default:
            if (afterOperand) { // two values in a row: the expression ends before the second
                // The second value is not consumed: for "a laplace=..." the cursor is left at
                // "laplace", where ConsumeLaplaceKeyword can pick it up.
                kind = TOK_END;
                break;
            }
            kind = TOK_VALUE;
            p = ReadNumberOrName(g, p, viName);
            break;
        }
    }

    // The flag lasts for one token, so only a '(' directly following "v" or "i" turns on raw
    // reading; in "v+(a)" the '+' clears it.
    g.lexViPending = viName ? 1 : 0;
    tok.token = kind;
    // Storing TOK_END here lets the next call start afresh, so text after an ended expression can
    // be read on without a reset.
    g.lexPrevKind = kind;
    // Operators leave the element's value as it was, so this can describe an older token; it has
    // meaning only together with a previous kind of TOK_VALUE.
    g.lexPrevValueAlt = static_cast<std::int32_t>(tok.value.index());
    *cursor = p;
    return &tok;
}

// The template body lives in this .cpp, so each number type in use must be instantiated here.
template sPTelement<solver_traits::Binary64T>* TokenizeExpression(ExprState<solver_traits::Binary64T>&,
                                                                  const wchar_t**);
template sPTelement<solver_traits::Binary80T>* TokenizeExpression(ExprState<solver_traits::Binary80T>&,
                                                                  const wchar_t**);

} // namespace tarvex
