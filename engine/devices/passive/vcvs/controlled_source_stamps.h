// The controlled sources' use of the deferred stamps: an instance needs at most
// `Reserve` entries (7 for E, whose branch row is its own, 10 for G). Entries in
// a ground row or column are left out (AddIf, Own with its live flag).
#pragma once

#include "engine/circuit/deferred_stamps.h"
#include "engine/netlist/solver_globals.h"

#include <cstdint>

namespace tarvex {

template <class T, std::uint32_t Reserve> class ControlledStamps : public DeferredStamps<T> {
public:
    ControlledStamps(SolverWorker<T>& worker, const CKTcircuit<T>& circuit)
        : DeferredStamps<T>(worker, *circuit.owner, Reserve) {}
    void BeginInstance() { DeferredStamps<T>::BeginInstance(Reserve); }
};

} // namespace tarvex
