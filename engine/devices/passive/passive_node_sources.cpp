// The element that drives current into a node, for the messages of the
// floating-node check and for the circuit check, which does not warn about a
// node with fewer than two connections when a current source feeds it.
#include "engine/devices/passive/passive_node_sources.h"

#include "engine/circuit/circuit.h"
#include "engine/core/solver_traits.h"
#include "engine/devices/passive/asrc/asrc_device.h"
#include "engine/devices/passive/cccs/cccs_device.h"
#include "engine/devices/passive/isrc/isrc_device.h"
#include "engine/devices/passive/vccs/vccs_device.h"

namespace tarvex {

namespace {

bool Touches(const std::array<std::int32_t, 2>& nodes, std::uint32_t node) {
    return static_cast<std::uint32_t>(nodes[0]) == node || static_cast<std::uint32_t>(nodes[1]) == node;
}

template <class T> std::wstring IndependentSourceAtNode(CKTcircuit<T>* ckt, std::uint32_t node) {
    for (auto& entry : ISRCmodels(ckt))
        for (ISRCinstance<T>& here : entry.instances)
            if (here.IsLive() && Touches(here.nodes, node) && ISRCdrivesCurrent(here, ckt)) return here.name;
    return {};
}

} // namespace

template <class T> std::wstring CCCSnameAtNode(CKTcircuit<T>* ckt, std::uint32_t node) {
    for (auto& entry : ModelsOf<CCCSmodel<T>>(ckt))
        for (const CCCSinstance<T>& here : entry.instances)
            if (here.IsLive() && Touches(here.nodes, node)) return here.name;
    return {};
}

template <class T> std::wstring CurrentSourceAtNode(CKTcircuit<T>* ckt, std::uint32_t node) {
    std::wstring name = IndependentSourceAtNode(ckt, node);
    if (!name.empty()) return name;
    name = VCCSnameAtNode(ckt, node);
    if (!name.empty()) return name;
    name = std::wstring(ASRCcurrentSourceAtNode(ckt, node));
    if (!name.empty()) return name;
    return CCCSnameAtNode(ckt, node);
}

#define TARVEX_PASSIVE_NODE_SOURCES(T)                                                                       \
    template std::wstring CurrentSourceAtNode(CKTcircuit<T>*, std::uint32_t);                                \
    template std::wstring CCCSnameAtNode(CKTcircuit<T>*, std::uint32_t);

TARVEX_PASSIVE_NODE_SOURCES(solver_traits::Binary64T)
TARVEX_PASSIVE_NODE_SOURCES(solver_traits::Binary80T)

} // namespace tarvex
