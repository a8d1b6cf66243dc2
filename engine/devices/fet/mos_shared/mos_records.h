// What the records of the MOSFET levels 1, 2 and 3 have in common. The three
// levels differ only in their channel equations and a few model parameters, so
// the model parameters they share, the whole instance layout, the state slots,
// the instance parameters and the given bits are written once here; each
// level's record adds its own parameters.
//
// Model: polarity (+1 n-channel, -1 p-channel), the parameters (temperatures in
// kelvin, lengths in metres), the derived oxide capacitance per area and shunt
// conductance, and the given bits. Instance: 4 leg texts; node cells of the
// terminals d g s b, then the gate and bulk terminals (gNode/bNode become the
// internal nodes behind rg/rb), then the prime drain and source; geometry,
// temperature-adjusted values (prefix t), what the load leaves for the other
// slots, the flags word, 28 matrix elements and the probe slots Id Ig Ib Is.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/registry/given_defaults.h"
#include "engine/devices/registry/mos_terminal_elements.h"
#include "engine/devices/scaffold/record_bases.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace tarvex {

namespace mos_load {
// What is known of an instance's grounded terminals before its stamps: nothing
// (each row and column is looked at), that none of d g s b and the prime nodes
// is ground, or that the source and the bulk are and the drain, its prime node
// and the gate are not (an n-channel device whose source and bulk are tied to
// ground). The source's prime node and the gate and bulk outside their
// resistances are looked at where the pattern does not settle them.
enum class MosGrounds : std::uint8_t { Any, None, SourceAndBulk };

// The load's kind of an instance: its ground pattern, whether it has an oxide
// capacitance and whether its multiplier m is 1, in one number, so that the
// load picks the kind's function through one switch. Kind 0 is the most
// general one (every row and column looked at, the charges computed, m of any
// value), which serves every instance.
constexpr std::uint8_t KindOf(MosGrounds grounds, bool oxide, bool unitM) {
    return static_cast<std::uint8_t>(static_cast<unsigned>(grounds) * 4u + (oxide ? 0u : 2u) +
                                     (unitM ? 1u : 0u));
}
constexpr MosGrounds KindGrounds(unsigned kind) {
    return static_cast<MosGrounds>(kind / 4u);
}
constexpr bool KindOxide(unsigned kind) {
    return (kind & 2u) == 0;
}
constexpr bool KindUnitM(unsigned kind) {
    return (kind & 1u) != 0;
}
} // namespace mos_load

// Bits of a MOSFET model's given set, one per settable model field (aliases
// share one). The parameters of one level only have bits of their own.
enum MosModelGiven : unsigned {
    kMosTypeGiven = 0,
    kMosLdGiven = 1,
    kMosWdGiven = 2,
    kMosJsGiven = 3,
    kMosIsGiven = 4,
    kMosRdGiven = 5,
    kMosRsGiven = 6,
    kMosRshGiven = 7,
    kMosKpGiven = 8,
    kMosCgsoGiven = 9,
    kMosCgdoGiven = 10,
    kMosCgboGiven = 11,
    kMosVtoGiven = 12,
    kMosCbdGiven = 13,
    kMosCbsGiven = 14,
    kMosCjGiven = 15,
    kMosCjswGiven = 16,
    kMosPbGiven = 17,
    kMosMjGiven = 18,
    kMosMjswGiven = 19,
    kMosFcGiven = 20,
    kMosPhiGiven = 21,
    kMosGammaGiven = 22,
    kMosK1Given = 23,
    kMosLambdaGiven = 24,
    kMosNsubGiven = 25,
    kMosTpgGiven = 26,
    kMosNssGiven = 27,
    kMosToxGiven = 28,
    kMosU0Given = 29,
    kMosTnomGiven = 30,
    kMosTabsGiven = 31,
    kMosTrelLocalGiven = 32,
    kMosTrelGlobalGiven = 33,
    kMosKfGiven = 34,
    kMosAfGiven = 35,
    kMosDefLGiven = 36,
    kMosDefWGiven = 37,
    kMosDefAdGiven = 38,
    kMosDefAsGiven = 39,
    kMosDefPdGiven = 40,
    kMosDefPsGiven = 41,
    kMosDefNrdGiven = 42,
    kMosDefNrsGiven = 43,
    kMosDefNrgGiven = 44,
    kMosDefNrbGiven = 45,
    kMosRgGiven = 46,
    kMosRbGiven = 47,
    kMosNGiven = 48,
    kMosRdsGiven = 49,
    kMosTtGiven = 50,
    kMosNlevGiven = 51,
    kMosGdsnoiGiven = 52,
    kMosJsswGiven = 53,
    // Short-channel parameters of levels 2 and 3.
    kMosPbswGiven = 54,
    kMosNfsGiven = 55,
    kMosDeltaGiven = 56,
    kMosUexpGiven = 57,
    kMosUcritGiven = 58,
    kMosVmaxGiven = 59,
    kMosXjGiven = 60,
    kMosNeffGiven = 61,
    kMosEtaGiven = 62,
    kMosThetaGiven = 63,
    kMosKappaGiven = 64,
    kMosGivenBits = 65,
};

