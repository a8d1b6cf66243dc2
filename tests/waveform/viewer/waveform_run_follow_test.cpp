// A run on a thread of its own streams its rows into the waveform window, which
// grows its axes as the traces leave them; a failed append stops the run once.
#include "tests/waveform/viewer/waveform_window_fixture.h"

#include "engine/core/interface_vars.h"
#include "engine/output/plot_window.h"
#include "platform/main_thread.h"
#include "shell/waveform_run_link.h"
#include "waveform/data/raw_data_set.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QRect>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace tarvex::test_support {
namespace {

// The run's notifications, with the horizontal end of the window after each batch.
class RecordingRunCallBacks : public WaveformRunCallBacks {
public:
    RecordingRunCallBacks(WaveformRunLink& link) : WaveformRunCallBacks(link), m_link(link) {}
    void MarchUpdate(const sMarchUpdateInfo* info) override {
        WaveformRunCallBacks::MarchUpdate(info);
        platform::RunOnMainThread([&] {
            if (auto* document = dynamic_cast<WaveformDocument*>(m_link.Document())) {
                xHighs.push_back(document->Model().Panes()[0].m_xHigh);
                points.push_back(document->DataSet()->m_nPoints);
            }
        });
    }
    std::vector<double> xHighs;
    std::vector<std::uint64_t> points;

private:
    WaveformRunLink& m_link;
};

class WaveformRunFollowing : public WaveformWindowFixture {};

// Rows as the engine streams them into the set: each time, then every other
// variable at value(row) in the set's precision.
template <class Value> std::string StreamedRows(const CRawSimDataSet& set, const std::vector<double>& times, Value value) {
    std::string rows;
    for (std::size_t r = 0; r < times.size(); ++r) {
        rows.append(reinterpret_cast<const char*>(&times[r]), 8);
        for (std::uint32_t k = 1; k < set.m_nVariables; ++k) {
            const double v = value(r);
            const float f = static_cast<float>(v);
            if (set.IsDouble()) rows.append(reinterpret_cast<const char*>(&v), 8);
            else rows.append(reinterpret_cast<const char*>(&f), 4);
        }
    }
    return rows;
}

TEST_F(WaveformRunFollowing, RowsStreamIntoTheWindowAndTheAxesGrow) {
    WaveformRunLink link(nullptr, common);
    link.SetRawFile(folder.path() / "deck.raw");
    link.open = [this](const std::filesystem::path& path) {
        WaveformDocument* document = Open(path);
        // What a probe click on the schematic will do.
        if (document) document->Model().AddTracesByText(L"V(out)");
        return document;
    };
    RecordingRunCallBacks callbacks(link);
    SetCallBacks(common, &callbacks);
    common.marchState = 1;
    const std::string deck = Write("deck.cir", "follow\nV1 in 0 SIN(0 1 200)\nR1 in out 1k\nC1 out 0 1u\n"
                                               ".tran 0 20m 0 2u\n.end\n");
    std::atomic<bool> done{false};
    int result = -1;
    std::thread run([&] {
        result = Run(deck);
        done = true;
    });
    while (!done) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    run.join();
    QCoreApplication::processEvents();
    SetCallBacks(common, nullptr);
    ASSERT_EQ(result, 0) << std::string(common.errorText.begin(), common.errorText.end());

    auto* document = dynamic_cast<WaveformDocument*>(link.Document());
    ASSERT_NE(document, nullptr);
    ASSERT_GE(callbacks.points.size(), 3u);
    EXPECT_TRUE(std::is_sorted(callbacks.points.begin(), callbacks.points.end()));
    EXPECT_TRUE(std::is_sorted(callbacks.xHighs.begin(), callbacks.xHighs.end()));
    // The horizontal axis grew during the run, by a quarter of the span each time.
    EXPECT_LT(callbacks.xHighs.front(), 0.02);
    EXPECT_GT(callbacks.xHighs.back(), callbacks.xHighs.front());
    RawPlot plot;
    std::string error;
    ASSERT_TRUE(ReadRawFile(folder.path() / "deck.raw", plot, &error)) << error;
    EXPECT_EQ(document->DataSet()->m_nPoints, plot.Column(L"time")->size());
    const sPane& pane = document->Model().Panes()[0];
    EXPECT_NEAR(pane.m_xHigh, 0.02, 1e-9); // the end of the run fits the view again
    EXPECT_GT(CountColor(document->View()->Picture(), pane.m_plotRect,
                         PaletteColor(static_cast<int>(pane.m_traces[0].flags & kTraceColorBits))),
              200);
}

TEST_F(WaveformRunFollowing, RowsThatCannotBeStoredStopTheRunOnce) {
    WaveformDocument* document = Open(RunDeck(kRcStepDeck));
    ASSERT_NE(document, nullptr);
    WaveformRunLink link(nullptr, common);
    link.SetRawFile(folder.path() / "deck.raw");
    link.open = [document](const std::filesystem::path&) { return document; };
    ASSERT_GE(link.MarchInit(), 2);
    const double row[3] = {};
    sMarchUpdateInfo info;
    info.firstPoint = document->DataSet()->m_nPoints;
    info.pointCount = ~std::uint64_t{0};
    info.rows = row;
    link.MarchUpdate(&info);
    link.MarchUpdate(&info);
    EXPECT_EQ(std::count(alerts.begin(), alerts.end(), std::wstring(kOutOfRamMessage)), 1);
    EXPECT_EQ(common.cancelRequested.load() & 1, 1);
    EXPECT_EQ(common.marchState, 2u);
}

// The engine waits only for its rows to be stored: the window rescales and
// draws them right after, and a drawing whose link is gone by then does nothing.
TEST_F(WaveformRunFollowing, ABatchIsStoredAtOnceAndDrawnRightAfter) {
    WaveformDocument* document = Open(RunDeck(kRcStepDeck));
    ASSERT_NE(document, nullptr);
    document->Model().AddTracesByText(L"V(out)");
    ShowWindow(*document);
    auto link = std::make_unique<WaveformRunLink>(nullptr, common);
    link->SetRawFile(folder.path() / "deck.raw");
    link->open = [document](const std::filesystem::path&) { return document; };
    ASSERT_GE(link->MarchInit(), 2);
    CRawSimDataSet& set = *document->DataSet();
    const sPane& pane = document->Model().Panes()[0];
    const std::uint64_t first = set.m_nPoints;
    const double end = set.AxisAt(first - 1);
    auto batch = [&](double upTo) {
        const std::string rows = StreamedRows(set, {end * (1.0 + upTo) / 2.0, end * upTo}, [](std::size_t) { return 0.5; });
        sMarchUpdateInfo info;
        info.firstPoint = set.m_nPoints;
        info.pointCount = 2;
        info.rows = rows.data();
        link->MarchUpdate(&info);
    };
    const double before = pane.m_xHigh;
    batch(2.0);
    EXPECT_EQ(set.m_nPoints, first + 2);
    EXPECT_EQ(pane.m_xHigh, before);
    QCoreApplication::processEvents();
    EXPECT_GT(pane.m_xHigh, before);
    const double grown = pane.m_xHigh;
    batch(8.0);
    link.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(set.m_nPoints, first + 4);
    EXPECT_EQ(pane.m_xHigh, grown);
}

// The areas of the view's paints.
class PaintAreas : public QObject {
public:
    explicit PaintAreas(QWidget& view) { view.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            const QRect r = static_cast<QPaintEvent*>(event)->rect();
            areas.push_back(static_cast<double>(r.width()) * r.height());
        }
        return false;
    }
    std::vector<double> areas;
};

