// Owners for what tests make with the engine's raw allocators, so that an
// assertion that returns early leaks nothing.
#pragma once

#include "engine/circuit/circuit.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/sparse/sparse_matrix.h"

#include <memory>

namespace tarvex::test_support {

struct CircuitDestroyer {
    template <class T> void operator()(CKTcircuit<T>* circuit) const { CKTdestroy(circuit); }
};
// A circuit made by CKTcreate and destroyed by CKTdestroy.
template <class T> using OwnedCircuit = std::unique_ptr<CKTcircuit<T>, CircuitDestroyer>;

struct MatrixDestroyer {
    template <class T> void operator()(MatrixFrame<T>* frame) const { spDestroy(frame); }
};
// A matrix made by spCreate and destroyed by spDestroy.
template <class T> using OwnedMatrix = std::unique_ptr<MatrixFrame<T>, MatrixDestroyer>;

} // namespace tarvex::test_support
