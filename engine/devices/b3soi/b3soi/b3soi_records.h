// Records of the B3SOI silicon-on-insulator MOSFET (device type 9) as the
// device store keeps them. Model: polarity and selectors, one field per real
// parameter (the length, width and product binning coefficients as three
// arrays indexed like the binned parameters), the quantities set-up and the
// temperature pass derive, the head of its chain of size-dependent sets and
// the given bits (by parameter id). The size-dependent set: one per distinct
// drawn size and instance geometry of a model, shared by the instances that
// have it and owned by the run's object registry. Instance: 7 leg texts; node
// cells of the seven terminals d g s e p b t, then the internal drain, source,
// gate and mid-gate nodes and the 19 debug nodes; its parameters, the
// per-instance values of the temperature pass, the matrix elements and the
// probe slots Id Ig Ib Is.
#pragma once

#include "engine/core/owned_objects.h"
#include "engine/core/solver_traits.h"
#include "engine/devices/registry/device_record_bases.h"
#include "engine/devices/scaffold/fet_records.h"
#include "engine/devices/scaffold/record_bases.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace tarvex {

template <class T> class b3soiSizeDependParam;

// The binned parameters, in the order of the model's binning coefficients.
enum B3soiBinned : std::uint32_t {
    kSoiBinXj = 0,
    kSoiBinAlphagb1 = 1,
    kSoiBinBetagb1 = 2,
    kSoiBinAlphagb2 = 3,
    kSoiBinBetagb2 = 4,
    kSoiBinNdif = 5,
    kSoiBinNtrecf = 6,
    kSoiBinNtrecr = 7,
    kSoiBinXbjt = 8,
    kSoiBinXdif = 9,
    kSoiBinXrec = 10,
    kSoiBinXtun = 11,
    kSoiBinCgsl = 12,
    kSoiBinCgdl = 13,
    kSoiBinCkappa = 14,
    kSoiBinUa1 = 15,
    kSoiBinUb1 = 16,
    kSoiBinUc1 = 17,
    kSoiBinUte = 18,
    kSoiBinKt1 = 19,
    kSoiBinKt1l = 20,
    kSoiBinKt2 = 21,
    kSoiBinAt = 22,
    kSoiBinPrt = 23,
    kSoiBinAigc = 24,
    kSoiBinBigc = 25,
    kSoiBinCigc = 26,
    kSoiBinAigsd = 27,
    kSoiBinBigsd = 28,
    kSoiBinCigsd = 29,
    kSoiBinNigc = 30,
    kSoiBinPigcd = 31,
    kSoiBinPoxedge = 32,
    kSoiBinNch = 33,
    kSoiBinNsub = 34,
    kSoiBinNgate = 35,
    kSoiBinVth0 = 36,
    kSoiBinK1 = 37,
    kSoiBinK1w1 = 38,
    kSoiBinK1w2 = 39,
    kSoiBinK2 = 40,
    kSoiBinK3 = 41,
    kSoiBinK3b = 42,
    kSoiBinKb1 = 43,
    kSoiBinW0 = 44,
    kSoiBinNlx = 45,
    kSoiBinDvt0 = 46,
    kSoiBinDvt1 = 47,
    kSoiBinDvt2 = 48,
    kSoiBinDvt0w = 49,
    kSoiBinDvt1w = 50,
    kSoiBinDvt2w = 51,
    kSoiBinU0 = 52,
    kSoiBinUa = 53,
    kSoiBinUb = 54,
    kSoiBinUc = 55,
    kSoiBinVsat = 56,
    kSoiBinA0 = 57,
    kSoiBinAgs = 58,
    kSoiBinB0 = 59,
    kSoiBinB1 = 60,
    kSoiBinKeta = 61,
    kSoiBinKetas = 62,
    kSoiBinA1 = 63,
    kSoiBinA2 = 64,
    kSoiBinRdsw = 65,
    kSoiBinPrwb = 66,
    kSoiBinPrwg = 67,
    kSoiBinWr = 68,
    kSoiBinNfactor = 69,
    kSoiBinDwg = 70,
    kSoiBinDwb = 71,
    kSoiBinVoff = 72,
    kSoiBinEta0 = 73,
    kSoiBinEtab = 74,
    kSoiBinDsub = 75,
    kSoiBinCit = 76,
    kSoiBinCdsc = 77,
    kSoiBinCdscb = 78,
    kSoiBinCdscd = 79,
    kSoiBinPclm = 80,
    kSoiBinPdiblc1 = 81,
    kSoiBinPdiblc2 = 82,
    kSoiBinPdiblcb = 83,
    kSoiBinDrout = 84,
    kSoiBinPvag = 85,
    kSoiBinDelta = 86,
    kSoiBinAlpha0 = 87,
    kSoiBinFbjtii = 88,
    kSoiBinBeta0 = 89,
    kSoiBinBeta1 = 90,
    kSoiBinBeta2 = 91,
    kSoiBinVdsatii0 = 92,
    kSoiBinLii = 93,
    kSoiBinEsatii = 94,
    kSoiBinSii0 = 95,
    kSoiBinSii1 = 96,
    kSoiBinSii2 = 97,
    kSoiBinSiid = 98,
    kSoiBinAgidl = 99,
    kSoiBinBgidl = 100,
    kSoiBinNgidl = 101,
    kSoiBinNtun = 102,
    kSoiBinNdiode = 103,
    kSoiBinNrecf0 = 104,
    kSoiBinNrecr0 = 105,
    kSoiBinIsbjt = 106,
    kSoiBinIsdif = 107,
    kSoiBinIsrec = 108,
    kSoiBinIstun = 109,
    kSoiBinVrec0 = 110,
    kSoiBinVtun0 = 111,
    kSoiBinNbjt = 112,
    kSoiBinLbjt0 = 113,
    kSoiBinVabjt = 114,
    kSoiBinAely = 115,
    kSoiBinAhli = 116,
    kSoiBinXrcrg1 = 117,
    kSoiBinXrcrg2 = 118,
    kSoiBinVsdfb = 119,
    kSoiBinVsdth = 120,
    kSoiBinDelvt = 121,
    kSoiBinAcde = 122,
    kSoiBinMoin = 123,
    kSoiBinNoff = 124,
    kSoiBinCount = 125,
};

