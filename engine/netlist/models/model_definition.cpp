// The model definition list and its three side indexes.
#include "engine/netlist/models/model_definition.h"

#include "engine/core/string_utils.h"

namespace tarvex {

// Stores definitions in one list and files each position under its name, its folded name and,
// where it has one, its bin base name. A lookup hands back the position vector of a key, or null
// for a key never filed. The keys are copied when a definition is added, so a name changed later
// through At is still found under the old one.
std::wstring FoldModelName(std::wstring_view name) {
    std::wstring out(name);
    for (wchar_t& c : out)
        c = ToLowerLatin1(c);
    return out;
}

ModelDefinition& ModelDefinitionList::Add(ModelDefinition def) {
    // Taken before the push, so it is the new element's index.
    const std::size_t pos = m_defs.size();
    m_defs.push_back(std::move(def));
    ModelDefinition& d = m_defs.back();
    m_byName[d.name].push_back(pos);
    m_byFoldedName[FoldModelName(d.name)].push_back(pos);
    // Without this test, definitions lacking a base would become candidates for an empty key.
    if (!d.binBaseName.empty()) m_byBinBase[d.binBaseName].push_back(pos);
    return d;
}

void ModelDefinitionList::Clear() {
    m_defs.clear();
    m_byName.clear();
    m_byFoldedName.clear();
    m_byBinBase.clear();
}

const std::vector<std::size_t>* ModelDefinitionList::Find(const Index& index, std::wstring_view key) {
    const auto it = index.find(key);
    return it == index.end() ? nullptr : &it->second;
}

const std::vector<std::size_t>* ModelDefinitionList::ByName(std::wstring_view name) const {
    return Find(m_byName, name);
}
const std::vector<std::size_t>* ModelDefinitionList::ByFoldedName(std::wstring_view folded) const {
    return Find(m_byFoldedName, folded);
}
const std::vector<std::size_t>* ModelDefinitionList::ByBinBase(std::wstring_view base) const {
    return Find(m_byBinBase, base);
}

} // namespace tarvex
