// Construction and destruction of the circuit of one deck pass.
#include "engine/core/circuit.h"

#include "engine/core/solver_state.h"

namespace tarvex {

template <class T> CKTcircuit<T>* CKTcreate() {
    auto* ckt = new CKTcircuit<T>();
    ckt->sampleTable.assign(1, typename T::Real(0));
    ckt->sampleCount = 1;
    ckt->matrix = nullptr;
    ckt->order = 1;
    ckt->sourceFactor = 1.0;
    ckt->secondFactor = 1.0;
    ckt->circuitFlags &= static_cast<std::uint16_t>(~0x7FFu);
    return ckt;
}

template <class T> void CKTdestroy(CKTcircuit<T>* ckt) {
    if (!ckt) return;
    SolverGlobals<T>* owner = ckt->owner;
    ckt->matrix = nullptr;
    ckt->CKTnodes.clear();
    delete ckt;
    if (owner) {
        owner->circuitNames.clear();
        // The stamps point into the matrix that went with the circuit.
        owner->FloatingNodeStamps.clear();
    }
}

#define TARVEX_CIRCUIT(T)                                                                                    \
    template CKTcircuit<T>* CKTcreate<T>();                                                                  \
    template void CKTdestroy(CKTcircuit<T>*);
TARVEX_CIRCUIT(solver_traits::Binary64T)
TARVEX_CIRCUIT(solver_traits::Binary80T)

} // namespace tarvex
