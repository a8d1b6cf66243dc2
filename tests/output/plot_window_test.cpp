// The waveform window: synthetic waveforms written through the point writer,
// the file read back and compared with the samples and with hand calculations.
#include "engine/circuit/node_shunts.h"
#include "engine/core/math_constants.h"
#include "engine/output/plot_window.h"
#include "engine/output/plot_writer.h"
#include "tests/output/raw_bytes.h"
#include "tests/support/build_facts.h"
#include "tests/support/card_list.h"
#include "tests/support/error_text.h"
#include "tests/support/passive_circuit.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace tarvex {
namespace {

using test_support::FromU16;
using test_support::ReadBytes;
using test_support::U16;

// A waveform file read back: the header's count and offset, and every row as doubles.
struct RawPlot {
    long long count = -1;
    double offset = 0;
    std::size_t variables = 0;
    std::size_t dataBytes = 0;
    std::size_t variableLists = 0;
    std::vector<std::vector<double>> rows;
};

RawPlot ReadRaw(const std::filesystem::path& path) {
    RawPlot out;
    const std::string bytes = ReadBytes(path);
    const std::size_t marker = bytes.find(U16(L"Binary:\n"));
    if (marker == std::string::npos) return out;
    const std::wstring header = FromU16(std::string_view(bytes).substr(0, marker));
    auto field = [&](const wchar_t* key) {
        const std::size_t at = header.find(key);
        return at == std::wstring::npos ? std::wstring() : header.substr(at + std::wcslen(key));
    };
    out.count = std::wcstoll(field(L"No. Points:").c_str(), nullptr, 10);
    out.offset = std::wcstod(field(L"Offset:").c_str(), nullptr);
    out.variables = static_cast<std::size_t>(std::wcstoul(field(L"No. Variables:").c_str(), nullptr, 10));
    for (std::size_t at = 0; (at = header.find(L"Variables:\n", at)) != std::wstring::npos; ++at) ++out.variableLists;
    const bool doubles = header.find(L" double") != std::wstring::npos;
    const std::size_t size = doubles ? 8 : 4;
    const std::size_t width = 8 + size * (out.variables - 1);
    const std::size_t start = marker + 16;
    out.dataBytes = bytes.size() - start;
    for (std::size_t at = start; at + width <= bytes.size(); at += width) {
        std::vector<double> row(out.variables);
        std::memcpy(&row[0], &bytes[at], 8);
        for (std::size_t j = 1; j < out.variables; ++j) {
            if (doubles) {
                std::memcpy(&row[j], &bytes[at + 8 * j], 8);
            } else {
                float f;
                std::memcpy(&f, &bytes[at + 8 + 4 * (j - 1)], 4);
                row[j] = f;
            }
        }
        out.rows.push_back(std::move(row));
    }
    return out;
}

// A front end that records what the engine sends it.
struct MarchRecorder : CallBacks {
    struct Update {
        std::uint64_t first;
        std::uint64_t count;
        std::string rows;
    };
    std::size_t rowBytes = 0;
    std::vector<Update> updates;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> shifted;
    std::vector<std::wstring> notices;
    int inits = 0;
    std::intptr_t MarchInit() override {
        ++inits;
        return 0;
    }
    void MarchUpdate(const sMarchUpdateInfo* info) override {
        updates.push_back({info->firstPoint, info->pointCount,
                           std::string(static_cast<const char*>(info->rows), info->pointCount * rowBytes)});
    }
    void WindowShifted(std::uint32_t shrunk, std::uint32_t final) override { shifted.emplace_back(shrunk, final); }
    void TimedNotice(std::wstring_view text, int) override { notices.emplace_back(text); }
};

template <class T> struct Window : ::testing::Test, test_support::PassiveCircuit<T> {
    std::filesystem::path dir;
    std::vector<std::wstring> names;
    RunDesc<T>* plot = nullptr;

    Window() {
        static int counter = 0;
        dir = std::filesystem::temp_directory_path() /
              ("tarvex_window_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(dir);
        this->g.rawPath = dir / "plot.raw";
        this->g.marchState = 0;
        this->g.compressRaw = 1;
        this->g.compressionGate = 0; // straight-line only unless a test asks for more
        this->ckt->method = 2;       // Gear: no smoothing unless a test asks for it
        this->ckt->CKTplotWinSize = 512;
        this->ckt->CKTplotReltol = 0.0025;
        this->ckt->CKTplotVntol = 1e-5;
        this->ckt->CKTplotAbstol = 1e-9;
        this->ckt->CKTprintStep = 1e308;
        this->g.circuitDeck->cards = test_support::MakeDeck({L"* window"}).release();
    }
    ~Window() override {
        if (plot) EndPlot(plot);
        CloseRawFile(this->g);
        SetCallBacks(this->g, nullptr);
        std::filesystem::remove_all(dir);
    }
    void Begin(std::initializer_list<const wchar_t*> nodes) {
        for (const wchar_t* n : nodes) this->Node(n);
        CKTnames(names, this->ckt);
        plot = BeginPlot(this->ckt, L"Transient Analysis", L"time", names, 1 | 4, false);
    }
    void Point(double t, std::vector<double> values) { WritePlotPoint(plot, values, t); }
    RawPlot End() {
        EndPlot(plot);
        plot = nullptr;
        std::fflush(this->g.rawFile);
        return ReadRaw(this->g.rawPath);
    }
};

using Types = ::testing::Types<test_support::B64, test_support::B80>;
TYPED_TEST_SUITE(Window, Types);

float AsStored(double v) { return static_cast<float>(v); }

TYPED_TEST(Window, CompressionOffWritesEveryPoint) {
    this->g.compressRaw = 0;
    this->ckt->CKTplotWinSize = 40;
    this->Begin({L"a"});
    ASSERT_EQ(this->plot->compressionMode, 0u);
    for (int i = 0; i < 1000; ++i) this->Point(i * 1e-6, {std::sin(i * 0.01)});
    const RawPlot raw = this->End();
    ASSERT_EQ(raw.count, 1000);
    ASSERT_EQ(raw.rows.size(), 1000u);
    EXPECT_EQ(raw.dataBytes, 1000u * 12u);
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(raw.rows[i][0], i * 1e-6);
        EXPECT_EQ(raw.rows[i][1], AsStored(std::sin(i * 0.01)));
    }
}

// Every sample, dropped or kept, lies within the tolerance of the straight line
// between the kept rows around it (the samples as the file stores them).
TYPED_TEST(Window, ChordCompressionStaysWithinTolerance) {
    this->ckt->CKTplotWinSize = 300;
    this->Begin({L"s", L"e"});
    ASSERT_EQ(this->plot->compressionMode, 1u);
    const int count = 4000;
    const double dt = 1e-6;
    std::vector<std::vector<double>> samples;
    for (int i = 0; i < count; ++i) {
        const double t = i * dt;
        const std::vector<double> v{2.0 * std::sin(2 * kPi * 500 * t), std::exp(-t / 1e-3)};
        samples.push_back({t, AsStored(v[0]), AsStored(v[1])});
        this->Point(t, v);
    }
    const RawPlot raw = this->End();
    ASSERT_EQ(raw.count, static_cast<long long>(raw.rows.size()));
    EXPECT_EQ(raw.dataBytes, raw.rows.size() * 16u);
    EXPECT_LT(raw.rows.size(), 1000u); // a smooth curve thins a lot
    EXPECT_EQ(raw.rows.front()[0], 0.0);
    EXPECT_EQ(raw.rows.back()[0], (count - 1) * dt);
    const double tol[3] = {0, 1e-5, 1e-5};
    std::size_t k = 0;
    for (const auto& s : samples) {
        while (k + 1 < raw.rows.size() && raw.rows[k + 1][0] < s[0]) ++k;
        ASSERT_LT(k + 1, raw.rows.size());
        const auto& a = raw.rows[k];
        const auto& b = raw.rows[k + 1];
        ASSERT_LE(a[0], s[0]);
        ASSERT_GE(b[0], s[0]);
        for (int j = 1; j <= 2; ++j) {
            const double chord = a[j] + (b[j] - a[j]) * (s[0] - a[0]) / (b[0] - a[0]);
            EXPECT_LE(std::fabs(s[j] - chord), 0.0025 * std::fabs(s[j]) + tol[j] + 1e-12)
                << "t=" << s[0] << " value " << j;
        }
    }
}

TYPED_TEST(Window, RampKeepsTheEndsOfEachWindow) {
    this->ckt->CKTplotWinSize = 50;
    this->Begin({L"a"});
    for (int i = 0; i <= 200; ++i) this->Point(i * 1e-3, {0.5 * i});
    const RawPlot raw = this->End();
    ASSERT_EQ(raw.count, 5);
    ASSERT_EQ(raw.rows.size(), 5u);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(raw.rows[k][0], 50 * k * 1e-3);
        EXPECT_EQ(raw.rows[k][1], 25.0 * k);
    }
}

