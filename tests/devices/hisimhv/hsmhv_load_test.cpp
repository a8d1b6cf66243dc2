// The HiSIM-HV companion: its conductance and capacitance matrices conserve
// current and charge (every column and every row of the terminal block sums
// to zero), its node currents obey Kirchhoff's law and, with the matrix at the
// node voltages of their bias, give back the branch currents themselves, and
// the small-signal load puts
// exactly the kept matrices into the complex matrix, with the type on the
// entries that couple the temperature and NQS equations with the terminals.
#include "engine/circuit/circuit.h"
#include "engine/circuit/noise_data.h"
#include "engine/devices/hisimhv/hsmhv/hsmhv_load.h"
#include "tests/devices/hisimhv/hsmhv_test_deck.h"
#include "tests/support/fet_load_deck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

namespace tarvex {
namespace {

using test_support::HsmhvNumberTypes;

// A load frame of unrelated values, but with the charges summing to zero
// (the bulk charge is minus the other three) and the NQS shares adding to one.
HsmhvLoadFrame ArbitraryFrame(double isubDrainSlope) {
    int k = 0;
    const auto next = [&k] {
        ++k;
        return std::sin(1.7 * k) * std::pow(10.0, (k % 5) - 2);
    };
    const auto d4 = [&] { return HsmhvD4{next(), next(), next(), next(), next()}; };
    const auto e3 = [&] { return HsmhvE3{next(), next(), next()}; };
    const auto g = [&] { return HsmhvConductance{next(), next(), next(), next(), next(), next()}; };
    HsmhvLoadFrame f;
    f.Ids = d4();
    f.IdsE = e3();
    f.IsubD = d4();
    f.IsubS = d4();
    f.IsubD_dVdse = isubDrainSlope;
    f.IsubS_dVdse = 0.5 * isubDrainSlope;
    f.Igidl = d4();
    f.Igisl = d4();
    f.Igb = d4();
    f.Igd = d4();
    f.Igs = d4();
    f.Qg = d4();
    f.Qd = d4();
    f.Qs = d4();
    f.Qb = {-(f.Qg.v + f.Qd.v + f.Qs.v), -(f.Qg.dVds + f.Qd.dVds + f.Qs.dVds),
            -(f.Qg.dVgs + f.Qd.dVgs + f.Qs.dVgs), -(f.Qg.dVbs + f.Qd.dVbs + f.Qs.dVbs),
            -(f.Qg.dT + f.Qd.dT + f.Qs.dT)};
    f.QdE = d4();
    f.QsE = d4();
    f.ibd = next();
    f.gbd = next();
    f.ibd_dT = next();
    f.ibs = next();
    f.gbs = next();
    f.ibs_dT = next();
    f.capbd = next();
    f.qbd_dT = next();
    f.capbs = next();
    f.qbs_dT = next();
    f.Gd = g();
    f.Gs = g();
    f.Grg = next();
    f.Gbpb = next();
    f.Gbpd = next();
    f.Gbps = next();
    f.Gth = next();
    f.Ith = next();
    f.Cth = next();
    f.Pdiss = d4();
    f.PdissE = e3();
    f.XdC = d4();
    f.XsC = 1 - f.XdC.v;
    f.Ri = d4();
    f.Rb = d4();
    f.Ri_dqi = next();
    f.Rb_dqb = next();
    f.qiXd = d4();
    f.qiXs = {next(), -f.qiXd.dVds, -f.qiXd.dVgs, -f.qiXd.dVbs, -f.qiXd.dT};
    return f;
}

constexpr unsigned kTerminalRows[] = {kYd, kYdp, kYg, kYgp, kYs, kYsp, kYbp, kYb, kYdb, kYsb};
constexpr unsigned kTerminalCols[] = {kXd, kXdp, kXg, kXgp, kXs, kXsp, kXbp, kXb, kXdb, kXsb, kXsub};

double RowSum(HsmhvYMatrix& y, unsigned row) {
    double sum = 0;
    for (unsigned col : kTerminalCols) sum += YAt(y, row, col);
    return sum;
}
double ColumnSum(HsmhvYMatrix& y, unsigned col) {
    double sum = 0;
    for (unsigned row : kTerminalRows) sum += YAt(y, row, col);
    return sum;
}

TEST(HsmhvCompanion, MatricesConserveCurrentAndCharge) {
    const HsmhvResistorVoltages r{0.3, -0.2, 0.05, 0.01, -0.4, 0.7};
    for (double isubSlope : {0.0, 2.5e-3}) {
        SCOPED_TRACE(isubSlope);
        const HsmhvLoadFrame f = ArbitraryFrame(isubSlope);
        HsmhvYMatrix ydc, ydyn;
        HsmhvConductances(f, r, true, ydc);
        HsmhvCapacitances(f, true, ydyn);
        // Every column, the temperature's and the NQS charges' included: what leaves one terminal enters another.
        for (unsigned col = 0; col < kHsmhvYCols; ++col) {
            EXPECT_NEAR(ColumnSum(ydc, col), 0, 1e-12) << "ydc column " << col;
            EXPECT_NEAR(ColumnSum(ydyn, col), 0, 1e-12) << "ydyn column " << col;
        }
        // A common shift of every terminal voltage changes nothing, the substrate
        // current's slope in the outer drain voltage included.
        for (unsigned row = 0; row < kHsmhvYRows; ++row) {
            EXPECT_NEAR(RowSum(ydc, row), 0, 1e-12) << "ydc row " << row;
            EXPECT_NEAR(RowSum(ydyn, row), 0, 1e-12) << "ydyn row " << row;
        }
    }
}

TEST(HsmhvCompanion, NodeCurrentsObeyKirchhoff) {
    const HsmhvLoadFrame f = ArbitraryFrame(1e-3);
    HsmhvLoadBias b;
    b.vds = 1.2, b.vgs = 0.8, b.vbs = -0.3, b.deltemp = 4, b.vdse = 1.5, b.vgse = 0.7, b.vbse = -0.4;
    b.vdbd = -1.1, b.vsbs = -0.2, b.vsubs = -2, b.qiN = 1e-15, b.qbN = -2e-15;
    const HsmhvResistorVoltages r{0.3, -0.2, 0.05, 0.01, -0.4, 0.7};
    HsmhvChargeCurrents q{1e-3, -2e-3, 4e-4, 6e-4, 3e-5, -7e-5, 2e-6, 5e-5, -8e-5, 1e-6, 2e-6};
    std::array<double, kHsmhvYRows> current{};
    HsmhvNodeCurrents(f, b, r, q, true, true, current);
    double sum = 0, magnitude = 0;
    for (unsigned row : kTerminalRows) {
        sum += current[row];
        magnitude += std::fabs(current[row]);
    }
    EXPECT_NEAR(sum, 0, 1e-15 * magnitude);

    // At zero bias each equivalent current is the branch current itself.
    HsmhvNodeCurrents(f, HsmhvLoadBias{}, HsmhvResistorVoltages{}, HsmhvChargeCurrents{}, true, true, current);
    EXPECT_DOUBLE_EQ(current[kYdp], f.Ids.v + f.IsubD.v + f.Igidl.v - f.Igd.v);
    EXPECT_DOUBLE_EQ(current[kYsp], f.IsubS.v + f.Igisl.v - f.Ids.v - f.Igs.v);
    EXPECT_DOUBLE_EQ(current[kYgp], f.Igd.v + f.Igs.v + f.Igb.v);
    EXPECT_DOUBLE_EQ(current[kYdb], f.ibd);
    EXPECT_DOUBLE_EQ(current[kYT], f.Ith - f.Pdiss.v);
    EXPECT_EQ(current[kYg], 0);
    EXPECT_EQ(current[kYb], 0);
}

// A Newton companion at the node voltages x of its own bias gives back the
// branch currents: equivalent current plus ydc x is, row by row, the current
// the branches carry there, whatever the slopes (here the arbitrary frame's,
// with a substrate current that depends on the outer drain voltage, and a
// source off ground, so that a slope stamped in one column only would show).
TEST(HsmhvCompanion, AtItsOwnBiasTheCompanionCarriesTheBranchCurrents) {
    for (const double isubSlope : {0.0, 2.5e-3}) {
        SCOPED_TRACE(isubSlope);
        const HsmhvLoadFrame f = ArbitraryFrame(isubSlope);
        std::array<double, kHsmhvYCols> x{};
        x[kXd] = 3.1, x[kXdp] = 2.7, x[kXg] = 1.9, x[kXgp] = 1.85, x[kXs] = 0.4, x[kXsp] = 0.45;
        x[kXbp] = -0.6, x[kXb] = -0.65, x[kXdb] = -0.7, x[kXsb] = -0.55, x[kXsub] = -2, x[kXT] = 3;
        x[kXqi] = 1e-15, x[kXqb] = -2e-15;
        HsmhvLoadBias b;
        b.vds = x[kXdp] - x[kXsp], b.vgs = x[kXgp] - x[kXsp], b.vbs = x[kXbp] - x[kXsp];
        b.vdse = x[kXd] - x[kXs], b.vgse = x[kXgp] - x[kXs], b.vbse = x[kXbp] - x[kXs];
        b.vdbd = x[kXdb] - x[kXd], b.vsbs = x[kXsb] - x[kXs], b.vsubs = x[kXsub] - x[kXs];
        b.deltemp = x[kXT], b.qiN = x[kXqi], b.qbN = x[kXqb];
        const HsmhvResistorVoltages r{x[kXd] - x[kXdp], x[kXs] - x[kXsp],  x[kXg] - x[kXgp],
                                      x[kXbp] - x[kXb], x[kXbp] - x[kXdb], x[kXbp] - x[kXsb]};
        HsmhvYMatrix ydc;
        HsmhvConductances(f, r, true, ydc);
        std::array<double, kHsmhvYRows> current{};
        HsmhvNodeCurrents(f, b, r, HsmhvChargeCurrents{}, true, true, current);

        const double idR = f.Gd.g * r.ddp, isR = f.Gs.g * r.ssp, igR = f.Grg * r.ggp;
        const double ibpb = f.Gbpb * r.bpb, ibpd = f.Gbpd * r.bpdb, ibps = f.Gbps * r.bpsb;
        std::array<double, kHsmhvYRows> branch{};
        branch[kYd] = idR - f.ibd;
        branch[kYdp] = f.Ids.v + f.IsubD.v + f.Igidl.v - f.Igd.v - idR;
        branch[kYg] = igR;
        branch[kYgp] = f.Igd.v + f.Igs.v + f.Igb.v - igR;
        branch[kYs] = isR - f.ibs;
        branch[kYsp] = f.IsubS.v + f.Igisl.v - f.Ids.v - f.Igs.v - isR;
        branch[kYbp] = ibpd + ibps + ibpb - f.IsubD.v - f.IsubS.v - f.Igidl.v - f.Igisl.v - f.Igb.v;
        branch[kYb] = -ibpb;
        branch[kYdb] = f.ibd - ibpd;
        branch[kYsb] = f.ibs - ibps;
        branch[kYT] = f.Ith - f.Pdiss.v;
        branch[kYqi] = f.Ri.v;
        branch[kYqb] = f.Rb.v;
        for (unsigned row = 0; row < kHsmhvYRows; ++row) {
            double linear = current[row], magnitude = std::fabs(current[row]);
            for (unsigned col = 0; col < kHsmhvYCols; ++col) {
                linear += YAt(ydc, row, col) * x[col];
                magnitude += std::fabs(YAt(ydc, row, col) * x[col]);
            }
            EXPECT_NEAR(linear, branch[row], 1e-14 * magnitude + 1e-30) << "row " << row;
        }
    }
}

template <class T> class HsmhvAcLoadTest : public ::testing::Test {};
TYPED_TEST_SUITE(HsmhvAcLoadTest, HsmhvNumberTypes);

// Every node of its own (drift, gate and body resistances, substrate and
// temperature nodes, NQS charges), so each element holds one entry.
TYPED_TEST(HsmhvAcLoadTest, StampsTheKeptMatrices) {
    using R = RealOf<TypeParam>;
    for (const wchar_t* polarity : {L"nmos", L"pmos"}) {
        SCOPED_TRACE(std::wstring(polarity) == L"nmos" ? "nmos" : "pmos");
        test_support::FetLoadDeck<TypeParam, HSMHVmodel<TypeParam>, HSMHVinstance<TypeParam>, kHsmhvType,
                                  &HSMHVsetup<TypeParam>, &HSMHVtemp<TypeParam>, nullptr>
            d;
        d.ParseLines({L"t",
                      std::wstring(L".model h1 ") + polarity +
                          L" level=73 version=1.2 corsrd=1 rd=10 rs=10 corg=1 rshg=10 corbnet=1 conqs=1",
                      L"m1 d g s b sub t h1 coselfheat=1 cosubnode=1 corg=1 corbnet=1 nrd=1 nrs=1", L".end"});
        d.Prepare();
        HSMHVinstance<TypeParam>& here = d.Mos(L"m1");
        std::set<std::int32_t> distinct(here.nodes.begin(), here.nodes.end());
        ASSERT_EQ(distinct.size(), here.nodes.size());
        for (unsigned k = 0; k < here.ydc.size(); ++k) {
            here.ydc[k] = 1 + k;
            here.ydyn[k] = 1e-3 * (1 + k);
        }
        d.ClearMatrix();
        d.Ckt()->CKTomega = 2;
        HSMHVacLoad<TypeParam>(&d.ModelOf(L"m1"), &here, d.Ckt());
        const double type = d.ModelOf(L"m1").type;
        for (const HsmhvElementCall& call : kHsmhvElementCalls) {
            const std::int32_t row = here.nodes[call.row], col = here.nodes[call.col];
            const unsigned k = kHsmhvRowOf[call.row] * kHsmhvYCols + kHsmhvColOf[call.col];
            const bool coupling = HsmhvSenseFree(call.row) != HsmhvSenseFree(call.col);
            const double f = coupling ? type : 1.0;
            EXPECT_EQ(d.Element(row, col), R(f * here.ydc[k])) << call.element;
            const double imag = call.col == kHnSub ? 0.0 : f * 2 * here.ydyn[k];
            EXPECT_EQ(d.Element(row, col, true), R(imag)) << call.element;
        }
    }
}

} // namespace
} // namespace tarvex

