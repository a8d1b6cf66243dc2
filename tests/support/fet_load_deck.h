// FET device tests at the load level: a deck of one device type whose load runs
// on one worker at node voltages the test chooses. The companion model a load
// leaves is read back as the current it makes leave each node,
// I(n) = sum over j of G(n, j) V(j) - rhs(n), and its conductances are checked
// against central differences of those currents. A device's deck adds the state
// that keeps its load from limiting (SettleState).
#pragma once

#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/circuit_matrix.h"
#include "engine/circuit/solver_workers.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/netlist/deck/flat_deck.h"
#include "engine/sparse/sparse_matrix.h"
#include "tests/support/card_list.h"
#include "tests/support/device_test_deck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cwchar>
#include <initializer_list>
#include <limits>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

namespace tarvex::test_support {

// The device's operations the deck runs: set-up, temperature and load.
template <class T> struct FetDeckSlots {
    using Setup = void (*)(MatrixFrame<T>*, CKTcircuit<T>*, int*);
    using Temperature = void (*)(CKTcircuit<T>*);
    using Load = void (*)(const std::vector<DevicePair>*, CKTcircuit<T>*, SolverWorker<T>*);
};

template <class T, class Model, class Instance, std::int32_t Type, typename FetDeckSlots<T>::Setup SetupAll,
          typename FetDeckSlots<T>::Temperature TempAll, typename FetDeckSlots<T>::Load LoadAll>
struct FetLoadDeck : DeviceTestDeck<T, Model, Instance, Type> {
    using Base = DeviceTestDeck<T, Model, Instance, Type>;
    using Base::Ckt;
    using Base::Store;
    using typename Base::R;

    void Setup() { this->SetupWith(SetupAll); }
    void SetupAndTemp() {
        Setup();
        TempAll(Ckt());
    }
    // Set-up, temperature, state vectors and solution vectors, ready to load.
    void Prepare() {
        SetupAndTemp();
        this->ZeroVectors();
        Ckt()->mode = MODEDCOP | MODEINITFLOAT;
    }

    void ParseLines(const std::vector<std::wstring>& lines) {
        ParseFlatDeck<T>(this->g, MakeDeck(lines).release(), L"t", nullptr, nullptr, L"");
        Ckt()->temp = 300.15;
        Ckt()->tnom = 300.15;
    }

    Instance& Mos(const wchar_t* name) {
        Instance* found = this->Find(name);
        EXPECT_NE(found, nullptr) << "no instance";
        return *found;
    }