// A true parabola: after the straight-line stage has run out, one parabolic
// segment covers the rest; only its ends and its control row remain.
TYPED_TEST(Window, ParabolicStageDropsEveryInnerRowOfAParabola) {
    this->g.compressionGate = 1;
    this->g.highPrecisionRaw = 1;
    this->ckt->CKTplotReltol = 0;
    this->ckt->CKTplotVntol = 1e-4;
    this->Begin({L"a"});
    ASSERT_EQ(this->plot->compressionMode, 2u);
    // Chord error of 1 + 10 t² over k steps of 1 ms: 10 (k·1e-3)² / 4, within 1e-4 up to k = 6.
    auto v = [](double t) { return 1.0 + 10.0 * t * t; };
    for (int i = 0; i <= 40; ++i) this->Point(i * 1e-3, {v(i * 1e-3)});
    const RawPlot raw = this->End();
    ASSERT_EQ(raw.count, 3);
    ASSERT_EQ(raw.rows.size(), 3u);
    EXPECT_EQ(raw.rows[0][0], 0.0);
    EXPECT_EQ(raw.rows[0][1], 1.0);
    EXPECT_DOUBLE_EQ(raw.rows[1][0], -0.020); // control row: negated mid time
    EXPECT_NEAR(raw.rows[1][1], v(0.020), 1e-12);
    EXPECT_DOUBLE_EQ(raw.rows[2][0], 0.040);
    EXPECT_DOUBLE_EQ(raw.rows[2][1], v(0.040));
}

