// Records of the HiSIM-HV MOSFET (device type 40) as the device store keeps them.
// Model: the polarity, level, info and noise, the version text, show and the
// switches, one double per real parameter (tnom and tref are one), the binning
// controls, the length, width and product coefficients as three blocks in the
// order of the binned set, the SI copies of the set-up and the values of the
// temperature pass, and one given bit per parameter. Instance: 6 leg texts; node
// cells of the terminals d g s b sub temp, then d' g' s' b' db sb qi qb; the
// instance parameters with their given word; the binned set; what the
// temperature pass derives; and the matrix elements (null until the set-up
// obtains them).
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/hisimhv/hsmhv/hsmhv_outputs.h"
#include "engine/devices/hisimhv/hsmhv/hsmhv_param_ids.h"
#include "engine/devices/scaffold/record_bases.h"

#include <array>
#include <cstdint>
#include <string>

namespace tarvex {

template <class T> class HSMHVinstance;

inline constexpr unsigned kHsmhvMatrixRows = 13, kHsmhvMatrixCols = 14;

template <class T> class HSMHVmodel : public GivenModelParent<HSMHVmodel<T>, HSMHVinstance<T>> {
public:
    std::int32_t type = 0; // +1 n-channel, -1 p-channel
    std::int32_t level = 0, info = 0, noise = 0;
    std::wstring version;
    std::int32_t show = 0, corsrd = 0, corg = 0, coiprv = 0, copprv = 0, coadov = 0, coisub = 0, coiigs = 0;
    std::int32_t cogidl = 0, coovlp = 0, coovlps = 0, coflick = 0, coisti = 0, conqs = 0, corbnet = 0,
                 cothrml = 0;
    std::int32_t coign = 0, codfm = 0, coselfheat = 0, cosubnode = 0, cosym = 0, cotemp = 0, coldrift = 0;
    double vmax = 0, vmaxt1 = 0, vmaxt2 = 0, bgtmp1 = 0, bgtmp2 = 0, eg0 = 0, tox = 0, xld = 0;
    double xldld = 0, xwdld = 0, lover = 0, lovers = 0, rdov11 = 0, rdov12 = 0, rdov13 = 0, rdslp1 = 0;
    double rdict1 = 0, rdslp2 = 0, rdict2 = 0, loverld = 0, ldrift1 = 0, ldrift2 = 0, ldrift1s = 0,
           ldrift2s = 0;
    double subld1 = 0, subld2 = 0, ddltmax = 0, ddltslp = 0, ddltict = 0, vfbover = 0, nover = 0, novers = 0;
    double xwd = 0, xwdc = 0, xl = 0, xw = 0, saref = 0, sbref = 0, ll = 0, lld = 0;
    double lln = 0, wl = 0, wl1 = 0, wl1p = 0, wl2 = 0, wl2p = 0, wld = 0, wln = 0;
    double xqy = 0, xqy1 = 0, xqy2 = 0, rs = 0, rd = 0, rsh = 0, rshg = 0, vfbc = 0;
    double vbi = 0, nsubc = 0, qdftvd = 0, parl2 = 0, lp = 0, nsubp = 0, nsubp0 = 0, nsubwp = 0;
    double scp1 = 0, scp2 = 0, scp3 = 0, sc1 = 0, sc2 = 0, sc3 = 0, sc4 = 0, pgd1 = 0;
    double pgd2 = 0, pgd3 = 0, pgd4 = 0, ndep = 0, ndepl = 0, ndeplp = 0, ninv = 0, ninvd = 0;
    double ninvdw = 0, ninvdwp = 0, ninvdt1 = 0, ninvdt2 = 0, muecb0 = 0, muecb1 = 0, mueph1 = 0, mueph0 = 0;
    double muephw = 0, muepwp = 0, muephl = 0, mueplp = 0, muephs = 0, muepsp = 0, vtmp = 0, wvth0 = 0;
    double muesr1 = 0, muesr0 = 0, muesrw = 0, mueswp = 0, muesrl = 0, mueslp = 0, bb = 0, sub1 = 0;
    double sub2 = 0, svgs = 0, svbs = 0, svbsl = 0, svds = 0, slg = 0, sub1l = 0, sub2l = 0;
    double fn1 = 0, fn2 = 0, fn3 = 0, fvbs = 0, svgsl = 0, svgslp = 0, svgswp = 0, svgsw = 0;
    double svbslp = 0, slgl = 0, slglp = 0, sub1lp = 0, nsti = 0, wsti = 0, wstil = 0, wstilp = 0;
    double wstiw = 0, wstiwp = 0, scsti1 = 0, scsti2 = 0, vthsti = 0, vdsti = 0, muesti1 = 0, muesti2 = 0;
    double muesti3 = 0, nsubpsti1 = 0, nsubpsti2 = 0, nsubpsti3 = 0, lpext = 0, npext = 0, scp22 = 0,
           scp21 = 0;
    double bs1 = 0, bs2 = 0, cgso = 0, cgdo = 0, cgbo = 0, tpoly = 0, js0 = 0, js0sw = 0;
    double nj = 0, njsw = 0, xti = 0, cj = 0, cjsw = 0, cjswg = 0, mj = 0, mjsw = 0;
    double mjswg = 0, xti2 = 0, cisb = 0, cvb = 0, ctemp = 0, cisbk = 0, cvbk = 0, divx = 0;
    double pb = 0, pbsw = 0, pbswg = 0, clm1 = 0, clm2 = 0, clm3 = 0, clm5 = 0, clm6 = 0;
    double muetmp = 0, vover = 0, voverp = 0, vovers = 0, voversp = 0, wfc = 0, nsubcw = 0, nsubcwp = 0;
    double qme1 = 0, qme2 = 0, qme3 = 0, gidl1 = 0, gidl2 = 0, gidl3 = 0, gidl4 = 0, gidl5 = 0;
    double gleak1 = 0, gleak2 = 0, gleak3 = 0, gleak4 = 0, gleak5 = 0, gleak6 = 0, gleak7 = 0, glpart1 = 0;
    double glksd1 = 0, glksd2 = 0, glksd3 = 0, glkb1 = 0, glkb2 = 0, glkb3 = 0, egig = 0, igtemp2 = 0;
    double igtemp3 = 0, vzadd0 = 0, pzadd0 = 0, nftrp = 0, nfalp = 0, cit = 0, falph = 0, kappa = 0;
    double pthrou = 0, vdiffj = 0, dly1 = 0, dly2 = 0, dly3 = 0, dlyov = 0, tnom = 0, ovslp = 0;
    double ovmag = 0, gbmin = 0, rbpb = 0, rbpd = 0, rbps = 0, rbdb = 0, rbsb = 0, ibpc1 = 0;
    double ibpc2 = 0, mphdfm = 0, vbsmin = 0, rdvg11 = 0, rdvg12 = 0, rd20 = 0, qovsm = 0, ldrift = 0;
    double rd21 = 0, rd22 = 0, rd22d = 0, rd23 = 0, rd24 = 0, rd25 = 0, rd26 = 0, rdvdl = 0;
    double rdvdlp = 0, rdvds = 0, rdvdsp = 0, rd23l = 0, rd23lp = 0, rd23s = 0, rd23sp = 0, rds = 0;
    double rdsp = 0, rdvd = 0, rdvb = 0, rdvsub = 0, rdvdsub = 0, ddrift = 0, vbisub = 0, nsubsub = 0;
    double rth0 = 0, cth0 = 0, powrat = 0, tcjbd = 0, tcjbs = 0, tcjbdsw = 0, tcjbssw = 0, tcjbdswg = 0;
    double tcjbsswg = 0, rdtemp1 = 0, rdtemp2 = 0, rth0r = 0, rdvdtemp1 = 0, rdvdtemp2 = 0, rth0w = 0,
           rth0wp = 0;
    double rth0nf = 0, rthtemp1 = 0, rthtemp2 = 0, prattemp1 = 0, prattemp2 = 0, cvdsover = 0, lmin = 0,
           lmax = 0;
    double wmin = 0, wmax = 0, lbinn = 0, wbinn = 0;
    std::array<double, kHsmhvBinnedCount> lbin{}, wbin{}, pbin{};

    // Derived by the set-up, in SI units.
    double ktnom = 0, vmax_si = 0, ll_si = 0, wl_si = 0, svgsl_si = 0, svgsw_si = 0;
    double svbsl_si = 0, slgl_si = 0, sub1l_si = 0, slg_si = 0, sub2l_si = 0, subld2_si = 0;
    double rdtemp1_si = 0, rdtemp2_si = 0, rdvdtemp1_si = 0, rdvdtemp2_si = 0, nsubsub_si = 0,
           nsubpsti1_si = 0;
    double muesti1_si = 0, wfc_si = 0, glksd1_si = 0, glksd2_si = 0, glksd3_si = 0, gleak2_si = 0;
    double gleak4_si = 0, gleak5_si = 0, gleak7_si = 0, glkb2_si = 0, fn2_si = 0, gidl1_si = 0;
    double gidl2_si = 0, nfalp_si = 0, nftrp_si = 0, cit_si = 0, ovslp_si = 0, dly3_si = 0;
    double cth0_si = 0;
    // Derived by the temperature pass.
    double vcrit = 0;
    std::int32_t flg_qme = 0;
    double qme12 = 0;

    std::array<std::uint64_t, 10> given{}; // bit k: the parameter of model bit k was given
};

template <class T> class HSMHVinstance : public NodalInstance<HSMHVinstance<T>, HSMHVmodel<T>, 6> {
public:
    bool Has(unsigned bit) const { return (given >> bit) & 1u; }
    void Mark(unsigned bit) { given |= std::uint64_t{1} << bit; }

    std::int32_t stateBase = 0;
    std::array<std::int32_t, kHsmhvNodeCount> nodes{};
    double Gsource_noise = 0, Gdrain_noise = 0;

    std::int32_t coselfheat = 0, cosubnode = 0;
    double l = 0, w = 0, ad = 0, as = 0, pd = 0, ps = 0, nrd = 0, nrs = 0, dtemp = 0;
    double Weff = 0, Weff_LD = 0, Weffcv = 0, Weff_nf = 0, Weffcv_nf = 0, Leff = 0;
    std::int32_t corbnet = 0;
    double rbpb = 0, rbpd = 0, rbps = 0, rbdb = 0, rbsb = 0;
    std::int32_t corg = 0;
    double ngcon = 0, xgw = 0, xgl = 0, nf = 0, sa = 0, sb = 0, sd = 0, nsubcdfm = 0, m = 0, subld1 = 0;
    double subld2 = 0, lover = 0, lovers = 0, loverld = 0, ldrift1 = 0, ldrift2 = 0, ldrift1s = 0,
           ldrift2s = 0;

    // The binned set and the two instance parameters in SI units (set-up); the
    // set-up's values of the three entries the temperature pass adjusts, from
    // which every temperature pass starts.
    std::array<double, kHsmhvBinnedCount> binned{};
    double nsubcdfm_si = 0, subld2_si = 0;
    double setupNsubc = 0, setupNsubp = 0, setupMueph1 = 0;

    // Derived by the temperature pass (the temperature group only without self-heating).
    double Eg = 0, beta = 0, beta_inv = 0, beta2 = 0, beta_tnom = 0, Nin = 0;
    double Egig_sqrt = 0, Egig_1p5 = 0, Lgate = 0, Wgate_um = 0, mueph = 0, mueph_T = 0;
    double mueph0_T = 0, muesr = 0, Rdvd_d = 0, Rdvd_s = 0, Rd23 = 0, Ninvd_T = 0;
    double Ninvd_W = 0, Nsub = 0, qNsub = 0, qNsub_esi = 0, qNsub_esi2 = 0, Pocket_ln = 0;
    double Pocket_ln_vt = 0, Vover_fac = 0, Vmax_T = 0, Pb2 = 0, Pb20 = 0, Pb2c = 0;
    double cnst0 = 0, cnst1 = 0, Isat_d = 0, Isat2_d = 0, Isat_s = 0, Isat2_s = 0;
    double Vknee_d = 0, Vknee_s = 0, Ctemp_fac = 0, Wsti = 0, Pgd1 = 0, grbpb = 0;
    double grbpd = 0, grbps = 0, grg = 0, Rs0 = 0, Rs_sh = 0, Rd0 = 0;
    double Rd_sh = 0, Rd_wfac = 0, Clm6_L = 0, Lgate_wl1 = 0, Wl2 = 0, Ddlt = 0;
    double Sub1 = 0, Sub2 = 0, Slg = 0, Svbs = 0, Svgs = 0, Wdpl_coef = 0;
    double Wdplp_coef = 0, Cfrng = 0, beta_nj = 0, Exp_vknee_d = 0, Exp_vknee_s = 0, Eg_sqrt = 0;
    double Egtnom = 0, Eps_ox = 0, Scp22 = 0;
    std::int32_t Flg_pgd = 0;
    double Ndep_esi = 0, Ninv_esi = 0, Xqy1 = 0, Nover_cnst = 0, Novers_cnst = 0, Cnst_sti = 0;
    double Nsti_inv2 = 0, Cnst_sti_vt = 0, Cnst_sti_vt2 = 0, Nin2_nsti = 0, Psover_d = 0, Psover_s = 0;
    double Rdvd_LW = 0, Rth_wfac = 0, Powrat_T = 0, Rth = 0, Cth = 0;

    // The orientation the load chose for the evaluation (+1 normal, -1 drain
    // and source exchanged) and what the evaluation leaves for the load and the
    // characteristic listing.
    std::int32_t mode = 1;
    HsmhvOutputs out;

    // What each evaluation leaves for the next one's start: the call counter
    // (the load counts the calls) and two generations of the biases, the
    // temperature and the surface potentials with their slopes.
    std::int32_t callCount = 0;
    double mode_prv = 0, vbs_prv = 0, vds_prv = 0, vgs_prv = 0, temp_prv = 0;
    double ps0_prv = 0, ps0_dvbs_prv = 0, ps0_dvds_prv = 0, ps0_dvgs_prv = 0, ps0_dT_prv = 0;
    double pds_prv = 0, pds_dvbs_prv = 0, pds_dvds_prv = 0, pds_dvgs_prv = 0, pds_dT_prv = 0;
    double mode_prv2 = 0, vbs_prv2 = 0, vds_prv2 = 0, vgs_prv2 = 0;
    double ps0_prv2 = 0, ps0_dvbs_prv2 = 0, ps0_dvds_prv2 = 0, ps0_dvgs_prv2 = 0;
    double pds_prv2 = 0, pds_dvbs_prv2 = 0, pds_dvds_prv2 = 0, pds_dvgs_prv2 = 0;

    double icvbs = 0, icvds = 0, icvgs = 0;
    std::int32_t off = 0;
    std::uint64_t given = 0; // bit k: instance parameter of bit k was given

    std::array<typename T::Real*, kHsmhvElementCount> elements{};

    // The overlap capacitances the load's results listing completes from the
    // evaluation's (by drain, gate, body), and the conductance and capacitance
    // matrices of the last small-signal pass (rows d d' g g' s s' b' b db sb T
    // qi qb, columns the same with the substrate before T; row-major).
    double cgso = 0, cdso = 0, csso = 0, csdo = 0, csgo = 0, csbo = 0;
    std::array<double, kHsmhvMatrixRows * kHsmhvMatrixCols> ydc{}, ydyn{};
};

TARVEX_EXTERN_DEVICE_RECORDS(HSMHV)

} // namespace tarvex
