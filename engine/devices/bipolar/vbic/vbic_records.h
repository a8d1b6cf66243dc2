// Records of the VBIC bipolar transistor (device type 3) as the device store keeps them.
// Model: polarity, the 108 real parameters (in id order, tnom in degrees Celsius), the four
// model-level conductances of the extrinsic resistors and one given bit per real parameter.
// Instance: node cells of terminals 1-4 then the 7 internal nodes; instance parameters
// (temp in kelvin); temperature-scaled values (prefix t); the 51 matrix elements; probe slots
// Ic Ib Is Ie. The model is isothermal: rth and cth (and td, the excess-phase delay) are kept
// as given but take no part in any evaluation.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/scaffold/record_bases.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace tarvex {

// The real model parameters in id order: id = 103 + index.
enum VbicParam : std::uint8_t {
    kVbicTnom, kVbicRcx, kVbicRci, kVbicVo, kVbicGamm, kVbicHrcf, kVbicRbx, kVbicRbi, kVbicRe, kVbicRs,
    kVbicRbp, kVbicIs, kVbicNf, kVbicNr, kVbicFc, kVbicCbeo, kVbicCje, kVbicPe, kVbicMe, kVbicAje,
    kVbicCbco, kVbicCjc, kVbicQco, kVbicCjep, kVbicPc, kVbicMc, kVbicAjc, kVbicCjcp, kVbicPs, kVbicMs,
    kVbicAjs, kVbicIbei, kVbicWbe, kVbicNei, kVbicIben, kVbicNen, kVbicIbci, kVbicNci, kVbicIbcn, kVbicNcn,
    kVbicAvc1, kVbicAvc2, kVbicIsp, kVbicWsp, kVbicNfp, kVbicIbeip, kVbicIbenp, kVbicIbcip, kVbicNcip,
    kVbicIbcnp, kVbicNcnp, kVbicVef, kVbicVer, kVbicIkf, kVbicIkr, kVbicIkp, kVbicTf, kVbicQtf, kVbicXtf,
    kVbicVtf, kVbicItf, kVbicTr, kVbicTd, kVbicKfn, kVbicAfn, kVbicBfn, kVbicXre, kVbicXrbi, kVbicXrci,
    kVbicXrs, kVbicXvo, kVbicEa, kVbicEaie, kVbicEaic, kVbicEais, kVbicEane, kVbicEanc, kVbicEans, kVbicXis,
    kVbicXii, kVbicXin, kVbicTnf, kVbicTavc, kVbicRth, kVbicCth, kVbicVrt, kVbicArt, kVbicCcso, kVbicQbm,
    kVbicNkf, kVbicXikf, kVbicXrcx, kVbicXrbx, kVbicXrbp, kVbicIsrr, kVbicXisr, kVbicDear, kVbicEap,
    kVbicVbbe, kVbicNbbe, kVbicIbbe, kVbicTvbbe1, kVbicTvbbe2, kVbicTnbbe, kVbicEbbe, kVbicDtemp, kVbicVers,
    kVbicVref,
    kVbicParamCount // 108
};
inline constexpr std::uint32_t kVbicFirstParamId = 103;

// Node cells of an instance, in record order: terminals, then internal nodes.
enum VbicNode : std::uint8_t { kVbC, kVbB, kVbE, kVbS, kVbCX, kVbCI, kVbBX, kVbBI, kVbEI, kVbBP, kVbSI };

// Bits of VBICinstance::given; kVbicOff holds the off flag's value.
enum VbicInstanceGiven : std::uint8_t {
    kVbicAreaGiven = 1u << 0,
    kVbicOff = 1u << 1,
    kVbicIcVbeGiven = 1u << 2,
    kVbicIcVceGiven = 1u << 3,
    kVbicTempGiven = 1u << 4,
    kVbicMGiven = 1u << 5,
};

template <class T> class VBICmodel : public GivenModelParent<VBICmodel<T>, VBICinstance<T>> {
public:
    using Real = typename T::Real;

    Real P(VbicParam k) const { return p[k]; }

    std::int32_t type = 0; // +1 NPN, -1 PNP
    std::array<Real, kVbicParamCount> p{};
    // 1/rcx, 1/rbx, 1/re, 1/rs of a resistance that was given (temperature pass); else 0.
    Real collCXConduct = 0, baseBXConduct = 0, emitEIConduct = 0, subsSIConduct = 0;
    std::array<std::uint64_t, 2> given{};
};

// The temperature-scaled values an instance's load reads instead of the parameters.
template <class R> struct VBICscaled {
    R rcx = 0, rci = 0, vo = 0, gamm = 0, rbx = 0, rbi = 0, re = 0, rs = 0, rbp = 0;
    R is = 0, nf = 0, nr = 0, cje = 0, pe = 0, cjc = 0, cjep = 0, pc = 0, cjcp = 0, ps = 0;
    R ibei = 0, iben = 0, ibci = 0, ibcn = 0, avc2 = 0, isp = 0, ibeip = 0, ibenp = 0, ibcip = 0, ibcnp = 0;
    R ikf = 0, isrr = 0, vbbe = 0, nbbe = 0;
};

template <class T> class VBICinstance : public NodalInstance<VBICinstance<T>, VBICmodel<T>, 4> {
public:
    using Real = typename T::Real;

    bool Has(VbicInstanceGiven bit) const { return (given & bit) != 0; }
    void Mark(VbicInstanceGiven bit) { given = static_cast<std::uint8_t>(given | bit); }
    bool Off() const { return Has(kVbicOff); }
    std::int32_t Node(VbicNode k) const { return nodes[k]; }

    std::uint32_t state = 0; // first of 62 state entries
    std::array<std::int32_t, 11> nodes{};

    Real area = 0, icVBE = 0, icVCE = 0;
    Real temp = 0; // kelvin, without dtemp
    Real m = 0;

    Real tVcrit = 0;
    Real tDevC = 0; // device temperature in degrees Celsius, dtemp included
    VBICscaled<Real> t;

    std::array<Real*, 51> elements{}; // in the order of the set-up's element table

    std::uint8_t given = 0;

    std::array<ProbeSlot<T>, 4> probes{}; // Ic, Ib, Is, Ie
};

TARVEX_EXTERN_DEVICE_RECORDS(VBIC)

} // namespace tarvex
