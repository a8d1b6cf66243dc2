// The commit of behavioural state functions after accepted time points: idtmod
// folding, the integral's restart, and the delay history -- thinning of
// straight stretches, the trim to what a delay can still read, and a long run
// whose history stays bounded while its delayed values stay right.
#include "engine/circuit/circuit.h"
#include "engine/devices/passive/asrc/asrc_states.h"
#include "engine/expr/function_table.h"
#include "engine/expr/parse_tree.h"
#include "engine/expr/state_functions.h"
#include "tests/support/deck_run_fixture.h"
#include "tests/support/number_types.h"
#include "tests/support/raw_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

using namespace tarvex;

namespace {

template <class T> using AsrcStates = test_support::EachNumberType<T>;
TYPED_TEST_SUITE(AsrcStates, test_support::NumberTypes);

template <class T> StateRecord<T> DelayRecord() {
    StateRecord<T> r;
    r.opcode = OP_DELAY;
    r.history = std::make_unique<DelayBuffer<T>>();
    return r;
}

// Fills the history with the points (t_k, v(k)), k = 0 .. n-1.
template <class T, class F> void Fill(DelayBuffer<T>& h, std::uint64_t n, double dt, F v) {
    h.samples.resize(std::max<std::uint64_t>(n, h.samples.size()));
    h.capacity = h.samples.size();
    for (std::uint64_t k = 0; k < n; ++k)
        h.samples[k] = {static_cast<RealOf<T>>(k * dt), static_cast<RealOf<T>>(v(k))};
    h.count = n;
    h.start = 0;
}

// Every original point lies on the straight segment between the kept points
// around it, within the circuit's tolerances.
template <class T, class F>
void ExpectWithinTolerance(const CKTcircuit<T>& c, const DelayBuffer<T>& h, std::uint64_t n, double dt, F v) {
    std::uint64_t seg = 0;
    for (std::uint64_t k = 0; k < n; ++k) {
        const double t = k * dt;
        while (seg + 2 < h.count && static_cast<double>(h.samples[seg + 1].first) < t)
            ++seg;
        const double t0 = static_cast<double>(h.samples[seg].first);
        const double t1 = static_cast<double>(h.samples[seg + 1].first);
        const double v0 = static_cast<double>(h.samples[seg].second);
        const double v1 = static_cast<double>(h.samples[seg + 1].second);
        const double line = v0 + (v1 - v0) * (t - t0) / (t1 - t0);
        EXPECT_LE(std::fabs(line - v(k)),
                  c.CKTreltol * (std::fabs(line) + std::fabs(v(k))) + c.CKTvoltTol + 1e-15)
            << "point " << k;
    }
}

} // namespace

// An idtmod integral is folded into [0, modulus]; a value equal to the modulus stays.
TYPED_TEST(AsrcStates, IdtmodCommitFoldsIntoTheModulus) {
    using R = RealOf<TypeParam>;
    CKTcircuit<TypeParam> c;
    struct Case {
        double accumulated, increment, committed;
    };
    for (const Case& k : {Case{2.0, 0.5, 0.5}, Case{0.0, -0.25, 0.75}, Case{0.75, 0.25, 1.0}}) {
        StateRecord<TypeParam> r;
        r.opcode = OP_IDTMOD;
        r.modulus = 1;
        r.accumulated = R(k.accumulated);
        r.increment = R(k.increment);
        ASRCcommitState(&c, r);
        EXPECT_NEAR(static_cast<double>(r.accumulated), k.committed, 1e-15)
            << k.accumulated << " + " << k.increment;
    }
}

// An integral takes its step's increment; a pending reset discards it and
// restarts from the initial value. Either way the argument becomes the previous one.
TYPED_TEST(AsrcStates, IntegralCommitAccumulatesOrRestarts) {
    CKTcircuit<TypeParam> c;
    StateRecord<TypeParam> r;
    r.opcode = OP_IDT;
    r.accumulated = 1;
    r.increment = 0.5;
    r.input = 3;
    ASRCcommitState(&c, r);
    EXPECT_EQ(r.accumulated, 1.5);
    EXPECT_EQ(r.previousInput, 3);

    r.increment = 2;
    r.icPending = 1;
    r.initialCondition = 0.25;
    r.input = 7;
    ASRCcommitState(&c, r);
    EXPECT_EQ(r.accumulated, 0.25);
    EXPECT_EQ(r.increment, 0);
    EXPECT_EQ(r.icPending, 0);
    EXPECT_EQ(r.previousInput, 7);
}

