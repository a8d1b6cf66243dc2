// The recorded `.model` cards of one deck pass. A ModelDefinition classifies a
// card (device type from its type keyword and level) and, once an element used
// it, holds the handle of the built model. The list keeps definition order
// (lookups take the first match in that order) and side indexes by name, by
// Latin-1-folded name and by bin base name, so a lookup touches only the
// definitions that can match instead of walking the whole list.
#pragma once

#include "engine/netlist/nodes/node_name_table_hash.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tarvex {

class Card;

struct ModelDefinition {
    std::wstring name;        // as written
    std::wstring binBaseName; // name before its last '.', only for binnable types; else empty
    std::wstring akoBaseName; // text after "ako:" on the card; else empty
    std::uint32_t deviceType = 0;
    std::uint32_t built = 0; // 1 once the model object exists
    Card* card = nullptr;    // owned by the deck's card list
    std::int32_t modelHandle = -1;
    double lmin = 0, lmax = 0, wmin = 0, wmax = 0; // size bin (only with a bin base name)
};

class ModelDefinitionList {
public:
    // Definitions never move once added (a deque), so pointers to them stay valid.
    ModelDefinition& Add(ModelDefinition def);
    void Clear();
    bool Empty() const { return m_defs.empty(); }
    std::size_t Size() const { return m_defs.size(); }
    ModelDefinition& At(std::size_t i) { return m_defs[i]; }
    const ModelDefinition& At(std::size_t i) const { return m_defs[i]; }

    // Positions, in definition order, of the definitions with exactly this name,
    // with this folded name, and with this bin base name (null when none).
    const std::vector<std::size_t>* ByName(std::wstring_view name) const;
    const std::vector<std::size_t>* ByFoldedName(std::wstring_view folded) const;
    const std::vector<std::size_t>* ByBinBase(std::wstring_view base) const;

private:
    using Index = std::unordered_map<std::wstring, std::vector<std::size_t>, NameHash, NameEqual>;
    static const std::vector<std::size_t>* Find(const Index& index, std::wstring_view key);

    std::deque<ModelDefinition> m_defs;
    Index m_byName;
    Index m_byFoldedName;
    Index m_byBinBase;
};

// Latin-1 lower-case copy, the key of ByFoldedName.
std::wstring FoldModelName(std::wstring_view name);

// Whether L and W lie in the definition's bin, lower bounds included, upper excluded.
inline bool InBinStrict(const ModelDefinition& d, double L, double W) {
    return d.lmin <= L && L < d.lmax && d.wmin <= W && W < d.wmax;
}
// The same with the lower limits widened by 1e-14 and the upper ones by 1e-14 (relative).
inline bool InBinWidened(const ModelDefinition& d, double L, double W) {
    return d.lmin * 0.99999999999999 <= L && L < d.lmax * 1.00000000000001 &&
           d.wmin * 0.99999999999999 <= W && W < d.wmax * 1.00000000000001;
}

} // namespace tarvex