TYPED_TEST(Window, ParabolicFitNeedsFiveRowsAndTheCurve) {
    this->ckt->CKTplotReltol = 0;
    this->Begin({L"a"});
    struct Case {
        double cubic;
        std::size_t last;
        bool fits;
    };
    for (const Case c : {Case{0, 4, false}, Case{0, 5, true}, Case{0, 9, true}, Case{1e3, 9, false}}) {
        std::vector<double> rows;
        for (std::size_t i = 0; i <= c.last; ++i) {
            const double t = i * 1e-2;
            rows.push_back(t);
            rows.push_back(3.0 - 2.0 * t + 7.0 * t * t + c.cubic * t * t * t);
        }
        EXPECT_EQ(FitParabolicSegment(*this->plot, rows.data(), 2, 0, c.last, false), c.fits)
            << c.cubic << " " << c.last;
    }
}

// A wide window: the parabolic stage ends at the first end some value cannot fit,
// whichever block of values that value lies in, and at the end a fit from
// scratch for each end gives.
TYPED_TEST(Window, ParabolicStageOfAWideWindowEndsWhereOneValueStopsFitting) {
    this->g.compressionGate = 1;
    this->ckt->CKTplotReltol = 0;
    this->ckt->CKTplotVntol = 1e-4;
    std::vector<std::wstring> nodeNames;
    for (int j = 0; j < 80; ++j) nodeNames.push_back(L"n" + std::to_wstring(j));
    for (const std::wstring& name : nodeNames) this->Node(name.c_str());
    CKTnames(this->names, this->ckt);
    this->plot = BeginPlot(this->ckt, L"Transient Analysis", L"time", this->names, 1 | 4, false);
    ASSERT_EQ(this->plot->compressionMode, 2u);
    const std::size_t n = 81, rowsInWindow = 41;
    for (std::size_t odd : {std::size_t{3}, std::size_t{70}}) {
        SCOPED_TRACE(odd);
        // Every value a parabola that chords follow for a few rows only; value `odd` bends away
        // from row 24 on.
        std::vector<double> rows(rowsInWindow * n);
        for (std::size_t i = 0; i < rowsInWindow; ++i) {
            const double t = static_cast<double>(i) * 1e-3;
            rows[i * n] = t;
            for (std::size_t j = 1; j < n; ++j) {
                const double bend = j == odd && i > 24 ? 5e4 * std::pow(t - 0.024, 3) : 0.0;
                rows[i * n + j] = static_cast<double>(j) + 0.5 * t + 10.0 * t * t + bend;
            }
        }
        // The last end that fits, by fresh fits from row 0.
        std::size_t last = 0;
        for (std::size_t y = 5; y + 1 < rowsInWindow; ++y) {
            if (!FitParabolicSegment(*this->plot, rows.data(), n, 0, y, false)) break;
            last = y;
        }
        ASSERT_GT(last, 20u);
        ASSERT_LT(last, 35u);
        std::vector<std::uint8_t> keep(rowsInWindow);
        CompressPlotWindow(*this->plot, rows.data(), n, rowsInWindow, keep.data(), true);
        std::string shown;
        for (std::uint8_t k : keep) shown += k ? '1' : '0';
        SCOPED_TRACE(shown + " last " + std::to_string(last));
        EXPECT_EQ(keep[0], 1);
        EXPECT_EQ(keep[1], 1); // the segment's control row
        for (std::size_t x = 2; x < last; ++x) EXPECT_EQ(keep[x], 0) << x;
        EXPECT_EQ(keep[last], 1);
        EXPECT_LT(rows[n], 0.0); // the control row's time is negated
    }
}

