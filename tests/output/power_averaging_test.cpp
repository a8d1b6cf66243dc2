// Power averaging driven by hand: a small circuit, solutions set point by
// point, a window opened, steps accumulated and the window averaged; figures
// compared with trapezoidal integrals worked out by hand.
#include "engine/devices/passive/cap/cap_records.h"
#include "engine/output/power_averaging.h"
#include "tests/support/error_text.h"
#include "tests/support/number_types.h"
#include "tests/support/passive_circuit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace tarvex {
namespace {

// Checks the averaging against hand-worked integrals by walking a small passive circuit through
// one window at a time. A test creates its instances, sizes the node vectors, sets the opening
// voltages and starts a window. Each further point sets voltages and accumulates the step that led
// to it, and AveragePower then turns the sums of set 1 or 2 into results. Those are read from the
// instance's own statistics or from the efficiency tables reached through g. The opening voltages
// must be in place before the window starts, because the first trapezoid begins from them.
template <class T> struct PowerAveraging : ::testing::Test, test_support::PassiveCircuit<T> {
    using R = RealOf<T>;
    RunDesc<T> plot;

    PowerAveraging() {
        // The tables are emptied before and after each test, so a valid flag or named record
        // cannot carry over into the next one.
        ClearEfficiencyRecords(this->g);
        plot.circuit = this->ckt;
        plot.isTransient = 1;
        this->ckt->CKTsteadyKinds = 2; // error-amplifier conditions in use
    }
    ~PowerAveraging() override { ClearEfficiencyRecords(this->g); }

    EfficiencyTables& Tables() { return EfficiencyOf(this->g); }

    // The conductance is written straight into the instance, so ohms must not be zero.
    RESinstance<T>& Res(const wchar_t* name, const wchar_t* a, const wchar_t* b, double ohms) {
        RESinstance<T>& r = this->Resistor(name, a, b, 0);
        r.conductance = static_cast<R>(1.0 / ohms);
        return r;
    }
    // Call this after the last instance is created: the vectors get one entry for each node known
    // now, and Set on a node added later would index past their end. It also puts every voltage
    // back to 0.
    void Sized() {
        this->ckt->CKTrhsOld.assign(this->ckt->CKTnodes.size(), R(0));
        this->ckt->rhs.assign(this->ckt->CKTnodes.size(), R(0));
    }
    void Set(const wchar_t* node, double v) { this->ckt->CKTrhsOld[static_cast<std::size_t>(this->Node(node))] = R(v); }
    // The next point: node values set, then the step from the previous point accumulated.
    void Step(double dt, std::initializer_list<std::pair<const wchar_t*, double>> values) {
        // A node that is not listed keeps its voltage from the previous point.
        for (const auto& [node, v] : values) Set(node, v);
        AccumulatePower(plot, dt);
    }
    static const InstancePowerStats& Stats(GENinstance& i) { return i.powerStats.Read(); }
};

TYPED_TEST_SUITE(PowerAveraging, test_support::NumberTypes);

TYPED_TEST(PowerAveraging, AResistorsPowerAndCurrentAreTrapezoidIntegrals) {
    auto& r = this->Res(L"R1", L"a", L"0", 2.0);
    this->Sized();
    // This is the left end of the first trapezoid; left at 0, the first step would give (0 + 3)^2
    // instead of (1 + 3)^2.
    this->Set(L"a", 1.0);
    StartErrorAmpWindow(this->plot);
    // v: 1, 3, 2, 4 V at t = 0, 1, 3, 4 ms; i = v / 2.
    this->Step(1e-3, {{L"a", 3.0}});
    this->Step(2e-3, {{L"a", 2.0}});
    this->Step(1e-3, {{L"a", 4.0}});
    EXPECT_DOUBLE_EQ(this->plot.accumulatorMarks[0], 4e-3);
    AveragePower(this->plot, 1);

    // Energy: sum of dt (v + v')^2 / (4 R) = 2e-3 + 6.25e-3 + 4.5e-3 J over 4 ms.
    const InstancePowerStats& s = this->Stats(r);
    // The first step gives 1e-3 * 16 / 8 = 2e-3 J, and the whole window 12.75 mJ / 4 ms = 3.1875
    // W.
    EXPECT_NEAR(s.averagePower, 12.75e-3 / 4e-3, 1e-12);
    EXPECT_DOUBLE_EQ(this->Tables().windowLength, 4e-3);
    EXPECT_TRUE(this->Tables().valid);
    // Step means of the current: 1, 1.25, 1.5 A over 1, 2, 1 ms.
    const SignalStats& i = s.legStats[0].currentResult;
    // Each step mean is weighted by its length: (1 * 1 + 1.25 * 2 + 1.5 * 1) / 4 = 1.25.
    EXPECT_NEAR(i.integral, 1.25, 1e-12);                        // average
    EXPECT_NEAR(i.absIntegral, 1.25, 1e-12);                     // average magnitude
    EXPECT_NEAR(i.squareIntegral, std::sqrt(6.375 / 4), 1e-12);  // RMS
    // The extremes are those of the step means, not of the points: the current at the points runs
    // from 0.5 to 2 A, yet 1 and 1.5 are expected. In the same way the voltage maximum below is 3,
    // although the node reaches 4 V.
    EXPECT_DOUBLE_EQ(i.minimum, 1.0);
    EXPECT_DOUBLE_EQ(i.maximum, 1.5);
    const SignalStats& v = s.legStats[0].voltageResult;
    EXPECT_NEAR(v.integral, 2.5, 1e-12);
    EXPECT_DOUBLE_EQ(v.maximum, 3.0);
}

TYPED_TEST(PowerAveraging, ASineOverWholePeriodsAveragesZeroWithRmsOfAmplitudeOverRoot2) {
    auto& r = this->Res(L"R1", L"a", L"0", 1.0);
    // The zeroed vectors already hold the sine's value at k = 0, so no opening voltage has to be
    // set.
    this->Sized();
    StartErrorAmpWindow(this->plot);
    const int n = 400; // two periods of 200 points
    for (int k = 1; k <= n; ++k)
        this->Step(1.0 / 200, {{L"a", 3.0 * std::sin(2 * std::numbers::pi * k / 200)}});
    AveragePower(this->plot, 1);
    const SignalStats& i = this->Stats(r).legStats[0].currentResult;
    EXPECT_NEAR(i.integral, 0.0, 1e-12);
    // Averaging two neighbouring samples scales the sine by cos(pi / 200), which lowers the RMS by
    // about 2.6e-4 and the power by about 1.1e-3; the tolerances leave room for that.
    EXPECT_NEAR(i.squareIntegral, 3.0 / std::sqrt(2.0), 1e-3);
    EXPECT_NEAR(this->Stats(r).averagePower, 4.5, 5e-3); // A^2 / (2 R)
}

TYPED_TEST(PowerAveraging, ACapacitorsEnergyIsItsChangeOverTheWindow) {
    using R = RealOf<TypeParam>;
    auto& c = static_cast<CAPinstance<TypeParam>&>(*this->Element(16, L"c", L"C1", L"b", L"0"));
    c.capacitance = R(1e-6);
    c.m = R(1);
    // The instance's state begins at slot 0, the slot that the charge lambda writes.
    c.stateIndex = 0;
    for (auto& s : this->ckt->states) s.assign(10, R(0));
    this->Sized();
    // Voltage and charge are set together so that q = C v holds at both ends of the window.
    auto charge = [&](double volts) {
        this->Set(L"b", volts);
        this->ckt->states[0][0] = R(1e-6 * volts);
    };
    charge(2.0);
    StartErrorAmpWindow(this->plot);
    EXPECT_NEAR(this->Stats(c).windowEnergy, 0.5e-6 * 4, 1e-15); // C v^2 / 2 at the start
    charge(5.0);
    // The step gives the window a length above zero; without it AveragePower would leave the
    // results untouched.
    AccumulatePower(this->plot, 1e-3);
    AveragePower(this->plot, 1);
    // 12.5e-6 J at 5 V less 2e-6 J at 2 V leaves 10.5e-6 J, whatever the length of the step.
    EXPECT_NEAR(this->Stats(c).windowEnergy, 0.5e-6 * (25 - 4), 1e-15);
}

TYPED_TEST(PowerAveraging, TheBurstWindowFillsSetTwoOnlyWhenBurstControllersAreInUse) {
    auto& r = this->Res(L"R1", L"a", L"0", 1.0);
    this->Sized();
    this->Set(L"a", 2.0);
    StartBurstWindow(this->plot);
    this->Step(1e-3, {{L"a", 2.0}});
    EXPECT_EQ(this->plot.accumulatorMarks[1], 0.0); // kinds say error amplifier only
    this->ckt->CKTsteadyKinds = 1;
    this->Step(1e-3, {{L"a", 2.0}});
    EXPECT_DOUBLE_EQ(this->plot.accumulatorMarks[1], 1e-3);
    // Set 1 stays empty although the first step ran with error amplifiers in use, because its
    // window was never started: a set needs both its kind and an open window.
    EXPECT_EQ(this->plot.accumulatorMarks[0], 0.0);
    AveragePower(this->plot, 2);
    EXPECT_NEAR(this->Stats(r).averagePower, 4.0, 1e-12);
}

TYPED_TEST(PowerAveraging, AZeroLengthWindowLeavesEveryResultAndTheValidFlag) {
    auto& r = this->Res(L"R1", L"a", L"0", 1.0);
    this->Sized();
    this->Set(L"a", 2.0);
    StartErrorAmpWindow(this->plot);
    // A marker that the circuit could not produce, since 2 V across 1 ohm is 4 W; finding it again
    // shows that nothing was written.
    r.powerStats.Writable().averagePower = 7.0;
    AveragePower(this->plot, 1);
    EXPECT_EQ(this->Stats(r).averagePower, 7.0);
    EXPECT_FALSE(this->Tables().valid);
}

TYPED_TEST(PowerAveraging, BothWindowsAtOnceIsAnInternalError) {
    this->Res(L"R1", L"a", L"0", 1.0);
    this->Sized();
    // The selector 1 or 2 names one set, and 3 would name both together.
    EXPECT_NE(test_support::RaisedBy([&] { AveragePower(this->plot, 3); }).find(L"--- Internal Error 108 ---"),
              std::wstring::npos);
}

TYPED_TEST(PowerAveraging, NamedRecordsTakeTheirInstanceOrSumTheSubcircuitInside) {
    this->Res(L"r1", L"a", L"0", 1.0);
    this->Res(L"r:x1:1", L"a", L"0", 2.0);
    this->Res(L"r:x1:x2:1", L"a", L"0", 4.0);
    this->Res(L"r:x10:1", L"a", L"0", 8.0);  // another instance whose name begins with x1
    this->Res(L"a:x1:out", L"a", L"0", 1.0); // a special-function device inside x1
    this->Sized();
    auto& records = this->Tables().records;
    records.resize(2);
    records[0].name = L"r1";
    records[1].name = L"x1";
    this->Set(L"a", 2.0);
    StartErrorAmpWindow(this->plot);
    this->Step(1e-3, {{L"a", 2.0}});
    AveragePower(this->plot, 1);

    EXPECT_NEAR(records[0].power, 4.0, 1e-12);
    ASSERT_EQ(records[0].legCount, 1u);
    // These checks are ASSERTs because the next line dereferences the leg's copy.
    ASSERT_TRUE(records[0].legs[0].Owned());
    EXPECT_NEAR(records[0].legs[0].copy->currentResult.integral, 2.0, 1e-12);
    // Inside x1: 4 V^2 over 2 and 4 ohm; the special-function device reports 0.
    EXPECT_EQ(records[1].instance, nullptr);
    // The nested x1:x2 counts towards x1. Had x10 matched as well, its 0.5 W would make the sum
    // 3.5.
    EXPECT_NEAR(records[1].power, 2.0 + 1.0, 1e-12);
}

// A match must end at a colon or at the end of the name, which keeps x10 out of x1. It must also
// start right after the first colon, so x2:x1 is not inside x1, and a name without a colon has no
// owner.
TEST(SubcircuitOwner, TheTextAfterTheFirstColonNamesTheInstanceOrLiesInsideIt) {
    struct Case {
        const wchar_t* instance;
        const wchar_t* record;
        bool inside;
    };
    const Case cases[] = {
        {L"r:x1:1", L"x1", true},     {L"r:x1", L"x1", true},       {L"r:x1:x2:3", L"x1:x2", true},
        {L"r:x10:1", L"x1", false},   {L"x1", L"x1", false},        {L"r:x2:x1:1", L"x1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesSubcircuitOwner(c.instance, c.record), c.inside) << c.instance << " in " << c.record;
}

} // namespace
} // namespace tarvex