namespace tarvex {
namespace {

// The evaluation's results taken to the circuit frame.
class HsmhvMapping : public ::testing::Test {
protected:
    using T = solver_traits::Binary64T;
    HSMHVmodel<T> model;
    HSMHVinstance<T> here;
    HsmhvLoadBias bias;
    HsmhvLoadFrame f;

    void SetUp() override {
        HsmhvOutputs& o = here.out;
        o.ids = 1e-3, o.gds = 1e-4, o.gm = 2e-3, o.gmbs = 3e-4, o.ids_dT = -5e-6;
        o.ids_dVdse = 1e-5, o.ids_dVgse = 2e-5, o.ids_dVbse = 3e-5;
        o.isub = 4e-6, o.isub_dVds = 1e-7, o.isub_dVgs = 2e-7, o.isub_dVbs = 3e-7, o.isub_dVdse = 5e-8;
        o.igd = 1e-9, o.igd_dVds = 1e-10, o.igd_dVgs = 2e-10, o.igd_dVbs = 3e-10;
        o.igs = 2e-9, o.igs_dVds = 4e-10, o.igs_dVgs = 5e-10, o.igs_dVbs = 6e-10;
        o.rd = 50, o.rd_dVdse = 2, o.rs = 20, o.rs_dVgse = -1;
        o.tau = 0, o.tau_dVds = 1, o.Xd = 0.4, o.Xd_dVds = 0.1, o.Xd_dVgs = 0.2, o.Xd_dVbs = 0.3;
        model.corsrd = 1;
        model.conqs = 1;
        here.nodes[kHnTemp] = 7;
        here.Rth = 1e-4;
        here.Cth = 1e-9;
        here.Powrat_T = 0.5;
        bias.vds = 2, bias.vdse = 3, bias.deltemp = 2, bias.qiN = 1e-15;
    }
};

TEST_F(HsmhvMapping, ReverseModeExchangesDrainAndSource) {
    here.mode = -1;
    HsmhvMapOutputs(model, here, bias, f);
    const HsmhvOutputs& o = here.out;
    EXPECT_EQ(f.Ids.v, -o.ids);
    EXPECT_EQ(f.Ids.dVds, o.gds + o.gm + o.gmbs);
    EXPECT_EQ(f.Ids.dVgs, -o.gm);
    EXPECT_EQ(f.Ids.dT, -o.ids_dT);
    EXPECT_EQ(f.IdsE.dVdse, o.ids_dVdse + o.ids_dVgse + o.ids_dVbse);
    // The whole substrate current leaves the source side.
    EXPECT_EQ(f.IsubD.v, 0);
    EXPECT_EQ(f.IsubS.v, o.isub);
    EXPECT_EQ(f.IsubS.dVds, -(o.isub_dVds + o.isub_dVgs + o.isub_dVbs));
    EXPECT_EQ(f.IsubS_dVdse, -o.isub_dVdse);
    // The gate currents keep their values; their slopes change sides.
    EXPECT_EQ(f.Igd.v, o.igd);
    EXPECT_EQ(f.Igd.dVgs, o.igs_dVgs);
    EXPECT_EQ(f.Igs.v, o.igs);
    EXPECT_EQ(f.Igs.dVds, -(o.igd_dVds + o.igd_dVgs + o.igd_dVbs));
    // The drain share of the NQS charge is the source share of the evaluation.
    EXPECT_EQ(f.XdC.v, 1 - o.Xd);
    EXPECT_EQ(f.XdC.dVds, o.Xd_dVds + o.Xd_dVgs + o.Xd_dVbs);
    EXPECT_DOUBLE_EQ(f.XsC, o.Xd);
}

TEST_F(HsmhvMapping, ResistancesHeatAndRelaxation) {
    HsmhvMapOutputs(model, here, bias, f);
    EXPECT_EQ(f.Gd.g, 1.0 / 50);
    EXPECT_EQ(f.Gd.dVdse, -(2.0 / 50) / 50);
    EXPECT_EQ(f.Gs.dVgse, (1.0 / 20) / 20);
    // 1e-4 is not above the floor of the thermal resistance.
    EXPECT_EQ(f.Gth, 1e4);
    EXPECT_EQ(f.Ith, 2e4);
    EXPECT_EQ(f.Qth, 2e-9);
    // vds (vdse - vds) > 0: the power voltage sits between the inner and the outer drain voltage.
    EXPECT_DOUBLE_EQ(f.Pdiss.v, 1e-3 * 2.5);
    EXPECT_DOUBLE_EQ(f.PdissE.dVdse, 1e-3 * 0.5 + 1e-5 * 2.5);
    // A zero time constant is floored with its slopes cleared.
    EXPECT_EQ(f.tau.v, 1e-18);
    EXPECT_EQ(f.tau.dVds, 0);
    EXPECT_DOUBLE_EQ(f.Ri.v, 1e-15 / 1e-18);
    EXPECT_DOUBLE_EQ(f.qiXd.dVgs, 1e-15 * 0.2);

    model.corsrd = 2;
    here.nodes[kHnTemp] = -1;
    HsmhvMapOutputs(model, here, bias, f);
    EXPECT_EQ(f.Gd.g, 0);
    EXPECT_EQ(f.Gs.g, 0);
    EXPECT_EQ(f.Gth, 0);
    EXPECT_EQ(f.Ids.dT, 0);
    EXPECT_EQ(f.Pdiss.v, 0);
}

} // namespace
} // namespace tarvex

