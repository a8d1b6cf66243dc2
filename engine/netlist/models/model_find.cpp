// Candidate positions come from the name and bin-base indexes; each rule is
// tested on them and the smallest position that passes any rule is the answer.
#include "engine/netlist/models/model_find.h"

#include <algorithm>

namespace tarvex {

// Answers queries on a ModelDefinitionList by testing only the positions its indexes give for a
// name. FindModelDefinition keeps the smallest position that passes, while the other list queries
// stop at the first hit. They treat size differently: the element lookup uses the widened bin,
// ModelNameMatchesIn the strict one, and IsModelUsedIn looks at the built flag instead.
bool IsTypeInList(std::int32_t type, const std::int32_t* types) {
    if (!types) return true;
    for (const std::int32_t* t = types; *t != -1; ++t)
        if (*t == type) return true;
    return false;
}

bool NameMatchesAfterColon(std::wstring_view name, std::wstring_view text) {
    const std::size_t colon = name.rfind(L':');
    if (colon == std::wstring_view::npos) return false;
    return name.substr(colon + 1) == text;
}

std::size_t FindModelDefinition(const ModelDefinitionList& list, std::wstring_view name,
                                const std::int32_t* types, double L, double W) {
    std::size_t best = kNoDefinition;
    auto consider = [&](const std::vector<std::size_t>* positions, bool needBin) {
        if (!positions) return;
        for (std::size_t pos : *positions) {
            // kNoDefinition is the largest size_t, so the first candidate gets through. With best
            // at 3 from the bins, a definition of that exact name at 1 replaces it, while one at 5
            // ends the scan.
            if (pos >= best) break; // positions are increasing
            const ModelDefinition& d = list.At(pos);
            if (!IsTypeInList(static_cast<std::int32_t>(d.deviceType), types)) continue;
            if (needBin && !InBinWidened(d, L, W)) continue;
            best = pos;
            break;
        }
    };
    consider(list.ByBinBase(name), true);
    // An exact name is accepted whatever L and W are.
    consider(list.ByName(name), false);
    const std::size_t colon = name.rfind(L':');
    if (colon != std::wstring_view::npos) {
        const std::wstring_view tail = name.substr(colon + 1);
        if (!tail.empty()) consider(list.ByBinBase(tail), true);
    }
    return best;
}

bool ModelNameExistsIn(const ModelDefinitionList& list, std::wstring_view name) {
    return list.ByName(name) != nullptr;
}

bool ModelNameMatchesIn(const ModelDefinitionList& list, std::wstring_view name, double L, double W) {
    // The exact name is tried first because it needs no size test.
    if (list.ByName(name)) return true;
    if (name.empty()) return false;
    if (const auto* bins = list.ByBinBase(name))
        for (std::size_t pos : *bins)
            if (InBinStrict(list.At(pos), L, W)) return true;
    return false;
}

bool IsModelUsedIn(const ModelDefinitionList& list, std::wstring_view name) {
    // Only this index ignores case; the bin base below must match as written.
    if (const auto* same = list.ByFoldedName(FoldModelName(name)))
        for (std::size_t pos : *same)
            if (list.At(pos).built) return true;
    if (const auto* bins = list.ByBinBase(name))
        for (std::size_t pos : *bins)
            if (list.At(pos).built) return true;
    return false;
}

} // namespace tarvex
