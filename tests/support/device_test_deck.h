// Device tests: a deck parsed through the flat-deck pass into a circuit of
// either number type at 27 C, then one device type's operations run directly
// on it. Each device's test deck derives from this and adds its own steps.
#pragma once

#include "engine/circuit/circuit.h"
#include "engine/circuit/circuit_matrix.h"
#include "engine/circuit/solver_workers.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_slots.h"
#include "engine/devices/registry/device_table.h"
#include "engine/netlist/deck/circuit_deck.h"
#include "engine/netlist/deck/flat_deck.h"
#include "engine/netlist/nodes/node_name_table.h"
#include "engine/sparse/sparse_matrix.h"
#include "tests/support/card_list.h"
#include "tests/support/device_store.h"
#include "tests/support/matrix_values.h"
#include "tests/support/run_state.h"

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <initializer_list>
#include <vector>

namespace tarvex::test_support {

template <class T, class Model, class Instance, std::int32_t Type> struct DeviceTestDeck : TestState<T> {
    using R = RealOf<T>;
    static constexpr std::int32_t kDeviceType = Type;
    int stateCount = 0;

    void Parse(std::initializer_list<const wchar_t*> lines) {
        ParseFlatDeck<T>(this->g, MakeDeck(lines).release(), L"t", nullptr, nullptr, L"");
        Ckt()->temp = 300.15;
        Ckt()->tnom = 300.15;
    }
    CKTcircuit<T>* Ckt() { return this->g.circuitDeck->circuit; }
    DeviceTable<T>& Store() { return CircuitDevices(Ckt()); }

    // The named instance of the device type; null when there is none.
    Instance* Find(const wchar_t* name) {
        const InstanceHandle h = Store().FindInstance(name, std::wcslen(name), Type);
        return h == kNoInstance ? nullptr : static_cast<Instance*>(Store().InstanceAt(h));
    }
    Model& ModelOf(const wchar_t* instance) {
        const InstanceHandle h = Store().FindInstance(instance, std::wcslen(instance), Type);
        return static_cast<Model&>(*Store().ModelAt(InstanceHandleModel(h)));
    }
    // The node's number ("0" is ground).
    std::int32_t NodeOf(const wchar_t* node) {
        return std::wcscmp(node, L"0") == 0 ? 0 : static_cast<std::int32_t>(CKTnodeNumberByName(Ckt(), node));
    }

    // The device's set-up with a matrix made on first use.
    void SetupWith(void (*setup)(MatrixFrame<T>*, CKTcircuit<T>*, int*)) {
        if (!Ckt()->matrix) Ckt()->matrix = spCreate(this->g, 0, 0);
        setup(Ckt()->matrix, Ckt(), &stateCount);
    }
    // State vectors and solution vectors sized for the circuit, all zero.
    void ZeroVectors() {
        for (auto& s : Ckt()->states)
            s.assign(static_cast<std::size_t>(stateCount), R(0));
        NIreinit(*Ckt());
    }
    // Every matrix element and the right-hand side zero, as before a load.
    void ClearMatrix() {
        ZeroMatrixValues(*Ckt()->matrix);
        std::fill(Ckt()->rhs.begin(), Ckt()->rhs.end(), R(0));
    }
    // One of the device's parallel slots (load, convergence test) over all its
    // instances on one worker.
    void RunSlot(void (*slot)(const std::vector<DevicePair>*, CKTcircuit<T>*, SolverWorker<T>*)) {
        const std::int32_t type = Type;
        const std::vector<DevicePair> pairs = Store().GatherPairs(&type, 1);
        SolverWorker<T> worker;
        worker.stride = 1;
        slot(&pairs, Ckt(), &worker);
    }
    // The matrix cleared, then the device's load slot.
    void ClearAndLoad(void (*load)(const std::vector<DevicePair>*, CKTcircuit<T>*, SolverWorker<T>*)) {
        ClearMatrix();
        RunSlot(load);
    }
};

// The test deck of a device whose set-up and temperature pass are named once:
// Setup() runs the set-up, SetupAndTemp() the set-up and then the temperature pass.
template <class T, class Model, class Instance, std::int32_t Type, SetupSlot<T>* DeviceSetup,
          CircuitSlot<T>* DeviceTemp>
struct SetupTempDeck : DeviceTestDeck<T, Model, Instance, Type> {
    void Setup() { this->SetupWith(DeviceSetup); }
    void SetupAndTemp() {
        Setup();
        DeviceTemp(this->Ckt());
    }
};

} // namespace tarvex::test_support