// Node cells of an instance: the seven terminals, the internal nodes, then the debug nodes.
enum B3soiNode : std::uint32_t {
    kSoiD = 0,
    kSoiGE = 1,
    kSoiS = 2,
    kSoiE = 3,
    kSoiP = 4,
    kSoiB = 5,
    kSoiTemp = 6,
    kSoiDP = 7,
    kSoiSP = 8,
    kSoiG = 9,
    kSoiGM = 10,
    kSoiFirstDebug = 11,
    kSoiDebugCount = 19,
    kSoiNodeCount = 30,
};

inline constexpr int kSoiStateCount = 31; // state slots per instance

// Given bits are kept by parameter id (101..2046); `type` uses the nmos row's
// id, lmin, lmax, wmin and wmax (which no row sets) ids of their own.
template <class T>
class B3SOImodel : public ModelParent<B3SOImodel<T>, B3SOIinstance<T>>,
                   public FetGivenIds<101, 1946>,
                   public FetBinningCoefficients<typename T::Real, kSoiBinCount> {
public:
    using Real = typename T::Real;

    std::int32_t type = 0; // 1 n-channel, -1 p-channel
    std::int32_t mobmod = 0, capmod = 0, fnoimod = 0, tnoimod = 0, shmod = 0, binunit = 0, paramchk = 0;
    Real version = 0, tox = 0, toxm = 0, dtoxcv = 0, cdsc = 0, cdscb = 0, cdscd = 0, cit = 0, nfactor = 0;
    Real vsat = 0, at = 0, a0 = 0, ags = 0, a1 = 0, a2 = 0, keta = 0, nsub = 0, nch = 0, ngate = 0,
         gamma1 = 0;
    Real gamma2 = 0, vbx = 0, vbm = 0, xt = 0, k1 = 0, kt1 = 0, kt1l = 0, kt2 = 0, k2 = 0, k3 = 0, k3b = 0;
    Real w0 = 0, nlx = 0, dvt0 = 0, dvt1 = 0, dvt2 = 0, dvt0w = 0, dvt1w = 0, dvt2w = 0, drout = 0, dsub = 0;
    Real vth0 = 0, ua = 0, ua1 = 0, ub = 0, ub1 = 0, uc = 0, uc1 = 0, u0 = 0, ute = 0, voff = 0, delta = 0;
    Real rdsw = 0, prwg = 0, prwb = 0, prt = 0, eta0 = 0, etab = 0, pclm = 0, pdiblc1 = 0, pdiblc2 = 0;
    Real pdiblcb = 0, pvag = 0, wr = 0, dwg = 0, dwb = 0, b0 = 0, b1 = 0, alpha0 = 0, tbox = 0, tsi = 0,
         xj = 0;
    Real kb1 = 0, rth0 = 0, cth0 = 0, ngidl = 0, agidl = 0, bgidl = 0, ndiode = 0, istun = 0, xbjt = 0;
    Real xdif = 0, xrec = 0, xtun = 0;
    std::int32_t soimod = 0;
    Real vbs0pd = 0, vbs0fd = 0, vbsa = 0, nofffd = 0, vofffd = 0, k1b = 0, k2b = 0, dk2b = 0, dvbd0 = 0;
    Real dvbd1 = 0, moinfd = 0;
    std::int32_t igbmod = 0, igcmod = 0;
    Real aigc = 0, bigc = 0, cigc = 0, aigsd = 0, bigsd = 0, cigsd = 0, nigc = 0, pigcd = 0, poxedge = 0;
    Real dlcig = 0;
    std::int32_t rgatemod = 0;
    Real xrcrg1 = 0, xrcrg2 = 0, rshg = 0, ngcon = 0, xgw = 0, xgl = 0, tnoia = 0, tnoib = 0, rnoia = 0;
    Real rnoib = 0, ntnoi = 0, wth0 = 0, rhalo = 0, ntox = 0, toxref = 0, ebg = 0, vevb = 0, alphagb1 = 0;
    Real betagb1 = 0, vgb1 = 0, vecb = 0, alphagb2 = 0, betagb2 = 0, vgb2 = 0, toxqm = 0, voxh = 0;
    Real deltavox = 0, k1w1 = 0, k1w2 = 0, ketas = 0, dwbc = 0, beta0 = 0, beta1 = 0, beta2 = 0, vdsatii0 = 0;
    Real tii = 0, lii = 0, sii0 = 0, sii1 = 0, sii2 = 0, siid = 0, fbjtii = 0, esatii = 0, ntun = 0,
         nrecf0 = 0;
    Real nrecr0 = 0, isbjt = 0, isdif = 0, isrec = 0, ln = 0, vrec0 = 0, vtun0 = 0, nbjt = 0, lbjt0 = 0;
    Real ldif0 = 0, vabjt = 0, aely = 0, ahli = 0, rbody = 0, rbsh = 0, tt = 0, ndif = 0, vsdfb = 0,
         vsdth = 0;
    Real csdmin = 0, asd = 0, ntrecf = 0, ntrecr = 0, dlcb = 0, fbody = 0, tcjswg = 0, tpbswg = 0, acde = 0;
    Real moin = 0, noff = 0, delvt = 0, dlbg = 0, cgsl = 0, cgdl = 0, ckappa = 0, cf = 0, clc = 0, cle = 0;
    Real dwc = 0, dlc = 0, tnom = 0, cgso = 0, cgdo = 0, cgeo = 0, xpart = 0;
    Real rsh = 0, mjswg = 0, pbswg = 0, cjswg = 0, csdesw = 0;
    Real lint = 0, ll = 0, llc = 0, lln = 0, lw = 0, lwc = 0, lwn = 0, lwl = 0, lwlc = 0, lmin = 0, lmax = 0;
    Real wint = 0, wl = 0, wlc = 0, wln = 0, ww = 0, wwc = 0, wwn = 0, wwl = 0, wwlc = 0, wmin = 0, wmax = 0;

    // Derived by set-up and the temperature pass.
    Real cbox = 0, csi = 0, cox = 0, vcrit = 0, factor1 = 0, eg0 = 0, vtm = 0;
    Real noia = 0, noib = 0, noic = 0, em = 0, ef = 0, af = 0, kf = 0, noif = 0;

    b3soiSizeDependParam<T>* pSizeDependParamKnot = nullptr; // head of the chain of size-dependent sets
};