TYPED_TEST(Window, ChordEdgeCases) {
    this->Begin({L"a"});
    std::vector<std::uint8_t> keep(16);
    // Equal times: no chord value, so nothing fails and the wild values between
    // the equal-time rows go; the row after them breaks the chord.
    std::vector<double> same{1e-3, 1, 1e-3, 5, 1e-3, -7, 1e-3, 2, 2e-3, 3};
    CompressPlotWindow(*this->plot, same.data(), 2, 5, keep.data(), false);
    EXPECT_EQ(std::vector<std::uint8_t>(keep.begin(), keep.begin() + 5), (std::vector<std::uint8_t>{1, 0, 0, 1, 1}));
    // A print step shorter than two rows' span keeps every row, even of a ramp.
    this->ckt->CKTprintStep = 1.5e-3;
    std::vector<double> ramp{0, 0, 1e-3, 1, 2e-3, 2, 3e-3, 3, 4e-3, 4};
    CompressPlotWindow(*this->plot, ramp.data(), 2, 5, keep.data(), false);
    EXPECT_EQ(std::vector<std::uint8_t>(keep.begin(), keep.begin() + 5), (std::vector<std::uint8_t>{1, 1, 1, 1, 1}));
}

// Trapezoidal ringing 1 ± 0.1: every interior row becomes 1 (the mean of itself
// and its neighbours' line), the last row the mean of the last two; the row
// held back at each flush comes back in the next, so no row is lost.
TYPED_TEST(Window, SmoothingRemovesTrapRingingAcrossWindows) {
    this->g.compressRaw = 0;
    this->g.modifiedTrap = 1;
    this->ckt->method = 1;
    this->ckt->CKTplotWinSize = 10;
    this->Begin({L"a"});
    ASSERT_EQ(this->plot->smoothedOutput, 1);
    for (int i = 0; i < 35; ++i) this->Point(i * 1e-3, {i % 2 ? 0.9 : 1.1});
    const RawPlot raw = this->End();
    ASSERT_EQ(raw.count, 35);
    ASSERT_EQ(raw.rows.size(), 35u);
    EXPECT_EQ(raw.rows[0][1], AsStored(1.1));
    for (int i = 0; i < 35; ++i) {
        EXPECT_EQ(raw.rows[i][0], i * 1e-3) << i;
        if (i > 0) {
            EXPECT_EQ(raw.rows[i][1], 1.0) << i;
        }
    }
}