// Bits of a MOSFET instance's flags: the off flag and one given bit per instance parameter.
enum MosInstanceFlag : std::uint32_t {
    kMosOff = 1u << 0,
    kMosTempGivenFlag = 1u << 1,
    kMosLGivenFlag = 1u << 2,
    kMosWGivenFlag = 1u << 3,
    kMosAdGivenFlag = 1u << 4,
    kMosAsGivenFlag = 1u << 5,
    kMosNrdGivenFlag = 1u << 6,
    kMosNrsGivenFlag = 1u << 7,
    kMosNrgGivenFlag = 1u << 8,
    kMosNrbGivenFlag = 1u << 9,
    kMosPdGivenFlag = 1u << 10,
    kMosPsGivenFlag = 1u << 11,
    kMosIcVbsGivenFlag = 1u << 14,
    kMosIcVdsGivenFlag = 1u << 15,
    kMosIcVgsGivenFlag = 1u << 16,
    kMosMGivenFlag = 1u << 18,
};

// State slots from an instance's first state.
enum MosState : std::uint32_t {
    kMosVbd = 0,
    kMosVbs = 1,
    kMosVgs = 2,
    kMosVds = 3,
    kMosQbd = 4,
    kMosQbs = 5,
    kMosQb = 6,
    kMosCqb = 7,
    kMosQg = 8,
    kMosCqg = 9,
    kMosQd = 10,
    kMosCqd = 11,
    kMosCggb = 12,
    kMosCgdb = 13,
    kMosCgsb = 14,
    kMosCbgb = 15,
    kMosCbdb = 16,
    kMosCbsb = 17,
    kMosCdgb = 18,
    kMosCddb = 19,
    kMosCdsb = 20,
    kMosCsgb = 21,
    kMosCssb = 22,
    kMosCsdb = 23,
    kMosCapbs = 24,
    kMosCapbd = 25,
    kMosStateCount = 26,
};

// The last arguments and values of one bulk junction's quotients and
// transcendentals, so that a load at the same junction voltage (a source tied
// to the bulk, a node at rest) reuses them: for the current x = v / nvt,
// e = exp(x) and the slope satCur * e / nvt; for the charge a = 1 - v / pb, the
// depletion factors s = a^-mj, ssw = a^-mjsw and their charge integrals. Keyed
// on the exact junction voltage (+0 and -0 alike: every value is the same for
// both), a reuse gives the very value a new evaluation would: the other
// arguments (nvt, the saturation current, the bulk potential and the grading
// exponents) change only where the temperature pass runs, which clears the
// memo. The keys start as not-a-number, which matches nothing.
template <class R> struct MosJunctionMemo {
    static constexpr R kNone = std::numeric_limits<R>::quiet_NaN();
    R v = kNone, x = 0, e = 0, slope = 0;
    R chargeV = kNone, s = 0, ssw = 0, integral = 0, integralSw = 0;
};

