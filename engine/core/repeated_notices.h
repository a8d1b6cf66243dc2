// A notice that one card can call for over and over (a node that does not exist,
// a parameter no model knows): the first few are written in full, the others only
// counted, and the count is written once at the end. A deck that names two
// million unknown nodes then writes a short log instead of one line per node.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarvex {

inline constexpr std::size_t kListedRepeatedNotices = 20;

class RepeatedNotice {
public:
    // Whether this occurrence is written; the ones past the first few are counted.
    bool Listed() { return ++m_count <= kListedRepeatedNotices; }
    std::size_t Unlisted() const { return m_count > kListedRepeatedNotices ? m_count - kListedRepeatedNotices : 0; }
    // "<what>: N more not listed" with a line break, or empty when all were listed.
    std::wstring UnlistedText(std::wstring_view what) const;

private:
    std::size_t m_count = 0;
};

} // namespace tarvex
