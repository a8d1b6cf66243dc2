// MESFET tests: a deck parsed through the flat-deck pass into a circuit of
// either number type, then the device's set-up and temperature run directly;
// the solution vectors and states sized for the load, which runs on one worker.
#pragma once

#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/circuit_matrix.h"
#include "engine/circuit/solver_workers.h"
#include "engine/core/callbacks.h"
#include "engine/devices/fet/mes/mes_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/netlist/deck/circuit_deck.h"
#include "engine/netlist/deck/flat_deck.h"
#include "engine/netlist/nodes/node_name_table.h"
#include "engine/sparse/sparse_matrix.h"
#include "tests/support/card_list.h"
#include "tests/support/device_store.h"
#include "tests/support/run_state.h"

#include <algorithm>
#include <cwchar>
#include <initializer_list>
#include <string>
#include <vector>

namespace tarvex::test_support {

template <class T> struct MesDeck : TestState<T> {
    using R = RealOf<T>;
    int stateCount = 0;

    void Parse(std::initializer_list<const wchar_t*> lines) {
        ParseFlatDeck<T>(this->g, MakeDeck(lines).release(), L"t", nullptr, nullptr, L"");
        Ckt()->temp = 300.15;
        Ckt()->tnom = 300.15;
    }
    CKTcircuit<T>* Ckt() { return this->g.circuitDeck->circuit; }
    DeviceTable<T>& Store() { return CircuitDevices(Ckt()); }

    MESinstance<T>* Z(const wchar_t* name) {
        const InstanceHandle h = Store().FindInstance(name, std::wcslen(name), kMesType);
        return h == kNoInstance ? nullptr : static_cast<MESinstance<T>*>(Store().InstanceAt(h));
    }
    MESmodel<T>& ModelOf(const wchar_t* instance) {
        const InstanceHandle h = Store().FindInstance(instance, std::wcslen(instance), kMesType);
        return static_cast<MESmodel<T>&>(*Store().ModelAt(InstanceHandleModel(h)));
    }
    std::int32_t Node(const wchar_t* node) { return static_cast<std::int32_t>(CKTnodeNumberByName(Ckt(), node)); }

    void Setup() {
        if (!Ckt()->matrix) Ckt()->matrix = spCreate(this->g, 0, 0);
        MESsetup(Ckt()->matrix, Ckt(), &stateCount);
    }
    // Set-up, temperature, and the vectors and states the load reads, all zero.
    void Prepare() {
        Setup();
        MEStemp(Ckt());
        for (auto& s : Ckt()->states)
            s.assign(static_cast<std::size_t>(stateCount), R(0));
        NIreinit(*Ckt());
        Ckt()->mode = MODEDCOP | MODEINITFLOAT;
    }
    void SetVoltage(const wchar_t* node, double v) {
        Ckt()->CKTrhsOld[static_cast<std::size_t>(Node(node))] = static_cast<R>(v);
    }
    R Element(const wchar_t* row, const wchar_t* col, bool imaginary = false) {
        MatrixElement<T>* e = spFindElement(*Ckt()->matrix, Node(row), Node(col));
        return e ? (imaginary ? e->Imag : e->Real) : R(0);
    }
    R Rhs(const wchar_t* node) { return Ckt()->rhs[static_cast<std::size_t>(Node(node))]; }

    void ClearMatrix() {
        MatrixFrame<T>& m = *Ckt()->matrix;
        for (std::int32_t col = 1; col <= m.Size; ++col)
            for (MatrixElement<T>* e = m.FirstInCol[col]; e; e = e->NextInCol)
                e->Real = e->Imag = 0;
        std::fill(Ckt()->rhs.begin(), Ckt()->rhs.end(), R(0));
    }
    // Clears the matrix and right-hand side and runs the load on one worker.
    void Load() {
        ClearMatrix();
        Ckt()->nonConvergence.store(0);
        const std::int32_t type = kMesType;
        const std::vector<DevicePair> pairs = Store().GatherPairs(&type, 1);
        SolverWorker<T> worker;
        worker.stride = 1;
        MESload<T>(&pairs, Ckt(), &worker);
    }
    // Loads until the instances' stored voltages stop moving at the present
    // node voltages (the limiting needs a few passes from zero).
    void Settle(int passes = 60) {
        for (int k = 0; k < passes; ++k)
            Load();
    }
    const std::vector<R>& S0() { return Ckt()->states[0]; }
};

// A front end that answers yes to the missing-model question.
struct AcceptMissingMesModels : CallBacks {
    bool HasWindow() override { return true; }
    bool AskMissingModel(std::wstring_view, std::wstring_view) override { return true; }
};

} // namespace tarvex::test_support
