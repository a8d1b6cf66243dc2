// The VDMOS terminal currents (into the device, in the circuit's polarity) for the
// probes, power legs and listing, their small-signal phasors, and the terminal
// voltages. The drain and source currents are rebuilt from what the last load
// left in the instance and in state 0: channel, shunt, body diode (or the current
// through the body resistance) and the charge currents of the gate-drain and
// gate-source capacitances. The body diode's slots hold the current of all m
// devices; every other value is per device and taken m times.
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/devices/fet/vdmos1/vdmos1_device.h"
#include "engine/devices/scaffold/fet_ac_stamp.h"
#include "engine/devices/scaffold/fet_probes.h"

namespace tarvex {

namespace {

// Rebuilds terminal currents and voltages on request from the stored solution and device state,
// without evaluating the device again. The real-valued current probes go through
// Vdmos1TerminalCurrents, which computes the whole set and lets each probe pick its member; the
// phasor probes go through Vdmos1SmallSignal, which works out the terminal asked for. Both read
// some of the same state slots with different meanings, so the phasors make sense only after a
// small-signal pass has put capacitances there.
template <class R> struct Vdmos1Currents { R drainSide = 0, id = 0, ig = 0, is = 0; };

// The terminal currents at the last solution; drainSide is the drain and source
// currents' common part (channel, shunt and body diode, all m devices).
template <class T> Vdmos1Currents<typename T::Real> Vdmos1TerminalCurrents(CKTcircuit<T>* circuit, GENinstance* instance) {
    using R = typename T::Real;
    const auto& here = static_cast<const VDMOS1instance<T>&>(*instance);
    Vdmos1Currents<R> i;
    // Set-up gives an instance with m = 0 no state slots, so its offset must not be used for
    // reading; the early return hands back zeros.
    if (here.m == R(0)) return i;
    const VDMOS1model<T>& model = FetModelOf<VDMOS1model<T>>(circuit, here);
    const std::vector<R>& s0 = circuit->states[0];
    const std::size_t st = static_cast<std::size_t>(here.states);
    const R m = here.m;
    const R type = static_cast<R>(model.type);
    const auto V = [&](std::int32_t node) { return circuit->CKTrhsOld[static_cast<std::size_t>(node)]; };
    // A body resistance is in series with the diode, so its current already includes the diode's
    // charge current. Without one the diode slots are used, negated because they count from source
    // to body: 3 mA there gives -3 mA into the drain, with no factor m.
    const R ibody = here.bodyConductance != R(0) ? m * here.bodyConductance * (V(here.DNode()) - V(here.BNode()))
                                                 : -s0[st + kVdmos1Cd] - s0[st + kVdmos1Cqbd];
    const R ishunt = model.rdsConductance * (V(here.DNodePrime()) - V(here.SNodePrime()));
    // cd already carries the sign of the mode, and type turns it into circuit polarity: a
    // p-channel device with cd = 0.1 and m = 2 adds -0.2.
    i.drainSide = ibody + m * (ishunt + type * here.cd);
    // The charge terms are signed so that the currents balance unless ig is forced to zero. With m
    // = 1, drainSide = 1, Cqgd = 0.1 and Cqgs = 0.2, id is 1.1, ig is 0.1 and is comes to -1.2.
    i.id = i.drainSide + m * s0[st + kVdmos1Cqgd];
    i.ig = FetNoChargingCurrent(circuit) ? R(0) : m * (s0[st + kVdmos1Cqgs] - s0[st + kVdmos1Cqgd]);
    i.is = -(i.drainSide + m * s0[st + kVdmos1Cqgs]);
    return i;
}

enum class Vdmos1Terminal { Drain, Gate, Source };

template <class T>
std::complex<typename T::Real> Vdmos1SmallSignal(CKTcircuit<T>* circuit, GENinstance* instance, Vdmos1Terminal which) {
    using R = typename T::Real;
    using C = std::complex<R>;
    const auto& here = static_cast<const VDMOS1instance<T>&>(*instance);
    if (here.m == R(0)) return {};
    const VDMOS1model<T>& model = FetModelOf<VDMOS1model<T>>(circuit, here);
    const std::vector<R>& s0 = circuit->states[0];
    const std::size_t st = static_cast<std::size_t>(here.states);
    const auto V = [&](std::int32_t node) { return FetAcPhasor(circuit, node); };
    const R m = here.m;
    const R omega = static_cast<R>(circuit->CKTomega);
    const C j(0, 1);
    // In reverse mode drain and source swap roles: the gate voltage is taken against the prime
    // drain and the gm current changes sign.
    const bool forward = here.mode >= 0;
    const R sign = forward ? R(1) : R(-1);
    const C vx = forward ? V(here.GNode()) - V(here.SNodePrime()) : V(here.GNode()) - V(here.DNodePrime());
    const C vdp = V(here.DNodePrime()), vsp = V(here.SNodePrime()), vg = V(here.GNode());
    // Used below without m, unlike the channel and resistor terms.
    const C diode = s0[st + kVdmos1Gd] + s0[st + kVdmos1Geqbd] + j * omega * s0[st + kVdmos1Cqbd];
    const R gOut = here.gds + model.rdsConductance;
    // With a series resistance the drop across it gives the current directly. Without one the
    // prime drain is the drain itself and that drop is zero, so the current is summed from
    // channel, shunt and gate-drain capacitance.
    const auto drain = [&]() -> C {
        C i = here.drainConductance == R(0)
                  ? m * sign * here.gm * vx + m * gOut * (vdp - vsp) + j * m * omega * s0[st + kVdmos1Cqgd] * (vdp - vg)
                  : m * here.drainConductance * (V(here.DNode()) - vdp);
        if (here.bodyConductance == R(0))
            i += diode * (V(here.BNode()) - V(here.SNode()));
        else
            i += m * here.bodyConductance * (V(here.DNode()) - V(here.BNode()));
        return i;
    };
    const auto source = [&]() -> C {
        C i = here.sourceConductance == R(0)
                  ? -m * sign * here.gm * vx + m * gOut * (vsp - vdp) + j * m * omega * here.cgs * (vsp - vg)
                  : m * here.sourceConductance * (V(here.SNode()) - vsp);
        // The body path mirrors the one in drain: whatever enters it at the drain leaves at the
        // source, hence the opposite signs.
        if (here.bodyConductance == R(0))
            i += diode * (V(here.SNode()) - V(here.BNode()));
        else
            i -= m * here.bodyConductance * (V(here.DNode()) - V(here.BNode()));
        return i;
    };
    switch (which) {
    case Vdmos1Terminal::Drain:
        return drain();
    case Vdmos1Terminal::Source:
        return source();
    case Vdmos1Terminal::Gate:
        // Without rg both gate nodes coincide and there is no drop to measure, so the gate current
        // follows from the three currents summing to zero.
        if (here.gateConductance == R(0)) return -(drain() + source());
        return m * here.gateConductance * (V(here.GNodeExt()) - vg);
    }
    return {};
}

} // namespace

template <class T> typename T::Real VDMOS1probeId(CKTcircuit<T>* circuit, GENinstance* instance) {
    return Vdmos1TerminalCurrents(circuit, instance).id;
}
template <class T> typename T::Real VDMOS1probeIg(CKTcircuit<T>* circuit, GENinstance* instance) {
    return Vdmos1TerminalCurrents(circuit, instance).ig;
}
template <class T> typename T::Real VDMOS1probeIs(CKTcircuit<T>* circuit, GENinstance* instance) {
    return Vdmos1TerminalCurrents(circuit, instance).is;
}
template <class T> std::complex<typename T::Real> VDMOS1acId(CKTcircuit<T>* circuit, GENinstance* instance) {
    return Vdmos1SmallSignal(circuit, instance, Vdmos1Terminal::Drain);
}
template <class T> std::complex<typename T::Real> VDMOS1acIg(CKTcircuit<T>* circuit, GENinstance* instance) {
    return Vdmos1SmallSignal(circuit, instance, Vdmos1Terminal::Gate);
}
template <class T> std::complex<typename T::Real> VDMOS1acIs(CKTcircuit<T>* circuit, GENinstance* instance) {
    return Vdmos1SmallSignal(circuit, instance, Vdmos1Terminal::Source);
}
template <class T> typename T::Real VDMOS1vds(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const VDMOS1instance<T>&>(*instance);
    return FetNodeDrop(circuit, here.DNode(), here.SNode());
}
// Uses the gate node of the card, not the internal one, so the drop across rg is part of the
// result.
template <class T> typename T::Real VDMOS1vgs(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const VDMOS1instance<T>&>(*instance);
    return FetNodeDrop(circuit, here.GNodeExt(), here.SNode());
}

TARVEX_INSTANTIATE_FET_LEGS(VDMOS1probeId, VDMOS1probeIg, VDMOS1probeIs, VDMOS1acId, VDMOS1acIg, VDMOS1acIs,
                            VDMOS1vds, VDMOS1vgs)

} // namespace tarvex
