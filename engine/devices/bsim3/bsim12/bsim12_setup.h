// The set-up and temperature steps the BSIM1 and BSIM2 MOSFETs share: a
// model's parameters not given, its junction potential floors and oxide
// capacitance; an instance's floating-node notes, 35 state slots, the defaults
// of what the card did not give, the internal drain and source nodes behind a
// sheet resistance and the 22 matrix elements. Included by the two set-up
// sources.
#pragma once

#include "engine/circuit/circuit.h"
#include "engine/devices/bsim3/bsim12/bsim12_frame.h"
#include "engine/devices/scaffold/fet_setup.h"
#include "engine/netlist/solver_globals.h"
#include "engine/sparse/sparse_matrix.h"

#include <cstdint>
#include <utility>

namespace tarvex {

// Every model parameter the card did not give is 0 (a model's own defaults
// follow), and the polarity n-channel.
template <class M> void Bsim12ZeroUngiven(M& model) {
    for (std::uint32_t id = M::kFirstId; id < M::kNmos; ++id)
        if (!model.Given(id)) model.P(id) = 0;
    if (!model.Given(M::kNmos)) model.type = 1;
}

// The junction potentials held at 0.1 V at least, the oxide thickness `tox`
// (um) checked and the oxide capacitance per area (F/cm^2) from it.
template <class M> void Bsim12JunctionsAndOxide(M& model, std::uint32_t tox) {
    using R = typename M::Real;
    for (std::uint32_t id : {M::kPb, M::kPbsw})
        if (model.P(id) < R(0.1)) model.P(id) = R(0.1);
    Bsim12CheckOxide(model.name, static_cast<double>(model.P(tox)));
    model.cox = R(3.453e-13) / (model.P(tox) * R(1e-4));
}

// `smallSignal`: an instance without drain or source squares takes one of each.
template <class T, class I>
void Bsim12SetUpInstance(MatrixFrame<T>& matrix, CKTcircuit<T>* circuit, I& here, int* stateCount,
                         typename T::Real rsh, bool smallSignal) {
    using R = typename T::Real;
    FetNoteTerminals(OwnerOf(circuit), here);
    here.states = static_cast<std::uint32_t>(*stateCount);
    *stateCount += kB12StateCount;
    const auto fill = [&](unsigned bit, R& field, R value) {
        if (!here.Has(bit)) field = value;
    };
    if (smallSignal) {
        for (const auto& [bit, field] :
             {std::pair{kFetGivenNrd, &here.nrd}, std::pair{kFetGivenNrs, &here.nrs}})
            if (*field == R(0)) {
                *field = 1;
                here.Mark(bit);
            }
    }
    fill(kFetGivenL, here.l, R(5e-6));
    fill(kFetGivenW, here.w, R(5e-6));
    for (const auto& [bit, field] :
         {std::pair{kFetGivenAd, &here.ad}, std::pair{kFetGivenAs, &here.as},
          std::pair{kFetGivenPd, &here.pd}, std::pair{kFetGivenPs, &here.ps},
          std::pair{kFetGivenIcvbs, &here.icVBS}, std::pair{kFetGivenIcvds, &here.icVDS},
          std::pair{kFetGivenIcvgs, &here.icVGS}})
        fill(bit, *field, R(0));
    fill(kFetGivenNrd, here.nrd, R(1));
    fill(kFetGivenNrs, here.nrs, R(1));
    here.von = 0;
    here.vdsat = 0;
    here.m = 1; // no multiplier: every instance is one device
    FetInternalNode(circuit, here, 4, rsh != R(0) && here.nrd != R(0), here.DNode(), L"drain");
    FetInternalNode(circuit, here, 5, rsh != R(0) && here.nrs != R(0), here.SNode(), L"source");
    SetUpMosTerminalElements(
        matrix,
        MosTerminalNodes{here.DNode(), here.GNode(), here.SNode(), here.BNode(), here.DNodePrime(), here.SNodePrime()},
        here);
}

// 1 / (rsh squares) each, or 0 without a resistance.
template <class I, class R> void Bsim12SeriesConductances(I& here, R rsh) {
    const auto conductance = [&](R squares) { return rsh * squares != R(0) ? R(1) / (rsh * squares) : R(0); };
    here.sourceConductance = conductance(here.nrs);
    here.drainConductance = conductance(here.nrd);
}

} // namespace tarvex
