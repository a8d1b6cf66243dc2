// How the JFET, MESFET and level 1 MOSFET code reaches into the circuit's
// matrix and solution: an admittance added to a complex element, and the drop
// between two nodes of the solution the last load used.
#pragma once

#include "engine/circuit/circuit.h"

#include <cstddef>
#include <cstdint>

namespace tarvex {

// Adds g + jb to the complex element whose real part `e` points at.
template <class R> void FetAddComplex(R* e, R g, R b = R(0)) {
    e[0] += g;
    e[1] += b;
}

template <class T> typename T::Real FetDrop(CKTcircuit<T>* circuit, std::int32_t a, std::int32_t b) {
    return circuit->CKTrhsOld[static_cast<std::size_t>(a)] - circuit->CKTrhsOld[static_cast<std::size_t>(b)];
}

} // namespace tarvex
