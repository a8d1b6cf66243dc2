// The resistor in a circuit: its stamps, the temperature update (instance and
// model coefficients, exponential coefficient, instance temperatures, sheet
// resistance, scale, multiplier) with its errors and warnings, the small-signal
// stamps, the noise outputs and densities, and the probe values.
#include "engine/circuit/noise_data.h"
#include "tests/support/error_text.h"
#include "tests/support/expect_rel.h"
#include "tests/support/number_types.h"
#include "tests/support/passive_circuit.h"
#include "tests/support/physical_constants.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tarvex;
using tarvex::test_support::ExpectRel;
using tarvex::test_support::kBoltzmann;
using tarvex::test_support::PassiveCircuit;
using tarvex::test_support::RaisedBy;

namespace {

// The alias serves as both suite name and fixture template, so each test below runs once for every
// entry of NumberTypes, with TypeParam as the number type.
template <class T> using Resistor = test_support::EachNumberType<T>;
TYPED_TEST_SUITE(Resistor, test_support::NumberTypes);

} // namespace

// 1000 ohms give 1 mS, which lands with a plus sign on both diagonals and a minus sign on the two
// cross terms, so each row sums to zero.
TYPED_TEST(Resistor, StampsTheConductance) {
    PassiveCircuit<TypeParam> c;
    c.Resistor(L"r1", L"a", L"b", 1000);
    c.Setup();
    c.Load();
    const auto a = c.Node(L"a");
    const auto b = c.Node(L"b");
    ExpectRel(c.At(a, a), 1e-3);
    ExpectRel(c.At(b, b), 1e-3);
    ExpectRel(c.At(a, b), -1e-3);
    ExpectRel(c.At(b, a), -1e-3);
    // A resistor is linear and brings no source term, so its load must leave the right-hand side
    // untouched.
    for (const auto v : c.ckt->rhs) EXPECT_EQ(v, 0);
}

TYPED_TEST(Resistor, TemperatureCoefficients) {
    PassiveCircuit<TypeParam> c;
    // tc list at 127 C: d = 100 K, factor 1 + 0.1 + 0.02.
    auto& list = c.Resistor(L"r1", L"a", L"0", 1000);
    // The values go into the side record while the given flags sit on the instance. Both are set
    // by hand here because the test does not go through the parameter setters.
    list.Side().tcList = {1e-3, 2e-6};
    list.tcListGiven = true;
    list.temperature = 400.15;
    list.temperatureGiven = true;
    // tc1, tc2 on the instance with the model's tce: (1 + 1e-3 d + 1e-6 d^2) 1.01^(0.5 d), d = 10.
    auto& pair = c.Resistor(L"r2", L"a", L"0", 100, L"rt");
    pair.Side().tc1 = 1e-3;
    pair.tc1Given = true;
    pair.Side().tc2 = 1e-6;
    pair.tc2Given = true;
    RESmodel<TypeParam>& rt = c.ResModel(L"rt");
    // With no temperature on r2 itself, this offset from the nominal 300.15 K is what makes d =
    // 10. The factor is 1.0101 * 1.01^5, about 1.0616, so 100 ohms become about 106.16.
    rt.trelGlobal = 10;
    rt.trelGlobalGiven = true;
    rt.tce = 0.5;
    rt.tceGiven = true;
    // Model tabs and t_rel_local: 50 C + 2 K.
    auto& abs = c.Resistor(L"r3", L"a", L"0", 10, L"ra");
    RESmodel<TypeParam>& ra = c.ResModel(L"ra");
    ra.tabs = 323.15;
    ra.tabsGiven = true;
    ra.trelLocal = 2;
    ra.trelLocalGiven = true;
    c.Setup();
    ExpectRel(list.conductance, 1 / (1000 * 1.12));
    ExpectRel(pair.conductance, 1 / (100 * (1 + 1e-2 + 1e-4) * std::pow(1.01, 5.0)));
    // Setup writes the resolved temperature back to the instance: 323.15 + 2 = 325.15. Without
    // coefficients it does not change the 10 ohms.
    ExpectRel(abs.temperature, 325.15);
    ExpectRel(abs.conductance, 0.1);
}

