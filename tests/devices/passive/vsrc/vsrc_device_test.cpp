// The independent voltage source in a circuit: the divider solved through the
// sparse solver, branch and Norton stamps, limit resistances, the value in
// each analysis mode (DC value, waveform, start-up ramp, source factor), AC
// stamps, breakpoints posted after accepted points, step ceilings, branch
// requests before set-up, the queries of the analyses and the set-up errors.
#include "engine/circuit/noise_data.h"
#include "engine/devices/passive/source_waveforms.h"
#include "tests/devices/passive/real_lists.h"
#include "tests/support/error_text.h"
#include "tests/support/deck_folder.h"
#include "tests/support/expect_rel.h"
#include "tests/support/number_types.h"
#include "tests/support/passive_circuit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <span>
#include <string>

using namespace tarvex;
using tarvex::test_support::DeckFolder;
using tarvex::test_support::ExpectRel;
using tarvex::test_support::List;
using tarvex::test_support::PassiveCircuit;
using tarvex::test_support::RaisedBy;

namespace {

// Each test builds a small circuit, sets fields on its source instances, runs Setup, then sets
// mode and time on the shared c.ckt and calls Load or a single device pass. It reads back matrix
// elements, right-hand-side entries or the instance's value. Most fields are set before Setup,
// which fixes the form of the source (branch or Norton) and the numbers used as indices. A mode,
// time or factor written to c.ckt stays in force until overwritten, so the checks within one test
// depend on their order. Each test runs once for every type in NumberTypes.
template <class T> using VoltageSource = test_support::EachNumberType<T>;
TYPED_TEST_SUITE(VoltageSource, test_support::NumberTypes);

// The size is asserted first because want is indexed by the positions of got. The tolerance is
// absolute and tiny beside microsecond times, so it forgives only the rounding of sums such as
// delay plus rise plus width.
void ExpectTimes(const std::vector<double>& got, const std::vector<double>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t k = 0; k < got.size(); ++k)
        EXPECT_NEAR(got[k], want[k], 1e-18) << "breakpoint " << k;
}

} // namespace

TYPED_TEST(VoltageSource, DividerThroughTheSparseSolver) {
    PassiveCircuit<TypeParam> c;
    auto& v1 = c.Source(L"v1", L"in", L"0", 10);
    auto& r1 = c.Resistor(L"r1", L"in", L"out", 1000);
    auto& r2 = c.Resistor(L"r2", L"out", L"0", 3000);
    c.Setup();
    c.Load();
    c.Solve();
    // The divider gives 10 * 3000 / 4000 = 7.5 V, and 10 V over 4000 ohm is 2.5 mA.
    ExpectRel(c.ckt->CKTrhsOld[static_cast<std::size_t>(c.Node(L"out"))], 7.5);
    ExpectRel(c.ckt->CKTrhsOld[static_cast<std::size_t>(c.Node(L"in"))], 10);
    // Source current counts from the positive node through the source to the negative one, so a
    // source that delivers power reads negative, while both resistors read the same current as
    // positive.
    ExpectRel(VSRCcurrent<TypeParam>(c.ckt, &v1), -2.5e-3);
    ExpectRel(REScurrent<TypeParam>(c.ckt, &r1), 2.5e-3);
    ExpectRel(REScurrent<TypeParam>(c.ckt, &r2), 2.5e-3);
    ExpectRel(VSRCvoltage<TypeParam>(c.ckt, &v1), 10);
}

// With a series resistance the source is a Norton pair and has no branch unknown.
TYPED_TEST(VoltageSource, NortonDivider) {
    PassiveCircuit<TypeParam> c;
    auto& v1 = c.Source(L"v1", L"out", L"0", 10);
    v1.rser = 1000;
    v1.rserGiven = true;
    c.Resistor(L"r2", L"out", L"0", 3000);
    c.Setup();
    // Node out is the single unknown. A branch equation for the source would make the size 2.
    EXPECT_EQ(c.ckt->matrix->ExtSize, 1);
    c.Load();
    c.Solve();
    // The Norton pair feeds 10 V / 1000 ohm = 10 mA into 1/1000 + 1/3000 S, which gives 7.5 V. The
    // current follows from the drop over the series resistance: (7.5 - 10) / 1000 = -2.5 mA.
    ExpectRel(c.ckt->CKTrhsOld[static_cast<std::size_t>(c.Node(L"out"))], 7.5);
    ExpectRel(VSRCcurrent<TypeParam>(c.ckt, &v1), -2.5e-3);
}

