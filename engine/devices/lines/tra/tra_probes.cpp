// The lossless line's port voltages for the power legs and power pairs (the port currents are
// the lines' shared ones).
#include "engine/circuit/circuit.h"
#include "engine/devices/lines/tra/tra_device.h"

#include <cstddef>

namespace tarvex {

// Reads the two port voltages out of the solution vector CKTrhsOld, each as the positive terminal
// minus the negative one. The outer terminals are used, not the internal nodes, so the drop across
// the port's z0 is included. With 5 at nodes[0] and 2 at nodes[1], port 1 gives 3.
template <class T> typename T::Real TRAvoltage1(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const TRAinstance<T>&>(*instance);
    const auto& x = circuit->CKTrhsOld;
    return x[static_cast<std::size_t>(here.nodes[0])] - x[static_cast<std::size_t>(here.nodes[1])];
}
// Port 2 lies between nodes[2] and nodes[3]; the result is negative when nodes[3] is the higher.
template <class T> typename T::Real TRAvoltage2(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const TRAinstance<T>&>(*instance);
    const auto& x = circuit->CKTrhsOld;
    return x[static_cast<std::size_t>(here.nodes[2])] - x[static_cast<std::size_t>(here.nodes[3])];
}

#define TARVEX_TRA_PROBES_INSTANTIATE(T)                                                                     \
    template typename T::Real TRAvoltage1<T>(CKTcircuit<T>*, GENinstance*);                                  \
    template typename T::Real TRAvoltage2<T>(CKTcircuit<T>*, GENinstance*);

TARVEX_TRA_PROBES_INSTANTIATE(solver_traits::Binary64T)
TARVEX_TRA_PROBES_INSTANTIATE(solver_traits::Binary80T)

} // namespace tarvex
