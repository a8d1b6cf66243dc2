// Look-ups in the list of elements dropped as shorted (`shortedElements`); the
// list is short, so a walk with Latin-1 case folding is enough.
#include "engine/devices/registry/dropped_names.h"

#include "engine/core/string_utils.h"
#include "engine/devices/registry/registry_state.h"

#include <vector>

namespace tarvex {

bool NameListContains(const RegistryCommonState& g, const wchar_t* name, std::size_t length) {
    for (const std::wstring& s : g.shortedElements)
        if (EqualsNoCaseSV(s.data(), s.size(), name, length)) return true;
    return false;
}

void ClearNameList(RegistryCommonState& g) {
    std::vector<std::wstring>().swap(g.shortedElements);
}

} // namespace tarvex
