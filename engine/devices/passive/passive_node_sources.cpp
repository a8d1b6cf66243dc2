// Source look-ups for the floating-node check. The current-driving elements
// (independent current sources, VCCS, behavioural sources, CCCS) are not built
// yet, so no circuit holds one.
#include "engine/devices/passive/passive_node_sources.h"

#include "engine/core/solver_traits.h"

namespace tarvex {

template <class T> std::wstring CurrentSourceAtNode(CKTcircuit<T>*, std::uint32_t) {
    return {};
}

template std::wstring CurrentSourceAtNode(CKTcircuit<solver_traits::Binary64T>*, std::uint32_t);
template std::wstring CurrentSourceAtNode(CKTcircuit<solver_traits::Binary80T>*, std::uint32_t);

} // namespace tarvex
