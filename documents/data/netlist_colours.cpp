/*
 * Cuts one netlist line into coloured spans, with no memory of the lines before it, so the caller
 * has to say which line is the title. The first character after the blanks picks the statement's
 * colour, and a scan for an inline comment decides where that colour stops. Leading blanks and
 * ordinary element lines get no span.
 */
#include "documents/data/netlist_colours.h"

namespace tarvex {

namespace {

constexpr std::wstring_view kNetlistMagicPrefix = L"*!Tarvex: ";

bool IsNetlistLineBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

// The first ';', or the first '$' with a blank or tab (or the line's edge) on
// each side, from p on; npos when there is none.
std::size_t InlineCommentStart(std::wstring_view line, std::size_t p) {
    for (std::size_t i = p; i < line.size(); ++i) {
        if (line[i] == L';') return i;
        if (line[i] != L'$') continue;
        // The scan's start p counts as an edge, like the line's end. "R1 a b $ note" has its
        // comment at index 7, while the '$' in "a$b" stays part of the name.
        const bool before = i == p || IsNetlistLineBlank(line[i - 1]);
        const bool after = i + 1 >= line.size() || IsNetlistLineBlank(line[i + 1]);
        if (before && after) return i;
    }
    return std::wstring_view::npos;
}

} // namespace

std::vector<NetlistColourSpan> NetlistLineSpans(std::wstring_view line, bool titleLine) {
    std::vector<NetlistColourSpan> spans;
    const std::size_t n = line.size();
    if (titleLine) {
        if (n) spans.push_back({0, n, kNetCommentText});
        return spans;
    }
    std::size_t p = 0;
    while (p < n && IsNetlistLineBlank(line[p])) ++p;
    if (p >= n) return spans;
    // The prefix counts only with text after it; alone it falls through to the '*' test as one
    // comment. "*!Tarvex: .tran 1" gives a comment of 10 characters, then a dot command from index
    // 10.
    if (line.substr(p, kNetlistMagicPrefix.size()) == kNetlistMagicPrefix && p + kNetlistMagicPrefix.size() < n) {
        spans.push_back({p, kNetlistMagicPrefix.size(), kNetCommentText});
        p += kNetlistMagicPrefix.size();
    }
    const wchar_t first = line[p];
    if (first == L'*' || first == L'$' || first == L';') {
        spans.push_back({p, n - p, kNetCommentText});
        return spans;
    }
    const std::size_t comment = InlineCommentStart(line, p);
    const std::size_t end = comment == std::wstring_view::npos ? n : comment;
    if (first == L'.' || first == L',') spans.push_back({p, end - p, kNetDotCommand});
    else if (first == L'+') spans.push_back({p, end - p, kNetContinuationText});
    if (comment != std::wstring_view::npos) spans.push_back({comment, n - comment, kNetCommentText});
    return spans;
}

} // namespace tarvex
