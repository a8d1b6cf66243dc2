// The voltage source's use of the deferred stamps: one instance needs at most
// ten entries.
#pragma once

#include "engine/circuit/deferred_stamps.h"
#include "engine/netlist/solver_globals.h"

#include <cstdint>

namespace tarvex {

template <class T> class SourceStamps : public DeferredStamps<T> {
public:
    static constexpr std::uint32_t kReserve = 10;

    SourceStamps(SolverWorker<T>& worker, const CKTcircuit<T>& circuit)
        : DeferredStamps<T>(worker, *circuit.owner, kReserve) {}
    void BeginInstance() { DeferredStamps<T>::BeginInstance(kReserve); }
};

} // namespace tarvex