// The parameters binned to one instance geometry, the geometry of that size
// and what the temperature pass derives from them. Sets are looked up by every
// instance value they depend on (drawn length and width, rth0, cth0, nbc,
// nseg, pdbcp, psbcp, frbody), so two instances share one only when it is
// right for both.
template <class T> class b3soiSizeDependParam : public MemTracker {
public:
    using Real = typename T::Real;
    ~b3soiSizeDependParam() override = default;

    // Keys.
    Real Width = 0, Length = 0, Rth0 = 0, Cth0 = 0, Nbc = 0, Nseg = 0, Pdbcp = 0, Psbcp = 0, Frbody = 0;

    Real cdsc = 0, cdscb = 0, cdscd = 0, cit = 0, nfactor = 0, vsat = 0, at = 0, a0 = 0, ags = 0, a1 = 0;
    Real a2 = 0, keta = 0, nch = 0, nsub = 0, ngate = 0;
    Real gamma1 = 0, gamma2 = 0, vbx = 0, vbi = 0, vbm = 0, vbsc = 0, xt = 0, phi = 0, litl = 0;
    Real k1 = 0, kt1 = 0, kt1l = 0, kt2 = 0, k2 = 0, k3 = 0, k3b = 0, w0 = 0, nlx = 0, dvt0 = 0, dvt1 = 0;
    Real dvt2 = 0, dvt0w = 0, dvt1w = 0, dvt2w = 0, drout = 0, dsub = 0, vth0 = 0, ua = 0, ua1 = 0, ub = 0;
    Real ub1 = 0, uc = 0, uc1 = 0, u0 = 0, ute = 0, voff = 0;
    Real vfb = 0, uatemp = 0, ubtemp = 0, uctemp = 0, rbody = 0, rth = 0, cth = 0, rds0denom = 0, vfbb = 0;
    Real jbjt = 0, jdif = 0, jrec = 0, jtun = 0, sdt1 = 0;
    Real delta = 0, rdsw = 0, rds0 = 0;
    Real prwg = 0, prwb = 0, prt = 0, eta0 = 0, etab = 0, pclm = 0, pdiblc1 = 0, pdiblc2 = 0, pdiblcb = 0;
    Real pvag = 0, wr = 0, dwg = 0, dwb = 0, b0 = 0, b1 = 0, alpha0 = 0, beta0 = 0, aigc = 0, bigc = 0;
    Real cigc = 0, aigsd = 0, bigsd = 0, cigsd = 0, nigc = 0, pigcd = 0, poxedge = 0, dlcig = 0;
    Real xrcrg1 = 0, xrcrg2 = 0, cgsl = 0, cgdl = 0, ckappa = 0, cf = 0, clc = 0, cle = 0;
    Real xj = 0, alphagb1 = 0, betagb1 = 0, alphagb2 = 0, betagb2 = 0, ndif = 0, ntrecf = 0, ntrecr = 0;
    Real xbjt = 0, xdif = 0, xrec = 0, xtun = 0, kb1 = 0, k1w1 = 0, k1w2 = 0, ketas = 0, fbjtii = 0;
    Real beta1 = 0, beta2 = 0, vdsatii0 = 0, lii = 0, esatii = 0, sii0 = 0, sii1 = 0, sii2 = 0, siid = 0;
    Real agidl = 0, bgidl = 0, ngidl = 0, ntun = 0, ndiode = 0, nrecf0 = 0, nrecr0 = 0, isbjt = 0, isdif = 0;
    Real isrec = 0, istun = 0, vrec0 = 0, vtun0 = 0, nbjt = 0, lbjt0 = 0, vabjt = 0, aely = 0, vsdfb = 0;
    Real vsdth = 0, delvt = 0;
    // The minimum plate capacitance per area of this set's substrate doping (the
    // model's csdmin when given); the model's field keeps the set made last.
    Real csdmin = 0;
    Real dw = 0, dl = 0, leff = 0, weff = 0, dwc = 0, dlc = 0, leffCV = 0, weffCV = 0, abulkCVfactor = 0;
    Real cgso = 0, cgdo = 0, cgeo = 0, u0temp = 0, vsattemp = 0, sqrtPhi = 0, phis3 = 0, Xdep0 = 0;
    Real sqrtXdep0 = 0, theta0vb0 = 0, thetaRout = 0, qsi = 0, oxideRatio = 0, k1eff = 0;
    Real wdios = 0, wdiod = 0, wdiodCV = 0, wdiosCV = 0;
    Real arfabjt = 0, lratio = 0, lratiodif = 0, vearly = 0;
    Real ahli = 0, ahli0 = 0, vfbzb = 0, ldeb = 0;
    Real acde = 0, moin = 0, noff = 0;
    Real leffCVb = 0, leffCVbg = 0;
    Real cdep0 = 0, ToxRatio = 0, Aechvb = 0, Bechvb = 0, ToxRatioEdge = 0, AechvbEdge = 0, BechvbEdge = 0;
    Real vfbsd = 0;
    b3soiSizeDependParam* next = nullptr; // next set of the same model
};

