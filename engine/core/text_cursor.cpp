// The text cursor readers. Each scan runs over either a 0-terminated text or a
// view, chosen by the end test it is given, so cursor and view forms share one
// rule and no view form reads outside its view. Only the token itself is copied;
// the cleaning steps of card fields work on views.
#include "engine/core/text_cursor.h"

#include "engine/core/dstring.h"
#include "engine/core/raise_format.h"
#include "engine/core/sized_alloc.h"
#include "engine/core/tarvex_error.h"

#include <cstring>
#include <cwchar>

namespace tarvex {

namespace {

// Each opening bracket stands at an even index with its partner right after it. The bracket
// functions below find the partner as index + 1, so new pairs must keep this layout.
constexpr std::wstring_view kBracketPairs = L"{}()[]<>";

bool IsNodeSep(wchar_t c) {
    return IsTokenDelimiter(c) || c == L'<' || c == L'>';
}
bool IsParamSep(wchar_t c) {
    return IsCardWhite(c) || c == L'=';
}
bool IsTokenTrailer(wchar_t c) {
    return IsCardWhite(c) || c == L',';
}
bool IsStatementSep(wchar_t c) {
    return IsCardWhite(c) || c == L';';
}
// Splits at ASCII white space, not card white, so the assign-word readers can cut a text
// differently from the word readers.
bool IsAssignSep(wchar_t c) {
    return IsAsciiWhite(c) || c == L'=';
}
bool IsAfterFieldSkip(wchar_t c, bool skipAssign) {
    return IsBlankOrTab(c) || (skipAssign && (c == L',' || c == L'='));
}
// As the last predicate of a scan it skips nothing, so the cursor stays on the character that
// ended the token.
bool Nothing(wchar_t) {
    return false;
}

// Reads the character at p, so the text must be terminated and p must not be null.
struct NulEnd {
    bool operator()(const wchar_t* p) const { return *p == 0; }
};
// Compares addresses without reading, so p may stand one past the view, and a 0 inside the view is
// an ordinary character.
struct ViewEnd {
    const wchar_t* end;
    bool operator()(const wchar_t* p) const { return p == end; }
};

template <class End, class Pred> const wchar_t* SkipWhile(const wchar_t* p, End atEnd, Pred pred) {
    // The end test has to come first: at the end of a view there is no character for pred to read.
    while (!atEnd(p) && pred(*p))
        ++p;
    return p;
}

template <class End, class Pred> const wchar_t* SkipUntil(const wchar_t* p, End atEnd, Pred pred) {
    while (!atEnd(p) && !pred(*p))
        ++p;
    return p;
}

// Skips `pre`, takes the run up to `stop`, then skips `post`; the cursor ends after `post`.
template <class Pre, class Stop, class Post>
std::wstring_view ScanCursor(const wchar_t** cursor, Pre pre, Stop stop, Post post) {
    const wchar_t* start = SkipWhile(*cursor, NulEnd{}, pre);
    const wchar_t* end = SkipUntil(start, NulEnd{}, stop);
    *cursor = SkipWhile(end, NulEnd{}, post);
    // At the end of the text the token is empty, but its pointer is not null. Callers that need an
    // end mark test for emptiness or look at the text beforehand.
    return {start, static_cast<std::size_t>(end - start)};
}

// The same over a view, which is shortened to what follows `post`.
template <class Pre, class Stop, class Post>
std::wstring_view ScanView(std::wstring_view& view, Pre pre, Stop stop, Post post) {
    // The end is fixed before view is reassigned below, so all three scans work against the same
    // limit.
    const ViewEnd atEnd{view.data() + view.size()};
    const wchar_t* start = SkipWhile(view.data(), atEnd, pre);
    const wchar_t* end = SkipUntil(start, atEnd, stop);
    const wchar_t* next = SkipWhile(end, atEnd, post);
    view = std::wstring_view(next, static_cast<std::size_t>(atEnd.end - next));
    return {start, static_cast<std::size_t>(end - start)};
}

// End of a token whose parentheses are counted: card white and ',' end it only
// at depth 0 or below.
template <class End> const wchar_t* ParenTokenEnd(const wchar_t* p, End atEnd) {
    // Signed, because a stray ')' takes it to -1, where separators still end the token. "V(a, b)
    // c" gives "V(a, b)", since the comma and blank lie at depth 1. An unclosed '(' lets the token
    // run to the end of the text.
    std::ptrdiff_t depth = 0;
    for (; !atEnd(p); ++p) {
        const wchar_t c = *p;
        if (c == L'(')
            ++depth;
        else if (c == L')')
            --depth;
        else if (depth <= 0 && IsTokenTrailer(c))
            break;
    }
    return p;
}

// The view is a slice without a terminator, so it is appended character by character. It must not
// point into s, which is emptied first.
void SetFromView(DString& s, std::wstring_view v) {
    s.Set(L"");
    for (wchar_t c : v)
        s.AppendChar(c);
}

// Returns a new terminated block that the caller owns.
wchar_t* CopyView(std::wstring_view v) {
    wchar_t* p = SizedWcalloc(v.size() + 1);
    // An empty view may hold a null pointer, which wmemcpy must not be given even for a length of
    // 0.
    if (!v.empty()) std::wmemcpy(p, v.data(), v.size());
    p[v.size()] = 0;
    return p;
}

// Trims card white at both ends of a 0-terminated text in place; returns its new length.
std::size_t TrimInPlace(wchar_t* text) {
    std::size_t n = std::wcslen(text);
    while (n > 0 && IsCardWhite(text[n - 1]))
        --n;
    text[n] = 0;
    std::size_t lead = 0;
    while (lead < n && IsCardWhite(text[lead]))
        ++lead;
    // Moves the terminator too. For " ab " the right trim gives n = 3, lead is 1, three characters
    // move and the result is 2.
    if (lead) std::wmemmove(text, text + lead, n - lead + 1);
    return n - lead;
}

// Index of the pair list entry for an opening bracket, after the checks.
std::size_t PairIndex(wchar_t c) {
    const std::size_t at = c ? kBracketPairs.find(c) : std::wstring_view::npos;
    if (at == std::wstring_view::npos) RaiseInternalError(39);
    // '>' is the last entry, index 7 of 8, so index + 1 would point past the list.
    if (at == kBracketPairs.size() - 1) RaiseInternalError(40);
    return at;
}

} // namespace

// Blank skipping.

const wchar_t* SkipCardWhite(const wchar_t* p) {
    return SkipWhile(p, NulEnd{}, IsCardWhite);
}

// An index at or beyond the end comes back unchanged.
std::size_t SkipCardWhiteAt(std::wstring_view text, std::size_t i) {
    while (i < text.size() && IsCardWhite(text[i]))
        ++i;
    return i;
}

std::wstring_view SkipCardWhiteSV(std::wstring_view view) {
    // The index never exceeds the size, so substr cannot throw; a view of nothing but white space
    // gives an empty one.
    return view.substr(SkipCardWhiteAt(view, 0));
}

const wchar_t* SkipAsciiWhite(const wchar_t* p) {
    return SkipWhile(p, NulEnd{}, IsAsciiWhite);
}

const wchar_t* SkipBlanksTabs(const wchar_t* p) {
    return SkipWhile(p, NulEnd{}, IsBlankOrTab);
}

std::size_t SkipBlanksTabsAt(std::wstring_view text, std::size_t i) {
    while (i < text.size() && IsBlankOrTab(text[i]))
        ++i;
    return i;
}

std::wstring_view SkipBlanksTabsSV(std::wstring_view view) {
    return view.substr(SkipBlanksTabsAt(view, 0));
}

const wchar_t* SkipCardFieldDelimiters(const wchar_t* p) {
    return SkipWhile(p, NulEnd{}, IsCardFieldDelimiter);
}

const wchar_t* SkipCardFieldTrailer(const wchar_t* p, bool skipAssign) {
    return SkipWhile(p, NulEnd{}, [skipAssign](wchar_t c) { return IsAfterFieldSkip(c, skipAssign); });
}

// Words.

std::wstring_view NextWordView(const wchar_t** cursor) {
    // The cursor stops on the white space after the word, and the next call skips it.
    return ScanCursor(cursor, IsCardWhite, IsCardWhite, Nothing);
}

const wchar_t* NextWordStatic(const wchar_t** cursor) {
    // One buffer serves all callers, so the result lasts until the next call and must be copied to
    // be kept.
    static std::wstring buffer;
    const std::wstring_view w = NextWordView(cursor);
    buffer.assign(w.data() ? w.data() : L"", w.size());
    return buffer.c_str();
}

std::wstring_view NextWordSV(std::wstring_view& view) {
    // From "  ab cd" this returns "ab" and leaves " cd" in view.
    return ScanView(view, IsCardWhite, IsCardWhite, Nothing);
}

std::wstring_view NextAssignWordView(const wchar_t** cursor) {
    // Separators are skipped before a word and end it, so "a = b" reads as "a" and then "b". An
    // empty word therefore means that the text is used up.
    return ScanCursor(cursor, IsAssignSep, IsAssignSep, Nothing);
}

const wchar_t* NextAssignWord(std::wstring& buffer, const wchar_t** cursor) {
    const std::wstring_view w = NextAssignWordView(cursor);
    // The text lives in the caller's buffer, so two results can be held at once if the buffers
    // differ.
    buffer.assign(w.data(), w.size());
    return buffer.c_str();
}

bool HasLaplaceWord(const wchar_t* text) {
    if (!text) return false;
    for (;;) {
        // Advances the local copy of the pointer, so the caller's text position does not change.
        // The comparison below is exact and lower-case: "Laplace" is not found.
        const std::wstring_view w = NextAssignWordView(&text);
        if (w.empty()) return false;
        if (w == L"laplace") return true;
    }
}

// Tokens.

std::wstring_view NextTokenView(const wchar_t** cursor) {
    const wchar_t* start = SkipCardWhite(*cursor);
    if (*start == 0) {
        *cursor = start;
        // The null data pointer marks the end of the text. An empty token between separators has a
        // valid pointer instead: ",b" gives an empty token first and "b" next.
        return {};
    }
    const wchar_t* end = ParenTokenEnd(start, NulEnd{});
    *cursor = SkipWhile(end, NulEnd{}, IsTokenTrailer);
    return {start, static_cast<std::size_t>(end - start)};
}

const wchar_t* NextTokenStatic(const wchar_t** cursor) {
    static DString token;
    const std::wstring_view v = NextTokenView(cursor);
    // Tests the pointer, not the length, so an empty token is returned as an empty string and does
    // not end the caller's loop.
    if (!v.data()) return nullptr;
    SetFromView(token, v);
    return token.m_str;
}

wchar_t* NextTokenCopy(const wchar_t** cursor) {
    const std::wstring_view v = NextTokenView(cursor);
    if (!v.data()) return nullptr;
    // A copy of its own for each call, owned by the caller, where NextTokenStatic reuses one
    // buffer.
    return CopyView(v);
}

std::wstring_view NextTokenSV(std::wstring_view& view) {
    const ViewEnd atEnd{view.data() + view.size()};
    const wchar_t* start = SkipWhile(view.data(), atEnd, IsCardWhite);
    // There is no null mark for the end here: an exhausted view gives an empty token, so callers
    // check whether view is empty before asking.
    const wchar_t* end = ParenTokenEnd(start, atEnd);
    const wchar_t* next = SkipWhile(end, atEnd, IsTokenTrailer);
    view = std::wstring_view(next, static_cast<std::size_t>(atEnd.end - next));
    return {start, static_cast<std::size_t>(end - start)};
}

const wchar_t* NextDelimitedTokenStatic(const wchar_t** cursor) {
    static DString token;
    // The same set is used before, at and after the token, so runs of delimiters collapse and an
    // empty token can mean nothing but the end of the text, reported as null.
    const std::wstring_view v = ScanCursor(cursor, IsTokenDelimiter, IsTokenDelimiter, IsTokenDelimiter);
    if (v.empty()) return nullptr;
    SetFromView(token, v);
    return token.m_str;
}

std::wstring_view NextDelimitedTokenSV(std::wstring_view& view) {
    return ScanView(view, IsTokenDelimiter, IsTokenDelimiter, IsTokenDelimiter);
}

const wchar_t* NextNodeTokenStatic(const wchar_t** cursor) {
    static DString token;
    // The cursor stays on the separator, so the caller can still see whether it was '<', '(' or
    // another one. At the end of the text the result is an empty string, not null.
    SetFromView(token, ScanCursor(cursor, IsNodeSep, IsNodeSep, Nothing));
    return token.m_str;
}

const wchar_t* NextParamTokenStatic(const wchar_t** cursor) {
    static DString token;
    // '=' counts as a separator, so "name = value" gives "name" and then "value", after which
    // empty strings follow.
    SetFromView(token, ScanCursor(cursor, IsParamSep, IsParamSep, Nothing));
    return token.m_str;
}

const wchar_t* NextKeywordTokenStatic(const wchar_t** cursor) {
    static DString token;
    // The leading skip does not include ';' although ';' ends the token. On a ';' the result is
    // empty and the cursor does not move, so the caller must step over it itself.
    SetFromView(token, ScanCursor(cursor, IsCardWhite, IsStatementSep, Nothing));
    return token.m_str;
}

const wchar_t* NextStatementStatic(const wchar_t** cursor) {
    static DString statement;
    // Also skips semicolons, so empty statements vanish: "a=1 ;; b=2" gives "a=1" and then "b=2".
    const wchar_t* start = SkipWhile(*cursor, NulEnd{}, IsStatementSep);
    if (*start == 0) {
        *cursor = start;
        return nullptr;
    }
    // Stops at ';' alone, so white space inside a statement is kept.
    const wchar_t* end = SkipUntil(start, NulEnd{}, [](wchar_t c) { return c == L';'; });
    *cursor = SkipWhile(end, NulEnd{}, IsStatementSep);
    // Removes the blanks before the ';'. The cursor was set from the untrimmed end and is not
    // affected. The first character is not white, so something is always left.
    while (end > start && IsCardWhite(end[-1]))
        --end;
    SetFromView(statement, {start, static_cast<std::size_t>(end - start)});
    return statement.m_str;
}

// Card fields.

void NextCardToken(std::wstring* out, const wchar_t** cursor, bool skipAssign, std::uint8_t* bracketed) {
    const std::wstring_view raw = ScanCursor(cursor, IsCardFieldDelimiter, IsCardFieldDelimiter,
                                             [skipAssign](wchar_t c) { return IsAfterFieldSkip(c, skipAssign); });
    // Brackets are stripped on the view, so the cursor has already passed the whole raw field. The
    // flag pointer may be null.
    const std::wstring_view token = StripBracketsSV(raw, bracketed);
    out->assign(token.data(), token.size());
}

void NextCardTokenSV(std::wstring* out, std::wstring_view& view, bool skipAssign, std::uint8_t* bracketed) {
    // A 0 inside the view ends the text as it does for a cursor.
    std::wstring_view text = view.substr(0, view.find(L'\0'));
    const std::wstring_view raw = ScanView(text, IsCardFieldDelimiter, IsCardFieldDelimiter,
                                           [skipAssign](wchar_t c) { return IsAfterFieldSkip(c, skipAssign); });
    // Carries the progress made in the shortened text over to the full view. Once a 0 stands at
    // the front, further calls give empty tokens and view stays there.
    view.remove_prefix(static_cast<std::size_t>(text.data() - view.data()));
    const std::wstring_view token = StripBracketsSV(raw, bracketed);
    out->assign(token.data(), token.size());
}

std::uint8_t NextCardTokenCopy(const wchar_t** cursor, wchar_t** out, bool skipAssign) {
    wchar_t* token = CopyView(ScanCursor(cursor, IsCardFieldDelimiter, IsCardFieldDelimiter,
                                         [skipAssign](wchar_t c) { return IsAfterFieldSkip(c, skipAssign); }));
    *out = token;
    // Strips the caller's new copy in place; the source text is untouched. The result is 1 when
    // square brackets enclosed the field.
    return StripSquareBrackets(token);
}

void NextValueTokenCopy(const wchar_t** cursor, wchar_t** out, bool skipAssign) {
    const wchar_t* p = *cursor;
    // One '+' may be skipped among the leading delimiters: "+ 5" gives "5". A second '+' starts
    // the token.
    bool plusSkipped = false;
    for (;;) {
        if (*p && IsCardFieldDelimiter(*p)) {
            ++p;
        } else if (*p == L'+' && !plusSkipped) {
            plusSkipped = true;
            ++p;
        } else {
            break;
        }
    }
    const wchar_t* start = p;
    if (*p == L'"' || *p == L'\'') {
        // A quoted value runs through its closing quote (or to the end of the text).
        const wchar_t quote = *p++;
        // Separators inside the quotes do not end the value, and the quotes remain part of the
        // copied token.
        while (*p && *p != quote)
            ++p;
        if (*p == quote) ++p;
    } else {
        // The state decides whether a sign belongs to the number. In "1e-3" the states run 1, 2,
        // 3, 3 and all four characters stay together; in "2-1" the sign meets state 1 and the
        // token is "2".
        int s = 0; // 0 start, 1 in a number, 2 after the exponent letter, 3 elsewhere
        for (;; ++p) {
            const wchar_t c = *p;
            if (c == 0 || c == L' ' || c == L'\t' || c == L'(' || c == L')' || c == L'*' || c == L',' ||
                c == L'/' || c == L'=' || c == L'^')
                break;
            if (c == L'+' || c == L'-' || c == 0x2212) {
                // After a number or a name a sign is an operator, so "1e3+2" stops at "1e3" and
                // "a-b" at "a".
                if (s == 1 || s == 3) break;
                // A leading sign goes from 0 to 1, so "-5" continues as a number. A sign after the
                // exponent letter goes from 2 to 3, where the next sign ends the token.
                ++s;
            } else if (c == L'.' || (c >= L'0' && c <= L'9')) {
                // Digits after the exponent letter move to state 3, so a second 'e' can no longer
                // open an exponent.
                s = (s == 0 || s == 1) ? 1 : 3;
            } else {
                s = (s == 1 && (c == L'e' || c == L'E')) ? 2 : 3;
            }
        }
        // Taking one character guarantees progress when the token starts with an operator. At the
        // terminator nothing is taken and the token is empty.
        if (p == start && *p) ++p; // an operator is a token of its own
    }
    *out = CopyView(std::wstring_view(start, static_cast<std::size_t>(p - start)));
    *cursor = SkipCardFieldTrailer(p, skipAssign);
}

void StripEnclosingParens(wchar_t* text) {
    std::size_t n = TrimInPlace(text);
    // The length test keeps a lone "(" from counting as both ends. Layers come off one at a time:
    // "( (x) )" becomes "(x)" and then "x".
    while (n >= 2 && text[0] == L'(' && text[n - 1] == L')') {
        text[n - 1] = 0;
        // Moves n - 1 characters, the terminator just written among them: for "(ab)" these are
        // 'a', 'b' and 0.
        std::wmemmove(text, text + 1, n - 1);
        n = TrimInPlace(text);
    }
}

std::uint8_t StripSquareBrackets(wchar_t* text) {
    if (!text) return 0;
    TrimInPlace(text);
    StripEnclosingParens(text);
    const std::size_t n = std::wcslen(text);
    if (n >= 2 && text[0] == L'[' && text[n - 1] == L']') {
        text[n - 1] = 0;
        std::wmemmove(text, text + 1, n - 1);
        // Deeper pairs are removed too, but their result is dropped: 1 says that an outer pair was
        // there, not how many. "[(x)]" becomes "x".
        StripSquareBrackets(text);
        StripEnclosingParens(text);
        return 1;
    }
    return 0;
}

// View helpers.

std::wstring_view TrimCardWhiteSV(std::wstring_view view) {
    view = SkipCardWhiteSV(view);
    while (!view.empty() && IsCardWhite(view.back()))
        view.remove_suffix(1);
    return view;
}

std::wstring_view StripParensSV(std::wstring_view view) {
    view = TrimCardWhiteSV(view);
    while (!view.empty() && view.front() == L'(') {
        view.remove_prefix(1);
        // A '(' is removed even without a closing partner, unlike in StripEnclosingParens: "(a"
        // gives "a". A ')' goes only together with a '(' in front, so "a)" stays as it is.
        if (!view.empty() && view.back() == L')') view.remove_suffix(1);
        view = TrimCardWhiteSV(view);
    }
    return view;
}

std::wstring_view StripBracketsSV(std::wstring_view view, std::uint8_t* bracketed) {
    // Cleared before any work, so the caller never sees an old value.
    if (bracketed) *bracketed = 0;
    view = StripParensSV(view);
    if (!view.empty() && view.front() == L'[') {
        if (view.size() > 1 && view.back() == L']') {
            // The inner call gets no flag pointer; the flag set below describes this outer level.
            // "([5])" gives "5" with the flag at 1.
            view = StripBracketsSV(view.substr(1, view.size() - 2), nullptr);
            if (bracketed) *bracketed = 1;
        } else {
            // An unclosed '[' is dropped without setting the flag: "[a" gives "a" and 0.
            view.remove_prefix(1);
        }
    }
    return view;
}

std::wstring_view TrimUnbracketSV(std::wstring_view view) {
    view = TrimCardWhiteSV(view);
    // Removes a single pair and does not trim again, so "[ a ]" gives " a " with its blanks.
    if (view.size() >= 2 && view.front() == L'[' && view.back() == L']') view = view.substr(1, view.size() - 2);
    return view;
}

std::wstring_view SkipCharsSV(std::wstring_view view, std::wstring_view set) {
    const std::size_t pos = view.find_first_not_of(set);
    // When all characters belong to the set, the empty result still points at the end of the
    // original text.
    return pos == std::wstring_view::npos ? view.substr(view.size()) : view.substr(pos);
}

std::wstring_view TrimRightSV(std::wstring_view view, std::wstring_view set) {
    const std::size_t pos = view.find_last_not_of(set);
    // pos is the last character to keep, hence the + 1. If nothing is to be kept, the result is
    // empty and sits at the start of the view.
    return pos == std::wstring_view::npos ? view.substr(0, 0) : view.substr(0, pos + 1);
}

std::wstring_view PrefixBeforeAnyOfSV(std::wstring_view view, std::wstring_view set) {
    const std::size_t pos = view.find_first_of(set);
    // Without a separator the whole view is the prefix.
    return pos == std::wstring_view::npos ? view : view.substr(0, pos);
}

std::wstring_view AfterLastOfSV(std::wstring_view view, std::wstring_view set) {
    const std::size_t pos = view.find_last_of(set);
    // "a/b/c" with the set "/" gives "c" and "a/" gives an empty view, while a view without a
    // separator comes back whole.
    return pos == std::wstring_view::npos ? view : view.substr(pos + 1);
}

// Brackets.

const wchar_t* FindClosingBracket(const wchar_t* p) {
    const std::size_t at = PairIndex(*p);
    const wchar_t open = kBracketPairs[at];
    const wchar_t close = kBracketPairs[at + 1];
    // Counts the one kind of bracket found at p and ignores the others. The scan starts on p
    // itself, so the depth is 1 after the first step: "(a(b)c)d" returns the bracket at index 6.
    int depth = 0;
    for (const wchar_t* q = p; *q; ++q) {
        if (*q == open) {
            ++depth;
        } else if (*q == close) {
            if (--depth == 0) return q;
        }
    }
    return nullptr;
}

const wchar_t* MatchClosingBracket(const wchar_t* p) {
    // Turns the null of FindClosingBracket into an error that quotes the text, so a normal return
    // is never null.
    if (const wchar_t* q = FindClosingBracket(p)) return q;
    RaiseTarvexErrorArgs(L"Missing closing '{:c}' in \"{:s}\"", ClosingBracketOf(*p), std::wstring_view(p));
}

std::size_t MatchClosingBracketN(const wchar_t* text, std::size_t n) {
    // The length is checked before text[0] is read, so an empty range ends in the internal error
    // below.
    const std::size_t slot = (text && n > 0) ? kBracketPairs.find(text[0]) : std::wstring_view::npos;
    // Only an opening bracket has a partner to look for.
    if (slot == std::wstring_view::npos || slot % 2 != 0) RaiseInternalError(39);
    const wchar_t open = kBracketPairs[slot];
    const wchar_t close = kBracketPairs[slot + 1];
    // Can be unsigned because text[0] is an opening bracket and raises it to 1 at once, and the
    // scan returns before it could fall back to 0.
    std::size_t level = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (text[i] == open) {
            ++level;
        } else if (text[i] == close) {
            if (level == 1) return i;
            --level;
        }
    }
    RaiseTarvexErrorArgs(L"Missing closing '{:c}' in \"{:s}\"", close, std::wstring_view(text, n));
}

wchar_t ClosingBracketOf(wchar_t open) {
    const std::size_t at = kBracketPairs.find(open);
    // The npos test must come first, since npos + 1 wraps to 0 and would pass the size check.
    // Characters outside the list, and the final '>', give 0.
    return at == std::wstring_view::npos || at + 1 >= kBracketPairs.size() ? L'\0' : kBracketPairs[at + 1];
}

} // namespace tarvex