TYPED_TEST(VoltageSource, BranchAndNortonStamps) {
    PassiveCircuit<TypeParam> c;
    auto& branch = c.Source(L"v1", L"a", L"0", 5);
    auto& norton = c.Source(L"v2", L"b", L"c", 3);
    norton.rser = 10;
    norton.rserGiven = true;
    // Two instances put two 10 ohm resistances in parallel: the conductance is 2 / 10 = 0.2 S and
    // the equivalent current 3 * 0.2 = 0.6 A, entering at b and leaving at c.
    norton.m = 2;
    norton.mGiven = true;
    c.Setup();
    c.Load();
    const auto a = c.Node(L"a");
    const auto b = c.Node(L"b");
    const auto cc = c.Node(L"c");
    // Branch number 0 means no branch unknown, so the number must be positive before it serves as
    // a row and column index below.
    ASSERT_GT(branch.branch, 0);
    EXPECT_EQ(norton.branch, 0);
    EXPECT_TRUE(norton.norton);
    EXPECT_EQ(c.At(a, branch.branch), 1);
    EXPECT_EQ(c.At(branch.branch, a), 1);
    // An ideal source has no resistance term in its branch equation, and the diagonal element is
    // not even allocated; hence the lookup that can return null instead of a read of the value.
    EXPECT_EQ(spFindElement(*c.ckt->matrix, branch.branch, branch.branch), nullptr);
    ExpectRel(c.ckt->rhs[static_cast<std::size_t>(branch.branch)], 5);
    ExpectRel(c.At(b, b), 0.2);
    ExpectRel(c.At(b, cc), -0.2);
    ExpectRel(c.ckt->rhs[static_cast<std::size_t>(b)], 0.6);
    ExpectRel(c.ckt->rhs[static_cast<std::size_t>(cc)], -0.6);
    ExpectRel(norton.value, 3);
}

TYPED_TEST(VoltageSource, LimitResistances) {
    PassiveCircuit<TypeParam> c;
    // The two limits are set before Setup and differ on purpose: the 0.1 ohm one applies to a
    // source with a grounded terminal, the 1 ohm one to a source between two other nodes.
    c.g.thevlim = 0.1;
    c.g.floatthevlim = 1;
    auto& grounded = c.Source(L"v1", L"a", L"0", 1);
    auto& floating = c.Source(L"v2", L"b", L"c", 1);
    c.Setup();
    c.Load();
    // A resistance in the branch form appears as -R on the branch diagonal: the row reads V(a) -
    // 0.1 * I = 1.
    ExpectRel(c.At(grounded.branch, grounded.branch), -0.1);
    ExpectRel(c.At(floating.branch, floating.branch), -1);
}

TYPED_TEST(VoltageSource, ValueByAnalysisMode) {
    PassiveCircuit<TypeParam> c;
    auto& v = c.Source(L"v1", L"a", L"0", 2);
    v.waveKind = kWavePulse;
    v.waveGiven = true;
    // The pulse goes from 0 to 1 with no delay, a rise and fall of 1 us, a width of 3 us and a
    // period of 10 us. Its start value differs from the DC value 2, so each check shows which of
    // the two was taken.
    v.coefficients = List<TypeParam>({0, 1, 0, 1e-6, 1e-6, 3e-6, 10e-6});
    auto& plain = c.Source(L"v2", L"b", L"0", 4);
    auto& inner = c.Source(L"x1:v3", L"c", L"0", 4);
    c.Setup();

    // The plain operating point takes the DC value although a waveform is given.
    c.ckt->mode = MODEDCOP;
    c.Load();
    ExpectRel(v.value, 2);
    c.ckt->mode = MODETRANOP;
    // Before a transient the pulse counts at time 0, where it is 0 whatever the factor. The source
    // without a waveform shows the scaling: 4 * 0.5 = 2.
    c.ckt->sourceFactor = 0.5;
    c.Load();
    ExpectRel(v.value, 0);
    ExpectRel(plain.value, 2);
    c.ckt->sourceFactor = 1;
    c.ckt->mode = MODETRAN;
    // Half of the 1 us rise has passed, so the pulse is at 0.5.
    c.ckt->CKTtime = 0.5e-6;
    c.Load();
    ExpectRel(v.value, 0.5);
    // Start-up ramp: top-level DC sources only.
    c.ckt->mode = MODETRAN | MODESTARTUP;
    // The ramp lasts 20 us, so at 10 us the top-level source has reached 4 * 0.5 = 2. The colon in
    // x1:v3 marks a source inside a subcircuit, which keeps its full 4.
    c.ckt->CKTtime = 1e-5;
    c.Load();
    ExpectRel(plain.value, 2);
    ExpectRel(inner.value, 4);
    // Pseudo-transient stepping: sources see time 0.
    c.ckt->mode = MODETRAN;
    c.ckt->CKTsourcesAtZero = 1;
    // This is the time that gave 0.5 above; the flag alone brings the value back to that of time
    // 0.
    c.ckt->CKTtime = 0.5e-6;
    c.Load();
    ExpectRel(v.value, 0);
}

