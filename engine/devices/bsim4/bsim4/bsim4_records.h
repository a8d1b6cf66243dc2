// Records of the BSIM4 MOSFET (device type 8) as the device store keeps them.
// Model: polarity, the selectors, the version text, one field per stored real
// parameter (the length, width and product binning coefficients as three
// arrays indexed like the binned parameters), the values the temperature pass
// derives, and the given bits (by parameter id). The size-dependent set: one
// per drawn (l, w, nf) of a model, shared by the instances of that size and
// owned by the run's object registry. Instance: 4 leg texts; node cells of the
// terminals d g s b, then the internal nodes d' g' gm s' b' db sb q; what the
// load leaves for the AC load, noise, convergence test and probes; 70 matrix
// elements (null where the row or column is ground) and the probe slots.
#pragma once

#include "engine/core/owned_objects.h"
#include "engine/core/solver_traits.h"
#include "engine/devices/scaffold/dual_number.h"
#include "engine/devices/scaffold/fet_records.h"
#include "engine/devices/scaffold/record_bases.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace tarvex {

template <class T> class bsim4SizeDependParam;

// A value of the evaluation with its derivatives by the gate, drain and bulk
// voltages of the mode frame (indices kB4dG, kB4dD, kB4dB). Quotients of two
// values form the quotient first and scale the slopes by the divisor's
// reciprocal; a constant divisor multiplies by its reciprocal.
enum B4Partial : std::size_t { kB4dG = 0, kB4dD = 1, kB4dB = 2 };
template <class R>
using Bsim4Dual = Dual<R, 3, DualDivision{.slopesByReciprocal = true, .byConstantReciprocal = true}>;

// The channel's terms that depend on the body bias of its frame alone (with
// their derivatives): the effective body bias and its surface potential, the
// short-channel factor, the threshold voltage before the DIBL shift, the DIBL
// coefficient and the bulk charge factor's parts. The evaluation keeps them
// with the bias they were made at and takes them again while the bias stays
// the same value (a ring's devices have their bulk tied to their source); the
// temperature pass, which changes what they are made from, drops them.
template <class R> struct Bsim4BodyTerms {
    Bsim4Dual<R> Vbseff, Phis, sqrtPhis, theta0, vthBody, dibl, tmp1, tt1, t2, t7, ketaFactor;
    R thetavth = 0, nstar = 0;
    R vbs = 0;
    bool valid = false;
};