namespace tarvex {
namespace {

using test_support::FetBias;
using test_support::FetJacobianInstance;

template <class T> void HsmhvLoadEach(const std::vector<DevicePair>* pairs, CKTcircuit<T>* ckt, SolverWorker<T>*) {
    for (const DevicePair& p : *pairs) HSMHVload<T>(p.model, p.instance, ckt);
}

template <class T>
struct HsmhvLoadDeck : test_support::FetLoadDeck<T, HSMHVmodel<T>, HSMHVinstance<T>, kHsmhvType, &HSMHVsetup<T>,
                                                 &HSMHVtemp<T>, &HsmhvLoadEach<T>> {
    // Loads until the bias record holds the present node voltages, so that no limiting acts.
    void SettleState(HSMHVinstance<T>&) {
        for (int k = 0; k < 4; ++k) this->Load();
    }
};

template <class T> class HsmhvLoadJacobianTest : public ::testing::Test {};
TYPED_TEST_SUITE(HsmhvLoadJacobianTest, HsmhvNumberTypes);

const wchar_t* const kHsmhvJacobianCards[] = {
    L".model hplain nmos level=73 version=1.2 corsrd=0",
    L".model hdrift nmos level=73 version=1.2 corsrd=1 rd=3e-2 rs=3e-3 rdvd=3e-2 corg=1 rshg=20",
    L".model hheat nmos level=73 version=1.2 corsrd=1 rd=3e-2 rs=3e-3 rdvd=3e-2 coselfheat=1 rth0=5 cth0=1e-12 "
    L"coiigs=0 cogidl=0",
    L".model pdrift pmos level=73 version=1.2 corsrd=1 rd=3e-2 rs=3e-3 rdvd=3e-2 corbnet=1",
};

const FetJacobianInstance kHsmhvJacobianInstances[] = {
    {L"m1", L"m1 m1d m1g m1s m1b hplain l=2u w=10u", 1, false},
    {L"m2", L"m2 m2d m2g m2s m2b hdrift l=2u w=10u corg=1", 1, false},
    {L"m3", L"m3 m3d m3g m3s m3b m3t hheat l=2u w=10u", 1, false},
    {L"m4", L"m4 m4d m4g m4s m4b pdrift l=2u w=10u m=2 corbnet=1", -1, false},
};

const FetBias kHsmhvJacobianBiases[] = {
    {"saturation", 8.0, 3.0, 0.1, -0.5},  {"linear", 0.3, 4.0, 0.05, 0.0}, {"subthreshold", 5.0, 0.6, 0.0, -1.0},
    {"reverse", -6.0, 3.5, 0.2, -6.5}, {"accumulation", 2.0, -2.0, 0.0, 0.0},
};

// Node voltages for an instance: its terminals as the bias gives them (the p
// instance mirrored), its internal nodes a little inside the terminals, its
// temperature node 0.7 K above the ambient.
template <class T>
void SetHsmhvBias(HsmhvLoadDeck<T>& d, const std::wstring& name, const FetBias& b, double sign) {
    std::vector<RealOf<T>>& v = d.Ckt()->CKTrhsOld;
    const auto& n = d.Mos(name.c_str()).nodes;
    const auto set = [&](HsmhvNode cell, double value, bool mirrored = true) {
        if (n[cell] > 0) v[static_cast<std::size_t>(n[cell])] = static_cast<RealOf<T>>((mirrored ? sign : 1.0) * value);
    };
    set(kHnD, b.vd);
    set(kHnG, b.vg);
    set(kHnS, b.vs);
    set(kHnB, b.vb);
    set(kHnTemp, 0.7, false);
    if (n[kHnDp] != n[kHnD]) set(kHnDp, 0.9 * b.vd + 0.1 * b.vs);
    if (n[kHnSp] != n[kHnS]) set(kHnSp, 0.98 * b.vs + 0.02 * b.vd);
    if (n[kHnGp] != n[kHnG]) set(kHnGp, 0.97 * b.vg);
    if (n[kHnBp] != n[kHnB]) {
        set(kHnDb, 0.9 * b.vb);
        set(kHnBp, 0.95 * b.vb);
        set(kHnSb, 0.92 * b.vb);
    }
}

// The stamped conductances within 1e-5 of the differences, besides the
// rounding of each row's current and 1e-10 S of the evaluation's own noise.
constexpr test_support::JacobianTolerance kHsmhvJacobian{1e-5, 1e-10, true};

// `withHeat`: whether the self-heating instance is checked (its charges'
// temperature slopes are not those of the charges in every region).
template <class T> void CheckHsmhvJacobians(HsmhvLoadDeck<T>& d, bool withHeat) {
    test_support::ExpectConductancesAtEachBias(d, kHsmhvJacobianBiases, kHsmhvJacobianInstances, kHsmhvJacobian,
                                               [&](const FetBias& b, const FetJacobianInstance& i) {
                                                   if (!withHeat && std::wstring(i.name) == L"m3") return false;
                                                   std::fill(d.Ckt()->CKTrhsOld.begin(),
                                                             d.Ckt()->CKTrhsOld.end(), RealOf<T>(0));
                                                   SetHsmhvBias(d, i.name, b, i.sign);
                                                   return true;
                                               });
}

TYPED_TEST(HsmhvLoadJacobianTest, DcConductancesAreTheDerivativesOfTheCurrents) {
    HsmhvLoadDeck<TypeParam> d;
    test_support::PrepareFetDeck(d, kHsmhvJacobianCards, L"", kHsmhvJacobianInstances);
    CheckHsmhvJacobians(d, true);
}

TYPED_TEST(HsmhvLoadJacobianTest, TransientConductancesAreTheDerivativesOfTheCharges) {
    HsmhvLoadDeck<TypeParam> d;
    test_support::PrepareFetDeck(d, kHsmhvJacobianCards, L"", kHsmhvJacobianInstances);
    test_support::StartFirstTransientStep(d.Ckt());
    CheckHsmhvJacobians(d, false);
}

} // namespace
} // namespace tarvex