// The iterations of a time point load a sine source at the same time again: its
// value is the sine's of the coefficients and time it is loaded at, also when a
// coefficient changes in place between two loads at the same time.
TYPED_TEST(VoltageSource, SineValueFollowsItsCoefficientsAndTime) {
    using R = RealOf<TypeParam>;
    PassiveCircuit<TypeParam> c;
    auto& v = c.Source(L"v1", L"a", L"0", 0);
    v.waveKind = kWaveSine;
    v.waveGiven = true;
    // Offset 0.5, amplitude 2, 1 kHz, no delay, no damping, phase 30 degrees.
    v.coefficients = List<TypeParam>({0.5, 2, 1e3, 0, 0, 30});
    c.Setup();
    c.ckt->mode = MODETRAN;
    // The lambda reads the live coefficient list, so it also follows the change made in place
    // after the loop. It calls the waveform function directly, which allows exact comparison.
    const auto expected = [&](double t) {
        return SINEvalue<TypeParam>(v.coefficients.data(), v.coefficients.size(), static_cast<R>(t));
    };
    // The same time twice, then another, then the first again: a result kept from an earlier load
    // may be reused only when its time matches.
    const double times[] = {0.1e-3, 0.1e-3, 0.35e-3, 0.1e-3};
    for (const double t : times) {
        c.ckt->CKTtime = t;
        c.Load();
        EXPECT_EQ(v.value, expected(t)) << t;
    }
    // The time is still 0.1 ms from the last pass of the loop, so the amplitude is the only thing
    // that differs from the previous load.
    v.coefficients[1] = 3;
    c.Load();
    EXPECT_EQ(v.value, expected(0.1e-3));
    // The closed form checks the function itself: 0.1 ms at 1 kHz is 36 degrees, plus 30 of phase,
    // so the value is 0.5 + 3 * sin(66 degrees), about 3.24.
    ExpectRel(v.value, 0.5 + 3 * std::sin(2 * std::numbers::pi * 1e3 * 0.1e-3 + std::numbers::pi / 6));
}

