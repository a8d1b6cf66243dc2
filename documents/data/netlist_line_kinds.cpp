/*
 * Sorts a directive line by the beginning of its first word, so the result tells which editor fits
 * and not whether the statement is well formed.
 */
#include "documents/data/netlist_line_kinds.h"

#include "engine/core/string_utils.h"

#include <cstddef>

namespace tarvex {

namespace {

bool IsLineKindWhite(wchar_t c) { return (c >= 9 && c <= 13) || c == L' ' || c == 0x2028; }

// The text begins with the (lower-case) word in any letter case.
bool LineKindWordIs(std::wstring_view text, std::wstring_view word) {
    return StartsWithNoCaseSV(word.data(), word.size(), text.data(), text.size());
}

} // namespace

DirectiveLineKind ClassifyDirectiveLine(std::wstring_view line) {
    std::size_t p = 0;
    while (p < line.size() && IsLineKindWhite(line[p])) ++p;
    if (p >= line.size()) return DirectiveLineKind::Empty;
    const wchar_t first = line[p];
    if (first != L'.' && first != L',') return DirectiveLineKind::Other;
    // A '.' at the very end is fine here: substr from the line's length gives an empty view.
    std::wstring_view rest = line.substr(p + 1);
    // Only a '.' may be doubled. "..tran" is an analysis line, but ",.tran" is Other because its
    // rest still begins with a '.'.
    if (first == L'.' && !rest.empty() && rest[0] == L'.') rest.remove_prefix(1);
    if (LineKindWordIs(rest, L"step")) return DirectiveLineKind::DotStep;
    for (std::wstring_view word : {L"tran", L"ac", L"dc", L"noise", L"tf", L"op"})
        if (LineKindWordIs(rest, word)) return DirectiveLineKind::Analysis;
    return DirectiveLineKind::Other;
}

} // namespace tarvex
