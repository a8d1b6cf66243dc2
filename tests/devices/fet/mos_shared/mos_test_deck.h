// MOSFET level 1-3 device tests: a deck parsed through the flat-deck pass into
// a circuit of either number type, then the level's set-up and temperature run
// directly, and its load run on one worker at node voltages the test chooses.
// The companion model a load leaves is read back as the current it makes leave
// each node: I(n) = sum over j of G(n, j) V(j) - rhs(n).
#pragma once

#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/circuit_matrix.h"
#include "engine/circuit/solver_workers.h"
#include "engine/devices/fet/mos_shared/mos_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/registry/device_type_list.h"
#include "engine/sparse/sparse_matrix.h"
#include "tests/support/device_test_deck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace tarvex::test_support {

template <class I, void (*SetupSlot)(MatrixFrame<MosNumber<I>>*, CKTcircuit<MosNumber<I>>*, int*),
          void (*TempSlot)(CKTcircuit<MosNumber<I>>*),
          void (*LoadSlot)(const std::vector<DevicePair>*, CKTcircuit<MosNumber<I>>*, SolverWorker<MosNumber<I>>*)>
struct MosDeck : DeviceTestDeck<MosNumber<I>, typename I::Model, I, ModelTypeIndex<typename I::Model>::value> {
    using T = MosNumber<I>;
    using Base = DeviceTestDeck<T, typename I::Model, I, ModelTypeIndex<typename I::Model>::value>;
    using Base::Ckt;
    using Base::stateCount;
    using Base::Store;
    using Base::ModelOf;
    using typename Base::R;

    I& Mos(const wchar_t* name) {
        I* found = this->Find(name);
        EXPECT_NE(found, nullptr) << "no instance";
        return *found;
    }
    std::int32_t Node(const wchar_t* node) { return this->NodeOf(node); }

    void Setup() { this->SetupWith(SetupSlot); }
    void SetupAndTemp() {
        Setup();
        TempSlot(Ckt());
    }
    // Set-up, temperature, state vectors and solution vectors, ready to load.
    void Prepare() {
        SetupAndTemp();
        this->ZeroVectors();
        Ckt()->mode = MODEDCOP | MODEINITFLOAT;
    }

    // Node voltages of the iterate; nodes not named read 0.
    void SetVoltages(const std::map<std::wstring, double>& volts) {
        std::fill(Ckt()->CKTrhsOld.begin(), Ckt()->CKTrhsOld.end(), R(0));
        for (const auto& [name, value] : volts)
            Ckt()->CKTrhsOld[static_cast<std::size_t>(Node(name.c_str()))] = static_cast<R>(value);
    }
    // Makes the last iterate's state equal the controlling voltages the present
    // node voltages give, so that no limiting acts.
    void SettleState(I& here) {
        const typename I::Model& model = ModelOf(here.name.c_str());
        const std::vector<R>& v = Ckt()->CKTrhsOld;
        const auto V = [&](std::int32_t n) { return v[static_cast<std::size_t>(n)]; };
        const R type = static_cast<R>(model.type);
        std::vector<R>& s0 = Ckt()->states[0];
        const std::size_t st = static_cast<std::size_t>(here.states);
        const R vbs = type * (V(here.BNode()) - V(here.SNodePrime()));
        const R vgs = type * (V(here.GNode()) - V(here.SNodePrime()));
        const R vds = type * (V(here.DNodePrime()) - V(here.SNodePrime()));
        s0[st + kMosVbs] = vbs;
        s0[st + kMosVgs] = vgs;
        s0[st + kMosVds] = vds;
        s0[st + kMosVbd] = vbs - vds;
    }

    void Load() {
        MatrixFrame<T>& m = *Ckt()->matrix;
        for (std::int32_t col = 1; col <= m.Size; ++col)
            for (MatrixElement<T>* e = m.FirstInCol[col]; e; e = e->NextInCol)
                e->Real = e->Imag = 0;
        std::fill(Ckt()->rhs.begin(), Ckt()->rhs.end(), R(0));
        const std::int32_t type = ModelTypeIndex<typename I::Model>::value;
        const std::vector<DevicePair> pairs = Store().GatherPairs(&type, 1);
        SolverWorker<T> worker;
        worker.stride = 1;
        LoadSlot(&pairs, Ckt(), &worker);
    }

    R Element(std::int32_t row, std::int32_t col, bool imaginary = false) {
        MatrixElement<T>* e = spFindElement(*Ckt()->matrix, row, col);
        return e ? (imaginary ? e->Imag : e->Real) : R(0);
    }
    // The current the loaded companion model draws out of node n into the device.
    R NodeCurrent(std::int32_t n) {
        const MatrixFrame<T>& m = *Ckt()->matrix;
        R sum = -Ckt()->rhs[static_cast<std::size_t>(n)];
        for (std::int32_t j = 1; j <= m.Size; ++j)
            sum += Element(n, j) * Ckt()->CKTrhsOld[static_cast<std::size_t>(j)];
        return sum;
    }
};

} // namespace tarvex::test_support