TYPED_TEST(VoltageSource, AcStimulusAndStamps) {
    PassiveCircuit<TypeParam> c;
    auto& branch = c.Source(L"v1", L"a", L"0", 0);
    // No magnitude is set, so Setup must supply 1. With a phase of 90 degrees the stimulus becomes
    // 0 + 1j.
    branch.acGiven = branch.acPhaseGiven = true;
    branch.acPhase = 90;
    auto& norton = c.Source(L"v2", L"b", L"0", 0);
    norton.acGiven = true;
    norton.rser = 50;
    norton.rserGiven = true;
    norton.cpar = 1e-9;
    norton.cparGiven = true;
    c.Setup();
    EXPECT_EQ(branch.acMag, 1);
    // The cosine of a rounded right angle is not exactly 0, and a relative check against 0 would
    // fail, so the tolerance is absolute.
    EXPECT_NEAR(static_cast<double>(branch.acReal), 0, 1e-15);
    ExpectRel(branch.acImag, 1);
    ExpectRel(norton.acReal, 1);
    EXPECT_TRUE(VSRChasAC(c.ckt));

    c.ckt->CKTomega = 1e6;
    VSRCacLoad<TypeParam>(nullptr, &branch, c.ckt);
    VSRCacLoad<TypeParam>(nullptr, &norton, c.ckt);
    ExpectRel(c.ckt->CKTirhs[static_cast<std::size_t>(branch.branch)], 1);
    const auto b = c.Node(L"b");
    MatrixElement<TypeParam>* bb = spFindElement(*c.ckt->matrix, b, b);
    ASSERT_NE(bb, nullptr);
    // The series resistance gives 1 / 50 = 0.02 S in the real part, the parallel capacitance 1e6 *
    // 1e-9 = 1e-3 S in the imaginary part. The stimulus of 1 V becomes 0.02 A on the right-hand
    // side.
    ExpectRel(bb->Real, 0.02);
    ExpectRel(bb->Imag, 1e-3);
    ExpectRel(c.ckt->rhs[static_cast<std::size_t>(b)], 0.02);

    // Small-signal current of the Norton form: G (V - Vac) + j w C V.
    c.ckt->CKTrhsOld[static_cast<std::size_t>(b)] = 0.5;
    const auto i = VSRCcurrentAC<TypeParam>(c.ckt, &norton);
    // The resistance sees 0.5 V less the 1 V stimulus and carries -10 mA; the capacitance sees the
    // whole 0.5 V and carries 0.5 mA.
    ExpectRel(i.real(), 0.02 * (0.5 - 1));
    ExpectRel(i.imag(), 1e6 * 1e-9 * 0.5);
}

TYPED_TEST(VoltageSource, BreakpointsAfterAcceptedPoints) {
    PassiveCircuit<TypeParam> c;
    auto& pulse = c.Source(L"v1", L"a", L"0", 0);
    pulse.waveKind = kWavePulse;
    pulse.waveGiven = true;
    // The corners of the first period lie at 1 us (end of delay), 2 us (end of rise), 5 us (end of
    // width) and 6 us (end of fall).
    pulse.coefficients = List<TypeParam>({0, 1, 1e-6, 1e-6, 1e-6, 3e-6, 10e-6});
    auto& pwl = c.Source(L"v2", L"b", L"0", 0);
    pwl.waveKind = kWavePwl;
    pwl.waveGiven = true;
    pwl.coefficients = List<TypeParam>({0, 0, 4e-6, 1, 7e-6, 0});
    auto& quiet = c.Source(L"v3", L"c", L"0", 0);
    quiet.waveKind = kWaveSine;
    quiet.waveGiven = true;
    // The 5 us delay of this sine must not show up in the list: the first pass has to end with
    // four entries, not five.
    quiet.noBreakpoints = true;
    quiet.coefficients = List<TypeParam>({0, 1, 1e3, 5e-6});
    c.Setup();
    c.ckt->CKTminBreak = 1e-12;
    c.ckt->CKTfinalTime = 20e-6;
    c.ckt->CKTbreaks = {0, 20e-6};
    // A nonzero CKTbreak says the accepted point lies on a breakpoint, which is when the waveforms
    // post their next corner.
    c.ckt->CKTbreak = 1;
    c.ckt->mode = MODETRAN;
    VSRCaccept(c.ckt);
    // From time 0 the pulse adds the end of its delay and the PWL source its second point, both
    // sorted in between the existing 0 and 20 us.
    ASSERT_EQ(c.ckt->CKTbreaks.size(), 4u);
    EXPECT_NEAR(c.ckt->CKTbreaks[1], 1e-6, 1e-18);
    EXPECT_NEAR(c.ckt->CKTbreaks[2], 4e-6, 1e-18);
    c.ckt->CKTtime = 2e-6;
    // No time stepping runs here, so the list is rewritten by hand to begin at the accepted time.
    // At 2 us the pulse has finished its rise and posts 5 us; the PWL source posts 4 us again.
    c.ckt->CKTbreaks = {2e-6, 20e-6};
    VSRCaccept(c.ckt);
    ExpectTimes(c.ckt->CKTbreaks, {2e-6, 4e-6, 5e-6, 20e-6});

    // The start-up ramp ends with a breakpoint.
    c.ckt->mode = MODETRAN | MODESTARTUP;
    // With CKTbreak at 0 the waveforms post nothing, though the pulse has a corner ahead at 2 us.
    // The one new entry is the end of the ramp at 20 us.
    c.ckt->CKTbreak = 0;
    c.ckt->CKTtime = 1e-6;
    c.ckt->CKTbreaks = {1e-6, 50e-6};
    VSRCaccept(c.ckt);
    ExpectTimes(c.ckt->CKTbreaks, {1e-6, 2e-5, 50e-6});
}

