// Mextram tests: a deck parsed through the flat-deck pass into a circuit of either
// number type, then the transistor's set-up, temperature, load and stamping pass run
// directly on it.
#pragma once

#include "engine/circuit/analysis_modes.h"
#include "engine/devices/bipolar/mex504/mex504_device.h"
#include "engine/netlist/models/model_types.h"
#include "tests/support/device_test_deck.h"

#include <array>
#include <cstddef>
#include <map>
#include <utility>
#include <vector>

namespace tarvex::test_support {

template <class T> struct Mex504Deck : DeviceTestDeck<T, MEX504model<T>, MEX504instance<T>, kMex504Type> {
    using typename DeviceTestDeck<T, MEX504model<T>, MEX504instance<T>, kMex504Type>::R;

    MEX504instance<T>* Q(const wchar_t* name) { return this->Find(name); }
    void Setup() { this->SetupWith(&MEX504setup<T>); }
    void SetupAndTemp() {
        Setup();
        MEX504temp(this->Ckt());
        this->ZeroVectors();
    }

    // The instance's eleven branch voltages on node voltages v, in state order, as the
    // previous iterate, so that no voltage is limited when the load reads v.
    void Settle(const MEX504instance<T>& h, const std::vector<R>& v, R type) {
        const auto d = [&](Mex504Node a, Mex504Node b) {
            return type * (v[static_cast<std::size_t>(h.Node(a))] - v[static_cast<std::size_t>(h.Node(b))]);
        };
        const std::array<R, 11> branch = {d(kMxB2, kMxC1), d(kMxB2, kMxC2), d(kMxB2, kMxE1), d(kMxB1, kMxE1),
                                          d(kMxB1, kMxB2), d(kMxE1, kMxE),  d(kMxC3, kMxC),  d(kMxB1, kMxC4),
                                          d(kMxB, kMxC3),  d(kMxB1, kMxB),  d(kMxS, kMxC1)};
        for (std::size_t k = 0; k < 11; ++k) this->Ckt()->states[0][h.state + k] = branch[k];
    }

    // Loads every instance at node voltages v in `mode` and stamps: the matrix and
    // right-hand side then hold the tangent model at v.
    void LoadAt(const std::vector<R>& v, std::uint32_t mode) {
        auto* c = this->Ckt();
        c->CKTrhsOld = v;
        c->mode = mode;
        this->ClearMatrix();
        for (auto& entry : MEX504models(c))
            for (auto& h : entry.instances) MEX504loadInstance(c, entry.model, h);
        MEX504stamp(c);
    }

    // The matrix of the last load, dense over the node numbers.
    std::vector<std::vector<R>> Dense() {
        const MatrixFrame<T>& m = *this->Ckt()->matrix;
        const auto n = static_cast<std::size_t>(m.Size) + 1;
        std::vector<std::vector<R>> j(n, std::vector<R>(n, R(0)));
        for (std::size_t row = 1; row < n; ++row)
            for (std::size_t col = 1; col < n; ++col)
                if (const MatrixElement<T>* e =
                        spFindElement(m, static_cast<std::int32_t>(row), static_cast<std::int32_t>(col)))
                    j[row][col] = e->Real;
        return j;
    }
    // The current leaving every node into the devices, J v - rhs, of the last load.
    std::vector<R> Leaving(const std::vector<R>& v) {
        const auto j = Dense();
        std::vector<R> out(v.size(), R(0));
        for (std::size_t row = 1; row < j.size(); ++row) {
            for (std::size_t col = 1; col < j.size(); ++col) out[row] += j[row][col] * v[col];
            out[row] -= this->Ckt()->rhs[row];
        }
        return out;
    }
};

} // namespace tarvex::test_support