// The binned parameters, in the order of the size-dependent set's block.
enum Bsim4Binned : std::uint32_t {
    kB4binCdsc = 0,
    kB4binCdscb = 1,
    kB4binCdscd = 2,
    kB4binCit = 3,
    kB4binNfactor = 4,
    kB4binXj = 5,
    kB4binVsat = 6,
    kB4binAt = 7,
    kB4binA0 = 8,
    kB4binAgs = 9,
    kB4binA1 = 10,
    kB4binA2 = 11,
    kB4binKeta = 12,
    kB4binNsub = 13,
    kB4binNdep = 14,
    kB4binNsd = 15,
    kB4binPhin = 16,
    kB4binNgate = 17,
    kB4binGamma1 = 18,
    kB4binGamma2 = 19,
    kB4binVbx = 20,
    kB4binVbm = 21,
    kB4binXt = 22,
    kB4binK1 = 23,
    kB4binKt1 = 24,
    kB4binKt1l = 25,
    kB4binKt2 = 26,
    kB4binK2 = 27,
    kB4binK3 = 28,
    kB4binK3b = 29,
    kB4binW0 = 30,
    kB4binDvtp0 = 31,
    kB4binDvtp1 = 32,
    kB4binLpe0 = 33,
    kB4binLpeb = 34,
    kB4binDvt0 = 35,
    kB4binDvt1 = 36,
    kB4binDvt2 = 37,
    kB4binDvt0w = 38,
    kB4binDvt1w = 39,
    kB4binDvt2w = 40,
    kB4binDrout = 41,
    kB4binDsub = 42,
    kB4binVth0 = 43,
    kB4binUa = 44,
    kB4binUa1 = 45,
    kB4binUb = 46,
    kB4binUb1 = 47,
    kB4binUc = 48,
    kB4binUc1 = 49,
    kB4binUd = 50,
    kB4binUd1 = 51,
    kB4binUp = 52,
    kB4binLp = 53,
    kB4binU0 = 54,
    kB4binUte = 55,
    kB4binVoff = 56,
    kB4binMinv = 57,
    kB4binMinvcv = 58,
    kB4binDelta = 59,
    kB4binRdsw = 60,
    kB4binRsw = 61,
    kB4binRdw = 62,
    kB4binPrwg = 63,
    kB4binPrwb = 64,
    kB4binPrt = 65,
    kB4binEta0 = 66,
    kB4binEtab = 67,
    kB4binPclm = 68,
    kB4binPdiblc1 = 69,
    kB4binPdiblc2 = 70,
    kB4binPdiblcb = 71,
    kB4binFprout = 72,
    kB4binPdits = 73,
    kB4binPditsd = 74,
    kB4binPscbe1 = 75,
    kB4binPscbe2 = 76,
    kB4binPvag = 77,
    kB4binWr = 78,
    kB4binDwg = 79,
    kB4binDwb = 80,
    kB4binB0 = 81,
    kB4binB1 = 82,
    kB4binCgsl = 83,
    kB4binCgdl = 84,
    kB4binCkappas = 85,
    kB4binCkappad = 86,
    kB4binCf = 87,
    kB4binClc = 88,
    kB4binCle = 89,
    kB4binAlpha0 = 90,
    kB4binAlpha1 = 91,
    kB4binBeta0 = 92,
    kB4binAgidl = 93,
    kB4binBgidl = 94,
    kB4binCgidl = 95,
    kB4binEgidl = 96,
    kB4binAgisl = 97,
    kB4binBgisl = 98,
    kB4binCgisl = 99,
    kB4binEgisl = 100,
    kB4binAigc = 101,
    kB4binBigc = 102,
    kB4binCigc = 103,
    kB4binAigsd = 104,
    kB4binBigsd = 105,
    kB4binCigsd = 106,
    kB4binAigs = 107,
    kB4binBigs = 108,
    kB4binCigs = 109,
    kB4binAigd = 110,
    kB4binBigd = 111,
    kB4binCigd = 112,
    kB4binAigbacc = 113,
    kB4binBigbacc = 114,
    kB4binCigbacc = 115,
    kB4binAigbinv = 116,
    kB4binBigbinv = 117,
    kB4binCigbinv = 118,
    kB4binNigc = 119,
    kB4binNigbinv = 120,
    kB4binNigbacc = 121,
    kB4binNtox = 122,
    kB4binEigbinv = 123,
    kB4binPigcd = 124,
    kB4binPoxedge = 125,
    kB4binVfbcv = 126,
    kB4binVfb = 127,
    kB4binAcde = 128,
    kB4binMoin = 129,
    kB4binNoff = 130,
    kB4binVoffcv = 131,
    kB4binXrcrg1 = 132,
    kB4binXrcrg2 = 133,
    kB4binLambda = 134,
    kB4binVtl = 135,
    kB4binXn = 136,
    kB4binEu = 137,
    kB4binVfbsdoff = 138,
    kB4binTvfbsdoff = 139,
    kB4binTvoff = 140,
    kB4binCount = 141,
};

// State slots from BSIM4instance::states.
enum Bsim4State : std::uint32_t {
    kB4Vbd = 0,
    kB4Vbs = 1,
    kB4Vgs = 2,
    kB4Vds = 3,
    kB4Vdbs = 4,
    kB4Vdbd = 5,
    kB4Vsbs = 6,
    kB4Vges = 7,
    kB4Vgms = 8,
    kB4Vses = 9,
    kB4Vdes = 10,
    kB4Qb = 11,
    kB4Cqb = 12,
    kB4Qg = 13,
    kB4Cqg = 14,
    kB4Qd = 15,
    kB4Cqd = 16,
    kB4Qgmid = 17,
    kB4Cqgmid = 18,
    kB4Qbs = 19,
    kB4Cqbs = 20,
    kB4Qbd = 21,
    kB4Cqbd = 22,
    kB4Qcheq = 23,
    kB4Cqcheq = 24,
    kB4Qcdump = 25,
    kB4Cqcdump = 26,
    kB4Qdef = 27,
    kB4Qs = 28,
    kB4StateCount = 29,
};