TYPED_TEST(VoltageSource, StepCeilingsAndSourcesWithoutInstances) {
    PassiveCircuit<TypeParam> c;
    auto& sine = c.Source(L"v1", L"a", L"0", 0);
    sine.waveKind = kWaveSine;
    sine.waveGiven = true;
    sine.coefficients = List<TypeParam>({0, 1, 1e3});
    auto& off = c.Source(L"v2", L"b", L"0", 0);
    off.waveKind = kWavePwl;
    off.waveGiven = true;
    off.coefficients = List<TypeParam>({0, 0, 1e-3, 1});
    off.m = 0;
    off.mGiven = true;
    c.Setup();
    c.ckt->mode = MODETRAN;
    c.ckt->CKTdelmin = 1e-15;
    c.ckt->CKTbreak = 1;
    c.ckt->CKTbreaks = {0, 1};
    SolverWorker<TypeParam> worker;
    // The step starts far above the ceiling expected, since the pass lowers it: a 1 kHz sine
    // allows 0.115 of its 1 ms period.
    worker.truncationStep = 1;
    VSRCtrunc<TypeParam>(nullptr, &sine, c.ckt, &worker);
    EXPECT_NEAR(worker.truncationStep, 1.15e-4, 1e-18);
    // m = 0: no cursor was placed; neither pass may read the list.
    off.pwlCursor = 1000;
    off.pwlLast = 1000;
    VSRCtrunc<TypeParam>(nullptr, &off, c.ckt, &worker);
    VSRCaccept(c.ckt);
    EXPECT_NEAR(worker.truncationStep, 1.15e-4, 1e-18);
    // Exact equality: the source with m = 0 posts nothing, and the sine has no delay to post.
    EXPECT_EQ(c.ckt->CKTbreaks, (std::vector<double>{0, 1}));
}

TYPED_TEST(VoltageSource, BranchAskedBeforeSetupKeepsTheSeriesResistance) {
    PassiveCircuit<TypeParam> c;
    auto& v = c.Source(L"v1", L"a", L"0", 1);
    v.rser = 5;
    v.rserGiven = true;
    // The last argument is the length of the name. Asking creates the branch; asking again must
    // return the same number, and an unknown name gives 0.
    const std::uint32_t b = VSRCfindBranch<TypeParam>(c.ckt, L"v1", 2);
    EXPECT_GT(b, 0u);
    EXPECT_EQ(VSRCfindBranch<TypeParam>(c.ckt, L"v1", 2), b);
    EXPECT_EQ(VSRCfindBranch<TypeParam>(c.ckt, L"v9", 2), 0u);
    c.Setup();
    // A series resistance would normally select the Norton form. Here the branch number has
    // already been handed out, so the source keeps its branch and puts the 5 ohm on the diagonal.
    EXPECT_FALSE(v.norton);
    c.Load();
    ExpectRel(c.At(static_cast<std::int32_t>(b), static_cast<std::int32_t>(b)), -5);
}