// The row smoothing holds back at a flush is written by the final flush even
// when nothing or one row followed it.
TYPED_TEST(Window, TheHeldBackRowSurvivesAShortFinalWindow) {
    for (const int points : {11, 12}) {
        this->g.compressRaw = 0;
        this->ckt->method = 1;
        this->ckt->CKTplotWinSize = 10;
        if (!this->names.empty()) {
            this->plot = BeginPlot(this->ckt, L"Transient Analysis", L"time", this->names, 1 | 4, false);
        } else {
            this->Begin({L"a"});
        }
        for (int i = 0; i < points; ++i) this->Point(i * 1e-3, {0.25 * i});
        const RawPlot raw = this->End();
        ASSERT_EQ(raw.count, points);
        ASSERT_EQ(raw.rows.size(), static_cast<std::size_t>(points));
        EXPECT_EQ(raw.rows.back()[0], (points - 1) * 1e-3);
        EXPECT_EQ(raw.rows.back()[1], 0.25 * (points - 1));
        CloseRawFile(this->g);
    }
}

// A later .step pass does not thin its first row against the previous pass's
// last one, and the front end is sent that first row too.
TYPED_TEST(Window, ALaterStepPassStreamsItsFirstRow) {
    MarchRecorder front;
    SetCallBacks(this->g, &front);
    this->g.marchState = 2;
    this->Node(L"a");
    CKTnames(this->names, this->ckt);
    auto pass = [&](std::uint32_t flags, std::initializer_list<double> sweeps) {
        this->g.stepFlags = flags;
        RunDesc<TypeParam>* plot = BeginPlot(this->ckt, L"DC transfer characteristic", L"sweep", this->names, 1 | 4, false);
        front.rowBytes = static_cast<std::size_t>(plot->pointSize);
        for (double s : sweeps) WritePlotPoint(plot, std::vector<double>{s * 10}, s);
        EndPlot(plot);
        CloseRawFile(this->g);
    };
    pass(1 | 2, {1.0, 2.0});
    pass(1 | 8, {1.0, 2.0, 3.0});
    const RawPlot raw = ReadRaw(this->g.rawPath);
    ASSERT_EQ(raw.count, 5);
    std::uint64_t next = 1;
    for (const auto& u : front.updates) {
        EXPECT_EQ(u.first, next);
        next += u.count;
    }
    EXPECT_EQ(next, 5u);
}

template <class T> bool NearTwoMs(CKTcircuit<T>*, double t) { return std::fabs(t - 2e-3) < 1e-9; }

TYPED_TEST(Window, SmoothingLeavesRowsNearBreakpoints) {
    InstallPlotWindowHooks<TypeParam>({&NearTwoMs<TypeParam>});
    this->g.compressRaw = 0;
    this->ckt->method = 1;
    this->Begin({L"a"});
    for (int i = 0; i < 6; ++i) this->Point(i * 1e-3, {i % 2 ? 0.9 : 1.1});
    const RawPlot raw = this->End();
    InstallPlotWindowHooks<TypeParam>({});
    ASSERT_EQ(raw.rows.size(), 6u);
    EXPECT_EQ(raw.rows[1][1], 1.0);
    EXPECT_EQ(raw.rows[2][1], AsStored(1.1)); // at the breakpoint
    EXPECT_EQ(raw.rows[3][1], 1.0);
}

TYPED_TEST(Window, StreamsEveryNewRowOnce) {
    MarchRecorder front;
    SetCallBacks(this->g, &front);
    this->g.marchState = 2;
    this->ckt->CKTplotWinSize = 10;
    this->Begin({L"a", L"b"});
    front.rowBytes = static_cast<std::size_t>(this->plot->pointSize);
    for (int i = 0; i < 47; ++i) this->Point(i * 1e-6, {std::sin(i * 0.3), 0.25 * i});
    const RawPlot raw = this->End();
    const std::string file = ReadBytes(this->g.rawPath);
    const std::string data = file.substr(file.find(U16(L"Binary:\n")) + 16);
    ASSERT_FALSE(front.updates.empty());
    std::uint64_t next = 1; // the front end loads the first row with the file
    for (const auto& u : front.updates) {
        EXPECT_EQ(u.first, next);
        EXPECT_EQ(u.rows, data.substr(u.first * front.rowBytes, u.count * front.rowBytes));
        next += u.count;
    }
    EXPECT_EQ(next, static_cast<std::uint64_t>(raw.count));
    EXPECT_EQ(this->g.marchUpdateCount.load(), 0u);
}