// Given bits are kept by parameter id (77..1255); `type` uses the nmos row's id.
template <class T>
class BSIM4model : public FetModelRecord<BSIM4model<T>, BSIM4instance<T>, bsim4SizeDependParam<T>, 0, 1256>,
                   public FetBinningCoefficients<typename T::Real, kB4binCount> {
public:
    using Real = typename T::Real;

    std::int32_t mobmod = 0, cvchargemod = 0, capmod = 0, diomod = 0, trnqsmod = 0, acnqsmod = 0;
    std::int32_t fnoimod = 0, tnoimod = 0, rdsmod = 0, rbodymod = 0, rgatemod = 0, permod = 0;
    std::int32_t geomod = 0, mtrlmod = 0, igcmod = 0, igbmod = 0, tempmod = 0, binunit = 0;
    std::int32_t paramchk = 0, wpemod = 0, rgeomod = 0;

    Real eot = 0, vddeot = 0, ados = 0, bdos = 0, toxe = 0, toxp = 0, toxm = 0, toxref = 0, dtox = 0,
         epsrox = 0;
    Real cdsc = 0, cdscb = 0, cdscd = 0, cit = 0, nfactor = 0, xj = 0, vsat = 0, at = 0, a0 = 0, ags = 0,
         a1 = 0;
    Real a2 = 0, keta = 0, phig = 0, epsrgate = 0, easub = 0, epsrsub = 0, ni0sub = 0, bg0sub = 0,
         tbgasub = 0;
    Real tbgbsub = 0, nsub = 0, ndep = 0, nsd = 0, phin = 0, ngate = 0, gamma1 = 0, gamma2 = 0, vbx = 0,
         vbm = 0;
    Real xt = 0, k1 = 0, kt1 = 0, kt1l = 0, kt2 = 0, k2 = 0, k3 = 0, k3b = 0, w0 = 0, dvtp0 = 0, dvtp1 = 0;
    Real lpe0 = 0, lpeb = 0, dvt0 = 0, dvt1 = 0, dvt2 = 0, dvt0w = 0, dvt1w = 0, dvt2w = 0, drout = 0,
         dsub = 0;
    Real vth0 = 0, ua = 0, ua1 = 0, ub = 0, ub1 = 0, uc = 0, uc1 = 0, ud = 0, ud1 = 0, up = 0, lp = 0, u0 = 0;
    Real eu = 0, ute = 0, voff = 0, minv = 0, minvcv = 0, voffl = 0, voffcvl = 0, tnom = 0, cgso = 0,
         cgdo = 0;
    Real cgbo = 0, xpart = 0, delta = 0, rsh = 0, rdsw = 0, rdswmin = 0, rsw = 0, rdw = 0, rdwmin = 0,
         rswmin = 0;
    Real prwg = 0, prwb = 0, prt = 0, eta0 = 0, etab = 0, pclm = 0, pdiblc1 = 0, pdiblc2 = 0, pdiblcb = 0;
    Real fprout = 0, pdits = 0, pditsl = 0, pditsd = 0, pscbe1 = 0, pscbe2 = 0, pvag = 0, jss = 0, jsws = 0;
    Real jswgs = 0, pbs = 0, njs = 0, xtis = 0, mjs = 0, pbsws = 0, mjsws = 0, pbswgs = 0, mjswgs = 0,
         cjs = 0;
    Real cjsws = 0, cjswgs = 0, jsd = 0, jswd = 0, jswgd = 0, pbd = 0, njd = 0, xtid = 0, mjd = 0, pbswd = 0;
    Real mjswd = 0, pbswgd = 0, mjswgd = 0, cjd = 0, cjswd = 0, cjswgd = 0, vfbcv = 0, vfb = 0, tpb = 0,
         tcj = 0;
    Real tpbsw = 0, tcjsw = 0, tpbswg = 0, tcjswg = 0, acde = 0, moin = 0, noff = 0, voffcv = 0, dmcg = 0,
         dmci = 0;
    Real dmdg = 0, dmcgt = 0, xgw = 0, xgl = 0, rshg = 0, ngcon = 0, xrcrg1 = 0, xrcrg2 = 0, lambda = 0,
         vtl = 0;
    Real lc = 0, xn = 0, vfbsdoff = 0, tvfbsdoff = 0, tvoff = 0, lintnoi = 0, lint = 0, ll = 0, llc = 0,
         lln = 0;
    Real lw = 0, lwc = 0, lwn = 0, lwl = 0, lwlc = 0, lmin = 0, lmax = 0, wr = 0, wint = 0, dwg = 0, dwb = 0;
    Real wl = 0, wlc = 0, wln = 0, ww = 0, wwc = 0, wwn = 0, wwl = 0, wwlc = 0, wmin = 0, wmax = 0, b0 = 0,
         b1 = 0;
    Real cgsl = 0, cgdl = 0, ckappas = 0, ckappad = 0, cf = 0, clc = 0, cle = 0, dwc = 0, dlc = 0, xw = 0,
         xl = 0;
    Real dlcig = 0, dlcigd = 0, dwj = 0, alpha0 = 0, alpha1 = 0, beta0 = 0, agidl = 0, bgidl = 0, cgidl = 0;
    Real egidl = 0, agisl = 0, bgisl = 0, cgisl = 0, egisl = 0, aigc = 0, bigc = 0, cigc = 0, aigsd = 0,
         bigsd = 0;
    Real cigsd = 0, aigs = 0, bigs = 0, cigs = 0, aigd = 0, bigd = 0, cigd = 0, aigbacc = 0, bigbacc = 0;
    Real cigbacc = 0, aigbinv = 0, bigbinv = 0, cigbinv = 0, nigc = 0, nigbinv = 0, nigbacc = 0, ntox = 0;
    Real eigbinv = 0, pigcd = 0, poxedge = 0, ijthdfwd = 0, ijthsfwd = 0, ijthdrev = 0, ijthsrev = 0,
         xjbvd = 0;
    Real xjbvs = 0, bvd = 0, bvs = 0, jtss = 0, jtsd = 0, jtssws = 0, jtsswd = 0, jtsswgs = 0, jtsswgd = 0;
    Real njts = 0, njtssw = 0, njtsswg = 0, njtsd = 0, njtsswd = 0, njtsswgd = 0, xtss = 0, xtsd = 0,
         xtssws = 0;
    Real xtsswd = 0, xtsswgs = 0, xtsswgd = 0, tnjts = 0, tnjtssw = 0, tnjtsswg = 0, tnjtsd = 0, tnjtsswd = 0;
    Real tnjtsswgd = 0, vtss = 0, vtsd = 0, vtssws = 0, vtsswd = 0, vtsswgs = 0, vtsswgd = 0, gbmin = 0,
         rbdb = 0;
    Real rbpb = 0, rbsb = 0, rbps = 0, rbpd = 0, rbps0 = 0, rbpsl = 0, rbpsw = 0, rbpsnf = 0, rbpd0 = 0,
         rbpdl = 0;
    Real rbpdw = 0, rbpdnf = 0, rbpbx0 = 0, rbpbxl = 0, rbpbxw = 0, rbpbxnf = 0, rbpby0 = 0, rbpbyl = 0,
         rbpbyw = 0;
    Real rbpbynf = 0, rbsbx0 = 0, rbsby0 = 0, rbdbx0 = 0, rbdby0 = 0, rbsdbxl = 0, rbsdbxw = 0, rbsdbxnf = 0;
    Real rbsdbyl = 0, rbsdbyw = 0, rbsdbynf = 0, saref = 0, sbref = 0, wlod = 0, ku0 = 0, kvsat = 0,
         kvth0 = 0;
    Real tku0 = 0, llodku0 = 0, wlodku0 = 0, llodvth = 0, wlodvth = 0, lku0 = 0, wku0 = 0, pku0 = 0,
         lkvth0 = 0;
    Real wkvth0 = 0, pkvth0 = 0, stk2 = 0, lodk2 = 0, steta0 = 0, lodeta0 = 0, web = 0, wec = 0, kvth0we = 0;
    Real k2we = 0, ku0we = 0, scref = 0, lkvth0we = 0, lk2we = 0, lku0we = 0, wkvth0we = 0, wk2we = 0,
         wku0we = 0;
    Real pkvth0we = 0, pk2we = 0, pku0we = 0, noia = 0, noib = 0, noic = 0, tnoia = 0, tnoib = 0, rnoia = 0;
    Real rnoib = 0, ntnoi = 0, em = 0, ef = 0, af = 0, kf = 0;

    // Derived by the temperature pass.
    Real coxe = 0, coxp = 0, vcrit = 0, factor1 = 0, vtm0 = 0, vtm = 0, Eg0 = 0;
    Real SjctTempSatCurDensity = 0, SjctSidewallTempSatCurDensity = 0, SjctGateSidewallTempSatCurDensity = 0;
    Real DjctTempSatCurDensity = 0, DjctSidewallTempSatCurDensity = 0, DjctGateSidewallTempSatCurDensity = 0;
    Real SunitAreaTempJctCap = 0, DunitAreaTempJctCap = 0;
    Real SunitLengthSidewallTempJctCap = 0, DunitLengthSidewallTempJctCap = 0;
    Real SunitLengthGateSidewallTempJctCap = 0, DunitLengthGateSidewallTempJctCap = 0;
    Real PhiBS = 0, PhiBD = 0, PhiBSWS = 0, PhiBSWD = 0, PhiBSWGS = 0, PhiBSWGD = 0;
    Real njtsstemp = 0, njtsswstemp = 0, njtsswgstemp = 0, njtsdtemp = 0, njtsswdtemp = 0, njtsswgdtemp = 0;
    // Made by the temperature pass after its instances for the load: T / Tnom - 1.
    Real loadTempRatio = 0;
};

