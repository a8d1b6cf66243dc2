// The set-up steps the switches share: the checks that a given on or off
// resistance is not zero, the on and off conductances of the hysteresis and
// smooth laws, and an instance's matrix elements of its switched branch and of
// its voltage control, made in the order the load stamps them.
#pragma once

#include "engine/core/raise_format.h"
#include "engine/devices/special/switch_shared/switch_records.h"
#include "engine/sparse/sparse_matrix.h"

#include <cstdint>

namespace tarvex {

// The messages of the zero-resistance checks of one kind of switch.
struct SwitchResistanceMessages {
    const wchar_t* zeroOn;
    const wchar_t* zeroOff;
};
inline constexpr SwitchResistanceMessages kVoltageSwitchMessages{
    L"Voltage Controlled switch model \"{:s}\" cannot have zero on resistance.",
    L"Voltage Controlled switch model \"{:s}\" cannot have zero off resistance."};
inline constexpr SwitchResistanceMessages kCurrentSwitchMessages{
    L"Current Controlled switch model \"{:s}\" cannot have zero on resistance.",
    L"Current Controlled switch model \"{:s}\" cannot have zero off resistance."};

// ronGiven and roffGiven: the model's given bits of ron and roff.
template <class M>
void CheckSwitchResistances(const M& model, std::uint32_t ronGiven, std::uint32_t roffGiven,
                            const SwitchResistanceMessages& messages) {
    using R = typename M::Real;
    if (model.Has(ronGiven) && model.ron == R(0)) RaiseTarvexErrorArgs(messages.zeroOn, model.name);
    if (model.Has(roffGiven) && model.roff == R(0)) RaiseTarvexErrorArgs(messages.zeroOff, model.name);
}

// gon and goff from the resistances given; without ron the switch is 1 Ohm on,
// without roff it conducts gmin off.
template <class M>
void SwitchConductances(M& model, std::uint32_t ronGiven, std::uint32_t roffGiven, double gmin) {
    using R = typename M::Real;
    if (model.Has(ronGiven)) {
        model.gon = R(1) / model.ron;
    } else {
        model.ron = 1;
        model.gon = 1;
    }
    if (model.Has(roffGiven)) {
        model.goff = R(1) / model.roff;
    } else {
        model.goff = R(gmin);
        model.roff = R(1) / R(gmin);
    }
}

// The four elements of the switched branch n+ n- (the instance's first two nodes).
template <class T, class I> void SwitchBranchElements(MatrixFrame<T>* matrix, I& here) {
    const std::int32_t p = here.nodes[0];
    const std::int32_t n = here.nodes[1];
    here.posPos = spGetElement(*matrix, p, p);
    here.posNeg = spGetElement(*matrix, p, n);
    here.negPos = spGetElement(*matrix, n, p);
    here.negNeg = spGetElement(*matrix, n, n);
}

// The four elements of the branch's rows in the control columns nc+ nc-.
template <class T, class I> void VoltageSwitchControlElements(MatrixFrame<T>* matrix, I& here) {
    const std::int32_t p = here.PosNode();
    const std::int32_t n = here.NegNode();
    here.posCtrlPos = spGetElement(*matrix, p, here.CtrlPosNode());
    here.posCtrlNeg = spGetElement(*matrix, p, here.CtrlNegNode());
    here.negCtrlPos = spGetElement(*matrix, n, here.CtrlPosNode());
    here.negCtrlNeg = spGetElement(*matrix, n, here.CtrlNegNode());
}

} // namespace tarvex