// Instance given bits (bit numbers of B3SOIinstance::given).
enum B3soiInstanceGiven : unsigned {
    kSoiGivenL = 0,
    kSoiGivenW = 1,
    kSoiGivenAd = 2,
    kSoiGivenAs = 3,
    kSoiGivenNrd = 4,
    kSoiGivenNrs = 5,
    kSoiGivenPd = 6,
    kSoiGivenPs = 7,
    kSoiGivenIcVBS = 10,
    kSoiGivenIcVDS = 11,
    kSoiGivenIcVGS = 12,
    kSoiGivenIcVES = 13,
    kSoiGivenIcVPS = 14,
    kSoiGivenBjtoff = 15,
    kSoiGivenDebug = 16,
    kSoiGivenRth0 = 17,
    kSoiGivenCth0 = 18,
    kSoiGivenNrb = 19,
    kSoiGivenFrbody = 20,
    kSoiGivenNbc = 21,
    kSoiGivenNseg = 22,
    kSoiGivenPdbcp = 23,
    kSoiGivenPsbcp = 24,
    kSoiGivenAgbcp = 25,
    kSoiGivenAebcp = 26,
    kSoiGivenVbsusr = 27,
    kSoiGivenTnodeout = 28,
    kSoiGivenOff = 29,
    kSoiGivenRgatemod = 30,
    kSoiGivenSoimod = 31,
};

