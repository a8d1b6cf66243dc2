// Hiding the text of protected cards in expansion messages.
#include "engine/netlist/subckt/subckt_messages.h"

#include <cwchar>

namespace tarvex {

std::wstring HideCardText(std::wstring_view message, const wchar_t* text, std::wstring_view neutral) {
    std::wstring out(message);
    if (!text) return out;
    const std::size_t length = std::wcslen(text);
    // Messages quote the card from some position to its end; the longest such
    // tail that the message holds is the quoted part. Tails of one or two
    // characters are too short to tell apart from the message's own text.
    for (std::size_t start = 0; start + 3 <= length; ++start) {
        const std::wstring_view tail(text + start, length - start);
        std::size_t at = out.find(tail);
        if (at == std::wstring::npos) continue;
        while (at != std::wstring::npos) {
            out.replace(at, tail.size(), neutral);
            at = out.find(tail, at + neutral.size());
        }
        break;
    }
    return out;
}

} // namespace tarvex
