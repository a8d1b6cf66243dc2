// Records of the BSIM3 MOSFET (device type 7) as the device store keeps them.
// Model: polarity, the selectors, the version text, one field per stored real
// parameter (the length, width and product binning coefficients as three
// arrays indexed like the binned parameters), the values the temperature pass
// derives and the given bits (by parameter id). The size-dependent set: one per
// drawn (l, w) of a model, shared by the instances of that size and owned by
// the run's object registry. Instance: 4 leg texts; node cells of the terminals
// d g s b then the internal drain, source and charge nodes; what the load
// leaves for the AC load, noise, convergence test and probes; 31 matrix
// elements and the probe slots Id Ig Ib Is.
#pragma once

#include "engine/core/owned_objects.h"
#include "engine/core/solver_traits.h"
#include "engine/devices/scaffold/fet_records.h"
#include "engine/devices/scaffold/record_bases.h"

#include <array>
#include <cstdint>

namespace tarvex {

template <class T> class bsim3SizeDependParam;

// The binned parameters, in the order of the size-dependent set.
enum Bsim3Binned : std::uint32_t {
    kB3binCdsc = 0,
    kB3binCdscb = 1,
    kB3binCdscd = 2,
    kB3binCit = 3,
    kB3binNfactor = 4,
    kB3binXj = 5,
    kB3binVsat = 6,
    kB3binAt = 7,
    kB3binA0 = 8,
    kB3binAgs = 9,
    kB3binA1 = 10,
    kB3binA2 = 11,
    kB3binKeta = 12,
    kB3binNsub = 13,
    kB3binNpeak = 14,
    kB3binNgate = 15,
    kB3binGamma1 = 16,
    kB3binGamma2 = 17,
    kB3binVbx = 18,
    kB3binVbm = 19,
    kB3binXt = 20,
    kB3binK1 = 21,
    kB3binKt1 = 22,
    kB3binKt1l = 23,
    kB3binKt2 = 24,
    kB3binK2 = 25,
    kB3binK3 = 26,
    kB3binK3b = 27,
    kB3binW0 = 28,
    kB3binNlx = 29,
    kB3binDvt0 = 30,
    kB3binDvt1 = 31,
    kB3binDvt2 = 32,
    kB3binDvt0w = 33,
    kB3binDvt1w = 34,
    kB3binDvt2w = 35,
    kB3binDrout = 36,
    kB3binDsub = 37,
    kB3binVth0 = 38,
    kB3binUa = 39,
    kB3binUa1 = 40,
    kB3binUb = 41,
    kB3binUb1 = 42,
    kB3binUc = 43,
    kB3binUc1 = 44,
    kB3binU0 = 45,
    kB3binUte = 46,
    kB3binVoff = 47,
    kB3binVfb = 48,
    kB3binDelta = 49,
    kB3binRdsw = 50,
    kB3binPrwg = 51,
    kB3binPrwb = 52,
    kB3binPrt = 53,
    kB3binEta0 = 54,
    kB3binEtab = 55,
    kB3binPclm = 56,
    kB3binPdiblc1 = 57,
    kB3binPdiblc2 = 58,
    kB3binPdiblcb = 59,
    kB3binPscbe1 = 60,
    kB3binPscbe2 = 61,
    kB3binPvag = 62,
    kB3binWr = 63,
    kB3binDwg = 64,
    kB3binDwb = 65,
    kB3binB0 = 66,
    kB3binB1 = 67,
    kB3binAlpha0 = 68,
    kB3binAlpha1 = 69,
    kB3binBeta0 = 70,
    kB3binElm = 71,
    kB3binCgsl = 72,
    kB3binCgdl = 73,
    kB3binCkappa = 74,
    kB3binCf = 75,
    kB3binClc = 76,
    kB3binCle = 77,
    kB3binVfbcv = 78,
    kB3binNoff = 79,
    kB3binVoffcv = 80,
    kB3binAcde = 81,
    kB3binMoin = 82,
    kB3binCount = 83,
};

// State slots from BSIM3instance::states.
enum Bsim3State : std::uint32_t {
    kB3Vbd = 0,
    kB3Vbs = 1,
    kB3Vgs = 2,
    kB3Vds = 3,
    kB3Qb = 4,
    kB3Cqb = 5,
    kB3Qg = 6,
    kB3Cqg = 7,
    kB3Qd = 8,
    kB3Cqd = 9,
    kB3Qbs = 10,
    kB3Qbd = 11,
    kB3Qcheq = 12,
    kB3Cqcheq = 13,
    kB3Qcdump = 14,
    kB3Cqcdump = 15,
    kB3Qdef = 16,
    kB3StateCount = 17,
};

// Given bits are kept by parameter id (101..724); `type` uses the nmos row's id.
template <class T>
class BSIM3model : public FetModelRecord<BSIM3model<T>, BSIM3instance<T>, bsim3SizeDependParam<T>, 100, 640>,
                   public FetBinningCoefficients<typename T::Real, kB3binCount> {
public:
    using Real = typename T::Real;

    std::int32_t mobmod = 0, capmod = 0, noimod = 0, acnqsmod = 0, binunit = 0, paramchk = 0, nlev = 0;
    std::int32_t nqsmod = 0;
    Real tox = 0;
    Real toxm = 0;
    Real cdsc = 0;
    Real cdscb = 0;
    Real cdscd = 0;
    Real cit = 0;
    Real nfactor = 0;
    Real xj = 0;
    Real vsat = 0;
    Real at = 0;
    Real a0 = 0;
    Real ags = 0;
    Real a1 = 0;
    Real a2 = 0;
    Real keta = 0;
    Real nsub = 0;
    Real nch = 0;
    Real ngate = 0;
    Real gamma1 = 0;
    Real gamma2 = 0;
    Real vbx = 0;
    Real vbm = 0;
    Real xt = 0;
    Real k1 = 0;
    Real kt1 = 0;
    Real kt1l = 0;
    Real kt2 = 0;
    Real k2 = 0;
    Real k3 = 0;
    Real k3b = 0;
    Real w0 = 0;
    Real nlx = 0;
    Real dvt0 = 0;
    Real dvt1 = 0;
    Real dvt2 = 0;
    Real dvt0w = 0;
    Real dvt1w = 0;
    Real dvt2w = 0;
    Real drout = 0;
    Real dsub = 0;
    Real vth0 = 0;
    Real ua = 0;
    Real ua1 = 0;
    Real ub = 0;
    Real ub1 = 0;
    Real uc = 0;
    Real uc1 = 0;
    Real u0 = 0;
    Real ute = 0;
    Real voff = 0;
    Real tnom = 0;
    Real cgso = 0;
    Real cgdo = 0;
    Real cgbo = 0;
    Real xpart = 0;
    Real elm = 0;
    Real delta = 0;
    Real rsh = 0;
    Real rdsw = 0;
    Real prwg = 0;
    Real prwb = 0;
    Real prt = 0;
    Real eta0 = 0;
    Real etab = 0;
    Real pclm = 0;
    Real pdiblc1 = 0;
    Real pdiblc2 = 0;
    Real pdiblcb = 0;
    Real pscbe1 = 0;
    Real pscbe2 = 0;
    Real pvag = 0;
    Real js = 0;
    Real jsw = 0;
    Real pb = 0;
    Real nj = 0;
    Real xti = 0;
    Real mj = 0;
    Real pbsw = 0;
    Real mjsw = 0;
    Real pbswg = 0;
    Real mjswg = 0;
    Real cj = 0;
    Real vfbcv = 0;
    Real vfb = 0;
    Real cjsw = 0;
    Real cjswg = 0;
    Real tpb = 0;
    Real tcj = 0;
    Real tpbsw = 0;
    Real tcjsw = 0;
    Real tpbswg = 0;
    Real tcjswg = 0;
    Real acde = 0;
    Real moin = 0;
    Real noff = 0;
    Real voffcv = 0;
    Real lintnoi = 0;
    Real lint = 0;
    Real ll = 0;
    Real llc = 0;
    Real lln = 0;
    Real lw = 0;
    Real lwc = 0;
    Real lwn = 0;
    Real lwl = 0;
    Real lwlc = 0;
    Real wr = 0;
    Real wint = 0;
    Real dwg = 0;
    Real dwb = 0;
    Real wl = 0;
    Real wlc = 0;
    Real wln = 0;
    Real ww = 0;
    Real wwc = 0;
    Real wwn = 0;
    Real wwl = 0;
    Real wwlc = 0;
    Real b0 = 0;
    Real b1 = 0;
    Real cgsl = 0;
    Real cgdl = 0;
    Real ckappa = 0;
    Real cf = 0;
    Real clc = 0;
    Real cle = 0;
    Real dwc = 0;
    Real dlc = 0;
    Real alpha0 = 0;
    Real alpha1 = 0;
    Real beta0 = 0;
    Real ijth = 0;
    Real noia = 0;
    Real noib = 0;
    Real noic = 0;
    Real em = 0;
    Real ef = 0;
    Real af = 0;
    Real kf = 0;
    Real rd = 0;
    Real rs = 0;
    Real gdsnoi = 0;
    Real tt = 0;
    Real dtoxcv = 0;

    // Derived by set-up and the temperature pass.
    Real cox = 0, vtm = 0, vcrit = 0, factor1 = 0;
    Real jctTempSatCurDensity = 0, jctSidewallTempSatCurDensity = 0;
    Real unitAreaTempJctCap = 0, unitLengthSidewallTempJctCap = 0, unitLengthGateSidewallTempJctCap = 0;
    Real phiB = 0, phiBSW = 0, phiBSWG = 0;
    Real loadTempRatio = 0; // T / Tnom - 1 of the channel's threshold
};

// The parameters binned to one (l, w) and what is derived from them.
template <class T> class bsim3SizeDependParam : public MemTracker {
public:
    using Real = typename T::Real;
    ~bsim3SizeDependParam() override = default;

    Real Width = 0, Length = 0;
    Real cdsc = 0, cdscb = 0, cdscd = 0, cit = 0, nfactor = 0, xj = 0, vsat = 0, at = 0, a0 = 0, ags = 0;
    Real a1 = 0, a2 = 0, keta = 0, nsub = 0, npeak = 0, ngate = 0, gamma1 = 0, gamma2 = 0, vbx = 0, vbm = 0;
    Real xt = 0, k1 = 0, kt1 = 0, kt1l = 0, kt2 = 0, k2 = 0, k3 = 0, k3b = 0, w0 = 0, nlx = 0, dvt0 = 0;
    Real dvt1 = 0, dvt2 = 0, dvt0w = 0, dvt1w = 0, dvt2w = 0, drout = 0, dsub = 0, vth0 = 0, ua = 0, ua1 = 0;
    Real ub = 0, ub1 = 0, uc = 0, uc1 = 0, u0 = 0, ute = 0, voff = 0, vfb = 0, delta = 0, rdsw = 0, prwg = 0;
    Real prwb = 0, prt = 0, eta0 = 0, etab = 0, pclm = 0, pdiblc1 = 0, pdiblc2 = 0, pdiblcb = 0, pscbe1 = 0;
    Real pscbe2 = 0, pvag = 0, wr = 0, dwg = 0, dwb = 0, b0 = 0, b1 = 0, alpha0 = 0, alpha1 = 0, beta0 = 0;
    Real elm = 0, cgsl = 0, cgdl = 0, ckappa = 0, cf = 0, clc = 0, cle = 0, vfbcv = 0, noff = 0, voffcv = 0;
    Real acde = 0, moin = 0;
    Real vbi = 0, vbsc = 0, phi = 0, litl = 0, rds0 = 0;
    Real dw = 0, dl = 0, leff = 0, weff = 0, dwc = 0, dlc = 0, leffCV = 0, weffCV = 0;
    Real abulkCVfactor = 0, cgso = 0, cgdo = 0, cgbo = 0, tconst = 0;
    Real u0temp = 0, vsattemp = 0, sqrtPhi = 0, phis3 = 0, Xdep0 = 0, sqrtXdep0 = 0, theta0vb0 = 0;
    Real thetaRout = 0, cdep0 = 0, vfbzb = 0, ldeb = 0, k1ox = 0, k2ox = 0;
    bsim3SizeDependParam* next = nullptr;
};

// Node cells: d g s b, d' s' q (the charge node of the nqs model).
template <class T>
class BSIM3instance
    : public PrimedFetInstanceRecord<BSIM3model<T>, BSIM3instance<T>, T, 7, bsim3SizeDependParam<T>> {
public:
    using Real = typename T::Real;

    std::int32_t QNode() const { return this->nodes[6]; }

    std::int32_t nqsmod = 0;
    Real vjsm = 0, IsEvjsm = 0, vjdm = 0, IsEvjdm = 0;
    // Terms of the load that depend on the geometry and the model's parameters
    // alone, made by the temperature pass with the load's own expressions (the
    // inverses are those the load's divisions by a constant multiply with).
    Real xdepScale = 0, theta0Arg = 0, widthArg = 0, nlxTerm = 0, kt1Size = 0, narrow = 0;
    Real swingEps = 0, polyA1 = 0, subDrive = 0, subCoef = 0, abulkB0 = 0, esatScale = 0;
    Real scbeL = 0, scbeLimit = 0, coxOverLeff = 0, isubAlpha = 0, isubScale = 0, beta0Limit = 0;
    Real invCox = 0, invTox = 0, invThetaRout = 0, invPscbe2 = 0;
    Real invCvTox = 0, invCvTox2 = 0, invCvDenomi = 0; // of the centroid charges

    // Left by the load, beside the family's values.
    Real rds = 0, beta = 0;

    // Matrix elements (row, column) beyond the terminal ones: q the charge node
    // (the trash element without one).
    Real* QqPtr = nullptr;
    Real* QdpPtr = nullptr;
    Real* QgPtr = nullptr;
    Real* QspPtr = nullptr;
    Real* QbPtr = nullptr;
    Real* DPqPtr = nullptr;
    Real* GqPtr = nullptr;
    Real* SPqPtr = nullptr;
    Real* BqPtr = nullptr;
};

// Given bits of BSIM3instance::given (bit numbers).
enum Bsim3InstanceGiven : unsigned {
    kB3GivenM = 0,
    kB3GivenL = 1,
    kB3GivenW = 2,
    kB3GivenAd = 3,
    kB3GivenAs = 4,
    kB3GivenNrd = 5,
    kB3GivenNrs = 6,
    kB3GivenPd = 7,
    kB3GivenPs = 8,
    kB3GivenIcvbs = 9,
    kB3GivenIcvds = 10,
    kB3GivenIcvgs = 11,
    kB3GivenNqsmod = 12,
    kB3GivenAcnqsmod = 13,
};

TARVEX_EXTERN_DEVICE_RECORDS(BSIM3)

} // namespace tarvex