    // Clears the matrix and right-hand side and loads every instance of the type.
    void Load() { this->ClearAndLoad(LoadAll); }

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

// A bias point of a table: the n-channel terminal voltages, which a p-channel
// instance takes mirrored.
struct FetBias {
    const char* what;
    double vd, vg, vs, vb;
};

// An instance of a table: its name, its card (whose nodes are the name followed
// by d, g, s, b), its polarity (1 for n-channel, -1 for p-channel) and whether
// only its forward mode is checked (the device's test says why).
struct FetJacobianInstance {
    const wchar_t* name;
    const wchar_t* card;
    double sign;
    bool forwardOnly;
};

// The solution vector at a table's bias for one instance: its terminals as the
// bias gives them (times `sign`), its internal drain and source a little inside
// them, every other node at 0.
template <class Deck, class Instance>
void SetFetTerminalBias(Deck& d, const Instance& here, const FetBias& b, double sign) {
    auto& v = d.Ckt()->CKTrhsOld;
    using R = typename std::remove_reference_t<decltype(v)>::value_type;
    std::fill(v.begin(), v.end(), R(0));
    const auto set = [&](std::int32_t node, double value) {
        if (node > 0) v[static_cast<std::size_t>(node)] = static_cast<R>(sign * value);
    };
    set(here.DNode(), b.vd);
    set(here.GNode(), b.vg);
    set(here.SNode(), b.vs);
    set(here.BNode(), b.vb);
    if (here.DNodePrime() != here.DNode()) set(here.DNodePrime(), 0.97 * b.vd + 0.03 * b.vs);
    if (here.SNodePrime() != here.SNode()) set(here.SNodePrime(), 0.97 * b.vs + 0.03 * b.vd);
}

// The model cards (each followed by `modelTail`) and the instances' cards,
// parsed and prepared for the load.
template <class Deck>
void PrepareFetDeck(Deck& d, std::span<const wchar_t* const> models, const wchar_t* modelTail,
                    std::span<const FetJacobianInstance> instances) {
    std::vector<std::wstring> lines = {L"t"};
    for (const wchar_t* card : models)
        lines.push_back(std::wstring(card) + modelTail);
    for (const FetJacobianInstance& i : instances)
        lines.push_back(i.card);
    lines.push_back(L".end");
    d.ParseLines(lines);
    d.Prepare();
}

// A backward-Euler step of 1 ns from zero charges (the first-order trapezoidal
// coefficients): the stamps carry the charge currents q / h, and their
// conductances are the charges' derivatives over h.
template <class T> void StartFirstTransientStep(CKTcircuit<T>* ckt) {
    ckt->mode = MODETRAN | MODEINITFLOAT;
    ckt->method = 1;
    ckt->order = 1;
    ckt->CKTag[0] = 1e9;
    ckt->CKTag[1] = -1e9;
}

// For each charge model (the words `tail` after every model card): a fresh deck of
// the cards and instances, prepared and in the first transient step, then check(deck).
template <class Deck, class Check>
void ForEachTransientChargeModel(std::initializer_list<const wchar_t*> tails, std::span<const wchar_t* const> models,
                                 std::span<const FetJacobianInstance> instances, Check check) {
    for (const wchar_t* tail : tails) {
        SCOPED_TRACE(std::string(tail, tail + std::wcslen(tail)));
        Deck d;
        PrepareFetDeck(d, models, tail, instances);
        StartFirstTransientStep(d.Ckt());
        check(d);
    }
}

// How near a stamped conductance must come to the central difference: relative
// plus absolute, and with `rounding` the rounding the row's current carries
// over the step (its terms' magnitudes times a few epsilon, over the step).
struct JacobianTolerance {
    double relative;
    double absolute;
    bool rounding;
};

// Central differences (steps of 1 uV) of the node currents against the stamped
// conductances, over every node of the instance but ground (and the node cells
// an instance leaves unused, numbered below 0), at the present node voltages
// (restored afterwards).
template <class Deck, class Instance>
void ExpectConductancesAreCurrentDerivatives(Deck& d, Instance& here, JacobianTolerance tolerance) {
    using R = typename Deck::R;
    std::vector<std::int32_t> nodes;
    for (std::int32_t n : here.nodes)
        if (n > 0 && std::find(nodes.begin(), nodes.end(), n) == nodes.end()) nodes.push_back(n);
    std::vector<R>& v = d.Ckt()->CKTrhsOld;
    const std::vector<R> base = v;
    d.SettleState(here);
    d.Load();
    const R h = R(1e-6);
    std::vector<std::vector<R>> g(nodes.size(), std::vector<R>(nodes.size()));
    std::vector<double> rounding(nodes.size());
    const double eps = static_cast<double>(std::numeric_limits<R>::epsilon());
    for (std::size_t r = 0; r < nodes.size(); ++r) {
        double terms = std::fabs(static_cast<double>(d.Ckt()->rhs[static_cast<std::size_t>(nodes[r])]));
        for (std::size_t c = 0; c < nodes.size(); ++c) {
            g[r][c] = d.Element(nodes[r], nodes[c]);
            terms += std::fabs(static_cast<double>(g[r][c] * v[static_cast<std::size_t>(nodes[c])]));
        }
        if (tolerance.rounding) rounding[r] = 8 * eps * terms / static_cast<double>(h);
    }
    for (std::size_t c = 0; c < nodes.size(); ++c) {
        std::vector<R> up(nodes.size()), down(nodes.size());
        for (int sign : {1, -1}) {
            v = base;
            v[static_cast<std::size_t>(nodes[c])] += R(sign) * h;
            d.SettleState(here);
            d.Load();
            for (std::size_t r = 0; r < nodes.size(); ++r)
                (sign > 0 ? up : down)[r] = d.NodeCurrent(nodes[r]);
        }
        for (std::size_t r = 0; r < nodes.size(); ++r) {
            const double numeric = static_cast<double>((up[r] - down[r]) / (R(2) * h));
            const double stamped = static_cast<double>(g[r][c]);
            EXPECT_NEAR(stamped, numeric,
                        tolerance.relative * std::fabs(stamped) + tolerance.absolute + rounding[r])
                << "row " << r << " column " << c << " of " << nodes.size() << " nodes";
        }
    }
    v = base;
}

// The check above for each instance at each bias; bias(bias, instance) sets the
// node voltages and answers false for a pair that is not checked.
template <class Deck, class SetBias>
void ExpectConductancesAtEachBias(Deck& d, std::span<const FetBias> biases,
                                  std::span<const FetJacobianInstance> instances, JacobianTolerance tolerance,
                                  SetBias bias) {
    for (const FetBias& b : biases) {
        SCOPED_TRACE(b.what);
        for (const FetJacobianInstance& i : instances) {
            SCOPED_TRACE(std::string(i.name, i.name + std::wcslen(i.name)));
            if (!bias(b, i)) continue;
            ExpectConductancesAreCurrentDerivatives(d, d.Mos(i.name), tolerance);
        }
    }
}
// The same with every pair checked at the table's terminal bias.
template <class Deck>
void ExpectConductancesAtEachBias(Deck& d, std::span<const FetBias> biases,
                                  std::span<const FetJacobianInstance> instances,
                                  JacobianTolerance tolerance) {
    ExpectConductancesAtEachBias(d, biases, instances, tolerance,
                                 [&](const FetBias& b, const FetJacobianInstance& i) {
                                     SetFetTerminalBias(d, d.Mos(i.name), b, i.sign);
                                     return true;
                                 });
}

} // namespace tarvex::test_support
