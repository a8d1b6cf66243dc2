// The VBIC parallel load. Each worker evaluates its share of the instances at
// the present iterate (or bypasses an instance whose voltages and extrapolated
// currents have not moved), keeps the 62 state entries and queues the Newton
// companion of every branch in its deferred stamp list: a branch current I from
// node a to node b with derivatives g_k on its controlling voltages V_k adds
// type * (I - sum g_k V_k) to b and takes it from a; the matrix entries carry no
// polarity. The small-signal pass stores the capacitances and stamps nothing.
// Junction voltages are limited against the last iterate; gmin sits across the
// five junctions. The load allocates nothing and takes no lock of its own.
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/deferred_stamps.h"
#include "engine/circuit/paired_stamps.h"
#include "engine/circuit/truncation_integration.h"
#include "engine/core/junction_limiting.h"
#include "engine/core/physical_constants.h"
#include "engine/devices/bipolar/vbic/vbic_device.h"
#include "engine/devices/bipolar/vbic/vbic_evaluate.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/scaffold/device_load.h"
#include "engine/netlist/models/model_types.h"
#include "engine/netlist/solver_globals.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace tarvex {

namespace {

// One instance queues at most 144 additions: 72 two-target entries.
constexpr std::size_t kVbicStampsPerInstance = 72;

// The controlling voltage of a branch: V(pos) - V(neg), its state entry and where its value stands.
struct VbicControl {
    // The order fixes the sign: swapping pos and neg negates the voltage and with it every
    // derivative stamped on it. It serves as a template argument, so both nodes must be
    // compile-time constants.
    VbicNode pos, neg;
};

// Workers can arrive here together. fetch_add returns the count before the addition, so only the
// one that finds zero records its instance as the trouble element; the others just raise the
// count.
template <class T> void VbicMarkNotConverged(CKTcircuit<T>* circuit, const VBICinstance<T>& here) {
    if (circuit->nonConvergence.fetch_add(1) == 0)
        circuit->CKTtroubleElt = CircuitDevices(circuit).FindInstanceByPtr(&here, kVbicType);
}

template <class T> class VbicStamper {
public:
    using R = RealOf<T>;
    VbicStamper(PairedStamps<T>& p, std::vector<R>& rhs, VBICinstance<T>& here, R type)
        : m_p(p), m_rhs(rhs), m_here(here), m_type(type) {}

    // A branch from a to b with current i and derivatives g[k] on the voltages v[k] between c[k].
    template <VbicNode A, VbicNode B, VbicControl... C>
    void Branch(R i, std::initializer_list<R> g, std::initializer_list<R> v) {
        // With i = 2 mA, g = 0.05 S and v = 0.7 V, ieq is 0.002 - 0.035 = -0.033 A. For type 1, A
        // gets +0.033 and B gets -0.033, and the solved branch gives back 0.05 * 0.7 - 0.033 = 2
        // mA. g and v must have equal lengths.
        R ieq = i;
        const R* gk = g.begin();
        const R* vk = v.begin();
        for (std::size_t k = 0; k < g.size(); ++k) ieq -= gk[k] * vk[k];
        m_p.Rhs(m_rhs, m_here.Node(A), -m_type * ieq);
        m_p.Rhs(m_rhs, m_here.Node(B), m_type * ieq);
        // The comma fold runs left to right, so the first derivative meets the first control in C,
        // and so on. The lists g, v and C must therefore share one order and one length.
        std::size_t k = 0;
        (Control<A, B, C>(gk[k++]), ...);
    }
    // An ohmic conductance between x and y.
    template <VbicNode X, VbicNode Y> void Ohmic(R g) {
        // A linear conductance has I = g V exactly, so its companion current is zero and the
        // right-hand side needs no entry.
        Add<X, X>(g);
        Add<Y, Y>(g);
        Add<Y, X>(-g);
        Add<X, Y>(-g);
    }

private:
    // The current leaving A grows by g per volt at pos and falls by g per volt at neg; B sees the
    // opposite. When A and B are also pos and neg this is a plain conductance, otherwise a
    // transconductance.
    template <VbicNode A, VbicNode B, VbicControl C> void Control(R g) {
        Add<A, C.pos>(g);
        Add<A, C.neg>(-g);
        Add<B, C.pos>(-g);
        Add<B, C.neg>(g);
    }
    template <VbicNode Row, VbicNode Col> void Add(R value) {
        constexpr std::size_t cell = VbicElement(Row, Col);
        m_p.M(m_here.Node(Row), m_here.Node(Col), m_here.elements[cell], value);
    }

    PairedStamps<T>& m_p;
    std::vector<R>& m_rhs;
    VBICinstance<T>& m_here;
    // Applied to the right-hand side only. Currents and voltages both carry this factor, so in a
    // derivative it appears squared and is 1 for either polarity.
    R m_type;
};

// These differences depend on each other: at the node voltages, vrci = vbci - vbcx and vrbi = vbex
// - vbei. Limiting changes the junction voltages alone, so the relations need not hold afterwards.
constexpr VbicControl kVbeiCtl{kVbBI, kVbEI}, kVbexCtl{kVbBX, kVbEI}, kVbciCtl{kVbBI, kVbCI};
constexpr VbicControl kVbcxCtl{kVbBI, kVbCX}, kVbepCtl{kVbBX, kVbBP}, kVrciCtl{kVbCX, kVbCI};
constexpr VbicControl kVrbiCtl{kVbBX, kVbBI}, kVrbpCtl{kVbBP, kVbCX}, kVbcpCtl{kVbSI, kVbBP};
// The terminal pairs stay out of kVbicBranches: they have no voltage entry in the state vector and
// are neither limited nor tested for bypass.
constexpr VbicControl kVbeCtl{kVbB, kVbE}, kVbcCtl{kVbB, kVbC};
// The nine branch voltages in state order.
constexpr VbicControl kVbicBranches[9] = {kVbeiCtl, kVbexCtl, kVbciCtl, kVbcxCtl, kVbepCtl,
                                          kVrciCtl, kVrbiCtl, kVrbpCtl, kVbcpCtl};

// The voltages of the mode (step of the operating point or transient), before limiting.
enum class VbicStart { Iterate, Fixed };

// The mode tests run from the most specific start to the ordinary iterate, and the first match
// wins. Fixed tells the caller to take the voltages as they are, without bypass or limiting;
// Iterate allows both.
template <class T>
VbicStart VbicChooseVoltages(CKTcircuit<T>* circuit, const VBICmodel<T>& model, const VBICinstance<T>& here,
                             VBICvoltages<RealOf<T>>& v) {
    using R = RealOf<T>;
    const std::uint32_t mode = circuit->mode;
    std::vector<R>& s0 = circuit->states[0];
    const std::vector<R>& s1 = circuit->states[1];
    const std::vector<R>& s2 = circuit->states[2];
    const std::vector<R>& old = circuit->CKTrhsOld;
    const std::size_t st = here.state;
    const R type = static_cast<R>(model.type);
    const auto drop = [&](VbicControl c) {
        return type * (old[static_cast<std::size_t>(here.Node(c.pos))] - old[static_cast<std::size_t>(here.Node(c.neg))]);
    };
    // Clearing first matters: the initial-condition, junction and off starts set few entries or
    // none, and the rest must be zero.
    v = VBICvoltages<R>{};
    if (mode & MODEINITSMSIG) {
        for (std::size_t k = 0; k < 9; ++k) v.v[k] = s0[st + k];
        v.vbe = drop(kVbeCtl);
        v.vbc = drop(kVbcCtl);
        return VbicStart::Fixed;
    }
    if (mode & MODEINITTRAN) {
        for (std::size_t k = 0; k < 9; ++k) v.v[k] = s1[st + k];
        v.vbe = drop(kVbeCtl);
        v.vbc = (mode & MODETRAN) && (mode & MODEUIC) ? type * (here.icVBE - here.icVCE) : drop(kVbcCtl);
        return VbicStart::Fixed;
    }
    if ((mode & MODEINITJCT) && (mode & MODETRANOP) && (mode & MODEUIC)) {
        v.v[kVbicVbei] = v.v[kVbicVbex] = v.vbe = type * here.icVBE;
        // From vbc = vbe - vce: icVBE = 0.7 and icVCE = 5 give -4.3 V for an NPN device.
        v.v[kVbicVbci] = v.v[kVbicVbcx] = v.vbc = type * (here.icVBE - here.icVCE);
        return VbicStart::Fixed;
    }
    if (mode & MODEINITJCT) {
        if (!here.Off()) {
            v.v[kVbicVbei] = v.v[kVbicVbex] = v.vbe = type * here.tVcrit;
            v.v[kVbicVbcp] = -type * here.tVcrit;
        }
        return VbicStart::Fixed;
    }
    if ((mode & MODEINITFIX) && here.Off()) return VbicStart::Fixed;
    if (mode & MODEINITPRED) {
        // Linear extrapolation from the last two time points. With x = 0.5, s1 = 0.70 and s2 =
        // 0.68, the prediction is 1.5 * 0.70 - 0.5 * 0.68 = 0.71 V.
        const R x = static_cast<R>(circuit->CKTdelta / circuit->CKTdeltaOld[1]);
        for (std::size_t k = 0; k < 9; ++k) {
            // The limiter takes s0 as the old voltage, so it must hold the last time point before
            // the prediction is limited against it.
            s0[st + k] = s1[st + k];
            v.v[k] = (R(1) + x) * s1[st + k] - x * s2[st + k];
        }
    } else {
        for (std::size_t k = 0; k < 9; ++k) v.v[k] = drop(kVbicBranches[k]);
    }
    v.vbe = drop(kVbeCtl);
    v.vbc = drop(kVbcCtl);
    return VbicStart::Iterate;
}

// An instance is bypassed only if all nine voltages pass and then all extrapolated currents pass.
// The test is written as a negated less-than, so a NaN counts as movement and forces an
// evaluation. With reltol 1e-3 and a voltage tolerance of 1e-6, a junction at 0.7 V may move by
// just under 0.701 mV.
template <class T>
bool VbicBypass(const CKTcircuit<T>* circuit, const RealOf<T>* s0, const VBICvoltages<RealOf<T>>& v) {
    using R = RealOf<T>;
    const R reltol = static_cast<R>(circuit->CKTreltol);
    std::array<R, 9> dv{};
    for (std::size_t k = 0; k < 9; ++k) {
        dv[k] = v.v[k] - s0[k];
        if (!(std::fabs(dv[k]) < reltol * std::max(std::fabs(v.v[k]), std::fabs(s0[k])) +
                                     static_cast<R>(circuit->CKTvoltTol)))
            return false;
    }
    return VBICcurrentsSettled(s0, dv, reltol, static_cast<R>(circuit->CKTabstol), true);
}

// Chooses the voltages, then either reuses the stored currents or evaluates, adds gmin and charge
// currents and stores the result. Both paths end in the same stamping code, which reads e and v;
// the small-signal pass returns before it.
template <class T>
void VbicLoadInstance(DeferredStamps<T>& stamps, CKTcircuit<T>* circuit, const VBICmodel<T>& model,
                      VBICinstance<T>& here) {
    using R = RealOf<T>;
    const std::uint32_t mode = circuit->mode;
    std::vector<R>& s0v = circuit->states[0];
    std::vector<R>& s1v = circuit->states[1];
    R* const s0 = s0v.data() + here.state;
    R* const s1 = s1v.data() + here.state;
    const int ist = static_cast<int>(here.state);
    const R type = static_cast<R>(model.type);
    const R scale = here.area * here.m;

    VBICvoltages<R> v;
    const VbicStart start = VbicChooseVoltages(circuit, model, here, v);
    std::uint8_t limited = 0;
    bool bypassed = false;
    if (start == VbicStart::Iterate) {
        // The predictor step is excluded because it has just overwritten the voltages in s0 with
        // those of s1, while the currents beside them were not copied, so the comparison would mix
        // two points.
        bypassed = circuit->CKTbypass != 0 && !(mode & MODEINITPRED) && VbicBypass(circuit, s0, v);
        if (!bypassed) {
            // The thermal voltage kT/q, with temp in kelvin: about 0.0259 V at 300.15 K.
            const R vt = here.temp * R(physical::kBoltzmannOverCharge);
            // Only the six junction voltages are limited, since exponentials hang on them; the
            // three resistor drops pass unchanged.
            for (const VbicState k : {kVbicVbei, kVbicVbex, kVbicVbci, kVbicVbcx, kVbicVbep, kVbicVbcp})
                v.v[k] = DEVpnjlim<T>(&limited, v.v[k], s0[k], vt, here.tVcrit);
        }
    }

    // What the stamps use: branch voltages, currents with their derivatives, the
    // Qbcx branch and the overlap branches.
    VBICevaluation<R> e;
    R gqbcx = 0, cqbcx = 0;
    if (bypassed) {
        // The stored currents belong to the stored voltages. Keeping the new voltages here would
        // make I - sum g V refer to two different points.
        for (std::size_t k = 0; k < 9; ++k) v.v[k] = s0[k];
        for (std::size_t k = kVbicIbe; k <= kVbicIrbpVbci; ++k) e.s[k] = s0[k];
        for (std::size_t k = kVbicIbcp; k <= kVbicIccpVbcp; ++k) e.s[k] = s0[k];
        const VBICscaled<R>& t = here.t;
        // The extrinsic conductances have no state entry, so they are formed again. With area * m
        // = 2 and rcx = 10 ohms gcx is 0.2 S; a zero resistance gives zero instead of a division
        // by zero.
        e.gcx = t.rcx > R(0) ? scale / t.rcx : R(0);
        e.gbx = t.rbx > R(0) ? scale / t.rbx : R(0);
        e.ge = t.re > R(0) ? scale / t.re : R(0);
        e.gs = t.rs > R(0) ? scale / t.rs : R(0);
    } else {
        VBICevaluate(model, here, v, e);
        const R gmin = static_cast<R>(circuit->CKTgmin);
        const std::pair<VbicState, VbicState> junctions[] = {{kVbicIbe, kVbicVbei},
                                                            {kVbicIbex, kVbicVbex},
                                                            {kVbicIbc, kVbicVbci},
                                                            {kVbicIbep, kVbicVbep},
                                                            {kVbicIbcp, kVbicVbcp}};
        // Relies on the state layout, where the derivative on a junction's own voltage directly
        // follows its current. Both change together: at 0.7 V a gmin of 1e-12 adds 7e-13 A and
        // 1e-12 S, which cancel in the companion current.
        for (const auto& [i, u] : junctions) {
            e.s[i] += gmin * v.v[u];
            e.s[i + 1] += gmin;
        }

        const bool uicOp = (mode & MODETRANOP) && (mode & MODEUIC);
        if ((mode & (MODETRAN | MODEAC | MODEINITSMSIG)) || uicOp) {
            constexpr VbicState charges[] = {kVbicQbe, kVbicQbex, kVbicQbc, kVbicQbcx,
                                             kVbicQbep, kVbicQbeo, kVbicQbco, kVbicQbcp};
            // The integration routines receive a state index, not a charge, so the new charges
            // must be in s0 before they are called.
            for (const VbicState q : charges) s0[q] = e.s[q];
            // Leaving here keeps the voltages and currents of the operating point in s0, since the
            // code that overwrites them comes later.
            if (mode & MODEINITSMSIG) {
                for (const VbicState c : {kVbicCqbe, kVbicCqbeci, kVbicCqbex, kVbicCqbc, kVbicCqbcx, kVbicCqbep,
                                          kVbicCqbepci, kVbicCqbeo, kVbicCqbco, kVbicCqbcp})
                    s0[c] = e.s[c];
                return;
            }
            if (!uicOp) {
                // With equal charges at both time points the first step starts without a charge
                // difference.
                if (mode & MODEINITTRAN)
                    for (const VbicState q : charges) s1[q] = s0[q];
                // Charge, its capacitance, and the junction current that carries its current.
                const struct {
                    VbicState q;
                    VbicState current; // kVbicQbcx: a branch of its own
                } integrated[] = {{kVbicQbe, kVbicIbe},   {kVbicQbex, kVbicIbex}, {kVbicQbc, kVbicIbc},
                                  {kVbicQbcx, kVbicQbcx}, {kVbicQbep, kVbicIbep}, {kVbicQbcp, kVbicIbcp}};
                for (const auto& x : integrated) {
                    R geq = 0;
                    // The entry after a charge has two meanings: in e it is the capacitance passed
                    // in, in s0 the charge current left by the integration.
                    NIintegrateGeq(circuit, &geq, ist + int(x.q), e.s[x.q + 1]);
                    // Qbcx lies between kVbBI and kVbCX, where no junction current flows, so it
                    // cannot be folded into one as the other five are.
                    if (x.q == kVbicQbcx) {
                        gqbcx = geq;
                        cqbcx = s0[kVbicCqbcx];
                    } else {
                        // From here the junction entry holds static plus charge current, so the
                        // bypass test on the stored state covers both.
                        e.s[x.current] += s0[x.q + 1];
                        e.s[x.current + 1] += geq;
                    }
                }
                if (mode & MODEINITTRAN)
                    for (const VbicState c : {kVbicCqbe, kVbicCqbex, kVbicCqbc, kVbicCqbcx, kVbicCqbep, kVbicCqbcp})
                        s1[c] = s0[c];
            }
        }

        if (limited && !((mode & MODEINITFIX) && here.Off())) VbicMarkNotConverged(circuit, here);

        R gqbeo = 0, gqbco = 0;
        if (mode & (MODETRAN | MODEAC)) {
            R ceq = 0;
            // ceq is only a required output: Branch derives the companion current itself from the
            // charge current in s0 and the conductance.
            NIintegrate(circuit, &gqbeo, &ceq, e.s[kVbicCqbeo] , ist + int(kVbicQbeo));
            NIintegrate(circuit, &gqbco, &ceq, e.s[kVbicCqbco], ist + int(kVbicQbco));
            if (mode & MODEINITTRAN) {
                s1[kVbicCqbeo] = s0[kVbicCqbeo];
                s1[kVbicCqbco] = s0[kVbicCqbco];
            }
        }

        // Stored after limiting, so the next iterate is limited and compared against the voltages
        // that were really evaluated.
        for (std::size_t k = 0; k < 9; ++k) s0[k] = v.v[k];
        for (std::size_t k = kVbicIbe; k <= kVbicIrbpVbci; ++k) s0[k] = e.s[k];
        s0[kVbicGqbeo] = gqbeo;
        s0[kVbicGqbco] = gqbco;
        for (std::size_t k = kVbicIbcp; k <= kVbicIccpVbcp; ++k) s0[k] = e.s[k];
    }

    // The overlap branches carry a current only where their charges are integrated.
    const bool dynamic = (mode & (MODETRAN | MODEAC)) != 0;
    // Outside these modes the two entries may still hold capacitances from a small-signal pass,
    // which must not be stamped as currents.
    const R cqbeo = dynamic ? s0[kVbicCqbeo] : R(0), cqbco = dynamic ? s0[kVbicCqbco] : R(0);
    const R gqbeo = s0[kVbicGqbeo], gqbco = s0[kVbicGqbco];

    const auto& s = e.s;
    const R vbei = v.v[kVbicVbei], vbex = v.v[kVbicVbex], vbci = v.v[kVbicVbci], vbcx = v.v[kVbicVbcx];
    const R vbep = v.v[kVbicVbep], vrci = v.v[kVbicVrci], vrbi = v.v[kVbicVrbi], vrbp = v.v[kVbicVrbp];
    const R vbcp = v.v[kVbicVbcp];
    PairedStamps<T> p(stamps);
    VbicStamper<T> b(p, circuit->rhs, here, type);
    b.template Branch<kVbB, kVbE, kVbeCtl>(cqbeo, {gqbeo}, {v.vbe});
    b.template Branch<kVbB, kVbC, kVbcCtl>(cqbco, {gqbco}, {v.vbc});
    if (!bypassed) b.template Branch<kVbBI, kVbCX, kVbcxCtl>(cqbcx, {gqbcx}, {vbcx});
    b.template Branch<kVbBI, kVbEI, kVbeiCtl>(s[kVbicIbe], {s[kVbicIbeVbei]}, {vbei});
    b.template Branch<kVbBX, kVbEI, kVbexCtl>(s[kVbicIbex], {s[kVbicIbexVbex]}, {vbex});
    // Forward transport runs from kVbCI to kVbEI and the reverse part below from kVbEI to kVbCI,
    // so their difference is the net collector current. Derivatives and voltages follow the order
    // of the template controls, not that of the state vector.
    b.template Branch<kVbCI, kVbEI, kVbeiCtl, kVbciCtl>(s[kVbicItzf], {s[kVbicItzfVbei], s[kVbicItzfVbci]},
                                                        {vbei, vbci});
    b.template Branch<kVbEI, kVbCI, kVbciCtl, kVbeiCtl>(s[kVbicItzr], {s[kVbicItzrVbci], s[kVbicItzrVbei]},
                                                        {vbci, vbei});
    b.template Branch<kVbBI, kVbCI, kVbciCtl, kVbeiCtl>(s[kVbicIbc], {s[kVbicIbcVbci], s[kVbicIbcVbei]},
                                                        {vbci, vbei});
    b.template Branch<kVbBX, kVbBP, kVbepCtl>(s[kVbicIbep], {s[kVbicIbepVbep]}, {vbep});
    b.template Ohmic<kVbC, kVbCX>(e.gcx);
    b.template Branch<kVbCX, kVbCI, kVrciCtl, kVbciCtl, kVbcxCtl>(
        s[kVbicIrci], {s[kVbicIrciVrci], s[kVbicIrciVbci], s[kVbicIrciVbcx]}, {vrci, vbci, vbcx});
    b.template Ohmic<kVbB, kVbBX>(e.gbx);
    b.template Branch<kVbBX, kVbBI, kVrbiCtl, kVbeiCtl, kVbciCtl>(
        s[kVbicIrbi], {s[kVbicIrbiVrbi], s[kVbicIrbiVbei], s[kVbicIrbiVbci]}, {vrbi, vbei, vbci});
    b.template Ohmic<kVbE, kVbEI>(e.ge);
    b.template Branch<kVbBP, kVbCX, kVrbpCtl, kVbepCtl, kVbciCtl>(
        s[kVbicIrbp], {s[kVbicIrbpVrbp], s[kVbicIrbpVbep], s[kVbicIrbpVbci]}, {vrbp, vbep, vbci});
    b.template Branch<kVbSI, kVbBP, kVbcpCtl>(s[kVbicIbcp], {s[kVbicIbcpVbcp]}, {vbcp});
    b.template Branch<kVbBX, kVbSI, kVbepCtl, kVbciCtl, kVbcpCtl>(
        s[kVbicIccp], {s[kVbicIccpVbep], s[kVbicIccpVbci], s[kVbicIccpVbcp]}, {vbep, vbci, vbcp});
    b.template Ohmic<kVbS, kVbSI>(e.gs);
}

} // namespace

template <class T>
void VBICload(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    // The bound follows from the stamps above: 14 branches with 2 right-hand entries each make 28,
    // their 25 controls with 4 matrix entries each make 100, and 4 ohmic conductances make 16, in
    // all 144 or 72 pairs. A further control adds 4 additions and a further branch 2 more, so the
    // constant must grow with them.
    StampEachInstance<T, VBICmodel<T>, &VbicLoadInstance<T>, kVbicStampsPerInstance>(pairs, circuit, worker);
}

TARVEX_INSTANTIATE_SLOT(PairsSlot, VBICload)

} // namespace tarvex