// The parameters binned to one (l, w, nf) and what is derived from them.
template <class T> class bsim4SizeDependParam : public MemTracker {
public:
    using Real = typename T::Real;
    ~bsim4SizeDependParam() override = default;

    Real keyW = 0, keyL = 0, keyNF = 0;
    Real cdsc = 0, cdscb = 0, cdscd = 0, cit = 0, nfactor = 0, xj = 0, vsat = 0, at = 0, a0 = 0, ags = 0,
         a1 = 0;
    Real a2 = 0, keta = 0, nsub = 0, ndep = 0, nsd = 0, phin = 0, ngate = 0, gamma1 = 0, gamma2 = 0, vbx = 0;
    Real vbm = 0, xt = 0, k1 = 0, kt1 = 0, kt1l = 0, kt2 = 0, k2 = 0, k3 = 0, k3b = 0, w0 = 0, dvtp0 = 0,
         dvtp1 = 0;
    Real lpe0 = 0, lpeb = 0, dvt0 = 0, dvt1 = 0, dvt2 = 0, dvt0w = 0, dvt1w = 0, dvt2w = 0, drout = 0,
         dsub = 0;
    Real vth0 = 0, ua = 0, ua1 = 0, ub = 0, ub1 = 0, uc = 0, uc1 = 0, ud = 0, ud1 = 0, up = 0, lp = 0, u0 = 0;
    Real ute = 0, voff = 0, minv = 0, minvcv = 0, delta = 0, rdsw = 0, rsw = 0, rdw = 0, prwg = 0, prwb = 0;
    Real prt = 0, eta0 = 0, etab = 0, pclm = 0, pdiblc1 = 0, pdiblc2 = 0, pdiblcb = 0, fprout = 0, pdits = 0;
    Real pditsd = 0, pscbe1 = 0, pscbe2 = 0, pvag = 0, wr = 0, dwg = 0, dwb = 0, b0 = 0, b1 = 0, cgsl = 0,
         cgdl = 0;
    Real ckappas = 0, ckappad = 0, cf = 0, clc = 0, cle = 0, alpha0 = 0, alpha1 = 0, beta0 = 0, agidl = 0;
    Real bgidl = 0, cgidl = 0, egidl = 0, agisl = 0, bgisl = 0, cgisl = 0, egisl = 0, aigc = 0, bigc = 0,
         cigc = 0;
    Real aigsd = 0, bigsd = 0, cigsd = 0, aigs = 0, bigs = 0, cigs = 0, aigd = 0, bigd = 0, cigd = 0,
         aigbacc = 0;
    Real bigbacc = 0, cigbacc = 0, aigbinv = 0, bigbinv = 0, cigbinv = 0, nigc = 0, nigbinv = 0, nigbacc = 0;
    Real ntox = 0, eigbinv = 0, pigcd = 0, poxedge = 0, vfbcv = 0, vfb = 0, acde = 0, moin = 0, noff = 0;
    Real voffcv = 0, xrcrg1 = 0, xrcrg2 = 0, lambda = 0, vtl = 0, xn = 0, eu = 0, vfbsdoff = 0, tvfbsdoff = 0;
    Real tvoff = 0;
    Real kvth0we = 0, k2we = 0, ku0we = 0;
    Real vbi = 0, phi = 0, litl = 0, rds0 = 0, rs0 = 0, rd0 = 0, lcEff = 0, tfactor = 0;
    Real ku0Size = 0, kvth0Size = 0, ku0temp = 0, rho_ref = 0, inv_od_ref = 0;
    Real dw = 0, dl = 0, leff = 0, weff = 0, dwc = 0, dlc = 0, dwj = 0, leffCV = 0, weffCV = 0, weffCJ = 0;
    Real abulkCVfactor = 0, cgso = 0, cgdo = 0, cgbo = 0, u0temp = 0, vsattemp = 0, sqrtPhi = 0, phis3 = 0;
    Real Xdep0 = 0, sqrtXdep0 = 0, theta0vb0 = 0, thetaRout = 0, mstar = 0, mstarcv = 0, voffcbn = 0;
    Real voffcbncv = 0, rdswmin = 0, rdwmin = 0, rswmin = 0, vfbsd = 0, cdep0 = 0, ToxRatio = 0, Aechvb = 0;
    Real Bechvb = 0, ToxRatioEdge = 0, AechvbEdgeS = 0, AechvbEdgeD = 0, BechvbEdge = 0, ldeb = 0, k1ox = 0;
    Real vfbzbfactor = 0;
    bsim4SizeDependParam* next = nullptr;
};

