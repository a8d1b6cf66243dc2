// Display forms of hierarchical names. Each function builds its result in a local
// string first, so `out` may be the string that `name` views.
#include "engine/circuit/hier_display_names.h"

#include "engine/core/string_utils.h"

#include <algorithm>

namespace tarvex {

namespace {

constexpr wchar_t kSection = 0x00A7;

} // namespace

void StripSectionMarks(std::wstring& out, std::wstring_view name) {
    const std::size_t last = name.rfind(kSection);
    if (last == std::wstring_view::npos) {
        out.assign(name);
        return;
    }
    std::size_t dropped = std::wstring_view::npos;
    if (last > 0 && name[last - 1] != L':' && name[last - 1] != L'(') dropped = last - 1;
    std::wstring result;
    result.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i)
        if (name[i] != kSection && i != dropped) result += name[i];
    out = std::move(result);
}

void HierNodeName(std::wstring& out, std::wstring_view name) {
    const std::size_t last = name.rfind(kSection);
    if (last == std::wstring_view::npos || name.find(L':', last) != std::wstring_view::npos) {
        out.assign(name);
        return;
    }
    if (std::count(name.begin(), name.end(), L':') < 2) {
        out.assign(name.substr(last + 1));
        return;
    }
    // All ':' stand before the last mark here.
    const std::size_t first = name.find(L':');
    const std::size_t lastColon = name.rfind(L':');
    std::wstring result;
    if (last + 1 < name.size()) result += name[last + 1];
    result += name.substr(first, lastColon - first);
    result += L':';
    if (last + 2 < name.size()) result += name.substr(last + 2);
    if (result.back() == L':') result.pop_back();
    out = std::move(result);
}

void HierVarName(std::wstring& out, std::wstring_view name) {
    // A name without section marks and without a subcircuit path reads as it is;
    // the waveform file's list asks this of every device current of a flat deck.
    if (name.find(kSection) == std::wstring_view::npos && (name.size() < 2 || name[1] != L':')) {
        out.assign(name);
        return;
    }
    std::wstring t;
    HierNodeName(t, name);
    if (t.size() < 2 || t[1] != L':') {
        out = std::move(t);
        return;
    }
    const std::size_t r = t.rfind(L':');
    std::wstring result;
    if (r >= 2) result.assign(t, 2, r - 1);
    result += t[0];
    result.append(t, r + 1);
    out = std::move(result);
}

void HierVarNameCap(std::wstring& out, std::wstring_view name) {
    if (name.empty()) {
        out.clear();
        return;
    }
    HierVarName(out, name);
    if (!out.empty() && out.find(L':') != std::wstring::npos) out[0] = ToUpperLatin1(out[0]);
}

void SubcktPinCurrentName(std::wstring& out, std::wstring_view name) {
    if (name.size() >= 2 && (name[0] == L'I' || name[0] == L'i') && name[1] == L'(') {
        std::wstring result;
        result += name[0];
        result += L"x(";
        result += name.substr(2);
        out = std::move(result);
        return;
    }
    out.assign(name);
}

} // namespace tarvex