// The matrix elements an instance stamps, named by row then column node
// (D drain, DP internal drain, G internal gate, GE gate terminal, GM mid gate,
// S, SP, E substrate, P body contact, B body, Temp temperature node).
template <class R> struct B3soiElements {
    R* TemptempPtr = nullptr;
    R* TempdpPtr = nullptr;
    R* TempspPtr = nullptr;
    R* TempgPtr = nullptr;
    R* TempbPtr = nullptr;
    R* GtempPtr = nullptr;
    R* DPtempPtr = nullptr;
    R* SPtempPtr = nullptr;
    R* EtempPtr = nullptr;
    R* BtempPtr = nullptr;
    R* PtempPtr = nullptr;
    R* TempePtr = nullptr;
    R* BpPtr = nullptr;
    R* PbPtr = nullptr;
    R* PpPtr = nullptr;
    R* GEgePtr = nullptr;
    R* GEgPtr = nullptr;
    R* GgePtr = nullptr;
    R* GEdpPtr = nullptr;
    R* GEspPtr = nullptr;
    R* GEbPtr = nullptr;
    R* GMdpPtr = nullptr;
    R* GMgPtr = nullptr;
    R* GMgmPtr = nullptr;
    R* GMgePtr = nullptr;
    R* GMspPtr = nullptr;
    R* GMbPtr = nullptr;
    R* GMePtr = nullptr;
    R* DPgmPtr = nullptr;
    R* GgmPtr = nullptr;
    R* GEgmPtr = nullptr;
    R* SPgmPtr = nullptr;
    R* EgmPtr = nullptr;
    R* EbPtr = nullptr;
    R* GbPtr = nullptr;
    R* DPbPtr = nullptr;
    R* SPbPtr = nullptr;
    R* BePtr = nullptr;
    R* BgPtr = nullptr;
    R* BdpPtr = nullptr;
    R* BspPtr = nullptr;
    R* BbPtr = nullptr;
    R* EgPtr = nullptr;
    R* EdpPtr = nullptr;
    R* EspPtr = nullptr;
    R* GePtr = nullptr;
    R* DPePtr = nullptr;
    R* SPePtr = nullptr;
    R* EePtr = nullptr;
    R* GgPtr = nullptr;
    R* GdpPtr = nullptr;
    R* GspPtr = nullptr;
    R* DPgPtr = nullptr;
    R* DPdpPtr = nullptr;
    R* DPspPtr = nullptr;
    R* DPdPtr = nullptr;
    R* SPgPtr = nullptr;
    R* SPdpPtr = nullptr;
    R* SPspPtr = nullptr;
    R* SPsPtr = nullptr;
    R* DdPtr = nullptr;
    R* DdpPtr = nullptr;
    R* SsPtr = nullptr;
    R* SspPtr = nullptr;
    // The diagonal of each debug node (Vbs, Ids, Ic, Ibs, Ibd, Iii, Ig, Gigg,
    // Gigd, Gigb, Igidl, Itun, Ibp, Cbb, Cbd, Cbg, Qbf, Qjs, Qjd).
    std::array<R*, kSoiDebugCount> debugPtr{};
};

