// The EKV MOSFET parallel load. Each worker evaluates its share of the
// instances in full: the controlling voltages by mode (limited on ordinary
// iterations), the bulk junction diodes, the static model with drain and
// source exchanged in reverse operation, then with charges the junction
// charges and the charge-based gate capacitances, their integration and
// companion currents; it queues 13 stamp records per instance, times the
// multiplier, also in the small-signal initialisation pass. The
// impact-ionization current flows from the channel's drain side into the bulk.
// Voltages and currents are in the n-channel sense.
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/deferred_stamps.h"
#include "engine/circuit/truncation_integration.h"
#include "engine/core/physical_constants.h"
#include "engine/devices/fet/ekv/ekv_device.h"
#include "engine/devices/fet/fet_classic_companion.h"
#include "engine/devices/scaffold/fet_load.h"

#include <array>
#include <cmath>

namespace tarvex {

namespace {

constexpr std::size_t kMostStampsPerEkv = 13;

template <class T>
void EkvLoadInstance(DeferredStamps<T>& stamps, CKTcircuit<T>* circuit, const EKVmodel<T>& model,
                     EKVinstance<T>& here, bool) {
    using R = typename T::Real;
    const std::uint32_t mode = circuit->mode;
    const R type = static_cast<R>(model.type);
    const R vt = here.temp * R(physical::kBoltzmannOverCharge);
    const R leff = here.l + model.dl, weff = here.w + model.dw;
    const R gmin = static_cast<R>(circuit->CKTgmin);
    std::vector<R>& s0 = circuit->states[0];
    const std::size_t st = here.states;
    const auto [vbs, vgs, vds, vbd, vgd, vgb, forward, check] =
        FetClassicLoadStart(circuit, here, type, vt, gmin);
    const bool charges = (mode & (MODETRAN | MODETRANOP | MODEINITSMSIG)) != 0;
    R von, vdsat;
    std::array<R, 3> caps{};
    if (forward)
        EKVevaluate(here, model, von, vdsat, vds, vbs, vgs, charges ? &caps : nullptr);
    else
        EKVevaluate(here, model, von, vdsat, -vds, vbd, vgd, charges ? &caps : nullptr);
    here.von = type * von;
    here.vdsat = type * vdsat;
    const R cdrain = here.cd;
    // The drain terminal's current: in reverse the impact-ionization current
    // leaves the channel at its own drain side (d' is its source) for the bulk.
    here.cd = forward ? cdrain - here.cbd : -(cdrain - here.isub) - here.cbd;

    if (charges)
        FetClassicJunctionCharges(circuit, model, here, vbs, vbd,
                                  (mode & MODETRAN) || ((mode & MODEINITTRAN) && !(mode & MODEUIC)));

    if (check && !(here.off != 0 && (mode & (MODEINITFIX | MODEINITSMSIG))))
        MarkNotConverged(circuit, here, kEkvType);

    s0[st + kFcVbs] = vbs;
    s0[st + kFcVbd] = vbd;
    s0[st + kFcVgs] = vgs;
    s0[st + kFcVds] = vds;

    FetClassicCompanion<R> k{};
    if (charges) {
        // Reversed, the channel's source side is the drain terminal's.
        s0[st + (forward ? kFcCapgs : kFcCapgd)] = caps[0];
        s0[st + (forward ? kFcCapgd : kFcCapgs)] = caps[1];
        s0[st + kFcCapgb] = caps[2];
        FetClassicGateCharges(circuit, st, vgs, vgd, vgb, model.cgso * weff, model.cgdo * weff, model.cgbo * leff,
                              k);
    }

    FetClassicCompanionFromInstance(k, here, type, forward, gmin, vbs, vbd);
    if (forward) {
        k.cdreq = type * (cdrain - here.gds * vds - here.gm * vgs - here.gmbs * vbs);
        k.ceqbs -= type * here.isub;
    } else {
        k.cdreq = -type * (cdrain + here.gds * vds - here.gm * vgd - here.gmbs * vbd);
        k.ceqbd -= type * here.isub;
    }
    FetStampClassicCompanion(stamps, circuit, here,
                             FetClassicNodes{here.DNode(), here.GNode(), here.SNode(), here.BNode(),
                                             here.DNodePrime(), here.SNodePrime()},
                             k, here.m);
}

} // namespace

template <class T>
void EKVload(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    FetLoadPass<EKVmodel<T>, EKVinstance<T>, EkvLoadInstance<T>>(pairs, circuit, worker, kMostStampsPerEkv);
}

TARVEX_INSTANTIATE_SLOT(PairsSlot, EKVload)

} // namespace tarvex
