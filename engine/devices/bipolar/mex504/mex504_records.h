// Records of the Mextram 504 bipolar transistor (device type 4) as the device store keeps them.
// Model: polarity, the three switches, the reference temperature (kelvin) and temperature
// offset, the 74 real parameters from `is` to `as` in id order, one given bit per parameter.
// Instance: node cells of terminals 1-4 then the 7 internal nodes; the matrix elements; the
// instance parameters (temp in kelvin); what the stamping pass, the load and the temperature
// update leave for the others; probe slots Ic Ib Is Ie.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/scaffold/record_bases.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace tarvex {

// The real model parameters in id order: id = 107 + index.
enum Mex504Param : std::uint8_t {
    kMexIs, kMexIk, kMexVer, kMexVef, kMexBf, kMexIbf, kMexMlf, kMexXibi, kMexIzeb, kMexNzeb,
    kMexBri, kMexIbr, kMexVlr, kMexXext, kMexWavl, kMexVavl, kMexSfh, kMexRe, kMexRbc, kMexRbv,
    kMexRcc, kMexRcblx, kMexRcbli, kMexRcv, kMexScrcv, kMexIhc, kMexAxi, kMexCje, kMexVde, kMexPe,
    kMexXcje, kMexCbeo, kMexCjc, kMexVdc, kMexPc, kMexXp, kMexMc, kMexXcjc, kMexCbco, kMexMtau,
    kMexTaue, kMexTaub, kMexTepi, kMexTaur, kMexDeg, kMexXrec, kMexAqbo, kMexAe, kMexAb, kMexDais,
    kMexAepi, kMexAex, kMexAc, kMexAcbl, kMexDvgbf, kMexDvgbr, kMexVgb, kMexVgc, kMexVgj, kMexVgzeb,
    kMexAvgeb, kMexTvgeb, kMexDvgte, kMexAf, kMexKf, kMexKfn, kMexKavl, kMexIss, kMexIks, kMexCjs,
    kMexVds, kMexPs, kMexVgs, kMexAs,
    kMexParamCount // 74
};
inline constexpr std::uint32_t kMexFirstRealId = 107;
// Given bits: tref 0, dta 1, exmod 2, exphi 3, exavl 4, then parameter k at bit 5 + k.
inline constexpr unsigned kMexTrefBit = 0, kMexDtaBit = 1, kMexExmodBit = 2, kMexExphiBit = 3, kMexExavlBit = 4;
inline constexpr unsigned kMexFirstRealBit = 5;

// Node cells of an instance, in record order: terminals, then internal nodes.
enum Mex504Node : std::uint8_t { kMxC, kMxB, kMxE, kMxS, kMxC1, kMxC2, kMxC3, kMxC4, kMxB1, kMxB2, kMxE1 };
inline constexpr std::size_t kMexNodeCount = 11;
inline constexpr std::size_t kMexElementCount = 54;

// Bits of MEX504instance::flags; kMexOff holds the off flag's value.
enum Mex504InstanceFlag : std::uint8_t {
    kMexOff = 1u << 0,
    kMexAreaGiven = 1u << 1,
    kMexTempGiven = 1u << 2,
    kMexIcVbeGiven = 1u << 3,
    kMexIcVceGiven = 1u << 4,
    kMexMGiven = 1u << 5,
};

template <class T> class MEX504model : public GivenModelParent<MEX504model<T>, MEX504instance<T>> {
public:
    using Real = typename T::Real;

    Real P(Mex504Param k) const { return p[k]; }

    std::int32_t type = 0; // +1 NPN, -1 PNP, 0 neither given
    std::int32_t exphi = 0, exmod = 0, exavl = 0;
    Real tref = 0; // kelvin
    Real dta = 0;
    std::array<Real, kMexParamCount> p{};
    std::array<std::uint64_t, 2> given{};
};

