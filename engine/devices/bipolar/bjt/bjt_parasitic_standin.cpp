// Stand-ins for the parasitic substrate transistor's load and terminal currents
// until that device is built: it contributes nothing to the matrix and carries
// no current, so an instance behaves as one without the parasitic device.
#include "engine/circuit/circuit.h"
#include "engine/devices/bipolar/bjt/bjt_device.h"

namespace tarvex {

template <class T>
void BJTparasiticLoad(CKTcircuit<T>*, const BJTmodel<T>&, BJTparasiticPNPinstance<T>&, DeferredStamps<T>&) {}

template <class T>
typename T::Real BJTparasiticEmitterCurrent(CKTcircuit<T>*, const BJTparasiticPNPinstance<T>&,
                                            const std::vector<typename T::Real>&) {
    return 0;
}

template <class T>
typename T::Real BJTparasiticCollectorCurrent(CKTcircuit<T>*, const BJTparasiticPNPinstance<T>&,
                                              const std::vector<typename T::Real>&) {
    return 0;
}

#define TARVEX_BJT_PARASITIC_STANDIN(T)                                                                      \
    template void BJTparasiticLoad<T>(CKTcircuit<T>*, const BJTmodel<T>&, BJTparasiticPNPinstance<T>&,       \
                                      DeferredStamps<T>&);                                                   \
    template typename T::Real BJTparasiticEmitterCurrent<T>(                                                 \
        CKTcircuit<T>*, const BJTparasiticPNPinstance<T>&, const std::vector<typename T::Real>&);            \
    template typename T::Real BJTparasiticCollectorCurrent<T>(                                               \
        CKTcircuit<T>*, const BJTparasiticPNPinstance<T>&, const std::vector<typename T::Real>&);
TARVEX_BJT_PARASITIC_STANDIN(solver_traits::Binary64T)
TARVEX_BJT_PARASITIC_STANDIN(solver_traits::Binary80T)
#undef TARVEX_BJT_PARASITIC_STANDIN

} // namespace tarvex