namespace tarvex {
namespace {

// A deck of drift-resistance n and p cards and a self-heating one, with the given instances.
template <class T> void PrepareLoadPass(HsmhvLoadDeck<T>& d, std::initializer_list<const wchar_t*> cards) {
    std::vector<std::wstring> lines = {L"t", L".model hn nmos level=73 version=1.2 corsrd=1 rd=3e-2 rs=3e-3",
                                       L".model hp pmos level=73 version=1.2 corsrd=1 rd=3e-2 rs=3e-3",
                                       L".model hh nmos level=73 version=1.2 coselfheat=1 rth0=5 cth0=1e-12"};
    lines.insert(lines.end(), cards.begin(), cards.end());
    lines.push_back(L".end");
    d.ParseLines(lines);
    d.Prepare();
}
template <class T> RealOf<T> BiasState(HsmhvLoadDeck<T>& d, const wchar_t* name, int k) {
    return d.Ckt()->states[0][static_cast<std::size_t>(d.Mos(name).stateBase + k)];
}
template <class T> void SetNode(HsmhvLoadDeck<T>& d, const wchar_t* node, double v) {
    d.Ckt()->CKTrhsOld[static_cast<std::size_t>(d.NodeOf(node))] = RealOf<T>(v);
}
// The internal drain of an instance.
template <class T> std::int32_t DrainPrime(HsmhvLoadDeck<T>& d, const wchar_t* name) {
    return d.Mos(name).nodes[kHnDp];
}

template <class T> class HsmhvLoadPassTest : public ::testing::Test {};
TYPED_TEST_SUITE(HsmhvLoadPassTest, HsmhvNumberTypes);

// Where the bias of a junction start comes from; the bias record holds vbs,
// vgs, vds, vges, vdse, vgse, vbse at entries 1, 2, 3, 7, 10, 11, 12.
TYPED_TEST(HsmhvLoadPassTest, JunctionStartBias) {
    const struct {
        const char* what;
        const wchar_t* card;
        std::uint32_t mode;
        double vbs, vgs, vds, vbse;
        bool counted;
    } cases[] = {
        {"defaults", L"m1 d g s b hn", MODEDCOP | MODEINITJCT, 0, 0.1, 0.1, 0, true},
        {"defaults, p", L"m1 d g s b hp", MODEDCOP | MODEINITJCT, 0, 0.1, 0.1, 0, true},
        {"uic alone", L"m1 d g s b hn", MODEUIC | MODEINITJCT, 0, 0, 0, 0, true},
        {"body ic", L"m1 d g s b hn ic=0,0,0.7", MODEDCOP | MODEINITJCT, 0.7, 0, 0, 0, true},
        {"body ic, p", L"m1 d g s b hp ic=0,0,0.7", MODEDCOP | MODEINITJCT, -0.7, 0, 0, 0, true},
        {"off, fixed", L"m1 d g s b hn off", MODEDCOP | MODEINITFIX, 0, 0, 0, 0, false},
        {"off, junction", L"m1 d g s b hn off", MODEDCOP | MODEINITJCT, 0, 0, 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HsmhvLoadDeck<TypeParam> d;
        PrepareLoadPass(d, {c.card});
        d.Ckt()->mode = c.mode;
        d.Ckt()->nonConvergence = 0;
        d.Load();
        EXPECT_EQ(BiasState(d, L"m1", 1), RealOf<TypeParam>(c.vbs));
        EXPECT_EQ(BiasState(d, L"m1", 6), RealOf<TypeParam>(c.vbs)) << "vsbs";
        EXPECT_EQ(BiasState(d, L"m1", 2), RealOf<TypeParam>(c.vgs));
        EXPECT_EQ(BiasState(d, L"m1", 7), RealOf<TypeParam>(c.vgs)) << "vges";
        EXPECT_EQ(BiasState(d, L"m1", 3), RealOf<TypeParam>(c.vds));
        EXPECT_EQ(BiasState(d, L"m1", 10), RealOf<TypeParam>(c.vds)) << "vdse";
        EXPECT_EQ(BiasState(d, L"m1", 12), RealOf<TypeParam>(c.vbse));
        EXPECT_EQ(d.Ckt()->nonConvergence.load() != 0, c.counted);
    }
}

// A temperature rise of 10 K in one step is cut to 1 + log10(10) = 2 K.
TYPED_TEST(HsmhvLoadPassTest, TemperatureStepIsLimited) {
    HsmhvLoadDeck<TypeParam> d;
    PrepareLoadPass(d, {L"m1 d g s b t hh"});
    SetNode(d, L"t", 10);
    d.Load();
    EXPECT_NEAR(static_cast<double>(BiasState(d, L"m1", 9)), 2, 1e-15);
    EXPECT_NE(d.Ckt()->nonConvergence.load(), 0u);
}

// The small-signal pass keeps the Jacobian of the operating point and stamps
// nothing; the AC load at zero frequency then puts back what the DC load stamped.
TYPED_TEST(HsmhvLoadPassTest, SmallSignalPassKeepsTheJacobian) {
    using R = RealOf<TypeParam>;
    HsmhvLoadDeck<TypeParam> d;
    PrepareLoadPass(d, {L"m1 d g s b hn", L"m2 d2 g2 s2 b2 t2 hh"});
    for (const auto& [node, v] : std::initializer_list<std::pair<const wchar_t*, double>>{
             {L"d", 8}, {L"g", 3}, {L"s", 0.1}, {L"b", -1}, {L"d2", 6}, {L"g2", 4}, {L"t2", 0.5}})
        SetNode(d, node, v);
    d.Ckt()->CKTrhsOld[static_cast<std::size_t>(DrainPrime(d, L"m1"))] = RealOf<TypeParam>(7.9);
    d.SettleState(d.Mos(L"m1"));
    const std::vector<std::int32_t> nodes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    std::vector<R> dc;
    const std::int32_t size = d.Ckt()->matrix->Size;
    for (std::int32_t r = 1; r <= size; ++r)
        for (std::int32_t c = 1; c <= size; ++c) dc.push_back(d.Element(r, c));
    d.ClearMatrix();
    d.Ckt()->mode = MODEDCOP | MODEINITSMSIG;
    const std::int32_t type = kHsmhvType;
    for (const DevicePair& p : d.Store().GatherPairs(&type, 1)) HSMHVload<TypeParam>(p.model, p.instance, d.Ckt());
    for (const R x : d.Ckt()->rhs) EXPECT_EQ(x, R(0));
    d.Ckt()->CKTomega = 0;
    for (const DevicePair& p : d.Store().GatherPairs(&type, 1)) HSMHVacLoad<TypeParam>(p.model, p.instance, d.Ckt());
    std::size_t k = 0;
    for (std::int32_t r = 1; r <= size; ++r)
        for (std::int32_t c = 1; c <= size; ++c, ++k) {
            const double want = static_cast<double>(dc[k]);
            EXPECT_NEAR(static_cast<double>(d.Element(r, c)), want, 1e-12 * std::fabs(want)) << r << " " << c;
            EXPECT_EQ(d.Element(r, c, true), R(0));
        }
}

// The convergence test predicts the currents at the new solution, which the
// Newton iteration leaves in `rhs` when it runs the test (the vectors are
// exchanged afterwards; `CKTrhsOld` still holds the solution the instance was
// loaded at): the same solution passes, a step of the gate in the new solution
// fails, a step in the old one alone passes, and an instance held off at the
// fixed-point stage always passes.
TYPED_TEST(HsmhvLoadPassTest, ConvergenceTest) {
    HsmhvLoadDeck<TypeParam> d;
    PrepareLoadPass(d, {L"m1 d g s b hn", L"m2 d2 g2 s2 b2 hn off"});
    for (const auto& [node, v] : std::initializer_list<std::pair<const wchar_t*, double>>{
             {L"d", 8}, {L"g", 3}, {L"d2", 8}, {L"g2", 3}})
        SetNode(d, node, v);
    for (const wchar_t* m : {L"m1", L"m2"})
        d.Ckt()->CKTrhsOld[static_cast<std::size_t>(DrainPrime(d, m))] = RealOf<TypeParam>(7.9);
    d.SettleState(d.Mos(L"m1"));
    const std::int32_t type = kHsmhvType;
    const std::vector<DevicePair> pairs = d.Store().GatherPairs(&type, 1);
    SolverWorker<TypeParam> worker;
    worker.stride = 1;
    const auto loadedAt = d.Ckt()->CKTrhsOld;
    // The gate of the instance stepped by dv in the new solution and by dvOld in the old one.
    const auto moved = [&](const wchar_t* name, double dv, std::uint32_t mode, double dvOld = 0) {
        const auto g = static_cast<std::size_t>(d.Mos(name).nodes[kHnG]);
        d.Ckt()->rhs = loadedAt;
        d.Ckt()->rhs[g] += RealOf<TypeParam>(dv);
        d.Ckt()->CKTrhsOld = loadedAt;
        d.Ckt()->CKTrhsOld[g] += RealOf<TypeParam>(dvOld);
        d.Ckt()->mode = mode;
        d.Ckt()->nonConvergence = 0;
        HSMHVconvTest<TypeParam>(&pairs, d.Ckt(), &worker);
        d.Ckt()->CKTrhsOld = loadedAt;
        return d.Ckt()->nonConvergence.load();
    };
    EXPECT_EQ(moved(L"m1", 0, MODEDCOP | MODEINITFLOAT), 0u);
    EXPECT_EQ(moved(L"m1", 0.1, MODEDCOP | MODEINITFLOAT), 1u);
    EXPECT_EQ(moved(L"m1", 0, MODEDCOP | MODEINITFLOAT, 0.1), 0u) << "the old solution is not the one tested";
    EXPECT_EQ(moved(L"m2", 0.1, MODEDCOP | MODEINITFIX), 0u);
    EXPECT_EQ(moved(L"m2", 0.1, MODEDCOP | MODEINITFLOAT), 1u);
}

// A start from initial conditions fills the voltages the card did not give
// from the initial node voltages.
TYPED_TEST(HsmhvLoadPassTest, InitialConditionsFromTheNodes) {
    HsmhvLoadDeck<TypeParam> d;
    PrepareLoadPass(d, {L"m1 d g s b hn ic=1.5"});
    auto& rhs = d.Ckt()->rhs;
    const auto set = [&](const wchar_t* node, double v) { rhs[static_cast<std::size_t>(d.NodeOf(node))] = RealOf<TypeParam>(v); };
    set(L"d", 4);
    set(L"g", 2);
    set(L"s", 0.5);
    set(L"b", -1);
    HSMHVgetic<TypeParam>(d.Ckt());
    const auto& here = d.Mos(L"m1");
    EXPECT_EQ(here.icvds, 1.5);
    EXPECT_EQ(here.icvgs, 1.5);
    EXPECT_EQ(here.icvbs, -1.5);
}

} // namespace
} // namespace tarvex

namespace tarvex {
namespace {

// The noise slot from densities set by hand and an adjoint solution chosen
// for the test: the names, the drift resistances' thermal noise (none with
// corsrd 0), the channel's thermal, flicker (falph 1: as 1/f) and correlated
// induced gate noise, all at the device's own temperature.
TYPED_TEST(HsmhvLoadPassTest, NoiseSources) {
    using R = RealOf<TypeParam>;
    HsmhvLoadDeck<TypeParam> d;
    d.ParseLines({L"t", L".model hr nmos level=73 version=1.2 corsrd=1 rd=3e-2 rs=3e-3 falph=1 coselfheat=1",
                  L".model h0 nmos level=73 version=1.2 corsrd=0 falph=1", L"m1 d g s b t hr",
                  L"m2 d2 g2 s2 b2 h0", L".end"});
    d.Prepare();
    constexpr double k = 1.3806503e-23;
    const double T = d.Ckt()->temp + 5;
    for (const wchar_t* name : {L"m1", L"m2"}) {
        SCOPED_TRACE(name[1] == L'1' ? "drift resistances" : "corsrd 0");
        HSMHVinstance<TypeParam>& here = d.Mos(name);
        here.out.S_thermal_noise = 2e-3;
        here.out.S_flicker_noise = 1e-18;
        here.out.S_induced_gate_noise = 4e-26;
        here.out.cross_correlation_coefficient = 0.5;
        here.Gdrain_noise = 1e-2;
        here.Gsource_noise = 2e-2;
        d.Ckt()->states[0][static_cast<std::size_t>(here.stateBase + 9)] = R(5);
        const auto& n = here.nodes;
        std::fill(d.Ckt()->rhs.begin(), d.Ckt()->rhs.end(), R(0));
        std::fill(d.Ckt()->CKTirhs.begin(), d.Ckt()->CKTirhs.end(), R(0));
        d.Ckt()->rhs[static_cast<std::size_t>(n[kHnD])] = R(3);
        d.Ckt()->rhs[static_cast<std::size_t>(n[kHnDp])] = R(2);
        d.Ckt()->CKTirhs[static_cast<std::size_t>(n[kHnSp])] = R(-1);
        const bool drift = n[kHnDp] != n[kHnD];
        Ndata data;
        HSMHVnoise<TypeParam>(1, &d.ModelOf(name), &here, d.Ckt(), &data, nullptr);
        const std::wstring m = name;
        EXPECT_EQ(data.namelist, (std::vector<std::wstring>{m + L".rd", m + L".rs", m + L".id", m + L".1ovf",
                                                             m + L".ign", m}));
        for (double f : {1e3, 1e4}) {
            data.freq = f;
            data.outNumber = 0;
            R total = 0;
            HSMHVnoise<TypeParam>(2, &d.ModelOf(name), &here, d.Ckt(), &data, &total);
            ASSERT_EQ(data.outNumber, 6u);
            // |V(dP) - V(sP)|^2 = 2^2 + 1, |V(dP) - V(d)|^2 = 1 (|V(sP) - V(s)|^2 = 1 too).
            const double channel = 5;
            const double rd = drift ? 4 * k * T * 1e-2 * 1 : 0, rs = drift ? 4 * k * T * 2e-2 * 1 : 0;
            const double id = 4 * k * T * 2e-3 * channel;
            const double flicker = channel * 1e-18 / f, ign = channel * f * f * 0.25 * 4e-26;
            const double want[] = {rd, rs, id, flicker, ign, rd + rs + id + flicker + ign};
            for (int j = 0; j < 6; ++j)
                EXPECT_NEAR(data.outpVector[static_cast<std::size_t>(j)], std::sqrt(want[j]), 1e-12 * std::sqrt(want[j]))
                    << j;
            EXPECT_NEAR(static_cast<double>(total), want[5], 1e-12 * want[5]);
        }
    }
}

} // namespace
} // namespace tarvex
