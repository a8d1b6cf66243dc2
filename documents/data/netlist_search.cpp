/*
 * Keeps the last hit and the last needle between calls, and compares them with the new request to
 * decide whether to stay or move on.
 */
#include "documents/data/netlist_search.h"

#include "engine/core/string_utils.h"

namespace tarvex {

namespace {

std::optional<std::size_t> FindSearchNeedle(std::wstring_view text, std::wstring_view needle, std::size_t from) {
    if (needle.size() > text.size()) return std::nullopt;
    for (std::size_t i = from; i + needle.size() <= text.size(); ++i)
        if (EqualsNoCaseSV(text.substr(i, needle.size()), needle)) return i;
    return std::nullopt;
}

} // namespace

std::optional<std::size_t> NetlistSearch::Find(std::wstring_view text, const std::wstring& needle) {
    const std::size_t len = text.size();
    // The text may have become shorter since the last hit.
    if (m_location >= len) m_location = 0;
    if (needle.empty()) {
        m_location = 0;
        m_lastSearch.clear();
        return std::nullopt;
    }
    if (len == 0) return std::nullopt;
    const bool repeat = EqualsNoCaseSV(needle, m_lastSearch);
    std::size_t start = m_location;
    // A new needle starts on the old hit itself, so "ab" typed on to "abc" can match in place; a
    // repeat starts one further, or at 0 past the end.
    if (repeat) start = m_location + 1 >= len ? 0 : m_location + 1;
    m_lastSearch = needle;
    std::optional<std::size_t> hit = FindSearchNeedle(text, needle, start);
    if (!hit && repeat) hit = FindSearchNeedle(text, needle, 0);
    if (hit) m_location = *hit;
    return hit;
}

} // namespace tarvex