// The parameters every level's model has. M is the level's model class, I its instance class.
template <class M, class I, class T> class MosModelBase : public GivenModelParent<M, I> {
public:
    using Real = typename T::Real;


    std::int32_t type = 0;
    std::int32_t nlev = 0;
    std::int32_t tpg = 0;
    Real jssw = 0;
    Real gdsnoi = 0;
    Real tnom = 0, tAbs = 0, tRelLocal = 0, tRelGlobal = 0;
    Real ld = 0, wd = 0;
    Real js = 0, is = 0;
    Real rd = 0, rs = 0, rg = 0, rb = 0, rsh = 0;
    Real kp = 0;
    Real cgso = 0, cgdo = 0, cgbo = 0;
    Real cox = 0; // oxide capacitance per area (F/m^2)
    Real vto = 0;
    Real cbd = 0, cbs = 0, cj = 0, cjsw = 0;
    Real pb = 0, mj = 0, mjsw = 0, fc = 0;
    Real phi = 0, gamma = 0, k1 = 0;
    Real nsub = 0, nss = 0, tox = 0, u0 = 0;
    Real xd = 0; // depletion-width coefficient sqrt(2 eps_si / (q nsub)), 0 without nsub
    Real kf = 0, af = 0;
    Real defL = 0, defW = 0, defAD = 0, defAS = 0, defPD = 0, defPS = 0;
    Real defNRD = 0, defNRS = 0, defNRG = 0, defNRB = 0;
    Real n = 0;
    Real rds = 0;
    Real gds0 = 0; // 1/rds, 0 without a shunt
    Real tt = 0;
    std::array<std::uint64_t, 2> given{}; // MosModelGiven bits
};

// A level's model defaults: n-channel and the second noise form unless given,
// then the level's table of defaults.
template <class M, class R, std::size_t N>
void MOSmodelDefaults(M& model, const GivenDefault<M, R> (&defaults)[N]) {
    if (!model.Given(kMosTypeGiven)) model.type = 1;
    if (!model.Given(kMosNlevGiven)) model.nlev = 2;
    DefaultUngivenModelFields(model, defaults);
}

// The shunt conductance 1/rds, 0 without rds or for rds = 0.
template <class M> void MOSshuntConductance(M& model) {
    using R = typename M::Real;
    model.gds0 = model.Given(kMosRdsGiven) && model.rds != R(0) ? R(1) / model.rds : R(0);
}

