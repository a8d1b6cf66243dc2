// A PassiveCircuit with voltage-controlled sources of one kind (E or G) made
// through the device store with their controlling nodes, a plain gain set as
// the card would, and the kind's set-up before, and its load after, those of
// the resistors and sources.
#pragma once

#include "engine/circuit/circuit.h"
#include "engine/circuit/solver_workers.h"
#include "engine/devices/passive/vcvs/voltage_controlled_records.h"
#include "tests/support/passive_circuit.h"

#include <cstdint>
#include <vector>

namespace tarvex::test_support {

template <class T> using ControlledSetupFn = void (*)(MatrixFrame<T>*, CKTcircuit<T>*, int*);
template <class T>
using ControlledLoadFn = void (*)(const std::vector<DevicePair>*, CKTcircuit<T>*, SolverWorker<T>*);

// `Letter` names the sources' model (L'E' or L'G').
template <class T, class Instance, std::int32_t Type, wchar_t Letter, ControlledSetupFn<T> kSetup,
          ControlledLoadFn<T> kLoad>
struct ControlledSourceCircuit : PassiveCircuit<T> {
    using R = RealOf<T>;

    // The source from a to b controlled by V(ca) - V(cb).
    Instance& Controlled(const wchar_t* name, const wchar_t* a, const wchar_t* b, const wchar_t* ca,
                         const wchar_t* cb) {
        static constexpr wchar_t kModel[] = {Letter, L'\0'};
        return static_cast<Instance&>(*this->Element(Type, kModel, name, a, b, ca, cb));
    }
    Instance& Gain(Instance& s, double gain) {
        s.gain = static_cast<R>(gain);
        s.given |= kControlledGainGiven;
        return s;
    }
    void SetupAll() {
        kSetup(this->ckt->matrix, this->ckt, &this->stateCount);
        this->Setup();
    }
    void LoadAll() {
        this->Load();
        this->LoadSlot(Type, kLoad);
    }
};

} // namespace tarvex::test_support
