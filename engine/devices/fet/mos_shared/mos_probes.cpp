// The terminal currents of the MOSFET levels 1-3 (into the device, times m and the
// polarity) for the probes, power legs, listing and convergence test, their
// small-signal phasors, and the terminal voltages. With a series resistance a
// terminal's current is read across it; without one it is rebuilt from what
// the last load left in the instance and in state 0. The source current
// without a source resistance closes the sum, so the four add up to zero.
#include "engine/circuit/analysis_modes.h"
#include "engine/core/force_inline.h"
#include "engine/circuit/circuit.h"
#include "engine/devices/fet/fet_shared_matrix_access.h"
#include "engine/devices/fet/mos_shared/mos_device.h"
#include "engine/devices/fet/mos_shared/mos_leg_currents.h"
#include "engine/devices/fet/mos_shared/mos_levels.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"

namespace tarvex {

namespace {

// Node numbers index the solution vector directly and are not range-checked; the cast turns a
// negative one into a huge index, so the nodes must be assigned before any current is asked for.
template <class R> R MosAt(const std::vector<R>& v, std::int32_t node) {
    return v[static_cast<std::size_t>(node)];
}

// The instance's owner index leads to its model. The downcast is unchecked, so the owner must name
// a model of the same level as I.
template <class I, class T = typename I::Number>
const typename I::Model& MosModelOf(CKTcircuit<T>* circuit, const I& here) {
    return static_cast<const typename I::Model&>(*CircuitDevices(circuit).ModelAt(here.owner));
}

// The gate draws no current in the analyses whose flag bits 0 or 1 are set,
// nor in the operating point that starts a transient.
template <class T> bool MosGateCurrentIsZero(const CKTcircuit<T>* circuit) {
    const std::uint32_t analysis = circuit->CKTsetupMode;
    // With only bit 3 set, the current is zero while MODETRANOP is set and is read from the charge
    // state once that mode bit is clear.
    return (analysis & 3u) != 0 || ((analysis & 8u) != 0 && (circuit->mode & MODETRANOP) != 0);
}

// Admittances of the small-signal model as the AC load stamps them, per device.
template <class R> struct MosSmallSignalRows {
    R xdg = 0, xdd = 0, xds = 0; // drain row
    R xsg = 0, xsd = 0, xss = 0; // source row
    R xgg = 0, xgd = 0, xgs = 0; // gate row
};

// Adds the overlap and junction capacitances to the intrinsic ones in state 0. The gate row is the
// same in both directions; of the drain and source rows, one is read from its slots and the other
// is derived from charge balance, and the sign of mode decides which.
template <class I, class T = typename I::Number>
MosSmallSignalRows<typename T::Real> MosCapacitanceRows(CKTcircuit<T>* circuit, const I& here) {
    using R = typename T::Real;
    const std::vector<R>& s0 = circuit->states[0];
    const std::size_t st = static_cast<std::size_t>(here.states);
    const auto S = [&](std::uint32_t k) { return s0[st + k]; };
    const R cgso = here.cgsOverlap, cgdo = here.cgdOverlap, cgbo = here.cgbOverlap;
    const R capbd = S(kMosCapbd), capbs = S(kMosCapbs);
    MosSmallSignalRows<R> x;
    // The gate's own column takes all three overlaps, since moving the gate charges each of them;
    // the drain and source columns below lose just the overlap they share with the gate.
    x.xgg = S(kMosCggb) + cgdo + cgso + cgbo;
    x.xgd = S(kMosCgdb) - cgdo;
    x.xgs = S(kMosCgsb) - cgso;
    // A mode of 0, as before the first evaluation, counts as forward. MosChannelRowCurrent makes
    // the same test, and the two must agree or the conductances and capacitances would belong to
    // opposite directions.
    if (here.mode >= 0) {
        x.xdg = S(kMosCdgb) - cgdo;
        x.xdd = capbd + S(kMosCddb) + cgdo;
        // No overlap or junction joins drain and source directly, so this entry is the intrinsic
        // one alone.
        x.xds = S(kMosCdsb);
        // The source takes what gate, bulk and drain leave over. With cggb 6, cbgb -2, cdgb -2 and
        // each overlap 1, xgg is 9, xdg -3 and xsg -(6 - 2 - 2 + 1) = -3; the bulk's -2 - 1 = -3
        // brings the gate column to zero.
        x.xsg = -(S(kMosCggb) + S(kMosCbgb) + S(kMosCdgb) + cgso);
        x.xsd = -(S(kMosCgdb) + S(kMosCbdb) + S(kMosCddb));
        x.xss = capbs + cgso - (S(kMosCgsb) + S(kMosCbsb) + S(kMosCdsb));
    } else {
        // In reverse the source row comes from the csgb, csdb and cssb slots and the drain row is
        // the balance. The forward branch never reads those three slots.
        x.xdg = -(S(kMosCggb) + S(kMosCbgb) + S(kMosCsgb)) - cgdo;
        x.xdd = capbd + cgdo - (S(kMosCgdb) + S(kMosCbdb) + S(kMosCsdb));
        x.xds = -(S(kMosCgsb) + S(kMosCbsb) + S(kMosCssb));
        x.xsg = S(kMosCsgb) - cgso;
        x.xsd = S(kMosCsdb);
        x.xss = S(kMosCssb) + capbs + cgso;
    }
    return x;
}

// MOSterminalCurrents of an instance with m != 0 of `model`; `gateIsZero` is
// MosGateCurrentIsZero of the circuit.
template <class I>
TARVEX_FORCE_INLINE inline MosTerminalCurrents<MosReal<I>>
MosCurrentsOf(CKTcircuit<MosNumber<I>>* circuit, const typename I::Model& model, const I& here,
              const std::vector<MosReal<I>>& v, bool gateIsZero) {
    using R = MosReal<I>;
    MosTerminalCurrents<R> i;
    const std::vector<R>& s0 = circuit->states[0];
    const std::size_t st = static_cast<std::size_t>(here.states);
    const R m = here.m;
    // Polarity applies to the gate current kept in state 0, which is stored as for an n-channel
    // device: a slot of 3 with m 2 and type -1 gives -6. Currents taken across a resistance use
    // real node voltages and already have their sign.
    const R type = static_cast<R>(model.type);
    const std::int32_t g = here.GNode(), s = here.SNode(), sp = here.SNodePrime();
    const MosLegTerms<R> legs = MosLegTermsOf(circuit, model, here);
    i.id = MosDrainLeg(legs, v);

    // The zero case is tested first, so it holds for a device with a gate resistance too.
    if (gateIsZero)
        i.ig = 0;
    else if (here.GNodeExt() != g)
        i.ig = m * here.gateConductance * (MosAt(v, here.GNodeExt()) - MosAt(v, g));
    else
        i.ig = m * type * s0[st + kMosCqg];

    i.ib = MosBulkLeg(legs, v);

    // This has to come last, as the balance needs the other three currents. They already include m
    // and the polarity, so neither is applied again: id 2, ig 0 and ib -0.5 give is -1.5.
    if (sp != s)
        i.is = m * here.sourceConductance * (MosAt(v, s) - MosAt(v, sp));
    else
        i.is = -(i.ib + i.id + i.ig);
    return i;
}

} // namespace

// The voltages come from the caller, but the state and the instance's fields are those of the last
// load, so v should belong to the same solution for the currents to be consistent.
template <class I>
MosTerminalCurrents<MosReal<I>> MOSterminalCurrents(CKTcircuit<MosNumber<I>>* circuit, const I& here,
                                                    const std::vector<MosReal<I>>& v) {
    if (here.m == MosReal<I>(0)) return {};
    return MosCurrentsOf(circuit, MosModelOf(circuit, here), here, v, MosGateCurrentIsZero(circuit));
}

// The model is looked up again only where the instances change model.
template <class I>
void MOSlegCurrents(CKTcircuit<MosNumber<I>>* circuit, GENinstance* const* instances, std::size_t count,
                    MosReal<I>* out) {
    using R = MosReal<I>;
    // Needs room for four values per instance in out, ordered id, ig, ib, is. The currents are
    // computed afresh here; the instance's stored point currents are neither used nor updated.
    const std::vector<R>& v = circuit->CKTrhsOld;
    const bool gateIsZero = MosGateCurrentIsZero(circuit);
    const typename I::Model* model = nullptr;
    std::uint32_t owner = 0;
    for (std::size_t k = 0; k < count; ++k, out += 4) {
        const auto& here = static_cast<const I&>(*instances[k]);
        // A device with m 0 still fills its four places, since out advances in the loop header: as
        // the second of three it zeroes out[4] to out[7], counted from the start, and the third
        // begins at 8.
        if (here.m == R(0)) {
            out[0] = out[1] = out[2] = out[3] = R(0);
            continue;
        }
        // The null test forces the first lookup, because the initial owner 0 could be a real
        // index. Owners 5, 5, 7, 5 cost three lookups, so instances grouped by model are cheapest.
        if (model == nullptr || here.owner != owner) {
            model = &MosModelOf(circuit, here);
            owner = here.owner;
        }
        const MosTerminalCurrents<R> i = MosCurrentsOf(circuit, *model, here, v, gateIsZero);
        out[0] = i.id;
        out[1] = i.ig;
        out[2] = i.ib;
        out[3] = i.is;
    }
}

namespace {

// The four terminal currents at the last solution; for the point being
// written they are computed once and serve every leg of the instance.
template <class I>
MosTerminalCurrents<MosReal<I>> MosSolutionCurrents(CKTcircuit<MosNumber<I>>* circuit, GENinstance* instance) {
    auto& here = static_cast<I&>(*instance);
    const std::uint64_t point = circuit->outputPoint;
    // Point 0 means that no point is being written. It must not match, as a new instance's
    // currentsPoint is also 0 and its stored currents are still zeros. A stored set is reused for
    // as long as the number stays the same, so a new solution needs a new number.
    if (point != 0 && here.currentsPoint == point)
        return {here.pointCurrents[0], here.pointCurrents[1], here.pointCurrents[2], here.pointCurrents[3]};
    const MosTerminalCurrents<MosReal<I>> i = MOSterminalCurrents(circuit, here, circuit->CKTrhsOld);
    if (point != 0) {
        here.currentsPoint = point;
        // The order id, ig, ib, is must match the one in which the early return above reads them
        // back.
        here.pointCurrents = {i.id, i.ig, i.ib, i.is};
    }
    return i;
}

} // namespace

// The instance must really be of type I, since the cast behind these four probes is unchecked.
template <class I> MosReal<I> MOSprobeId(CKTcircuit<MosNumber<I>>* circuit, GENinstance* instance) {
    return MosSolutionCurrents<I>(circuit, instance).id;
}
template <class I> MosReal<I> MOSprobeIg(CKTcircuit<MosNumber<I>>* circuit, GENinstance* instance) {
    return MosSolutionCurrents<I>(circuit, instance).ig;
}
template <class I> MosReal<I> MOSprobeIb(CKTcircuit<MosNumber<I>>* circuit, GENinstance* instance) {
    return MosSolutionCurrents<I>(circuit, instance).ib;
}
template <class I> MosReal<I> MOSprobeIs(CKTcircuit<MosNumber<I>>* circuit, GENinstance* instance) {
    return MosSolutionCurrents<I>(circuit, instance).is;
}

namespace {

// Pairs the real and imaginary solution vectors by reference, so it must not outlive the circuit's
// vectors.
template <class T> struct MosPhasors {
    using R = typename T::Real;
    using C = std::complex<R>;
    const std::vector<R>& re;
    const std::vector<R>& im;
    C operator()(std::int32_t node) const { return C(MosAt(re, node), MosAt(im, node)); }
};

enum class MosLegTerminal { Drain, Gate, Bulk, Source };

// The drain or source current of a device without that series resistance: the
// conductance row of the AC load, the shunt and the capacitive row.
template <class I, class T = typename I::Number>
std::complex<typename T::Real> MosChannelRowCurrent(CKTcircuit<T>* circuit, const I& here, bool drain) {
    using R = typename T::Real;
    using C = std::complex<R>;
    // The model is needed for its shunt alone. Polarity does not enter: reversing the sign of both
    // voltage and current leaves a conductance or capacitance unchanged.
    const typename I::Model& model = MosModelOf(circuit, here);
    const MosPhasors<T> V{circuit->CKTrhsOld, circuit->CKTirhsOld};
    const R m = here.m;
    const R omega = static_cast<R>(circuit->CKTomega);
    const R xnrm = here.mode >= 0 ? R(1) : R(0);
    const R xrev = here.mode >= 0 ? R(0) : R(1);
    // Forward gives +1 and reverse -1. In reverse the gate and bulk control the channel from the
    // drain's side, so gmSum moves from the source's coefficient to the drain's and the gm and
    // gmbs terms change sign.
    const R sign = xnrm - xrev;
    const R gmSum = here.gm + here.gmbs;
    const std::int32_t g = here.GNode(), b = here.BNode(), dp = here.DNodePrime(), sp = here.SNodePrime();
    const C vdp = V(dp), vsp = V(sp), vg = V(g), vb = V(b);
    const MosSmallSignalRows<R> x = MosCapacitanceRows(circuit, here);
    const C j(0, 1);
    if (drain) {
        // With gds 1, gm 2, vdp 3, vg 1 and the rest zero, forward gives 1 * 3 + 2 * 1 = 5 and
        // reverse (1 + 2) * 3 - 2 * 1 = 7, which is gds * 3 - gm * (1 - 3). The coefficients add
        // up to zero, so a shift common to all nodes drives no current.
        const C real = (here.drainConductance + here.gds + here.gbd + xrev * gmSum) * vdp +
                       sign * here.gm * vg + (sign * here.gmbs - here.gbd) * vb -
                       (here.gds + xnrm * gmSum) * vsp - here.drainConductance * V(here.DNode());
        // The shunt 1/rds lies between the prime nodes outside the channel's gds, and the source
        // row has it with the opposite sign. It is per device and scales with m alone.
        return m * real + m * model.gds0 * (vdp - vsp) +
               j * omega * m * (x.xdg * (vg - vb) + x.xdd * (vdp - vb) + x.xds * (vsp - vb));
    }
    // The channel terms are the drain row's with opposite signs, so they cancel in the sum of the
    // two legs; what differs is the junction, gbs here and gbd there.
    const C real = (here.sourceConductance + here.gds + here.gbs + xnrm * gmSum) * vsp - sign * here.gm * vg -
                   (sign * here.gmbs + here.gbs) * vb - (here.gds + xrev * gmSum) * vdp -
                   here.sourceConductance * V(here.SNode());
    return m * real + m * model.gds0 * (vsp - vdp) +
           j * omega * m * (x.xsg * (vg - vb) + x.xsd * (vdp - vb) + x.xss * (vsp - vb));
}

// Each leg is a lambda, so only the requested one is evaluated, except that a bulk without
// resistance needs the other three. A resistance is recognised by its nonzero conductance, which
// also avoids the row computation.
template <class I, class T = typename I::Number>
std::complex<typename T::Real> MosSmallSignalCurrent(CKTcircuit<T>* circuit, GENinstance* instance,
                                                     MosLegTerminal which) {
    using R = typename T::Real;
    using C = std::complex<R>;
    const auto& here = static_cast<const I&>(*instance);
    if (here.m == R(0)) return {};
    const MosPhasors<T> V{circuit->CKTrhsOld, circuit->CKTirhsOld};
    const R m = here.m;
    const R omega = static_cast<R>(circuit->CKTomega);
    const auto drainCurrent = [&]() -> C {
        if (here.drainConductance != R(0))
            return m * here.drainConductance * (V(here.DNode()) - V(here.DNodePrime()));
        return MosChannelRowCurrent(circuit, here, true);
    };
    const auto sourceCurrent = [&]() -> C {
        if (here.sourceConductance != R(0))
            return m * here.sourceConductance * (V(here.SNode()) - V(here.SNodePrime()));
        return MosChannelRowCurrent(circuit, here, false);
    };
    const auto gateCurrent = [&]() -> C {
        if (here.gateConductance != R(0))
            return m * here.gateConductance * (V(here.GNodeExt()) - V(here.GNode()));
        // Without a gate resistance the gate current is purely capacitive: no conductance enters,
        // and it vanishes at omega 0.
        const MosSmallSignalRows<R> x = MosCapacitanceRows(circuit, here);
        const C vb = V(here.BNode());
        return C(0, 1) * omega * m *
               (x.xgg * (V(here.GNode()) - vb) + x.xgd * (V(here.DNodePrime()) - vb) +
                x.xgs * (V(here.SNodePrime()) - vb));
    };
    switch (which) {
    case MosLegTerminal::Drain:
        return drainCurrent();
    case MosLegTerminal::Gate:
        return gateCurrent();
    case MosLegTerminal::Source:
        return sourceCurrent();
    case MosLegTerminal::Bulk:
        if (here.bulkConductance != R(0))
            return m * here.bulkConductance * (V(here.BNodeExt()) - V(here.BNode()));
        // Closes the sum as the source does in MosCurrentsOf, but at the bulk: drain 2 + 1j, gate
        // 3j and source -2 - 2j leave -2j.
        return -(gateCurrent() + sourceCurrent() + drainCurrent());
    }
    // Each enumerator returns above, so this is reached only by a value outside the enumeration.
    return {};
}

} // namespace

// Unlike the real probes, these four store nothing per point; each call works its leg out again
// from the current solution.
template <class I>
std::complex<MosReal<I>> MOSacId(CKTcircuit<MosNumber<I>>* circuit, GENinstance* instance) {
    return MosSmallSignalCurrent<I>(circuit, instance, MosLegTerminal::Drain);
}
template <class I>
std::complex<MosReal<I>> MOSacIg(CKTcircuit<MosNumber<I>>* circuit, GENinstance* instance) {
    return MosSmallSignalCurrent<I>(circuit, instance, MosLegTerminal::Gate);
}
template <class I>
std::complex<MosReal<I>> MOSacIb(CKTcircuit<MosNumber<I>>* circuit, GENinstance* instance) {
    return MosSmallSignalCurrent<I>(circuit, instance, MosLegTerminal::Bulk);
}
template <class I>
std::complex<MosReal<I>> MOSacIs(CKTcircuit<MosNumber<I>>* circuit, GENinstance* instance) {
    return MosSmallSignalCurrent<I>(circuit, instance, MosLegTerminal::Source);
}

// Taken between the outer terminals, so the drops over the drain and source resistances are
// included. Only node numbers are passed on, so neither polarity nor a reversed channel alters the
// result.
template <class I> MosReal<I> MOSvds(CKTcircuit<MosNumber<I>>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const I&>(*instance);
    return FetDrop(circuit, here.DNode(), here.SNode());
}
// The gate terminal is GNodeExt; GNode is the intrinsic gate behind the gate resistance and would
// leave out its drop.
template <class I> MosReal<I> MOSvgs(CKTcircuit<MosNumber<I>>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const I&>(*instance);
    return FetDrop(circuit, here.GNodeExt(), here.SNode());
}
// As with the gate, the outer bulk node is used so that the drop over the bulk resistance counts.
template <class I> MosReal<I> MOSvbs(CKTcircuit<MosNumber<I>>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const I&>(*instance);
    return FetDrop(circuit, here.BNodeExt(), here.SNode());
}

// The templates are defined in this source file, so other units can link only to the
// instantiations listed here; a new public template needs its own line. The helpers in the unnamed
// namespaces are instantiated through their callers.
#define TARVEX_MOS_PROBES(I)                                                                                 \
    template MosTerminalCurrents<MosReal<I>> MOSterminalCurrents<I>(CKTcircuit<MosNumber<I>>*, const I&,     \
                                                                    const std::vector<MosReal<I>>&);        \
    template void MOSlegCurrents<I>(CKTcircuit<MosNumber<I>>*, GENinstance* const*, std::size_t, MosReal<I>*); \
    template MosReal<I> MOSprobeId<I>(CKTcircuit<MosNumber<I>>*, GENinstance*);                              \
    template MosReal<I> MOSprobeIg<I>(CKTcircuit<MosNumber<I>>*, GENinstance*);                              \
    template MosReal<I> MOSprobeIb<I>(CKTcircuit<MosNumber<I>>*, GENinstance*);                              \
    template MosReal<I> MOSprobeIs<I>(CKTcircuit<MosNumber<I>>*, GENinstance*);                              \
    template std::complex<MosReal<I>> MOSacId<I>(CKTcircuit<MosNumber<I>>*, GENinstance*);                   \
    template std::complex<MosReal<I>> MOSacIg<I>(CKTcircuit<MosNumber<I>>*, GENinstance*);                   \
    template std::complex<MosReal<I>> MOSacIb<I>(CKTcircuit<MosNumber<I>>*, GENinstance*);                   \
    template std::complex<MosReal<I>> MOSacIs<I>(CKTcircuit<MosNumber<I>>*, GENinstance*);                   \
    template MosReal<I> MOSvds<I>(CKTcircuit<MosNumber<I>>*, GENinstance*);                                  \
    template MosReal<I> MOSvgs<I>(CKTcircuit<MosNumber<I>>*, GENinstance*);                                  \
    template MosReal<I> MOSvbs<I>(CKTcircuit<MosNumber<I>>*, GENinstance*);
// Expands the list for each instance class the macro supplies; a class left out of it would fail
// at link time wherever these functions are used.
TARVEX_FOR_MOS_INSTANCES(TARVEX_MOS_PROBES)
#undef TARVEX_MOS_PROBES

} // namespace tarvex