// The instance record of every level. M is the level's model class.
template <class M, class T>
class MosInstanceBase : public NodalInstance<MosInstanceBase<M, T>, M, 4>,
                        public MosTerminalElements<typename T::Real> {
public:
    using Real = typename T::Real;
    using Number = T;
    using Model = M;

    std::int32_t DNode() const { return nodes[0]; }
    std::int32_t GNode() const { return nodes[1]; } // intrinsic gate
    std::int32_t SNode() const { return nodes[2]; }
    std::int32_t BNode() const { return nodes[3]; } // intrinsic bulk
    std::int32_t GNodeExt() const { return nodes[4]; }
    std::int32_t BNodeExt() const { return nodes[5]; }
    std::int32_t DNodePrime() const { return nodes[6]; }
    std::int32_t SNodePrime() const { return nodes[7]; }

    bool Off() const { return (flags & kMosOff) != 0; }
    bool Has(MosInstanceFlag f) const { return (flags & f) != 0; }
    void Mark(MosInstanceFlag f) { flags |= f; }

    // What the load and the convergence test touch at every iteration comes
    // first, in about the order the load reads it, so that it spans as few
    // cache lines as it can right after the terminal elements.
    std::int32_t states = 0; // first of 26 state slots
    // dNode, gNode, sNode, bNode, gNodeExt, bNodeExt, dNodePrime, sNodePrime.
    std::array<std::int32_t, 8> nodes{};
    std::int32_t mode = 0;   // +1 forward, -1 reverse (last evaluation)
    std::int32_t region = 0; // 1 cut off, 2 triode, 3 saturation
    std::uint8_t bsCharged = 0, bdCharged = 0;
    // The pattern of its grounded terminals, found where its matrix elements
    // are (so it holds exactly as long as they do); until then every row and
    // column is looked at.
    mos_load::MosGrounds grounds = mos_load::MosGrounds::Any;
    // Its load's kind (mos_load::KindOf), set by the temperature pass, which sets
    // the oxide capacitance and runs after every set-up and change of m.
    std::uint8_t loadKind = 0;
    std::uint32_t flags = 0;

    Real m = 0;
    Real temp = 0; // kelvin
    Real von = 0, vdsat = 0; // times the polarity
    Real sourceVcrit = 0, drainVcrit = 0;
    Real tVbi = 0, tPhi = 0;
    // Level 1's body-effect terms at zero bulk bias, where a source tied to
    // the bulk keeps it: sqrt(tPhi) and gamma / (2 sqrt(tPhi)) (0 without a
    // positive root), by its load's own expressions (its temperature pass).
    Real sqrtPhi = 0, bodyArgAtZero = 0;
    Real beta = 0;
    Real sourceSatCur = 0, drainSatCur = 0;
    Real cd = 0; // mode x channel current - cbd
    Real cbs = 0, cbd = 0;
    Real gmbs = 0, gm = 0, gds = 0;
    Real gbd = 0, gbs = 0;
    Real tDepCap = 0, tBulkPot = 0;
    Real czbd = 0, czbdsw = 0, czbs = 0, czbssw = 0;
    Real f2d = 0, f3d = 0, f4d = 0, f2s = 0, f3s = 0, f4s = 0;
    Real oxideCap = 0; // the whole gate's oxide capacitance
    Real cgsOverlap = 0, cgdOverlap = 0, cgbOverlap = 0;
    Real sourceConductance = 0, drainConductance = 0, gateConductance = 0, bulkConductance = 0;

    MosJunctionMemo<Real> bsMemo, bdMemo; // the load's, bulk-source and bulk-drain

    // The terminal currents id, ig, ib, is of the point being written, and its number.
    std::uint64_t currentsPoint = 0;
    std::array<Real, 4> pointCurrents{};

    Real l = 0, w = 0, ad = 0, as = 0;
    Real nrd = 0, nrs = 0, nrg = 0, nrb = 0;
    Real pd = 0, ps = 0;

    Real tKp = 0, tU0 = 0, tVto = 0, tSatCur = 0, tSatCurDens = 0;
    Real tCbd = 0, tCbs = 0, tCj = 0, tCjsw = 0;

    Real icVBS = 0, icVDS = 0, icVGS = 0;
    Real leff = 0, weff = 0;

    // Matrix elements (row, column) beyond the terminal ones: gx bx the gate and
    // bulk terminals outside their resistances.
    Real* GXgxPtr = nullptr;
    Real* GXgPtr = nullptr;
    Real* GgxPtr = nullptr;
    Real* BXbxPtr = nullptr;
    Real* BXbPtr = nullptr;
    Real* BbxPtr = nullptr;

    std::array<ProbeSlot<T>, 4> probes{}; // Id, Ig, Ib, Is
};

namespace mos_load {

// The pattern of an instance's grounded terminals.
template <class I> inline MosGrounds GroundsOf(const I& here) {
    const auto& n = here.nodes;
    if ((n[0] != 0) & (n[1] != 0) & (n[6] != 0)) {
        if ((n[2] != 0) & (n[3] != 0) & (n[7] != 0)) return MosGrounds::None;
        if ((n[2] | n[3]) == 0) return MosGrounds::SourceAndBulk;
    }
    return MosGrounds::Any;
}

} // namespace mos_load

} // namespace tarvex