template <class T> class MEX504instance : public NodalInstance<MEX504instance<T>, MEX504model<T>, 4> {
public:
    using Real = typename T::Real;
    using R = Real;

    bool Has(Mex504InstanceFlag bit) const { return (flags & bit) != 0; }
    void Mark(Mex504InstanceFlag bit) { flags = static_cast<std::uint8_t>(flags | bit); }
    bool Off() const { return Has(kMexOff); }
    std::int32_t Node(Mex504Node k) const { return nodes[k]; }

    std::uint32_t state = 0; // first of 29 state entries
    std::array<std::int32_t, kMexNodeCount> nodes{};
    std::array<R*, kMexElementCount> elements{}; // in the order of the set-up's element table

    R Vcrit = 0, VcritSub = 0;
    R area = 0, temp = 0, icVBE = 0, icVCE = 0, m = 0;
    std::uint8_t flags = 0;

    // Equivalent currents of the stamping pass (type-signed).
    R ceqSC1 = 0, ceqB1S = 0, ceqBS = 0, ceqBC3 = 0, ceqC2E1 = 0, ceqB2E1 = 0, ceqB1E1 = 0, ceqC1C2 = 0,
      ceqB1C4 = 0, ceqB1B2 = 0;
    // The voltages of the last evaluation (type-signed).
    R Vb1b = 0, Vb1b2 = 0, Vb1c4 = 0, Vb1e1 = 0, Vb2c1 = 0, Vb2c2 = 0, Vb2e1 = 0, Vbc3 = 0, Vc3c = 0, Ve1e = 0,
      Vsc1 = 0;
    // Charge companions: the intrinsic ones with respect to Vb2c1, Vb2c2, Vb2e1 (and Vb1b2).
    R GeqBco = 0, CeqBco = 0, GeqBeo = 0, CeqBeo = 0, GeqTs = 0, CeqTs = 0, GeqTeS = 0, CeqTeS = 0, GeqEx = 0,
      CeqEx = 0, GeqXEx = 0, CeqXEx = 0;
    std::array<R, 3> GeqB2E1{};
    R CeqB2E1 = 0;
    std::array<R, 3> GeqB2C2{};
    R CeqB2C2 = 0;
    std::array<R, 4> GeqB1B2{};
    R CeqB1B2 = 0;
    // Capacitances. CapBE and CapBC: d/dVb2e1, d/dVb2c1, d/dVb2c2; CapTC, CapEpi: Vb2c1, Vb2c2;
    // CapB1B2: Vb2e1, Vb2c1, Vb2c2, Vb1b2.
    R CapTs = 0, CapTeS = 0, CapEx = 0, CapXEx = 0;
    std::array<R, 3> CapBE{};
    R CapTE = 0, CapE = 0;
    std::array<R, 3> CapBC{};
    std::array<R, 2> CapTC{}, CapEpi{};
    std::array<R, 4> CapB1B2{};
    // Avalanche constants and the reciprocal thermal voltage.
    R An = 0, Bn_T = 0, BnFactor = 0, VtInv = 0;
    // Kept for noise and AC.
    R GBv = 0, Gem = 0, IfrQb = 0, Iavl = 0, Ib1 = 0, Ib2 = 0, Ib3 = 0, Iex = 0, Isub = 0, XIex = 0, XIsub = 0,
      Izteb = 0;
    // Temperature block.
    R FourIsIk = 0, ExpVlr = 0, ExpVdc = 0, AxiNorm = 0, Vfe = 0, Vfc = 0, Bjc = 0, Qe0 = 0, Qb0 = 0, Qepi0 = 0,
      TaurRatio = 0, DegFactor = 0, VbeLimLow = 0, VbeLimHigh = 0, VbcLimLow = 0, VbcLimHigh = 0, AvlSlope = 0,
      Xd0 = 0, SfhFactor = 0, TK = 0, TRK = 0, Vfs = 0;
    R invVde_T = 0, invVdc_T = 0, invIk_T = 0, invMtau = 0, invRcv_T = 0, invPe = 0, Vgzeb_T = 0, Vgzeb0 = 0,
      invVgzeb0 = 0, Nzeb_T = 0, PeFactor = 0, invPeFactor = 0, invRe_T = 0, invRcc_T = 0, invRcblx_T = 0,
      invRcbli_T = 0, invRbc_T = 0, invIhc_M = 0, invBf_T = 0, invMlf = 0, invBri_T = 0, invVer_T = 0,
      invVef_T = 0, invIss_T = 0, invPc = 0, invAxi = 0, invScrcv_M = 0, Vt = 0, invVds_T = 0, invPs = 0,
      invIks_T = 0;
    R Re_T = 0, Rbc_T = 0, Rbv_T = 0, Rcc_T = 0, Rcblx_T = 0, Rcbli_T = 0, Rcv_T = 0, Vde_T = 0, Cje_T = 0,
      Vdc_T = 0, Cjc_T = 0, Xp_T = 0, Vds_T = 0, Cjs_T = 0, Ver_T = 0, Vef_T = 0, Bf_T = 0, Bri_T = 0, Is_T = 0,
      Ik_T = 0, Ibf_T = 0, Ibr_T = 0, Izeb_T = 0, Taue_T = 0, Taub_T = 0, Tepi_T = 0, Taur_T = 0, Deg_T = 0,
      Iss_T = 0, Iks_T = 0, Scrcv_M = 0, Kf_M = 0, Kfn_M = 0, Ihc_M = 0, Cbeo_M = 0, Cbco_M = 0;
    // Branch derivatives: gB2C2, gB2E1, gC2E1 with respect to Vb2c1, Vb2c2, Vb2e1; gB1B2 to Vb1e1,
    // Vb2c1, Vb2c2, Vb2e1; gC1C2 to Vb2c1, Vb2c2; the others to their one voltage.
    std::array<R, 3> gB2C2{};
    std::array<R, 4> gB1B2{};
    std::array<R, 3> gB2E1{};
    R gB1C4 = 0;
    std::array<R, 2> gC1C2{};
    std::array<R, 3> gC2E1{};
    R gSC1 = 0, gB1S = 0, gB1E1 = 0, gBC3 = 0, gBS = 0;
    // Branch currents (type-signed, from the first node of the name to the second).
    R iB2C2 = 0, iB1B2 = 0, iB2E1 = 0, iB1C4 = 0, iC1C2 = 0, iC2E1 = 0, iSC1 = 0, iB1S = 0, iB1E1 = 0, iBC3 = 0,
      iBS = 0;

    std::array<ProbeSlot<T>, 4> probes{}; // Ic, Ib, Is, Ie
};

TARVEX_EXTERN_DEVICE_RECORDS(MEX504)

} // namespace tarvex
