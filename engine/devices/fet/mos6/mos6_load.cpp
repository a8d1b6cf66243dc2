// The level 6 MOSFET parallel load. Each worker evaluates its share of the
// instances in full: the controlling voltages by mode (limited on ordinary
// iterations), the bulk junction diodes, the power-law channel current
// (saturation voltage kv·(vgs - von)^nv, current kc·W/Leff·(vgs - von)^nc
// with channel-length modulation and body effect), then with charges the
// junction charges and Meyer's gate charges, their integration and companion
// currents; it queues 13 stamp records per instance in its deferred list,
// also in the small-signal initialisation pass. Voltages and currents are in
// the n-channel sense.
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/deferred_stamps.h"
#include "engine/circuit/truncation_integration.h"
#include "engine/core/junction_limiting.h"
#include "engine/core/physical_constants.h"
#include "engine/devices/fet/fet_classic_companion.h"
#include "engine/devices/fet/mos6/mos6_device.h"
#include "engine/devices/scaffold/fet_load.h"

#include <cmath>

namespace tarvex {

namespace {

// Stamp records per instance, passed to the load pass. The load queues 13, so this leaves one to
// spare; raise it if an instance ever queues more than 14.
constexpr std::size_t kMostStampsPerMos6 = 14;

template <class R> struct M6Channel {
    R cdrain = 0, gm = 0, gds = 0, gmbs = 0, von = 0, vdsat = 0;
};

// The power-law channel in the instance's own orientation (vdsx >= 0).
template <class T>
M6Channel<typename T::Real> M6EvaluateChannel(const MOS6model<T>& model, const MOS6instance<T>& here,
                                               typename T::Real vgx, typename T::Real vbx,
                                               typename T::Real vdsx, typename T::Real leff) {
    using R = typename T::Real;
    M6Channel<R> c;
    R sarg;
    // Under reverse or zero bulk bias the body-effect root is exact. Under forward bias its
    // tangent at vbx = 0 replaces it, so value and slope join there and no negative number reaches
    // the square root. With tPhi = 0.64 and vbx = 0.32, r is 0.8 and sarg is 0.8 - 0.32/1.6 = 0.6;
    // it reaches 0 at vbx = 1.28, twice tPhi, and is held there.
    if (vbx <= R(0)) {
        sarg = std::sqrt(here.tPhi - vbx);
    } else {
        const R r = std::sqrt(here.tPhi);
        sarg = std::max(R(0), r - vbx / (R(2) * r));
    }
    c.von = here.tVbi * static_cast<R>(model.type) + model.gamma * sarg - model.gamma1 * vbx - model.sigma * vdsx;
    const R vgon = vgx - c.von;
    // Below threshold only von is filled in; current, conductances and vdsat stay 0. The early
    // return also keeps the logarithm and the divisions by vgon further down within their domain.
    if (vgon <= R(0)) return c;
    R a = 0;
    if (sarg > R(0))
        a = vbx <= R(0) ? model.gamma1 + model.gamma / (R(2) * sarg)
                        : model.gamma1 + R(0.5) * model.gamma / std::sqrt(here.tPhi);
    const R betac = here.w * here.tKc / leff;
    // One logarithm serves both powers: exp(nv * lnv) is vgon^nv and exp(nc * lnv) is vgon^nc, so
    // neither exponent needs to be a whole number.
    const R lnv = std::log(vgon);
    c.vdsat = model.kv * std::exp(model.nv * lnv);
    const R idsat0 = betac * std::exp(model.nc * lnv);
    const R lambda = model.lambda0 - model.lambda1 * vbx;
    const R idsat = idsat0 * (R(1) + lambda * vdsx);
    // Exact derivatives of idsat. Raising vdsx lowers von by sigma per volt, hence the gm * sigma
    // term in gds; a is the fall of von per volt of vbx, and the lambda1 term comes from lambda's
    // own dependence on vbx.
    c.gm = model.nc * idsat / vgon;
    c.gds = c.gm * model.sigma + idsat0 * lambda;
    c.gmbs = c.gm * a - idsat0 * model.lambda1 * vdsx;
    if (c.vdsat <= vdsx) {
        c.cdrain = idsat;
        return c;
    }
    // Linear region: vdsat exceeds vdsx >= 0 here, so the division is sound. The factor t = r(2 -
    // r) scales the saturation current; at r = 0.5 it is 0.75. At r = 1 it is 1 with zero slope,
    // so current and conductances meet the saturation branch without a jump. dr is the change of r
    // per volt of vgon, and h is idsat times the slope of t; the three conductances follow by the
    // product rule.
    const R r = vdsx / c.vdsat;
    const R t = r * (R(2) - r);
    const R dr = -model.nv * r / vgon;
    const R h = idsat * (R(2) - R(2) * r);
    c.cdrain = idsat * t;
    c.gm = c.gm * t + dr * h;
    c.gds = c.gds * t + h * (dr * model.sigma + R(1) / c.vdsat);
    c.gmbs = c.gmbs * t + a * dr * h;
    return c;
}

template <class T>
void M6LoadInstance(DeferredStamps<T>& stamps, CKTcircuit<T>* circuit, const MOS6model<T>& model,
                    MOS6instance<T>& here, bool) {
    using R = typename T::Real;
    const std::uint32_t mode = circuit->mode;
    const R type = static_cast<R>(model.type);
    const R vt = here.temp * R(physical::kBoltzmannOverCharge);
    // Lateral diffusion shortens the channel at both ends: l = 2e-6 with ld = 2e-7 leaves 1.6e-6.
    const R leff = here.l - R(2) * model.ld;
    const R cox = here.w * leff * model.cox;
    const R gmin = static_cast<R>(circuit->CKTgmin);
    std::vector<R>& s0 = circuit->states[0];
    const std::size_t st = here.states;
    const auto [vbs, vgs, vds, vbd, vgd, vgb, forward, check] =
        FetClassicLoadStart(circuit, here, type, vt, gmin);
    // In reverse mode drain and source trade places, so vgd and vbd take the roles of vgs and vbs,
    // and the channel sees a non-negative vdsx. With vgs = 3 and vds = -2 it is evaluated at vgd =
    // 5 and vdsx = 2.
    const R vdsx = forward ? vds : -vds;
    const M6Channel<R> c = forward ? M6EvaluateChannel(model, here, vgs, vbs, vdsx, leff)
                                   : M6EvaluateChannel(model, here, vgd, vbd, vdsx, leff);
    here.von = type * c.von;
    here.vdsat = type * c.vdsat;
    here.cd = static_cast<R>(here.mode) * c.cdrain - here.cbd;
    here.gm = c.gm, here.gds = c.gds, here.gmbs = c.gmbs;

    // A plain DC solution skips all charge work. The last argument below is true only in MODETRAN,
    // not in the transient operating point or the small-signal initialisation.
    const bool charges = (mode & (MODETRAN | MODETRANOP | MODEINITSMSIG)) != 0;
    if (charges) FetClassicJunctionCharges(circuit, model, here, vbs, vbd, (mode & MODETRAN) != 0);

    // An instance marked off does not hold up convergence during the initfix and small-signal
    // initialisation passes; on other passes it counts like the rest.
    if (check && !(here.off != 0 && (mode & (MODEINITFIX | MODEINITSMSIG))))
        MarkNotConverged(circuit, here, kMos6Type);

    // These are the voltages this evaluation really used. The convergence test is given the same
    // four slots, so they must match the conductances left on the instance.
    s0[st + kFcVbd] = vbd;
    s0[st + kFcVbs] = vbs;
    s0[st + kFcVgs] = vgs;
    s0[st + kFcVds] = vds;

    // Zeroed so that the gate companion terms vanish when no charges are computed.
    FetClassicCompanion<R> k{};
    if (charges) {
        // Reverse mode swaps the capacitance slots together with the voltages, so kFcCapgs stays
        // with the physical source and kFcCapgd with the physical drain. The unsigned c.von and
        // c.vdsat are used, since here.von and here.vdsat already carry the polarity.
        if (forward)
            DEVqmeyer<T>(&s0[st + kFcCapgs], &s0[st + kFcCapgd], &s0[st + kFcCapgb], vgs, vgd, c.von, c.vdsat,
                         here.tPhi, cox);
        else
            DEVqmeyer<T>(&s0[st + kFcCapgd], &s0[st + kFcCapgs], &s0[st + kFcCapgb], vgd, vgs, c.von, c.vdsat,
                         here.tPhi, cox);
        FetClassicGateCharges(circuit, st, vgs, vgd, vgb, model.cgso * here.w, model.cgdo * here.w,
                              model.cgbo * leff, k);
    }

    FetClassicCompanionFromInstance(k, here, type, forward, gmin, vbs, vbd);
    // The constant part of the linearised channel current: the current less each conductance times
    // its voltage. With cdrain = 1e-3, gds = 1e-5, vds = 5, gm = 1e-4, vgs = 3 and vbs = 0 it is
    // 1e-3 - 5e-5 - 3e-4 = 6.5e-4. In reverse mode vds is negative, so adding gds * vds subtracts
    // the same amount, and the whole changes sign because the current flows the other way.
    k.cdreq = forward ? type * (c.cdrain - here.gds * vds - here.gm * vgs - here.gmbs * vbs)
                      : -type * (c.cdrain + here.gds * vds - here.gm * vgd - here.gmbs * vbd);
    FetStampClassicCompanion(stamps, circuit, here,
                             FetClassicNodes{here.DNode(), here.GNode(), here.SNode(), here.BNode(),
                                             here.DNodePrime(), here.SNodePrime()},
                             k, R(1));
}

} // namespace

template <class T>
void MOS6load(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    FetLoadPass<MOS6model<T>, MOS6instance<T>, M6LoadInstance<T>>(pairs, circuit, worker, kMostStampsPerMos6);
}

TARVEX_INSTANTIATE_SLOT(PairsSlot, MOS6load)

} // namespace tarvex
