// Cursor and view tokenizers. Each scan runs over either a 0-terminated text or
// a view, chosen by the end test it is given, so the two families share one rule
// and no view form reads outside its view.
#include "engine/core/text_tokenizers.h"

#include "engine/core/dstring.h"
#include "engine/core/raise_format.h"
#include "engine/core/sized_alloc.h"
#include "engine/core/string_utils.h"

#include <cstddef>
#include <cwchar>

namespace tarvex {

namespace {

bool IsDelimitedSep(wchar_t c) {
    return IsCardWhite(c) || c == L'(' || c == L')' || c == L',';
}
bool IsNodeSep(wchar_t c) {
    return IsDelimitedSep(c) || c == L'<' || c == L'>';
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

struct NulEnd {
    bool operator()(const wchar_t* p) const { return *p == 0; }
};
struct ViewEnd {
    const wchar_t* end;
    bool operator()(const wchar_t* p) const { return p == end; }
};

template <class End, class Pred> const wchar_t* SkipWhile(const wchar_t* p, End atEnd, Pred pred) {
    while (!atEnd(p) && pred(*p))
        ++p;
    return p;
}

template <class End, class Pred> const wchar_t* SkipUntil(const wchar_t* p, End atEnd, Pred pred) {
    while (!atEnd(p) && !pred(*p))
        ++p;
    return p;
}

// End of a token whose parentheses are counted: white space, U+2028 and ',' end
// it only at depth 0 or below.
template <class End> const wchar_t* ParenTokenEnd(const wchar_t* p, End atEnd) {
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

void SetFromView(DString& s, std::wstring_view v) {
    s.Set(L"");
    for (wchar_t c : v)
        s.AppendChar(c);
}

// Skips `pre`, takes the run up to `stop`, then skips `post` (when given).
template <class Pre, class Stop, class Post>
std::wstring_view ScanCursor(const wchar_t** cursor, Pre pre, Stop stop, Post post) {
    const wchar_t* start = SkipWhile(*cursor, NulEnd{}, pre);
    const wchar_t* end = SkipUntil(start, NulEnd{}, stop);
    *cursor = SkipWhile(end, NulEnd{}, post);
    return {start, static_cast<std::size_t>(end - start)};
}

bool Nothing(wchar_t) {
    return false;
}

} // namespace

std::wstring_view NextTokenView(const wchar_t** cursor) {
    const wchar_t* start = SkipWhile(*cursor, NulEnd{}, IsCardWhite);
    if (*start == 0) {
        *cursor = start;
        return {};
    }
    const wchar_t* end = ParenTokenEnd(start, NulEnd{});
    *cursor = SkipWhile(end, NulEnd{}, IsTokenTrailer);
    return {start, static_cast<std::size_t>(end - start)};
}

const wchar_t* NextTokenStatic(const wchar_t** cursor) {
    static DString token;
    const std::wstring_view v = NextTokenView(cursor);
    if (!v.data()) return nullptr;
    SetFromView(token, v);
    return token.m_str;
}

wchar_t* NextTokenCopy(const wchar_t** cursor) {
    const std::wstring_view v = NextTokenView(cursor);
    if (!v.data()) return nullptr;
    wchar_t* copy = SizedWcalloc(v.size() + 1);
    std::wmemcpy(copy, v.data(), v.size());
    return copy;
}

const wchar_t* NextDelimitedToken(const wchar_t** cursor) {
    static DString token;
    const std::wstring_view v = ScanCursor(cursor, IsDelimitedSep, IsDelimitedSep, IsDelimitedSep);
    if (v.empty()) return nullptr;
    SetFromView(token, v);
    return token.m_str;
}

const wchar_t* NextNodeToken(const wchar_t** cursor) {
    static DString token;
    SetFromView(token, ScanCursor(cursor, IsNodeSep, IsNodeSep, Nothing));
    return token.m_str;
}

const wchar_t* NextParamToken(const wchar_t** cursor) {
    static DString token;
    SetFromView(token, ScanCursor(cursor, IsParamSep, IsParamSep, Nothing));
    return token.m_str;
}

const wchar_t* NextKeywordToken(const wchar_t** cursor) {
    static DString token;
    SetFromView(token, ScanCursor(cursor, IsCardWhite, IsStatementSep, Nothing));
    return token.m_str;
}

const wchar_t* NextStatement(const wchar_t** cursor) {
    static DString statement;
    const wchar_t* start = SkipWhile(*cursor, NulEnd{}, IsStatementSep);
    if (*start == 0) {
        *cursor = start;
        return nullptr;
    }
    const wchar_t* end = SkipUntil(start, NulEnd{}, [](wchar_t c) { return c == L';'; });
    *cursor = SkipWhile(end, NulEnd{}, IsStatementSep);
    while (end > start && IsCardWhite(end[-1]))
        --end;
    SetFromView(statement, {start, static_cast<std::size_t>(end - start)});
    return statement.m_str;
}

std::wstring_view NextTokenSV(std::wstring_view& view) {
    const ViewEnd atEnd{view.data() + view.size()};
    const wchar_t* start = SkipWhile(view.data(), atEnd, IsCardWhite);
    const wchar_t* end = ParenTokenEnd(start, atEnd);
    const wchar_t* next = SkipWhile(end, atEnd, IsTokenTrailer);
    view = std::wstring_view(next, static_cast<std::size_t>(atEnd.end - next));
    return {start, static_cast<std::size_t>(end - start)};
}

std::wstring_view NextDelimitedTokenSV(std::wstring_view& view) {
    const ViewEnd atEnd{view.data() + view.size()};
    const wchar_t* start = SkipWhile(view.data(), atEnd, IsDelimitedSep);
    const wchar_t* end = SkipUntil(start, atEnd, IsDelimitedSep);
    const wchar_t* next = SkipWhile(end, atEnd, IsDelimitedSep);
    view = std::wstring_view(next, static_cast<std::size_t>(atEnd.end - next));
    return {start, static_cast<std::size_t>(end - start)};
}

std::wstring_view SkipCharsSV(std::wstring_view view, std::wstring_view set) {
    const std::size_t pos = view.find_first_not_of(set);
    return pos == std::wstring_view::npos ? view.substr(view.size()) : view.substr(pos);
}

std::wstring_view TrimRightSV(std::wstring_view view, std::wstring_view set) {
    const std::size_t pos = view.find_last_not_of(set);
    return pos == std::wstring_view::npos ? view.substr(0, 0) : view.substr(0, pos + 1);
}

std::wstring_view PrefixBeforeAnyOfSV(std::wstring_view view, std::wstring_view set) {
    const std::size_t pos = view.find_first_of(set);
    return pos == std::wstring_view::npos ? view : view.substr(0, pos);
}

std::wstring_view AfterLastOfSV(std::wstring_view view, std::wstring_view set) {
    const std::size_t pos = view.find_last_of(set);
    return pos == std::wstring_view::npos ? view : view.substr(pos + 1);
}

std::wstring_view TrimUnbracketSV(std::wstring_view view) {
    while (!view.empty() && IsCardWhite(view.front()))
        view.remove_prefix(1);
    while (!view.empty() && IsCardWhite(view.back()))
        view.remove_suffix(1);
    if (view.size() >= 2 && view.front() == L'[' && view.back() == L']')
        view = view.substr(1, view.size() - 2);
    return view;
}

std::size_t FindMatchingBracket(const wchar_t* text, std::size_t n) {
    static constexpr std::wstring_view kPairs = L"{}()[]<>";
    const std::size_t slot = (text && n > 0) ? kPairs.find(text[0]) : std::wstring_view::npos;
    // Only an opening bracket has a partner to look for.
    if (slot == std::wstring_view::npos || slot % 2 != 0) RaiseInternalError(39);
    const wchar_t open = kPairs[slot];
    const wchar_t close = kPairs[slot + 1];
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

} // namespace tarvex
