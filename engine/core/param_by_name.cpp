// Parameters by name and card error texts.
#include "engine/core/param_by_name.h"

namespace tarvex {

std::wstring INPerrCat(std::wstring_view text, std::wstring_view message) {
    if (text.empty()) return std::wstring(message);
    if (message.empty()) return std::wstring(text);
    std::wstring out;
    out.reserve(text.size() + message.size() + 3);
    out.append(text);
    out.push_back(L'\n');
    const wchar_t first = message.front();
    if (first != L'$' && first != L'*' && first != L';') out.append(L"* ");
    out.append(message);
    return out;
}

} // namespace tarvex
