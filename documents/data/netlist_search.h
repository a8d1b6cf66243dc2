// The incremental search of a netlist window: the needle is found ignoring
// letter case from where the last hit was; the same needle again moves on to
// the next hit and wraps to the start once.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tarvex {

class NetlistSearch {
public:
    // The hit's position, or none (the window beeps). An empty needle resets
    // the search to the whole text.
    std::optional<std::size_t> Find(std::wstring_view text, const std::wstring& needle);
    // The next search starts at the text's beginning.
    void Restart() { m_location = 0; }

private:
    std::size_t m_location = 0;
    std::wstring m_lastSearch;
};

} // namespace tarvex