TYPED_TEST(Window, ClearingThePastRestartsTheData) {
    MarchRecorder front;
    SetCallBacks(this->g, &front);
    this->g.marchState = 2;
    this->g.compressRaw = 0;
    this->ckt->CKTplotWinSize = 10;
    this->Begin({L"a"});
    front.rowBytes = static_cast<std::size_t>(this->plot->pointSize);
    for (int i = 0; i < 30; ++i) {
        if (i == 20) RequestClearWaveformPast(this->g);
        this->Point(1e-3 + i * 1e-3, {0.5 * i});
    }
    EXPECT_DOUBLE_EQ(LastClearedLength(this->g), 20e-3); // 21 ms less the first point's 1 ms
    EXPECT_EQ(this->g.marchState, 1u);                  // the front end reloads the file
    ASSERT_EQ(front.shifted.size(), 1u);
    EXPECT_EQ(front.shifted[0], std::make_pair(0u, 0u));
    EXPECT_TRUE(front.notices.empty());
    this->g.marchState = 0;
    const RawPlot raw = this->End();
    EXPECT_EQ(raw.variableLists, 1u);
    ASSERT_EQ(raw.count, 10);
    EXPECT_EQ(raw.dataBytes, 10u * 12u);
    EXPECT_DOUBLE_EQ(raw.offset, 21e-3);
    for (int k = 0; k < 10; ++k) {
        EXPECT_NEAR(raw.rows[k][0], k * 1e-3, 1e-15);
        EXPECT_EQ(raw.rows[k][1], 0.5 * (20 + k));
    }
}

TYPED_TEST(Window, ShorterClearsAndStepLoadNoticeReachTheFrontEnd) {
    MarchRecorder front;
    SetCallBacks(this->g, &front);
    this->g.compressRaw = 0;
    this->Begin({L"a"});
    front.rowBytes = static_cast<std::size_t>(this->plot->pointSize);
    for (int i = 0; i < 4; ++i) this->Point(i * 1e-3, {1.0});
    this->g.marchState = 2;
    RequestClearWaveformPast(this->g);
    this->Point(4e-3, {1.0}); // 4 ms of past
    this->Point(5e-3, {1.0});
    this->g.marchState = 2;
    RequestClearWaveformPast(this->g, true);
    this->Point(6e-3, {1.0}); // 2 ms: below 0.75 × 4 ms
    ASSERT_EQ(front.shifted.size(), 2u);
    EXPECT_EQ(front.shifted[0].first, 0u);
    EXPECT_EQ(front.shifted[1].first, 1u);
    ASSERT_EQ(front.notices.size(), 1u);
    EXPECT_EQ(front.notices[0], L"Waveform Past cleared to conserve memory\nSimulation time reset");
    this->g.marchState = 0;
    const RawPlot raw = this->End();
    EXPECT_EQ(raw.count, 1);
    EXPECT_EQ(raw.dataBytes, 12u);
    EXPECT_DOUBLE_EQ(raw.offset, 6e-3);
}

// The rows after a window's anchor reach the file once, with the flush, from
// the window's memory: before it the file holds the header and the anchor only.
TYPED_TEST(Window, WindowRowsReachTheFileOnceWithTheFlush) {
    this->g.compressRaw = 0; // every row kept, as computed
    this->Begin({L"a"});
    for (int i = 0; i < 50; ++i) this->Point(i * 1e-3, {std::sin(i * 0.1)});
    std::fflush(this->g.rawFile);
    const auto rowBytes = static_cast<std::uintmax_t>(this->plot->pointSize);
    EXPECT_EQ(std::filesystem::file_size(this->g.rawPath),
              static_cast<std::uintmax_t>(this->plot->dataStart) + rowBytes);
    RunDesc<TypeParam>* plot = this->plot;
    this->plot = nullptr;
    EXPECT_EQ(test_support::RaisedBy([&] { EndPlot(plot); }), L"(no error)");
    std::fflush(this->g.rawFile);
    EXPECT_EQ(this->g.rawWriterBusy.load(), 0u);
    const RawPlot raw = ReadRaw(this->g.rawPath);
    EXPECT_EQ(raw.count, 50);
    ASSERT_EQ(raw.rows.size(), 50u);
    for (int i = 0; i < 50; ++i) {
        EXPECT_DOUBLE_EQ(raw.rows[static_cast<std::size_t>(i)][0], i * 1e-3);
        EXPECT_EQ(static_cast<float>(raw.rows[static_cast<std::size_t>(i)][1]), static_cast<float>(std::sin(i * 0.1)));
    }
}