// A flat stretch keeps only its ends; the sine after it keeps the points that
// follow its bends, and every dropped point is within tolerance of the rest.
TYPED_TEST(AsrcStates, CompressionThinsStraightStretchesAndKeepsBends) {
    CKTcircuit<TypeParam> c;
    const double dt = 1e-6;
    const std::uint64_t n = 511;
    const auto v = [](std::uint64_t k) {
        return k <= 200 ? 0.0 : std::sin(2 * std::numbers::pi * static_cast<double>(k - 200) / 100);
    };
    StateRecord<TypeParam> r = DelayRecord<TypeParam>();
    DelayBuffer<TypeParam>& h = *r.history;
    Fill(h, n, dt, v);
    h.maxDelay = 1; // reaches past the first point: nothing is trimmed
    c.CKTtime = (n - 1) * dt;
    DelayHistoryCompress(&c, h);

    ASSERT_GE(h.count, 3u);
    EXPECT_EQ(h.start, h.count);
    EXPECT_EQ(h.searchIndex, h.count / 2);
    EXPECT_EQ(h.samples[0].first, 0);
    EXPECT_EQ(h.samples[1].first, static_cast<RealOf<TypeParam>>(200 * dt)); // the flat stretch's far end
    EXPECT_EQ(h.samples[h.count - 1].first, static_cast<RealOf<TypeParam>>((n - 1) * dt));
    EXPECT_GE(h.count, 40u); // three periods of the sine need many points
    EXPECT_LE(h.count, 200u);
    ExpectWithinTolerance(c, h, n, dt, v);
}

// Fed one point per accepted time, a ramp collapses at the first thinning to
// its two ends; the points accepted since then follow them unchanged.
TYPED_TEST(AsrcStates, RampHistoryCollapsesToItsEndsPlusTheNewestPoints) {
    CKTcircuit<TypeParam> c;
    StateRecord<TypeParam> r = DelayRecord<TypeParam>();
    r.history->maxDelay = 1;
    c.CKTdelta = 1e-6;
    for (int k = 0; k < 600; ++k) {
        c.CKTtime = k * 1e-6;
        r.input = static_cast<RealOf<TypeParam>>(1e-3 * k);
        ASRCcommitState(&c, r);
    }
    const DelayBuffer<TypeParam>& h = *r.history;
    // Thinned when the 512-point storage filled up (511 points), then 89 more.
    ASSERT_EQ(h.count, 2u + 89u);
    EXPECT_EQ(h.capacity, 512u);
    EXPECT_EQ(h.samples[0].first, 0);
    EXPECT_EQ(h.samples[1].first, static_cast<RealOf<TypeParam>>(510 * 1e-6));
    for (std::uint64_t k = 2; k < h.count; ++k)
        EXPECT_EQ(h.samples[k].first, static_cast<RealOf<TypeParam>>((509 + k) * 1e-6));
}

// With a largest delay of 1 ms at 10 ms the oldest kept point is the last one before 9 ms.
TYPED_TEST(AsrcStates, TrimKeepsOnePointBeforeTheCut) {
    CKTcircuit<TypeParam> c;
    StateRecord<TypeParam> r = DelayRecord<TypeParam>();
    DelayBuffer<TypeParam>& h = *r.history;
    // Points at 0.1 ms, 0.5 ms, ... 9.7 ms; 8.9 ms is the last one before 9 ms.
    Fill(h, 25, 0.4e-3, [](std::uint64_t k) { return static_cast<double>(k); });
    for (std::uint64_t k = 0; k < 25; ++k)
        h.samples[k].first += static_cast<RealOf<TypeParam>>(0.1e-3);
    h.maxDelay = 1e-3;
    c.CKTtime = 10e-3;
    c.CKTdelta = 1e-5;
    DelayHistoryTrim(&c, h);
    ASSERT_EQ(h.count, 3u);
    EXPECT_NEAR(static_cast<double>(h.samples[0].first), 8.9e-3, 1e-15);
    EXPECT_EQ(h.samples[0].second, 22);
    EXPECT_EQ(h.samples[2].second, 24);
    EXPECT_EQ(h.start, 3u);
    EXPECT_EQ(h.searchIndex, 1u);

    // Nothing older than the point before the cut is left: a second trim keeps all.
    DelayHistoryTrim(&c, h);
    EXPECT_EQ(h.count, 3u);
}