TYPED_TEST(Resistor, SheetResistanceScaleAndMultiplier) {
    PassiveCircuit<TypeParam> c;
    RESmodel<TypeParam>& sheet = c.ResModel(L"sheet");
    sheet.rsh = 100;
    sheet.rshGiven = true;
    sheet.defw = 1e-6;
    sheet.defwGiven = true;
    sheet.narrow = 0.2e-6;
    sheet.narrowGiven = true;
    sheet.scale = 2;
    sheet.scaleGiven = true;
    // The value 0 leaves resistanceGiven unset, so the resistance comes from the sheet. The width
    // falls back to defw, and narrow is taken off both length and width: 100 * 9.8u / 0.8u = 1225
    // ohms. The model's scale is not applied to this result.
    auto& fromRsh = c.Resistor(L"r1", L"a", L"0", 0, L"sheet");
    fromRsh.Side().l = 10e-6;
    fromRsh.lGiven = true;
    // An explicit value does take the model's scale: 50 * 2 = 100 ohms.
    auto& scaled = c.Resistor(L"r2", L"a", L"0", 50, L"sheet");
    auto& twice = c.Resistor(L"r3", L"b", L"0", 1000);
    twice.m = 2;
    twice.mGiven = true;
    auto& none = c.Resistor(L"r4", L"c", L"0", 1000);
    // A multiplier of 0 takes the resistor out of the circuit. Setup reserves no matrix elements
    // for it, so posPos stays null and the load has to pass it over instead of writing through
    // that pointer.
    none.m = 0;
    none.mGiven = true;
    c.Setup();
    ExpectRel(fromRsh.conductance, 1 / (100 * (10e-6 - 0.2e-6) / (1e-6 - 0.2e-6)));
    ExpectRel(scaled.conductance, 1 / 100.0);
    ExpectRel(twice.conductance, 2e-3);
    EXPECT_EQ(none.posPos, nullptr);
    c.Load();
    const auto node = c.Node(L"c");
    EXPECT_EQ(spFindElement(*c.ckt->matrix, node, node), nullptr);
}

TYPED_TEST(Resistor, TemperatureErrorsAndWarnings) {
    {
        PassiveCircuit<TypeParam> c;
        c.Resistor(L"r1", L"a", L"0", 0);
        EXPECT_EQ(RaisedBy([&] { c.Setup(); }), L"Missing resistance value for \"r1\"");
    }
    {
        PassiveCircuit<TypeParam> c;
        auto& r = c.Resistor(L"r1", L"a", L"0", 0);
        // The flag alone turns the same zero from a missing value into an explicit one, which has
        // its own message.
        r.resistanceGiven = true;
        EXPECT_EQ(RaisedBy([&] { c.Setup(); }), L"r1: Resistance must not be zero.");
    }
    {
        PassiveCircuit<TypeParam> c;
        auto& r = c.Resistor(L"r1", L"a", L"0", 1000);
        r.Side().tcList = {1e-3};
        r.tcListGiven = true;
        // The flag is enough to clash with the list, even though no tc1 value was stored.
        r.tc1Given = true;
        EXPECT_EQ(RaisedBy([&] { c.Setup(); }), L"r1: Either specify resistor instance tc as a vector or tc1 and tc2");
    }
    {
        PassiveCircuit<TypeParam> c;
        auto& r = c.Resistor(L"r1", L"a", L"0", 1000);
        // At d = 100 the factor is 1 - 0.02 * 100 = -1. A negative resistance is only warned
        // about, so Setup completes and the conductance is -1 mS.
        r.Side().tc1 = -0.02;
        r.tc1Given = true;
        r.temperature = 400.15;
        r.temperatureGiven = true;
        c.Setup();
        EXPECT_EQ(c.TakeLog(), L"WARNING: Resistance changed sign due to its tempco(s).  Resistor:r1\n");
        ExpectRel(r.conductance, 1 / (1000 * (1 - 2.0)));
    }
}

TYPED_TEST(Resistor, SmallSignalConductanceAndCurrents) {
    PassiveCircuit<TypeParam> c;
    auto& r = c.Resistor(L"r1", L"a", L"b", 1000);
    // The ac value replaces the resistance in the small-signal stamps only: 2 mS there, while the
    // DC conductance stays at 1 mS.
    r.Side().ac = 500;
    r.acGiven = true;
    c.Setup();
    const auto a = c.Node(L"a");
    const auto b = c.Node(L"b");
    RESacLoad<TypeParam>(nullptr, &r, c.ckt);
    ExpectRel(c.At(a, a), 2e-3);
    ExpectRel(c.At(a, b), -2e-3);

    // V(a) = 3 + 1j and V(b) = 1. The DC probes use the real parts, 2 V * 1 mS = 2 mA, and the AC
    // probe takes (2 + 1j) V * 2 mS = 4 + 2j mA.
    c.ckt->CKTrhsOld[static_cast<std::size_t>(a)] = 3;
    c.ckt->CKTrhsOld[static_cast<std::size_t>(b)] = 1;
    c.ckt->CKTirhsOld[static_cast<std::size_t>(a)] = 1;
    ExpectRel(REScurrent<TypeParam>(c.ckt, &r), 2e-3);
    ExpectRel(RESvoltage<TypeParam>(c.ckt, &r), 2);
    const auto ac = REScurrentAC<TypeParam>(c.ckt, &r);
    ExpectRel(ac.real(), 4e-3);
    ExpectRel(ac.imag(), 2e-3);
    ExpectRel(RESconductance(r), 1e-3);

    // The two-port analysis leaves its terminating resistor out of the AC matrix.
    c.Load();
    // The load just before has replaced the 2 mS with the DC stamp of 1 mS. A skipped AC stamp
    // leaves that 1 mS in place, while an added one would make it 3 mS.
    r.twoPortTermination = true;
    c.g.netSolving = 1;
    RESacLoad<TypeParam>(nullptr, &r, c.ckt);
    ExpectRel(c.At(a, a), 1e-3);
}

