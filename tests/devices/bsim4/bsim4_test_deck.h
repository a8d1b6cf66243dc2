// BSIM4 device tests: a deck parsed through the flat-deck pass into a circuit
// of either number type, then the device's set-up and temperature run directly,
// and its load run on one worker at node voltages the test chooses. The
// companion model a load leaves is read back as the current it makes leave each
// node: I(n) = sum over j of G(n, j) V(j) - rhs(n).
#pragma once

#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/circuit_matrix.h"
#include "engine/circuit/solver_workers.h"
#include "engine/devices/bsim4/bsim4/bsim4_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/netlist/models/model_types.h"
#include "engine/sparse/sparse_matrix.h"
#include "tests/support/device_test_deck.h"

#include <algorithm>
#include <string>
#include <vector>

namespace tarvex::test_support {

using Bsim4NumberTypes = ::testing::Types<B64, B80>;

template <class T> struct Bsim4Deck : DeviceTestDeck<T, BSIM4model<T>, BSIM4instance<T>, kBsim4Type> {
    using Base = DeviceTestDeck<T, BSIM4model<T>, BSIM4instance<T>, kBsim4Type>;
    using Base::Ckt;
    using Base::ModelOf;
    using Base::Store;
    using typename Base::R;

    void ParseLines(const std::vector<std::wstring>& lines) {
        ParseFlatDeck<T>(this->g, MakeDeck(lines).release(), L"t", nullptr, nullptr, L"");
        Ckt()->temp = 300.15;
        Ckt()->tnom = 300.15;
    }

    BSIM4instance<T>& Mos(const wchar_t* name) {
        BSIM4instance<T>* found = this->Find(name);
        EXPECT_NE(found, nullptr) << "no instance";
        return *found;
    }

    // Set-up, temperature, state vectors and solution vectors, ready to load.
    void Prepare() {
        this->SetupWith(&BSIM4setup<T>);
        BSIM4temp(Ckt());
        this->ZeroVectors();
        Ckt()->mode = MODEDCOP | MODEINITFLOAT;
    }

    // Makes the last iterate's state equal the voltages the present node
    // voltages give, so that no limiting acts.
    void SettleState(BSIM4instance<T>& here) {
        const R type = static_cast<R>(ModelOf(here.name.c_str()).type);
        const std::vector<R>& v = Ckt()->CKTrhsOld;
        const auto V = [&](Bsim4Node n) { return v[static_cast<std::size_t>(here.Node(n))]; };
        std::vector<R>& s0 = Ckt()->states[0];
        const std::size_t st = here.states;
        const R sp = V(kB4NodeSP);
        const R vds = type * (V(kB4NodeDP) - sp), vbs = type * (V(kB4NodeBP) - sp);
        const R vdbs = type * (V(kB4NodeDB) - sp);
        s0[st + kB4Vds] = vds;
        s0[st + kB4Vgs] = type * (V(kB4NodeGP) - sp);
        s0[st + kB4Vbs] = vbs;
        s0[st + kB4Vbd] = vbs - vds;
        s0[st + kB4Vges] = type * (V(kB4NodeG) - sp);
        s0[st + kB4Vgms] = type * (V(kB4NodeGM) - sp);
        s0[st + kB4Vdbs] = vdbs;
        s0[st + kB4Vdbd] = vdbs - vds;
        s0[st + kB4Vsbs] = type * (V(kB4NodeSB) - sp);
        s0[st + kB4Vses] = type * (V(kB4NodeS) - sp);
        s0[st + kB4Vdes] = type * (V(kB4NodeD) - sp);
    }

    void Load() {
        MatrixFrame<T>& m = *Ckt()->matrix;
        for (std::int32_t col = 1; col <= m.Size; ++col)
            for (MatrixElement<T>* e = m.FirstInCol[col]; e; e = e->NextInCol)
                e->Real = e->Imag = 0;
        std::fill(Ckt()->rhs.begin(), Ckt()->rhs.end(), R(0));
        const std::int32_t type = kBsim4Type;
        const std::vector<DevicePair> pairs = Store().GatherPairs(&type, 1);
        SolverWorker<T> worker;
        worker.stride = 1;
        BSIM4load<T>(&pairs, Ckt(), &worker);
    }

    R Element(std::int32_t row, std::int32_t col) {
        MatrixElement<T>* e = spFindElement(*Ckt()->matrix, row, col);
        return e ? e->Real : R(0);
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