TYPED_TEST(VoltageSource, QueriesOfTheAnalyses) {
    PassiveCircuit<TypeParam> c;
    auto& sine = c.Source(L"v1", L"a", L"0", 0);
    // Without a DC value the sine decides: at time 0 it is sin(30 degrees) = 0.5, and it drops to
    // 0 once the amplitude is cleared below.
    sine.dcGiven = false;
    sine.waveKind = kWaveSine;
    sine.waveGiven = true;
    sine.coefficients = List<TypeParam>({0, 1, 1e3, 0, 0, 30});
    auto& port = c.Source(L"v2", L"b", L"0", 0);
    port.rser = 50;
    port.rserGiven = true;
    port.m = 2;
    port.mGiven = true;
    c.Setup();
    c.ckt->mode = MODETRANOP;
    EXPECT_TRUE(VSRCnonZeroAtStart(c.ckt));
    sine.coefficients[1] = 0;
    EXPECT_FALSE(VSRCnonZeroAtStart(c.ckt));
    double phase = 0;
    // The name matches in either case here and the phase comes back in radians. The port query
    // below compares case, so V2 finds nothing.
    EXPECT_TRUE(VSRCsinePhase(c.ckt, L"I(V1)", 5, phase));
    EXPECT_NEAR(phase, 3.141592653589793 / 6, 1e-15);
    EXPECT_FALSE(VSRCsinePhase(c.ckt, L"i(v2)", 5, phase));
    // The presets are values no port can return, so a call that left them unwritten would be
    // noticed.
    int p = -1, n = -1;
    double r = 0;
    EXPECT_TRUE(VSRCportInfo(c.ckt, L"v2", 2, p, n, r));
    EXPECT_EQ(p, c.Node(L"b"));
    EXPECT_EQ(n, 0);
    // Two instances of 50 ohm in parallel form a 25 ohm port.
    EXPECT_EQ(r, 25);
    EXPECT_FALSE(VSRCportInfo(c.ckt, L"V2", 2, p, n, r));
    EXPECT_TRUE(VSRChasRser(port));
    EXPECT_FALSE(VSRChasAC(c.ckt));
    EXPECT_TRUE(VSRCtriggersFreeOfNode(c.ckt, 1));
}

TYPED_TEST(VoltageSource, SetupMessages) {
    {
        PassiveCircuit<TypeParam> c;
        c.Source(L"v1", L"a", L"a", 1);
        EXPECT_EQ(RaisedBy([&] { c.Setup(); }), L"Shorted voltage source: v1");
    }
    {
        PassiveCircuit<TypeParam> c;
        auto& v = c.Source(L"v1", L"a", L"0", 0);
        // With neither a DC value nor a waveform, Setup logs a warning and goes on with 0 V, where
        // the other cases here raise an error.
        v.dcGiven = false;
        c.Setup();
        EXPECT_EQ(c.TakeLog(), L"v1: Missing value, assumed 0V @ DC\n");
    }
    {
        PassiveCircuit<TypeParam> c;
        auto& v = c.Source(L"v1", L"a", L"0", 0);
        // waveGiven stays unset in this block and the next: the list is checked on the strength of
        // waveKind.
        v.waveKind = kWavePwl;
        // The times run 0, 2 ms, 1 ms, so the message names the second and third.
        v.coefficients = List<TypeParam>({0, 0, 2e-3, 1, 1e-3, 0});
        EXPECT_EQ(RaisedBy([&] { c.Setup(); }),
                  L"PWL time,value pairs out of chronological order in source v1\n    0.002 is not before 0.001");
    }
    {
        PassiveCircuit<TypeParam> c;
        auto& v = c.Source(L"v1", L"a", L"0", 0);
        v.waveKind = kWavePulse;
        v.coefficients = List<TypeParam>({0, 1});
        EXPECT_EQ(RaisedBy([&] { c.Setup(); }), L"v1: requires a minimum of 5 parameters.  Only 2 specified.\n");
    }
}

TYPED_TEST(VoltageSource, ProgrammaticPwlPoints) {
    PassiveCircuit<TypeParam> c;
    auto& v = c.Source(L"v1", L"a", L"0", 0);
    // Times come first, then values. Unequal sizes and empty lists are refused, and the same
    // instance then accepts valid points.
    EXPECT_EQ(RaisedBy([&] { SetVSRCpwlVectors<TypeParam>(v, List<TypeParam>({0, 1}), List<TypeParam>({0})); }),
              L"PWL vectors must have the same size (instance 'v1').");
    EXPECT_EQ(RaisedBy([&] { SetVSRCpwlVectors<TypeParam>(v, {}, {}); }), L"Missing time points in PWL source v1");
    SetVSRCpwlVectors<TypeParam>(v, List<TypeParam>({0, 1e-3}), List<TypeParam>({0, 2}));
    EXPECT_EQ(v.waveKind, kWavePwl);
    // pwlLast is the index of the last point, not the number of points: two points give 1.
    EXPECT_EQ(v.pwlLast, 1u);
    c.Setup();
    c.ckt->mode = MODETRAN;
    c.ckt->CKTtime = 0.25e-3;
    c.Load();
    // A quarter of the way from 0 to 2 V.
    ExpectRel(v.value, 0.5);
}