// A flush that no front end follows finishes on a thread of its own while the
// next points are made; it leaves the same count and data, byte for byte, as
// the flush of a followed run, which writes in place and streams each row, in
// both row layouts, with and without smoothing.
TYPED_TEST(Window, UnfollowedFlushesWriteWhatFollowedFlushesWrite) {
    this->Node(L"a");
    this->Node(L"b");
    CKTnames(this->names, this->ckt);
    for (const bool doubles : {false, true}) {
        for (const int method : {1, 2}) {
            std::string data[2];
            long long count[2] = {-1, -1};
            for (int followed = 0; followed < 2; ++followed) {
                MarchRecorder front;
                SetCallBacks(this->g, followed ? &front : nullptr);
                this->g.marchState = followed ? 2 : 0;
                this->g.compressRaw = 0;
                this->g.modifiedTrap = 1;
                this->g.highPrecisionRaw = doubles ? 1 : 0;
                this->ckt->method = method;
                this->ckt->CKTplotWinSize = 10;
                this->plot = BeginPlot(this->ckt, L"Transient Analysis", L"time", this->names, 1 | 4, false);
                front.rowBytes = static_cast<std::size_t>(this->plot->pointSize);
                for (int i = 0; i < 57; ++i)
                    this->Point(i * 1e-3, {(i % 2 ? 0.9 : 1.1) + 0.01 * i, std::sin(0.3 * i)});
                const RawPlot raw = this->End();
                count[followed] = raw.count;
                const std::string bytes = ReadBytes(this->g.rawPath);
                data[followed] = bytes.substr(bytes.find(U16(L"Binary:\n")));
                CloseRawFile(this->g);
                SetCallBacks(this->g, nullptr);
            }
            EXPECT_EQ(count[0], 57) << doubles << method;
            EXPECT_EQ(count[1], 57) << doubles << method;
            EXPECT_TRUE(data[0] == data[1]) << doubles << method;
        }
    }
}

TEST(WindowWrite, ShortWriteNamesTheBytes) {
    std::FILE* full = std::fopen("/dev/full", "wb");
    ASSERT_NE(full, nullptr);
    std::vector<unsigned char> rows(16 * 10000);
    EXPECT_EQ(test_support::RaisedBy([&] { WriteChecked(rows.data(), 16, 10000, full); }),
              L"Trouble writing 160000 more bytes to the disk...\n   Full?  Permission problem?");
    std::fclose(full);
}

TEST(WindowHandshake, ReaderWaitsForTheWriterAndTheWriterForReaders) {
    InterfaceVars vars;
    vars.rawWriterBusy.store(1);
    std::atomic<bool> reading{false};
    std::thread reader([&] {
        BeginWaveformRead(vars);
        reading = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_FALSE(reading.load());
    EXPECT_EQ(vars.readersCount.load(), 0u);
    vars.rawWriterBusy.store(0);
    reader.join();
    EXPECT_TRUE(reading.load());
    EXPECT_EQ(vars.readersCount.load(), 1u);
    EndWaveformRead(vars);
    EXPECT_EQ(vars.readersCount.load(), 0u);
}

TYPED_TEST(Window, FlushWaitsWhileATraceIsBeingRead) {
    this->ckt->CKTplotWinSize = 10;
    this->Begin({L"a"});
    for (int i = 0; i < 10; ++i) this->Point(i * 1e-3, {0.5 * i});
    BeginWaveformRead(this->g);
    std::atomic<bool> flushed{false};
    std::thread writer([&] {
        this->Point(10e-3, {5.0}); // the eleventh row: the window is due
        flushed = true;
    });
    // The flush has begun (however long the writer waited for a core) and then
    // waits: 150 ms on it is still not done.
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(10 * test_support::TimeLimitScale());
    while (this->g.rawWriterBusy.load() == 0 && !flushed.load() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_FALSE(flushed.load());
    EXPECT_EQ(this->g.rawWriterBusy.load(), 1u);
    EndWaveformRead(this->g);
    writer.join();
    EXPECT_TRUE(flushed.load());
    EXPECT_EQ(this->g.rawWriterBusy.load(), 0u);
    const RawPlot raw = this->End();
    EXPECT_EQ(raw.count, 2);
}

} // namespace
} // namespace tarvex