// The instance's matrix elements, by their place in the stamp tables: row node
// code then column node code (d g s b terminals; dp gp gm sp bp db sb q the
// internal nodes).
enum Bsim4Element : std::uint32_t {
    kB4DPd,
    kB4DPdp,
    kB4DPgp,
    kB4DPgm,
    kB4DPsp,
    kB4DPbp,
    kB4DPdb,
    kB4Dd,
    kB4Ddp,
    kB4GPdp,
    kB4GPgp,
    kB4GPgm,
    kB4GPg,
    kB4GPsp,
    kB4GPbp,
    kB4GMdp,
    kB4GMgp,
    kB4GMgm,
    kB4GMg,
    kB4GMsp,
    kB4GMbp,
    kB4Gdp,
    kB4Ggp,
    kB4Ggm,
    kB4Gg,
    kB4Gsp,
    kB4Gbp,
    kB4SPdp,
    kB4SPgp,
    kB4SPgm,
    kB4SPs,
    kB4SPsp,
    kB4SPbp,
    kB4SPsb,
    kB4Ssp,
    kB4Ss,
    kB4BPdp,
    kB4BPgp,
    kB4BPgm,
    kB4BPsp,
    kB4BPdb,
    kB4BPb,
    kB4BPsb,
    kB4BPbp,
    kB4DBdp,
    kB4DBdb,
    kB4DBbp,
    kB4DBb,
    kB4SBsp,
    kB4SBbp,
    kB4SBb,
    kB4SBsb,
    kB4Bdb,
    kB4Bbp,
    kB4Bsb,
    kB4Bb,
    kB4Dgp,
    kB4Dsp,
    kB4Dbp,
    kB4Sdp,
    kB4Sgp,
    kB4Sbp,
    kB4Qdp,
    kB4Qgp,
    kB4Qsp,
    kB4Qbp,
    kB4Qq,
    kB4DPq,
    kB4GPq,
    kB4SPq,
    kB4ElementCount
};

