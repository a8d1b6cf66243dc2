// The impulse response of a transfer function as a transient run's device set-up
// asks for it: a first-order low pass (laplace= expression and frequency table,
// both methods, both number types) against exp(-t/tau)/tau, a pure gain through
// the path without a band edge, the log line, the maximum step, the cache
// multiplier, the errors and the status text.
#include "engine/circuit/circuit.h"
#include "engine/circuit/task_job.h"
#include "engine/core/interface_vars.h"
#include "engine/devices/passive/transfer/impulse_response.h"
#include "engine/expr/behavioral_parser.h"
#include "engine/expr/parse_tree.h"
#include "engine/netlist/nodes/node_name_table.h"
#include "tests/devices/passive/transfer/impulse_integral.h"
#include "tests/support/error_text.h"
#include "tests/support/run_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

using namespace tarvex;
using test_support::B64;
using test_support::B80;
using test_support::IntegralUpTo;
using test_support::RaisedBy;

namespace {

constexpr double kTau = 1e-3;
constexpr double kStop = 10e-3;

double SmallestStep(const ImpulseResponse& h) {
    double step = h[1].x - h[0].x;
    for (std::size_t i = 2; i < h.size(); ++i)
        step = std::min(step, h[i].x - h[i - 1].x);
    return step;
}

// 1/(1 + s tau) as (f, dB, rad) rows: 0 Hz, then 40 rows a decade from 10 mHz to
// 1 THz. Above its last row a table holds that row's value, and direct
// integration runs up to 1e15 Hz: the table must go on until the held real part
// no longer adds to h(0).
std::vector<double> LowPassTable() {
    std::vector<double> rows = {0, 0, 0};
    for (int i = 0; i <= 560; ++i) {
        const double f = std::pow(10.0, -2 + i / 40.0);
        const double wt = 2 * std::numbers::pi * f * kTau;
        rows.insert(rows.end(), {f, -10 * std::log10(1 + wt * wt), -std::atan(wt)});
    }
    return rows;
}

template <class T> struct ImpulseFixture : ::testing::Test, test_support::TestState<T> {
    CKTcircuit<T>* ckt = this->OpenParse();
    std::shared_ptr<TRANan<T>> job = std::make_shared<TRANan<T>>();
    ExprOwner<T> expression;

    // What one computation hands back besides the response.
    std::int64_t nfft = 0;
    double window = 0;
    double dcGain = -1;
    double minSpacing = -1;
    std::int64_t cache = 0;
    double mtol = 1;
    std::wstring path;

    ImpulseFixture() {
        BindGroundNodeName(ckt, L"0", this->Tables());
        job->TRANfinalTime = kStop;
        ckt->CKTcurJob = job;
    }

    void Parse(const wchar_t* text) {
        for (const wchar_t* node : {L"a", L"b"})
            FindOrCreateNode(ckt, node, 1, this->Tables(), false, nullptr);
        const wchar_t* cursor = text;
        ParseBehavioralExpression(expression, &cursor, ckt, this->Tables(), L"e1", 1);
        ASSERT_TRUE(expression) << "parse of " << WideToUtf8(text);
    }

    ImpulseResponse Compute(std::int32_t method, const std::vector<double>* table = nullptr) {
        return ComputeImpulseResponse<T>(ckt, expression.get(), nfft, window, dcGain, minSpacing, cache, mtol,
                                         L"e1", path, table, method);
    }

    // exp(-t/tau)/tau: unit area, 1 - 1/e of it by t = tau.
    void ExpectLowPass(const ImpulseResponse& h, const char* what) {
        ASSERT_GE(h.size(), 2u) << what;
        EXPECT_EQ(h[0].x, 0.0) << what;
        EXPECT_NEAR(dcGain, 1.0, 1e-12) << what;
        EXPECT_NEAR(IntegralUpTo(h, h.back().x), 1.0, 1e-3) << what;
        EXPECT_NEAR(IntegralUpTo(h, kTau), 1 - std::exp(-1.0), 1e-3) << what;
    }
};

using NumberTypes = ::testing::Types<B64, B80>;
template <class T> using ImpulseResponseTyped = ImpulseFixture<T>;
TYPED_TEST_SUITE(ImpulseResponseTyped, NumberTypes);

TYPED_TEST(ImpulseResponseTyped, LowPassExpressionByTransform) {
    this->Parse(L"1/(1+s*1m)");
    const ImpulseResponse h = this->Compute(0);
    this->ExpectLowPass(h, "transform");
    // The span covers the decay: well past 10 tau, and the response reached it.
    EXPECT_GT(this->window, 10 * kTau);
    EXPECT_NEAR(this->window, h.back().x, 0.01 * this->window);
}

TYPED_TEST(ImpulseResponseTyped, LowPassExpressionByIntegration) {
    this->Parse(L"1/(1+s*1m)");
    const ImpulseResponse h = this->Compute(2);
    this->ExpectLowPass(h, "integration");
    // The span is the last of the 1000 times whatever was asked for.
    EXPECT_NEAR(this->window, kStop * std::pow(10.0, 4.0 * 998 / 996 - 4), 1e-12);
    EXPECT_EQ(this->window, h.back().x);
}

TYPED_TEST(ImpulseResponseTyped, LowPassTableBothMethods) {
    const std::vector<double> table = LowPassTable();
    // The table wins; the expression (of two quantities here) is not even looked at.
    this->Parse(L"v(a)*v(b)");
    this->ExpectLowPass(this->Compute(0, &table), "table by transform");
    this->window = 0;
    this->ExpectLowPass(this->Compute(2, &table), "table by integration");
}

TYPED_TEST(ImpulseResponseTyped, PureGainHasNoBandEdge) {
    // No edge below 1e12 Hz: the window is twice the stop time, 32768 samples,
    // and the (narrow) response is moved five samples later.
    this->Parse(L"2");
    const ImpulseResponse h = this->Compute(0);
    const double dt = 2 * kStop / 32768;
    EXPECT_NEAR(this->dcGain, 2.0, 1e-15);
    // The response is a pulse a few samples wide, symmetric about 5 dt, whose
    // samples carry the gain as their area.
    std::size_t top = 0;
    double area = 0;
    for (std::size_t i = 0; i < h.size(); ++i) {
        if (std::fabs(h[i].y) > std::fabs(h[top].y)) top = i;
        area += h[i].y * dt;
    }
    EXPECT_NEAR(area, 2.0, 1e-3);
    ASSERT_NEAR(h[top].x, 5 * dt, 1e-3 * dt);
    ASSERT_GT(top, 0u);
    ASSERT_LT(top + 1, h.size());
    EXPECT_NEAR(h[top - 1].y, h[top + 1].y, 1e-9 * h[top].y);
    EXPECT_LT(h.back().x, 20 * dt);
    EXPECT_EQ(this->TakeLog(), L"Laplace(e1): Window=20ms Nfft=32768\n");

    // The smallest transform is shorter than the shift; it wraps round.
    this->window = 1e-3;
    this->nfft = 4;
    const ImpulseResponse tiny = this->Compute(0);
    ASSERT_GE(tiny.size(), 2u);
    for (const SamplePoint& p : tiny)
        EXPECT_TRUE(std::isfinite(p.y));
}

TYPED_TEST(ImpulseResponseTyped, LogLineUnlessWindowAndSizeAreFixed) {
    this->Parse(L"1/(1+s*1m)");
    this->window = 50e-3;
    this->Compute(0);
    // 2 * (band edge ~159.5 kHz) * 50 ms rounds up to 16384 samples.
    EXPECT_EQ(this->TakeLog(), L"Laplace(e1): Window=50ms Nfft=16384\n");

    this->window = 50e-3;
    this->nfft = 16384;
    const ImpulseResponse h = this->Compute(0);
    EXPECT_EQ(this->TakeLog(), L"");
    // The span is still cut to where the response ends.
    EXPECT_LT(this->window, 50e-3);
    EXPECT_GT(this->window, h.back().x);

    this->window = 0;
    this->nfft = 0;
    this->Compute(2);
    EXPECT_EQ(this->TakeLog(), L"");
}

TYPED_TEST(ImpulseResponseTyped, ShortWindowTakesTheLeastSizeAndGrows) {
    this->Parse(L"1/(1+s*1m)");
    // 2 * 159.5 kHz * 1 ms asks for 512 samples; reltol 1e-3 wants at least 1024,
    // so the window doubles to 2 ms. Two time constants have not decayed: the
    // window doubles again (at about the same number of samples) until the last
    // value is within sqrt(reltol) of the peak.
    this->window = 1e-3;
    const ImpulseResponse h = this->Compute(0);
    const std::wstring log = this->TakeLog();
    EXPECT_TRUE(log.ends_with(L" Nfft=1024\n")) << WideToUtf8(log);
    EXPECT_GT(this->window, 2e-3);
    EXPECT_LT(std::fabs(h.back().y), h.front().y * std::sqrt(1e-3));
    EXPECT_GT(std::fabs(h.back().y), h.front().y * std::exp(-5.0)); // it stops there, not later

    // reltol 1e-4 wants 16384.
    this->ckt->CKTreltol = 1e-4;
    this->window = 1e-3;
    this->Compute(0);
    const std::wstring finer = this->TakeLog();
    EXPECT_TRUE(finer.ends_with(L" Nfft=16384\n")) << WideToUtf8(finer);
}

TYPED_TEST(ImpulseResponseTyped, ToleranceMultiplierIsClamped) {
    this->Parse(L"1/(1+s*1m)");
    auto pointsWith = [this](double mtol) {
        this->mtol = mtol;
        this->window = 0;
        return this->Compute(0).size();
    };
    EXPECT_EQ(pointsWith(0), pointsWith(1));
    EXPECT_EQ(pointsWith(100), pointsWith(10));
    EXPECT_EQ(pointsWith(0.001), pointsWith(0.01));
    // A looser tolerance keeps fewer points.
    EXPECT_LT(pointsWith(10), pointsWith(1));
    EXPECT_LT(pointsWith(1), pointsWith(0.01));
}

TYPED_TEST(ImpulseResponseTyped, MaximumStepFollowsTheSmallestSpacing) {
    this->Parse(L"1/(1+s*1m)");
    this->job->TRANmaxStep = 1.0;
    const ImpulseResponse h = this->Compute(0);
    EXPECT_EQ(this->minSpacing, SmallestStep(h));
    EXPECT_EQ(this->job->TRANmaxStep, this->minSpacing);

    // A smaller maximum step stays.
    this->job->TRANmaxStep = this->minSpacing / 3;
    this->window = 0;
    this->Compute(0);
    EXPECT_EQ(this->job->TRANmaxStep, this->minSpacing / 3);
}

TYPED_TEST(ImpulseResponseTyped, CacheMultipliesTheSpacing) {
    this->Parse(L"1/(1+s*1m)");
    const double plain = SmallestStep(this->Compute(2));

    this->cache = -3;
    this->job->TRANmaxStep = 0;
    this->Compute(2);
    EXPECT_EQ(this->cache, 0);
    EXPECT_EQ(this->minSpacing, plain);

    this->cache = 4;
    this->job->TRANmaxStep = 0;
    this->Compute(2);
    EXPECT_EQ(this->cache, 4);
    EXPECT_EQ(this->minSpacing, 4 * plain);
    EXPECT_EQ(this->job->TRANmaxStep, 4 * plain);
}

TYPED_TEST(ImpulseResponseTyped, Errors) {
    this->Parse(L"s*v(a)");
    EXPECT_EQ(RaisedBy([&] { this->Compute(0); }), L"e1: Bad Laplace expression");
    EXPECT_EQ(RaisedBy([&] { this->Compute(2); }), L"e1: Bad Laplace expression");

    this->expression.reset();
    this->Parse(L"1/s");
    EXPECT_EQ(RaisedBy([&] { this->Compute(0); }), L"The Laplacian is singular at DC.");
}

TYPED_TEST(ImpulseResponseTyped, CancelledBandSearch) {
    this->Parse(L"1/(1+s*1m)");
    this->g.cancelRequested = 1;
    EXPECT_EQ(RaisedBy([&] { this->Compute(0); }), L"");
    this->g.cancelRequested = 0;
}

TYPED_TEST(ImpulseResponseTyped, StatusTextIsPutBack) {
    InterfaceVars& vars = this->g;
    ExchangeStatusText(vars, [] { return std::wstring(L"before"); });
    this->Parse(L"1/s");
    std::wstring seen;
    EXPECT_EQ(RaisedBy([&] {
                  ComputeImpulseResponseShowing<TypeParam>(this->ckt, this->expression.get(), 0, this->window,
                                                           this->dcGain, this->minSpacing, this->cache, 1.0,
                                                           L"e1", L"", nullptr, 0);
              }),
              L"The Laplacian is singular at DC.");
    EXPECT_EQ(ReadStatusText(vars), L"before");
}

TEST(ImpulseResponse, NextPow2Clamped) {
    const struct {
        std::int64_t n, p;
    } cases[] = {{0, 4}, {4, 4}, {5, 8}, {1000, 1024}, {131072, 131072}, {200000, 131072}, {-1, 131072}};
    for (const auto& c : cases)
        EXPECT_EQ(NextPow2Clamped(c.n), c.p) << c.n;
}

TEST(ImpulseResponse, StatusText) {
    EXPECT_EQ(ImpulseStatusText(L"e1"), L"e1: Calculating the impulse response from the Laplacian...");
    EXPECT_EQ(ImpulseStatusText(std::wstring(99, L'x')),
              std::wstring(99, L'x') + L": Calculating the impulse response from the Laplacian...");
    EXPECT_EQ(ImpulseStatusText(std::wstring(100, L'x')),
              L"Calculating the impulse response from the Laplacian...");
}

std::vector<double> Times(const ImpulseResponse& h) {
    std::vector<double> t;
    for (const SamplePoint& p : h)
        t.push_back(p.x);
    return t;
}

TEST(ImpulseResponse, ReduceImpulsePairs) {
    ImpulseResponse line;
    for (int i = 0; i < 20; ++i)
        line.push_back({0.5 * i, 1 + 2.0 * i});
    ReduceImpulsePairs(line, 1e-9, 1e-12);
    EXPECT_EQ(Times(line), (std::vector<double>{0, 9.5}));

    ImpulseResponse kink;
    for (int i = 0; i <= 20; ++i)
        kink.push_back({1.0 * i, std::fabs(i - 10.0)});
    ImpulseResponse loose = kink;
    ReduceImpulsePairs(kink, 0, 1e-12);
    EXPECT_EQ(Times(kink), (std::vector<double>{0, 10, 20}));

    // A tolerance wider than the kink's depth (10 below the chord) removes it; the
    // relative part counts against the larger end value (10).
    ReduceImpulsePairs(loose, 0.1, 9.1);
    EXPECT_EQ(Times(loose), (std::vector<double>{0, 20}));

    // No span covers more than 9999 steps.
    ImpulseResponse longLine;
    for (int i = 0; i < 25000; ++i)
        longLine.push_back({1.0 * i, 3.0});
    ReduceImpulsePairs(longLine, 0, 0);
    EXPECT_EQ(Times(longLine), (std::vector<double>{0, 9999, 19998, 24999}));

    ImpulseResponse two = {{0, 1}, {1, 5}};
    ReduceImpulsePairs(two, 0, 0);
    EXPECT_EQ(two.size(), 2u);
}

} // namespace
