// Records of the Gummel-Poon bipolar transistor (device type 2) as the device store keeps them.
// Model: polarity, lateral/vertical kind, substrate connection, the parameters (kelvin for
// temperatures), values derived by the temperature pass, and the given flags. Instance: node
// cells of terminals 1-4 then 4 internal nodes; temperature-adjusted values (prefix t); what the
// load leaves for the AC load, noise, probes and listing; matrix elements; probe slots Ic Ib Is Ie.
// A vertical device may carry a parasitic substrate transistor of the opposite polarity: the
// model owns its parameter block, every enabled instance its own record (made at set-up).
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/scaffold/record_bases.h"

#include <array>
#include <cstdint>
#include <memory>
#include <utility>

namespace tarvex {

// Bits of BJTmodel::given; an alias keyword marks its parameter's bit.
enum BjtModelGiven : unsigned {
    kBjtIsGiven = 0,
    kBjtBfGiven,
    kBjtNfGiven,
    kBjtIseGiven,
    kBjtNeGiven,
    kBjtBrGiven,
    kBjtNrGiven,
    kBjtNkGiven,
    kBjtIkrGiven,
    kBjtIscGiven,
    kBjtNcGiven,
    kBjtRbGiven,
    kBjtIrbGiven,
    kBjtRbmGiven,
    kBjtReGiven,
    kBjtRcGiven,
    kBjtCjeGiven,
    kBjtVjeGiven,
    kBjtMjeGiven,
    kBjtTfGiven,
    kBjtXtfGiven,
    kBjtVtfGiven,
    kBjtItfGiven,
    kBjtPtfGiven,
    kBjtCjcGiven,
    kBjtVjcGiven,
    kBjtMjcGiven,
    kBjtXcjcGiven,
    kBjtTrGiven,
    kBjtCjsGiven,
    kBjtVjsGiven,
    kBjtMjsGiven,
    kBjtXtbGiven,
    kBjtEgGiven,
    kBjtXtiGiven,
    kBjtFcGiven,
    kBjtTnomGiven,
    kBjtKfGiven,
    kBjtAfGiven,
    kBjtTre1Given,
    kBjtTre2Given,
    kBjtTrb1Given,
    kBjtTrb2Given,
    kBjtTrc1Given,
    kBjtTrc2Given,
    kBjtTrm1Given,
    kBjtTrm2Given,
    kBjtIssGiven,
    kBjtNsGiven,
    kBjtXcjc2Given,
    kBjtXcjsGiven,
    kBjtCnGiven,
    kBjtDGiven,
    kBjtGammaGiven,
    kBjtQcoGiven,
    kBjtQuasimodGiven,
    kBjtRcoGiven,
    kBjtVgGiven,
    kBjtVoGiven,
    kBjtTabsGiven,
    kBjtTrelLocalGiven,
    kBjtTrelGlobalGiven,
    kBjtIbcGiven,
    kBjtIbeGiven, // 63: the last bit
};

// Bits of BJTparasiticPNPmodel::given.
enum BjtParasiticGiven : unsigned {
    kPnpRenodeGiven = 0,
    kPnpIsGiven,
    kPnpIsBCGiven, // never set: no parameter writes isBC
    kPnpIsBEGiven, // never set
    kPnpBfGiven,
    kPnpNfGiven,
    kPnpVafGiven,
    kPnpIscGiven,
    kPnpNcGiven,
    kPnpXtbGiven,
    kPnpEgGiven,
    kPnpXtiGiven,
};

// Bits of BJTinstance::given; kBjtOff holds the off flag's value.
enum BjtInstanceGiven : std::uint8_t {
    kBjtMGivenFlag = 1u << 0,
    kBjtTempGivenFlag = 1u << 1,
    kBjtAreaGivenFlag = 1u << 2,
    kBjtIcVbeGivenFlag = 1u << 3,
    kBjtIcVceGivenFlag = 1u << 4,
    kBjtOff = 1u << 5,
};

// Parameters of the parasitic substrate transistor; created zero-filled by the first p_ parameter.
template <class T> struct BJTparasiticPNPmodel {
    using Real = typename T::Real;

    bool Given(unsigned bit) const { return (given >> bit) & 1u; }
    void SetGiven(unsigned bit) { given = static_cast<std::uint16_t>(given | (1u << bit)); }

    Real p_is = 0;
    Real isBC = 0, isBE = 0; // set-up copies p_is into both
    Real p_bf = 0, p_nf = 0, p_vaf = 0, p_ikf = 0, p_tikf1 = 0, p_tikf2 = 0, p_isc = 0, p_nc = 0;
    Real rbase = 0; // the base resistance the parasitic device sees (set-up)
    Real p_xtb = 0, p_eg = 0, p_xti = 0;
    Real invVaf = 0; // 1/p_vaf (temperature)
    std::int32_t p_renode = 0;
    std::uint16_t given = 0;
};

// The parasitic substrate transistor of one instance: emitter at the base B (or an internal node
// Ep behind the base resistance), base at C', collector at the substrate S.
template <class T> struct BJTparasiticPNPinstance {
    using Real = typename T::Real;

    BJTinstance<T>* owner = nullptr;
    std::uint32_t stateBase = 0; // 2 entries: vbe, vbc (PNP polarity, after limiting)
    std::int32_t pnpCollector = 0, pnpBase = 0, pnpBaseTerminal = 0, pnpEmitter = 0;

    // Temperature values.
    Real tIsBC = 0, tIsBE = 0, tBetaF = 0, tIsLeak = 0;
    Real vcritBC = 0, vcritBE = 0, vcritLeak = 0, ncVt = 0;
    Real tRbase = 0, tGbase = 0, invIkf = 0;
    // Left by the load: ceqC, ceqE, gpi, gmu, gm, go include m (gpi, gmu also gmin); iC, iB per device.
    Real ceqC = 0, ceqE = 0, iC = 0, iB = 0, gpi = 0, gmu = 0, gm = 0, go = 0;
    Real gLimit = 0; // largest conductance of the emitter-base junction

    // Matrix elements (row, column), in the order set-up makes them.
    Real* collCollPtr = nullptr;   // (S, S)
    Real* baseBasePtr = nullptr;   // (C', C')
    Real* termTermPtr = nullptr;   // (B, B)
    Real* termEmitPtr = nullptr;   // (B, Ep)
    Real* collBasePtr = nullptr;   // (S, C')
    Real* collEmitPtr = nullptr;   // (S, Ep)
    Real* baseCollPtr = nullptr;   // (C', S)
    Real* baseEmitPtr = nullptr;   // (C', Ep)
    Real* emitTermPtr = nullptr;   // (Ep, B)
    Real* emitCollPtr = nullptr;   // (Ep, S)
    Real* emitBasePtr = nullptr;   // (Ep, C')
    Real* emitEmitPtr = nullptr;   // (Ep, Ep)
};

// An owning pointer whose copy owns a copy of the object.
template <class X> class OwnedCopy : public std::unique_ptr<X> {
public:
    using std::unique_ptr<X>::operator=;
    OwnedCopy() = default;
    OwnedCopy(std::unique_ptr<X>&& owned) noexcept : std::unique_ptr<X>(std::move(owned)) {}
    OwnedCopy(OwnedCopy&&) noexcept = default;
    OwnedCopy& operator=(OwnedCopy&&) noexcept = default;
    OwnedCopy(const OwnedCopy& other) : std::unique_ptr<X>(other ? std::make_unique<X>(*other) : nullptr) {}
    OwnedCopy& operator=(const OwnedCopy& other) {
        if (this != &other) this->reset(other ? new X(*other) : nullptr);
        return *this;
    }
    ~OwnedCopy() = default;
};

// No fields of its own: a distinct level of the model chain.
template <class M, class I> class BJTmodelBase : public GivenModelParent<M, I> { public: };

template <class T> class BJTmodel : public BJTmodelBase<BJTmodel<T>, BJTinstance<T>> {
public:
    using Real = typename T::Real;

    BJTmodel() = default;
    BJTmodel(const BJTmodel&) = default; // a copied model gets its own parasitic block
    BJTmodel(BJTmodel&&) noexcept = default;
    ~BJTmodel() override = default;

    bool Noiseless() const { return (flags & 1u) != 0; }

    std::int32_t type = 0;    // +1 NPN, -1 PNP
    std::uint8_t lateral = 0; // 1: lateral device, substrate junction at the base
    std::int32_t extsub = 0;  // vertical substrate at 0: Cq, 1: C', 2: C
    Real tnom = 0;            // kelvin

    Real is = 0, ibc = 0, ibe = 0, bf = 0, nf = 0, vaf = 0, tvaf1 = 0, tvaf2 = 0, ikf = 0, tikf1 = 0, tikf2 = 0;
    Real ise = 0, ne = 0, br = 0, nr = 0, var = 0, tvar1 = 0, tvar2 = 0, ikr = 0, isc = 0, nc = 0;
    Real rb = 0, irb = 0, rbm = 0, re = 0, rc = 0;
    Real cje = 0, vje = 0, mje = 0, tf = 0, xtf = 0, vtf = 0, itf = 0, ptf = 0;
    Real cjc = 0, vjc = 0, mjc = 0, xcjc = 0, xcjc2 = 0, xcjs = 0, tr = 0, cjs = 0, vjs = 0, mjs = 0;
    Real xtb = 0, eg = 0, xti = 0, fc = 0, kf = 0, af = 0;

    Real invIkr = 0; // 1/ikr (temperature)
    Real t_abs = 0, t_rel_local = 0, t_rel_gobal = 0;

    // Derived by the temperature pass.
    Real vtfFactor = 0, excessPhase = 0, fcBE1 = 0, fcBE2 = 0, fcBC1 = 0, fcBC2 = 0;

    Real tre1 = 0, tre2 = 0, trb1 = 0, trb2 = 0, trc1 = 0, trc2 = 0, trm1 = 0, trm2 = 0;
    Real iss = 0, ns = 0, nk = 0, bvcbo = 0, tbvcbo1 = 0, tbvcbo2 = 0, nbvcbo = 0, bvbe = 0, ibvbe = 0, nbvbe = 0;
    Real cn = 0, d = 0, gamma = 0, qco = 0;
    std::int32_t subs = 0, quasimod = 0;
    Real rco = 0, vg = 0, vo = 0;

    std::uint64_t given = 0;
    std::uint8_t flags = 0; // bit 0: noiseless

    OwnedCopy<BJTparasiticPNPmodel<T>> parasitic; // none until a p_ parameter is given
};

template <class T> class BJTinstance : public MoveOnlyInstance<BJTmodel<T>, 4> {
public:
    using Real = typename T::Real;

    // Terminals 1-4 are the node cells colNode, baseNode, emitNode, substNode;
    // 5-8 the internal nodes in record order.
    std::int32_t* Terminal(std::int32_t i) override {
        switch (i) {
        case 1: return &colNode;
        case 2: return &baseNode;
        case 3: return &emitNode;
        case 4: return &substNode;
        case 5: return &quasiNode;
        case 6: return &basePrimeNode;
        case 7: return &emitPrimeNode;
        default: return &colPrimeNode;
        }
    }

    bool Has(BjtInstanceGiven bit) const { return (given & bit) != 0; }
    void Mark(BjtInstanceGiven bit) { given = static_cast<std::uint8_t>(given | bit); }
    bool Off() const { return Has(kBjtOff); }

    std::uint32_t stateBase = 0; // first of 27 state entries

    std::int32_t colNode = 0, baseNode = 0, emitNode = 0, substNode = 0;
    std::int32_t quasiNode = 0;     // Cq: intrinsic collector behind rco
    std::int32_t basePrimeNode = 0; // B': behind rb
    std::int32_t emitPrimeNode = 0; // E': behind re
    std::int32_t colPrimeNode = 0;  // C': behind rc

    Real area = 0, icVBE = 0, icVCE = 0;
    Real temp = 0; // kelvin

    // Temperature-adjusted values.
    Real tIbc = 0, tIbe = 0, tIss = 0, tBF = 0, tBR = 0, tIse = 0, tIsc = 0;
    Real tCje = 0, tVje = 0, tCjc = 0, tVjc = 0, tFcVje = 0, tBEdepInt = 0, tFcVjc = 0, tBCdepInt = 0;
    Real tVcritBC = 0, tVcritBE = 0, tVcritBCleak = 0, tVcritBEleak = 0;
    Real tNcVt = 0, tNeVt = 0, tNsVt = 0, tVcritSub = 0;
    Real capepi = 0, capepix = 0; // load: epi capacitances per device
    Real tRbm = 0, tRb = 0, tRe = 0, tGc = 0, tGe = 0;

    Real m = 0; // number of parallel devices

    Real tGamma = 0, tRco = 0, tVo = 0, tQoverKT = 0, tQuasiFactor = 0;
    Real ceqav = 0, gmav = 0, gbcav = 0; // load: avalanche (m, polarity)
    Real tInvIkf = 0, tInvVaf = 0, tInvVar = 0;

    // Left by the load (per device: isub, cc, cb; the others include m).
    Real isub = 0, cc = 0, cb = 0;
    Real gpi = 0, gmu = 0, gm = 0, go = 0, gx = 0;
    Real ceqbx = 0, ceqbc = 0, ceqbe = 0, gepr = 0, geqbx = 0, geqcb = 0;
    Real ceqsub = 0, gsub = 0, ceqsubx = 0, gsubx = 0;
    Real ceqepi = 0, gepix = 0, gepi = 0;
    Real ceqqepi = 0, gqepi = 0, ceqqepix = 0, gqepix = 0;

    Real tBvcbo = 0;

    // Matrix elements (row, column), in the order set-up makes them.
    Real* colPrimeColPtr = nullptr;        // (C', C)
    Real* colColPrimePtr = nullptr;        // (C, C')
    Real* colQuasiPtr = nullptr;           // (C, Cq)
    Real* baseBasePrimePtr = nullptr;      // (B, B')
    Real* emitEmitPrimePtr = nullptr;      // (E, E')
    Real* quasiColPtr = nullptr;           // (Cq, C)
    Real* quasiBasePrimePtr = nullptr;     // (Cq, B')
    Real* quasiEmitPrimePtr = nullptr;     // (Cq, E')
    Real* basePrimeBasePtr = nullptr;      // (B', B)
    Real* basePrimeQuasiPtr = nullptr;     // (B', Cq)
    Real* basePrimeEmitPrimePtr = nullptr; // (B', E')
    Real* emitPrimeEmitPtr = nullptr;      // (E', E)
    Real* emitPrimeQuasiPtr = nullptr;     // (E', Cq)
    Real* emitPrimeBasePrimePtr = nullptr; // (E', B')
    Real* colColPtr = nullptr;             // (C, C)
    Real* baseBasePtr = nullptr;           // (B, B)
    Real* emitEmitPtr = nullptr;           // (E, E)
    Real* quasiQuasiPtr = nullptr;         // (Cq, Cq)
    Real* basePrimeBasePrimePtr = nullptr; // (B', B')
    Real* emitPrimeEmitPrimePtr = nullptr; // (E', E')
    Real* baseQuasiPtr = nullptr;          // (B, Cq)
    Real* quasiBasePtr = nullptr;          // (Cq, B)
    Real* substSubstPtr = nullptr;         // (S, S)
    // The substrate junction's connection X: B' (lateral), else Cq, C' or C by extsub.
    Real* substConSubstPtr = nullptr; // (X, S)
    Real* substSubstConPtr = nullptr; // (S, X)
    // The part of the substrate capacitance at the external collector (xcjs in force).
    Real* colSubstPtr = nullptr; // (C, S)
    Real* substColPtr = nullptr; // (S, C)
    // Epitaxial region and collector resistance.
    Real* colPrimeBasePrimePtr = nullptr;  // (C', B')
    Real* colPrimeColPrimePtr = nullptr;   // (C', C')
    Real* quasiColPrimePtr = nullptr;      // (Cq, C')
    Real* colPrimeQuasiPtr = nullptr;      // (C', Cq)
    Real* basePrimeColPrimePtr = nullptr;  // (B', C')
    // Extrinsic base-collector capacitance at the external collector (xcjc2 in force).
    Real* baseColPtr = nullptr; // (B, C)
    Real* colBasePtr = nullptr; // (C, B)
    // Lateral device: the substrate junction between B' and S.
    Real* basePrimeSubstPtr = nullptr; // (B', S)
    Real* substBasePrimePtr = nullptr; // (S, B')

    std::unique_ptr<BJTparasiticPNPinstance<T>> parasitic; // only when the model has p_ parameters

    std::uint8_t given = 0;
    std::uint8_t limited = 0; // set by the load when it limited a junction voltage

    // Left by the load: capacitances per device.
    Real capbe = 0, capbc = 0, capsub = 0, capsubx = 0, capbx = 0;

    std::array<ProbeSlot<T>, 4> probes{}; // Ic, Ib, Is, Ie
};

TARVEX_EXTERN_DEVICE_RECORDS(BJT)

} // namespace tarvex