// Node cells of BSIM4instance::nodes.
enum Bsim4Node : std::uint32_t {
    kB4NodeD,
    kB4NodeG,
    kB4NodeS,
    kB4NodeB,
    kB4NodeDP,
    kB4NodeGP,
    kB4NodeGM,
    kB4NodeSP,
    kB4NodeBP,
    kB4NodeDB,
    kB4NodeSB,
    kB4NodeQ,
    kB4NodeCount
};

template <class T>
class BSIM4instance : public FetInstanceRecord<BSIM4model<T>, BSIM4instance<T>, T, kB4NodeCount,
                                               std::uint64_t, bsim4SizeDependParam<T>> {
public:
    using Real = typename T::Real;

    BSIM4instance() = default;
    BSIM4instance(BSIM4instance&&) noexcept = default;
    BSIM4instance(const BSIM4instance&) = delete;
    ~BSIM4instance() override = default;

    std::int32_t Node(Bsim4Node n) const { return this->nodes[n]; }

    // Instance parameters beyond the family's.
    Real nf = 0, sa = 0, sb = 0, sd = 0, sca = 0, scb = 0, scc = 0, sc = 0;
    Real rbdb = 0, rbsb = 0, rbpb = 0, rbps = 0, rbpd = 0, delvto = 0, xgw = 0, ngcon = 0;
    std::int32_t min = 0, trnqsmod = 0, rbodymod = 0, rgatemod = 0;
    std::int32_t geomod = 0, rgeomod = 0;

    // Set by the temperature pass.
    Real u0temp = 0, vsattemp = 0, vth0 = 0, k2 = 0, eta0 = 0, vfb = 0, vtfbphi1 = 0, vtfbphi2 = 0;
    Real vbsc = 0, k2ox = 0, vfbzb = 0, cgsoT = 0, cgdoT = 0, nstarT = 0;
    // The electrical oxide thickness the load's charge centroid takes, its
    // capacitance and the inverse of 2e8 toxp that the load multiplies by:
    // the model's, or with a material model this instance's own (the model's
    // fields keep the last instance's, which no other instance may take).
    Real toxp = 0, coxp = 0, invTcenScale = 0;
    Real grbsb = 0, grbdb = 0, grbpb = 0, grbps = 0, grbpd = 0, grgeltd = 0;
    Real Pseff = 0, Pdeff = 0, Aseff = 0, Adeff = 0;
    Real XExpBVS = 0, XExpBVD = 0, vjsmFwd = 0, IVjsmFwd = 0, SslpFwd = 0, vjsmRev = 0, IVjsmRev = 0;
    Real SslpRev = 0, vjdmFwd = 0, IVjdmFwd = 0, DslpFwd = 0, vjdmRev = 0, IVjdmRev = 0, DslpRev = 0;
    Real SjctTempRevSatCur = 0, DjctTempRevSatCur = 0, SswTempRevSatCur = 0, DswTempRevSatCur = 0;
    Real SswgTempRevSatCur = 0, DswgTempRevSatCur = 0;
    // Terms of the load that depend on the geometry and the model's parameters
    // alone, made here with the load's own expressions (the inverses are those
    // the load's divisions by a constant multiply with).
    Real isbs = 0, isbd = 0, lpeTerm = 0, kt1Size = 0, lpeVb = 0, vthNarrowW = 0, polyT1 = 0;
    Real dvt1L = 0, dvt1wWL = 0, coxeOverCdep0 = 0, b0Term = 0, fproutL = 0, ditsL = 0, scbeL = 0;
    Real scbeLimit = 0, isubTmp = 0, isubScale = 0, beta0Limit = 0, vtmOverQ = 0;
    Real invSqrtPhi = 0, invCoxe = 0, invToxe = 0, invLeff = 0, invClm = 0, invThetaRout = 0;
    Real invPdits = 0, invPscbe2 = 0, invGidlT0 = 0, invCvDenomi = 0;
    // Whether the source and drain sides have a trap-assisted tunnelling part to add.
    bool tunnelsS = true, tunnelsD = true;
    Bsim4BodyTerms<Real> body; // kept by the evaluation, dropped by the temperature pass

    // Left by the load (per device, before m), beside the family's values.
    Real qgdo = 0, qgso = 0;
    Real vgs_eff = 0, vgd_eff = 0, dvgs_eff_dvg = 0, dvgd_eff_dvg = 0, nstar = 0;
    Real EsatL = 0, Igidl = 0, Igisl = 0;
    Real ggidld = 0, ggidlg = 0, ggidls = 0, ggidlb = 0, ggisld = 0, ggislg = 0, ggisls = 0, ggislb = 0;
    Real Igcs = 0, gIgcsg = 0, gIgcsd = 0, gIgcss = 0, gIgcsb = 0, Igcd = 0, gIgcdg = 0, gIgcdd = 0;
    Real gIgcds = 0, gIgcdb = 0, Igs = 0, gIgsg = 0, gIgss = 0, Igd = 0, gIgdg = 0, gIgdd = 0;
    Real Igb = 0, gIgbg = 0, gIgbd = 0, gIgbs = 0, gIgbb = 0;
    Real grdsw = 0, IdovVds = 0, gcrg = 0, gcrgd = 0, gcrgg = 0, gcrgs = 0, gcrgb = 0;
    Real gstot = 0, gstotd = 0, gstotg = 0, gstots = 0, gstotb = 0;
    Real gdtot = 0, gdtotd = 0, gdtotg = 0, gdtots = 0, gdtotb = 0;
    Real csgb = 0, csdb = 0, cssb = 0, cgbb = 0, cdbb = 0, csbb = 0, cbbb = 0;
    Real qsrc = 0, qchqs = 0;

    std::array<Real*, kB4ElementCount> ptr{}; // Bsim4Element order
};