TYPED_TEST(Resistor, ThermalAndFlickerNoise) {
    PassiveCircuit<TypeParam> c;
    auto& plain = c.Resistor(L"r1", L"a", L"0", 1000);
    auto& flicker = c.Resistor(L"r2", L"b", L"0", 1000, L"rf");
    RESmodel<TypeParam>& rf = c.ResModel(L"rf");
    rf.kf = 1e-12;
    rf.kfGiven = true;
    rf.af = 2;
    rf.afGiven = true;
    auto& quiet = c.Resistor(L"r3", L"a", L"0", 1000);
    quiet.noiseless = true;
    flicker.Side().w = 2;
    flicker.wGiven = true;
    flicker.Side().l = 4;
    flicker.lGiven = true;
    c.Setup();
    EXPECT_TRUE(RESflickerNoiseActive(c.ckt));

    // DC solution V(b) = 2: DC current 2 mA.
    c.ckt->CKTrhsOld[static_cast<std::size_t>(c.Node(L"b"))] = 2;
    // The flicker density depends on the DC current, so this has to run once the DC solution is in
    // CKTrhsOld and before the densities are computed.
    RESsaveDCCurrents(c.ckt);
    ExpectRel(flicker.ReadSide().dcCurrent, 2e-3);

    Ndata data;
    data.freq = 100;
    // Mode 1 only registers output names. A resistor without flicker noise gets one, r2 gets three
    // (thermal, flicker and their sum), and a noiseless one gets none.
    RESnoise<TypeParam>(1, &c.ResModel(L"r"), &plain, c.ckt, &data, nullptr);
    RESnoise<TypeParam>(1, &rf, &flicker, c.ckt, &data, nullptr);
    RESnoise<TypeParam>(1, &c.ResModel(L"r"), &quiet, c.ckt, &data, nullptr);
    EXPECT_EQ(data.namelist, (std::vector<std::wstring>{L"r1", L"r2.r", L"r2.fid", L"r2"}));

    // Adjoint solution: unit gain from both nodes.
    c.ckt->rhs[static_cast<std::size_t>(c.Node(L"a"))] = 1;
    c.ckt->rhs[static_cast<std::size_t>(c.Node(L"b"))] = 1;
    typename TypeParam::Real total = 0;
    // One slot for each registered name. Mode 2 fills them in the order of the names, so the calls
    // must follow the same sequence as in mode 1.
    data.outpVector.assign(4, 0);
    data.outNumber = 0;
    RESnoise<TypeParam>(2, &c.ResModel(L"r"), &plain, c.ckt, &data, &total);
    RESnoise<TypeParam>(2, &rf, &flicker, c.ckt, &data, &total);
    RESnoise<TypeParam>(2, &c.ResModel(L"r"), &quiet, c.ckt, &data, &total);
    const double thermal = 4 * kBoltzmann * 300.15 * 1e-3;
    // kf * I^af / (l * w * f) with I = 2 mA, l = 4, w = 2 and f = 100 gives 5e-21.
    const double fid = 1e-12 * 4e-6 / 4 / 2 / 100;
    EXPECT_EQ(data.outNumber, 4u);
    ExpectRel(data.outpVector[0], std::sqrt(thermal));
    ExpectRel(data.outpVector[1], std::sqrt(thermal));
    ExpectRel(data.outpVector[2], std::sqrt(fid));
    ExpectRel(data.outpVector[3], std::sqrt(thermal + fid));
    // The outputs are square roots of densities, but the total adds the densities themselves. The
    // sum output of r2 is not counted again.
    ExpectRel(total, 2 * thermal + fid);
}