template <class T>
class B3SOIinstance : public NodalInstance<B3SOIinstance<T>, B3SOImodel<T>, 7>,
                      public B3soiElements<typename T::Real> {
public:
    using Real = typename T::Real;
    using Model = B3SOImodel<T>;

    B3SOIinstance() = default;
    B3SOIinstance(B3SOIinstance&&) noexcept = default;
    B3SOIinstance(const B3SOIinstance&) = delete;
    ~B3SOIinstance() override = default;

    bool Has(unsigned bit) const { return ((given >> bit) & 1u) != 0; }
    void SetGiven(unsigned bit) { given |= std::uint32_t{1} << bit; }
    std::int32_t& Node(B3soiNode cell) { return nodes[cell]; }
    std::int32_t Node(B3soiNode cell) const { return nodes[cell]; }

    // Terminals d g s e p b t (-1 where the card gave none), then the internal nodes.
    std::array<std::int32_t, kSoiNodeCount> nodes{};
    std::int32_t states = 0;  // first of the instance's state slots
    std::int32_t bodyMod = 0; // 0 no body contact, 1 through the body resistance, 2 ideal tie

    // Instance parameters.
    Real l = 0, w = 0, ad = 0, as = 0, nrd = 0, nrs = 0, pd = 0, ps = 0;
    Real icVBS = 0, icVDS = 0, icVGS = 0, icVES = 0, icVPS = 0;
    std::int32_t bjtoff = 0, debug = 0;
    Real rth0 = 0, cth0 = 0, nrb = 0;
    Real frbody = 0, nbc = 0, nseg = 0, pdbcp = 0, psbcp = 0, agbcp = 0, aebcp = 0, vbsusr = 0;
    std::int32_t tnodeout = 0, off = 0, rgatemod = 0, soimod = 0;
    std::uint32_t given = 0;

    Real m = 0; // the probes' multiplier

    // Derived by the temperature pass.
    b3soiSizeDependParam<T>* pParam = nullptr;
    Real rbodyext = 0, csbox = 0, csmin = 0, cdbox = 0, cdmin = 0, st2 = 0, st3 = 0, st4 = 0, dt2 = 0;
    Real dt3 = 0, dt4 = 0, csesw = 0, cdesw = 0, phi = 0, sourceConductance = 0, drainConductance = 0;
    Real cgso = 0, cgdo = 0, grgeltd = 0;

    // Written by the load: the orientation, the device temperature's values,
    // the operating point the convergence test, debug nodes and probes read.
    std::int32_t mode = 1; // +1 drain as drawn, -1 drain and source exchanged
    Real vtm = 0, ni = 0, thetavth = 0, von = 0, vbseff = 0, nstar = 0;
    Real vgsteff = 0, rds = 0, abulk = 0, ueff = 0, AbovVgst2Vtm = 0, vdsat = 0, vdseff = 0, ids = 0;
    Real igidl = 0, ic = 0, ibs = 0, ibd = 0, itun = 0, iii = 0, ig = 0, gigg = 0, gigd = 0, gigb = 0;
    Real ibp = 0, cdrain = 0, cd = 0, cb = 0, gm = 0, gds = 0, gmbs = 0, gjdb = 0, gjsb = 0, cjs = 0,
         cjd = 0;
    Real igs = 0, igcs = 0, igd = 0, igcd = 0; // gate tunnelling: overlap and channel parts, oriented
    Real qinv = 0, qbf = 0, qjs = 0, qjd = 0, cbb = 0, cbd = 0, cbg = 0;
    // The small-signal pass's derivatives of each oriented row (drain, gate,
    // body, substrate, body contact, source, temperature, external gate) by
    // the controlling quantities: conductances and capacitances; the gate
    // resistance's conductance. acCm: the capacitances of the mid gate's
    // overlap charges (gate-resistance mode 3), whose gate column is the mid gate.
    std::array<std::array<Real, 6>, 8> acG{}, acC{}, acCm{};
    Real gcrg = 0;
    // Terminal currents of the last evaluation (into the device, drain gate
    // source substrate body-contact), in the terminal frame.
    Real idTerm = 0, igTerm = 0, isTerm = 0, ieTerm = 0, ipTerm = 0;

    std::array<ProbeSlot<T>, 4> probes{}; // Id, Ig, Ib, Is
};

TARVEX_EXTERN_DEVICE_RECORDS(B3SOI)

} // namespace tarvex