// Given bits of BSIM4instance::given (bit numbers).
enum Bsim4InstanceGiven : unsigned {
    kB4GivenL = 0,
    kB4GivenW = 1,
    kB4GivenNf = 2,
    kB4GivenSa = 3,
    kB4GivenSb = 4,
    kB4GivenSd = 5,
    kB4GivenSca = 6,
    kB4GivenScb = 7,
    kB4GivenScc = 8,
    kB4GivenSc = 9,
    kB4GivenMin = 10,
    kB4GivenAd = 11,
    kB4GivenAs = 12,
    kB4GivenPd = 13,
    kB4GivenPs = 14,
    kB4GivenNrd = 15,
    kB4GivenNrs = 16,
    kB4GivenRbdb = 17,
    kB4GivenRbsb = 18,
    kB4GivenRbpb = 19,
    kB4GivenRbps = 20,
    kB4GivenRbpd = 21,
    kB4GivenDelvto = 22,
    kB4GivenXgw = 23,
    kB4GivenNgcon = 24,
    kB4GivenTrnqsmod = 25,
    kB4GivenAcnqsmod = 26,
    kB4GivenRbodymod = 27,
    kB4GivenRgatemod = 28,
    kB4GivenGeomod = 29,
    kB4GivenRgeomod = 30,
    kB4GivenIcVDS = 31,
    kB4GivenIcVGS = 32,
    kB4GivenIcVBS = 33,
    kB4GivenM = 34,
};

TARVEX_EXTERN_DEVICE_RECORDS(BSIM4)

} // namespace tarvex
