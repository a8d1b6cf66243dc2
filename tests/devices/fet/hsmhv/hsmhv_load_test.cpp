// The HiSIM-HV companion: its conductance and capacitance matrices conserve
// current and charge (every column of the terminal block sums to zero, every
// row too but for the substrate current's slope in the outer drain voltage),
// its node currents obey Kirchhoff's law, and the small-signal load puts
// exactly the kept matrices into the complex matrix, with the type on the
// entries that couple the temperature and NQS equations with the terminals.
#include "engine/circuit/circuit.h"
#include "engine/devices/hisimhv/hsmhv/hsmhv_load.h"
#include "tests/devices/fet/hsmhv/hsmhv_test_deck.h"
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
    const auto next = [&k] { return std::sin(1.7 * ++k) * std::pow(10.0, (k % 5) - 2); };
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
        // A common shift of every terminal voltage changes nothing, but the substrate
        // current's slope in the outer drain voltage has no source-side counterpart.
        for (unsigned row = 0; row < kHsmhvYRows; ++row) {
            const double expected = row == kYdp ? isubSlope : row == kYsp ? 0.5 * isubSlope : row == kYbp ? -1.5 * isubSlope : 0.0;
            EXPECT_NEAR(RowSum(ydc, row), expected, 1e-12) << "ydc row " << row;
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