// A batch that only adds segments shows again only the part of the view they
// cover, not the whole picture: a run streams hundreds of batches a second.
TEST_F(WaveformRunFollowing, ABatchOfNewSegmentsRepaintsOnlyWhatItCovers) {
    WaveformDocument* document = Open(RunDeck(kRcStepDeck));
    ASSERT_NE(document, nullptr);
    document->Model().AddTracesByText(L"V(out)");
    PlotView& view = ShowWindow(*document);
    WaveformRunLink link(nullptr, common);
    link.SetRawFile(folder.path() / "deck.raw");
    link.open = [document](const std::filesystem::path&) { return document; };
    ASSERT_GE(link.MarchInit(), 2);
    CRawSimDataSet& set = *document->DataSet();
    const std::uint64_t first = set.m_nPoints;
    const double end = set.AxisAt(first - 1);
    PaintAreas paints(view);
    constexpr int kBatches = 24;
    for (int b = 0; b < kBatches; ++b) {
        // Five rows a batch, the run going on by a fiftieth of its length.
        std::vector<double> times;
        for (int r = 1; r <= 5; ++r) times.push_back(end * (1.0 + (5.0 * b + r) / 250.0));
        const std::string rows = StreamedRows(set, times, [](std::size_t r) { return 0.25 + 0.5 * ((r + 1) % 2); });
        sMarchUpdateInfo info;
        info.firstPoint = set.m_nPoints;
        info.pointCount = 5;
        info.rows = rows.data();
        const std::size_t before = paints.areas.size();
        link.MarchUpdate(&info);
        ASSERT_TRUE(ProcessEventsUntil([&] { return paints.areas.size() > before; })) << "batch " << b;
    }
    EXPECT_EQ(set.m_nPoints, first + 5 * kBatches);
    // The first batches fit the axes to the run and grow them (whole repaints); the
    // later ones each cover a fiftieth of the axis, and at most a quarter of the view.
    const double whole = static_cast<double>(view.width()) * view.height();
    int small = 0;
    for (double area : paints.areas)
        if (area <= whole / 4) ++small;
    EXPECT_GE(small, kBatches / 2);
}

} // namespace
} // namespace tarvex::test_support
