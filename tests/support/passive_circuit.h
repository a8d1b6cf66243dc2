// A small circuit for the device tests: a parse with ground bound to "0",
// resistors and voltage sources made through the device store, set-up and
// temperature of both types, one load (serial and parallel) into the matrix,
// and a real factor-and-solve with the solution moved to CKTrhsOld.
#pragma once

#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/circuit_matrix.h"
#include "engine/devices/passive/res/res_device.h"
#include "engine/devices/passive/vsrc/vsrc_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/netlist/nodes/node_name_table.h"
#include "engine/netlist/subckt/hier_names.h"
#include "engine/sparse/sparse_matrix.h"
#include "tests/support/matrix_values.h"
#include "tests/support/run_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

namespace tarvex::test_support {

template <class T> struct PassiveCircuit : TestState<T> {
    using R = RealOf<T>;
    using TestState<T>::g;

    CKTcircuit<T>* ckt = nullptr;
    int stateCount = 0;

    PassiveCircuit() {
        ckt = this->OpenParse();
        BindGroundNodeName(ckt, L"0", Tables());
        ckt->matrix = spCreate(g, 0, 0);
        ckt->temp = 300.15;
        ckt->tnom = 300.15;
        ckt->mode = MODEDCOP;
    }

    using TestState<T>::Tables;

    std::int32_t Node(const wchar_t* name) {
        return static_cast<std::int32_t>(
            FindOrCreateNode(ckt, name, std::wcslen(name), Tables(), false, nullptr).first->number);
    }

    GENinstance* Element(std::int32_t type, const wchar_t* model, const wchar_t* name, const wchar_t* a,
                         const wchar_t* b) {
        std::wstring modelName = model;
        const ModelHandle handle = CKTmodCrt(ckt, type, modelName, kNoModel);
        GENinstance* instance = CKTcrtElt(ckt, handle, name, std::wcslen(name)).first;
        *instance->Terminal(1) = Node(a);
        *instance->Terminal(2) = Node(b);
        return instance;
    }

    // An element whose controlling nodes are its terminals 3 and 4.
    GENinstance* Element(std::int32_t type, const wchar_t* model, const wchar_t* name, const wchar_t* a,
                         const wchar_t* b, const wchar_t* ca, const wchar_t* cb) {
        GENinstance* instance = Element(type, model, name, a, b);
        *instance->Terminal(3) = Node(ca);
        *instance->Terminal(4) = Node(cb);
        return instance;
    }

    RESmodel<T>& ResModel(const wchar_t* model) {
        std::wstring name = model;
        return static_cast<RESmodel<T>&>(*CircuitDevices(ckt).ModelAt(CKTmodCrt(ckt, 29, name, kNoModel)));
    }

    RESinstance<T>& Resistor(const wchar_t* name, const wchar_t* a, const wchar_t* b, double ohms,
                             const wchar_t* model = L"r") {
        auto& r = static_cast<RESinstance<T>&>(*Element(29, model, name, a, b));
        if (ohms != 0) {
            r.resistance = static_cast<R>(ohms);
            r.resistanceGiven = true;
        }
        return r;
    }

    VSRCinstance<T>& Source(const wchar_t* name, const wchar_t* a, const wchar_t* b, double dc) {
        auto& v = static_cast<VSRCinstance<T>&>(*Element(35, L"v", name, a, b));
        v.dc = static_cast<R>(dc);
        v.dcGiven = true;
        return v;
    }

    // Set-up in type order, then the vectors sized to the matrix and the temperatures.
    void Setup() {
        SetupWith([](MatrixFrame<T>*, CKTcircuit<T>*, int*) {}, [](CKTcircuit<T>*) {});
    }
    // The same with one more device family's set-up and temperature after the
    // resistors' and the sources'.
    template <class SetupFn, class TempFn> void SetupWith(SetupFn setup, TempFn temp) {
        RESsetup(ckt->matrix, ckt, &stateCount);
        VSRCsetup(ckt->matrix, ckt, &stateCount);
        setup(ckt->matrix, ckt, &stateCount);
        for (auto& s : ckt->states)
            s.assign(static_cast<std::size_t>(stateCount), R(0));
        NIreinit(*ckt);
        REStemp(ckt);
        VSRCtemp(ckt);
        temp(ckt);
    }

    // Clears the matrix and right-hand side, then loads every resistor and source.
    void Load() {
        ZeroMatrixValues(*ckt->matrix);
        std::fill(ckt->rhs.begin(), ckt->rhs.end(), R(0));
        std::fill(ckt->CKTirhs.begin(), ckt->CKTirhs.end(), R(0));
        DeviceTable<T>& devices = CircuitDevices(ckt);
        const std::int32_t res = 29;
        for (const DevicePair& p : devices.GatherPairs(&res, 1))
            RESload<T>(p.model, p.instance, ckt);
        LoadSlot(35, &VSRCload<T>);
    }

    // A device family's parallel load slot over all its instances, on this thread.
    template <class Slot> void LoadSlot(std::int32_t type, Slot slot) {
        const std::vector<DevicePair> pairs = CircuitDevices(ckt).GatherPairs(&type, 1);
        SolverWorker<T> worker;
        worker.stride = 1;
        slot(&pairs, ckt, &worker);
    }

    // The previous solution at `node`.
    double V(const wchar_t* node) {
        return static_cast<double>(ckt->CKTrhsOld[static_cast<std::size_t>(Node(node))]);
    }
    // Sets V(node) in the previous solution.
    void SetVoltage(const wchar_t* node, double v) {
        ckt->CKTrhsOld[static_cast<std::size_t>(Node(node))] = static_cast<R>(v);
    }
    // Previous solution with V(node) = v, everything else 0.
    void Across(const wchar_t* node, double v) {
        std::fill(ckt->CKTrhsOld.begin(), ckt->CKTrhsOld.end(), R(0));
        ckt->CKTrhsOld[static_cast<std::size_t>(Node(node))] = static_cast<R>(v);
    }

    // A transient pass of one backward-Euler step h.
    void Transient(double h, std::uint32_t extra = 0) {
        ckt->mode = MODETRAN | extra;
        ckt->method = 1;
        ckt->order = 1;
        ckt->CKTag[0] = 1 / h;
        ckt->CKTag[1] = -1 / h;
    }

    R At(std::int32_t row, std::int32_t col) {
        MatrixElement<T>* e = spFindElement(*ckt->matrix, row, col);
        return e ? e->Real : R(0);
    }

    // Factors and solves the loaded system; the solution lands in CKTrhsOld.
    void Solve() {
        ASSERT_EQ(spOrderAndFactor<T>(ckt->matrix, ckt->rhs.data(), 1, R(1e-3), R(1e-13)), 0);
        spSolve(g, ckt->matrix, ckt->rhs.data());
        ckt->rhs[0] = 0;
        ckt->CKTrhsOld = ckt->rhs;
    }
};

} // namespace tarvex::test_support