// A long transient through the delay function itself: the history stays
// bounded by what the delay can still read -- also when the delay is not a
// constant the parse could know, and when it is zero -- and the delayed values
// stay right.
TYPED_TEST(AsrcStates, LongRunKeepsTheHistoryBoundedAndTheDelayedValuesRight) {
    using R = RealOf<TypeParam>;
    struct Case {
        double delay;      // asked at every evaluation
        double knownDelay; // what the parse knew (0: not a constant)
    };
    const double h = 1e-6;
    const double w = 2 * std::numbers::pi * 1e3;
    for (const Case& k : {Case{50e-6, 0}, Case{50e-6, 50e-6}, Case{0, 0}}) {
        CKTcircuit<TypeParam> c;
        c.CKTdelta = h;
        StateRecord<TypeParam> r = DelayRecord<TypeParam>();
        r.history->maxDelay = R(k.knownDelay);
        double limit = 0;
        r.input = 0;
        ASRCcommitState(&c, r); // the operating point at time 0
        std::uint64_t largest = 0;
        double worst = 0;
        const double effective = std::max(k.delay, 2 * h);
        for (int n = 1; n <= 200000; ++n) {
            const double t = n * h;
            const double before = (n - 1) * h;
            const R x = static_cast<R>(std::sin(w * t));
            const R y = DelayStep(r, x, R(k.delay), R(h), before, limit);
            if (t - effective > 0)
                worst = std::max(worst, std::fabs(static_cast<double>(y) - std::sin(w * (t - effective))));
            c.CKTtime = t;
            ASRCcommitState(&c, r);
            largest = std::max(largest, r.history->capacity);
        }
        EXPECT_LE(largest, 1024u) << "delay " << k.delay;
        EXPECT_LE(r.history->count, 1024u) << "delay " << k.delay;
        EXPECT_LE(static_cast<double>(r.history->samples[0].first), 0.2 - effective) << "delay " << k.delay;
        EXPECT_LE(worst, 2.5e-3) << "delay " << k.delay;
    }
}

namespace {

using tarvex::test_support::DeckRunFixture;
using tarvex::test_support::RawPlot;
using tarvex::test_support::ReadRawFile;

class AsrcStatesRun : public DeckRunFixture {
protected:
    RawPlot plot;
};

} // namespace

// Whole transient runs: the commit after each accepted point is what makes a
// delay follow its input 2 ms late, an integral of a ramp grow as t^2/2, and
// idtmod of a constant rise as a sawtooth of period 1 ms.
TEST_F(AsrcStatesRun, DelayIntegralAndSawtoothFollowTheirInputs) {
    const std::string deck = "states\n"
                             "vin in 0 pwl(0 0 10m 1)\nrin in 0 1k\n"
                             "bd d 0 v=delay(v(in),2m)\nrd d 0 1k\n"
                             "bq q 0 v=idt(v(in))\nrq q 0 1k\n"
                             "bm m 0 v=idtmod(1,0,1m)\nrm m 0 1k\n"
                             ".tran 0 10m\n.end\n";
    ASSERT_EQ(RunText(deck), 0) << common.errorText;
    std::string error;
    ASSERT_TRUE(ReadRawFile(folder.path() / "deck.raw", plot, &error)) << error;
    ASSERT_GT(plot.Points(), 10u);
    for (const double t : {3e-3, 6e-3, 9.5e-3})
        EXPECT_NEAR(plot.At(L"V(d)", t), (t - 2e-3) / 10e-3, 2e-3) << t;
    EXPECT_NEAR(plot.At(L"V(d)", 1e-3), 0, 1e-6);
    EXPECT_NEAR(plot.At(L"V(q)", 10e-3), 10e-3 * 10e-3 / (2 * 10e-3), 1e-5);
    for (const double t : {0.5e-3, 2.5e-3, 7.25e-3})
        EXPECT_NEAR(plot.At(L"V(m)", t), std::fmod(t, 1e-3), 2e-5) << t;
}
