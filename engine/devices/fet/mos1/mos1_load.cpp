// The level 1 MOSFET's parallel load: the family's load (mos_load_impl.h)
// with the square-law channel, whose bulk junctions take the emission
// coefficient in their thermal voltage.
#include "engine/core/force_inline.h"
#include "engine/devices/fet/mos1/mos1_device.h"
#include "engine/devices/fet/mos_shared/mos_load_impl.h"

#include <cmath>

namespace tarvex {

// The square-law channel with channel-length modulation lambda and the body
// effect of gamma.
struct Mos1Channel {
    static constexpr bool kJunctionsAtNvt = true;
    static constexpr bool kClamped = false;
    static constexpr bool kDrainJunctionFromReadVds = false;
    template <class T>
    TARVEX_FORCE_INLINE static RealOf<T> Current(const MOS1model<T>& model, MOS1instance<T>& here,
                                                 RealOf<T> lvbs, RealOf<T> lvgs, RealOf<T> lvds, RealOf<T> vt,
                                                 RealOf<T> nvt);
};

template <class T>
inline RealOf<T> Mos1Channel::Current(const MOS1model<T>& model, MOS1instance<T>& here, RealOf<T> lvbs, RealOf<T> lvgs,
                               RealOf<T> lvds, RealOf<T>, RealOf<T>) {
    using R = RealOf<T>;
    const R type = static_cast<R>(model.type);
    // At zero bulk bias (either sign) tPhi - lvbs is tPhi itself, so the root
    // and the body factor are the ones the temperature pass kept.
    const bool zeroBias = lvbs == R(0);
    R sarg;
    if (zeroBias) {
        sarg = here.sqrtPhi;
    } else if (lvbs < R(0)) {
        sarg = std::sqrt(here.tPhi - lvbs);
    } else {
        const R sphi = here.sqrtPhi;
        sarg = sphi - lvbs / (R(2) * sphi);
        if (sarg <= R(0)) sarg = 0;
    }
    const R von = type * here.tVbi + model.gamma * sarg;
    const R vgst = lvgs - von;
    const R vdsat = vgst > R(0) ? vgst : R(0);
    const R arg = zeroBias ? here.bodyArgAtZero : sarg > R(0) ? model.gamma / (R(2) * sarg) : R(0);
    R cdrain = 0;
    if (vgst <= R(0)) {
        here.gm = here.gds = here.gmbs = 0;
        here.region = 1;
    } else {
        const R beta = here.beta;
        const R betap = beta * (R(1) + model.lambda * lvds);
        if (vgst <= lvds) {
            cdrain = betap * vgst * vgst * R(0.5);
            here.gm = betap * vgst;
            here.gds = model.lambda * beta * vgst * vgst * R(0.5);
            here.region = 3;
        } else {
            cdrain = betap * lvds * (vgst - lvds * R(0.5));
            here.gm = betap * lvds;
            here.gds = betap * (vgst - lvds) + model.lambda * beta * lvds * (vgst - lvds * R(0.5));
            here.region = 2;
        }
        here.gmbs = arg * here.gm;
    }
    here.von = type * von;
    here.vdsat = type * vdsat;
    return cdrain;
}

template <class T>
void MOS1load(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    mos_load::Load<Mos1Channel, MOS1instance<T>>(pairs, circuit, worker);
}

TARVEX_INSTANTIATE_SLOT(PairsSlot, MOS1load)

} // namespace tarvex