TYPED_TEST(VoltageSource, SeriesResistanceNoise) {
    PassiveCircuit<TypeParam> c;
    auto& v = c.Source(L"v1", L"a", L"0", 1);
    v.rser = 100;
    v.rserGiven = true;
    auto& ideal = c.Source(L"v2", L"b", L"0", 1);
    // The resistance is marked as given but left at its default, so the source has nothing that
    // makes noise and must add no name.
    ideal.rserGiven = true;
    c.Setup();
    Ndata data;
    // Operation 1 registers the names, operation 2 adds the density to the total. The names come
    // first so that each later output has its entry.
    VSRCnoise<TypeParam>(1, nullptr, &v, c.ckt, &data, nullptr);
    VSRCnoise<TypeParam>(1, nullptr, &ideal, c.ckt, &data, nullptr);
    EXPECT_EQ(data.namelist, (std::vector<std::wstring>{L"v1"}));
    // One volt at node a, with the other terminal grounded, makes the gain from the noise current
    // to the output 1, so the total is the bare density 4kT/R at 300.15 K.
    c.ckt->rhs[static_cast<std::size_t>(c.Node(L"a"))] = 1;
    typename TypeParam::Real total = 0;
    VSRCnoise<TypeParam>(2, nullptr, &v, c.ckt, &data, &total);
    ExpectRel(total, 4 * 1.3806503e-23 * 300.15 / 100);
    EXPECT_EQ(data.outNumber, 1u);
}

// With m = 0 the series resistance is infinite: the source keeps its noise entry,
// with a zero density, so the outputs do not depend on m.
TYPED_TEST(VoltageSource, SeriesResistanceNoiseWithoutInstances) {
    PassiveCircuit<TypeParam> c;
    auto& v = c.Source(L"v1", L"a", L"0", 1);
    v.rser = 100;
    v.rserGiven = true;
    v.m = 0;
    c.Setup();
    Ndata data;
    VSRCnoise<TypeParam>(1, nullptr, &v, c.ckt, &data, nullptr);
    EXPECT_EQ(data.namelist, (std::vector<std::wstring>{L"v1"}));
    typename TypeParam::Real total = 0;
    VSRCnoise<TypeParam>(2, nullptr, &v, c.ckt, &data, &total);
    EXPECT_EQ(total, 0);
    // The output is counted although its density is 0, which keeps the number of outputs equal to
    // the number of names.
    EXPECT_EQ(data.outNumber, 1u);
}

// A wave file becomes the source's PWL list at set-up: 8 kHz mono 16-bit
// samples 0, 16384, -32768 give 0.5 V at 0.125 ms, -0.25 V at 0.1875 ms and
// -1 V from 0.25 ms on.
TYPED_TEST(VoltageSource, WaveFilePlaysAsPwl) {
    PassiveCircuit<TypeParam> c;
    // The folder is tied to c.g before Setup, so that the bare file name given to the source can
    // be found there.
    const DeckFolder folder(c.g, "tarvex_vsrc_wave_");
    const unsigned char wave[] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                                  16, 0, 0, 0, 1, 0, 1, 0, 0x40, 0x1f, 0, 0, 0x80, 0x3e, 0, 0, 2, 0, 16, 0,
                                  'd', 'a', 't', 'a', 6, 0, 0, 0, 0, 0, 0, 0x40, 0, 0x80};
    folder.Write("tone.wav", std::span(wave));
    auto& v = c.Source(L"v1", L"a", L"0", 0);
    v.dcGiven = false;
    v.wavefile = "tone.wav";
    c.Setup();
    EXPECT_EQ(v.waveKind, kWavePwl);
    // The empty log shows that the samples count as the source's value: the warning about a
    // missing DC value does not appear.
    EXPECT_EQ(c.TakeLog(), L"");
    c.ckt->mode = MODETRAN;
    const std::pair<double, double> points[] = {{0.125e-3, 0.5}, {0.1875e-3, -0.25}, {0.3e-3, -1}};
    for (const auto& [t, value] : points) {
        c.ckt->CKTtime = t;
        c.Load();
        ExpectRel(v.value, value);
    }
}
