// Waveform windows over files written by running small decks: the shell's
// documents with the waveform document class, a deck run into the fixture's
// folder, the window of a .raw file opened as the application opens it, and the
// view's picture searched for colours inside and around a pane's rectangles.
#pragma once

#include "engine/netlist/solver_globals.h"
#include "platform/alerts.h"
#include "platform/settings.h"
#include "shell/colour_palette.h"
#include "shell/document_types.h"
#include "shell/shell_documents.h"
#include "tests/support/deck_run_fixture.h"
#include "tests/support/gui_test_application.h"
#include "waveform/viewer/plot_text_painter.h"
#include "waveform/viewer/plot_view.h"
#include "waveform/viewer/waveform_document.h"

#include <QMainWindow>
#include <QApplication>
#include <QColor>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace tarvex::test_support {

inline QColor PaletteColor(int k) {
    const std::uint32_t v = g_waveColor[static_cast<std::size_t>(k)];
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF));
}

// Pixels of exactly that colour within the rectangle (view coordinates, y up).
inline int CountColor(const QImage& image, const PlotRect& r, const QColor& color) {
    int n = 0;
    const int h = image.height();
    for (int y = static_cast<int>(h - r.Top()); y < static_cast<int>(h - r.Bottom()); ++y)
        for (int x = static_cast<int>(r.Left()); x < static_cast<int>(r.Right()); ++x)
            if (x >= 0 && y >= 0 && x < image.width() && y < h && QColor(image.pixel(x, y)).rgb() == color.rgb()) ++n;
    return n;
}

// Where data land in a view's picture, from the pane's plot rectangle and axis
// limits alone (not the view's own mapping), so that a wrong scale, offset or
// direction of that mapping shows: the pixel column of abscissa x, and the
// picture row (y down) of value y on axis a of a picture `height` pixels high.
inline double ColumnOfAbscissa(const sPane& pane, double x) {
    const double f = pane.m_xLog ? std::log10(x / pane.m_xLow) / std::log10(pane.m_xHigh / pane.m_xLow)
                                 : (x - pane.m_xLow) / (pane.m_xHigh - pane.m_xLow);
    return pane.m_plotRect.Left() + f * pane.m_plotRect.size.width;
}
inline double RowOfValue(const sPane& pane, int height, int a, double y) {
    const double lo = pane.m_yLow[a], hi = pane.m_yHigh[a];
    const double f = pane.m_yLog[a] != 0 ? std::log10(y / lo) / std::log10(hi / lo) : (y - lo) / (hi - lo);
    return height - (pane.m_plotRect.Bottom() + f * pane.m_plotRect.size.height);
}

// How far (in pixels) the colour's pixel nearest the picture row `row` lies
// from it in pixel column `column`: where a trace crosses that column. Infinity
// when the column holds none.
inline double TraceRowOffset(const QImage& image, double column, double row, const QColor& color) {
    const int x = static_cast<int>(std::floor(column));
    double nearest = std::numeric_limits<double>::infinity();
    if (x < 0 || x >= image.width()) return nearest;
    for (int y = 0; y < image.height(); ++y)
        if (QColor(image.pixel(x, y)).rgb() == color.rgb()) nearest = std::min(nearest, std::fabs(y + 0.5 - row));
    return nearest;
}

// The middle of trace label k of pane 0 of a laid-out view, in view coordinates.
inline PlotPoint TraceLabelCentre(PlotView& view, int k) {
    const sPane& pane = view.Model().Panes()[0];
    const PlotPoint top = TraceLabelAnchor(pane, view.Layout().panes[0], k);
    const PlotSize size = QtPlotTextMeasurer().TextExtent(pane.m_traces[static_cast<std::size_t>(k)].Text());
    return {top.x, top.y - size.height / 2.0};
}

// One mouse event of a button at a view point (y up): a press or move holds
// the button, a release lets it go.
inline void SendViewButton(PlotView& view, QEvent::Type type, PlotPoint p, Qt::MouseButton which,
                           Qt::KeyboardModifiers mods = Qt::NoModifier) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : which;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(which);
    const QPointF at(p.x, view.height() - p.y);
    QMouseEvent event(type, at, view.mapToGlobal(at), button, held, mods);
    QApplication::sendEvent(&view, &event);
}
inline void SendViewMouse(PlotView& view, QEvent::Type type, PlotPoint p,
                          Qt::KeyboardModifiers mods = Qt::NoModifier) {
    SendViewButton(view, type, p, Qt::LeftButton, mods);
}
// The wheel turned by `eighths` of a degree (120 a notch; positive away from the user) over a view point.
inline void SendViewWheel(PlotView& view, PlotPoint p, int eighths) {
    const QPointF at(p.x, view.height() - p.y);
    QWheelEvent event(at, view.mapToGlobal(at), QPoint(), QPoint(0, eighths), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &event);
}

// A picture saved under the screenshot folder when the run names one.
inline void SaveScreenshot(const QImage& shot, const char* name) {
    if (const char* dir = std::getenv("TARVEX_SCREENSHOT_DIR")) {
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(shot.save(QString::fromLocal8Bit(dir) + QStringLiteral("/") + QString::fromLatin1(name), "PNG"));
    }
}

class WaveformWindowFixture : public DeckRunFixture {
protected:
    WaveformWindowFixture() {
        EnsureGuiTestApplication();
        RegisterWaveformDocuments();
        m_previousVars = g_interfaceVars;
        g_interfaceVars = &common;
        m_previousSink = platform::SetAlertSink([this](const std::wstring& text) { alerts.push_back(text); });
        settings = std::make_unique<platform::Settings>(folder.path() / "settings.conf");
        documents = std::make_unique<ShellDocuments>(*settings);
    }
    ~WaveformWindowFixture() override {
        documents.reset();
        settings.reset();
        platform::SetAlertSink(m_previousSink);
        g_interfaceVars = m_previousVars;
    }

    // Runs the deck text into deck.raw; its path.
    std::filesystem::path RunDeck(const std::string& deck) {
        EXPECT_EQ(RunText(deck), 0) << std::string(common.errorText.begin(), common.errorText.end());
        return folder.path() / "deck.raw";
    }
    // The document's window shown at a size of its own, laid out and painted.
    static PlotView& ShowWindow(WaveformDocument& document) {
        QMainWindow* window = document.MainWindow();
        window->resize(900, 560);
        window->show();
        PlotView& view = *document.View();
        ProcessEventsUntil([&] { return window->isVisible() && view.isVisible() && !view.Layout().panes.empty(); });
        return view;
    }
    // The same with the run's log beside the file, as a batch run leaves it:
    // the window reads the runs' step values from there.
    std::filesystem::path RunDeckWithLog(const std::string& deck) {
        const std::filesystem::path raw = RunDeck(deck);
        const std::wstring log = TakeLog();
        std::ofstream(folder.path() / "deck.log", std::ios::binary) << std::string(log.begin(), log.end());
        return raw;
    }
    // The file opened as a waveform window; null with the failure recorded.
    WaveformDocument* Open(const std::filesystem::path& path, std::wstring* error = nullptr) {
        auto* document = dynamic_cast<WaveformDocument*>(
            documents->OpenDocumentAs(path, kWaveformDocument, false, error));
        if (document && document->View()) document->View()->resize(800, 500);
        return document;
    }

    std::unique_ptr<platform::Settings> settings;
    std::unique_ptr<ShellDocuments> documents;
    std::vector<std::wstring> alerts;

private:
    SolverGlobalsCommon* m_previousVars = nullptr;
    platform::AlertSink m_previousSink;
};

inline const std::string kRcStepDeck = "rc step\nV1 in 0 PULSE(0 1 0 1n 1n 10m 20m)\nR1 in out 1k\nC1 out 0 1u\n"
                                       ".tran 5m\n.end\n";
inline const std::string kRcAcDeck = "rc ac\nV1 in 0 AC 1\nR1 in out 1k\nC1 out 0 1u\n.ac dec 20 1 100k\n.end\n";
inline const std::string kRcNoiseDeck = "rc noise\nV1 in 0 AC 1\nR1 in out 1k\nC1 out 0 1u\n"
                                        ".noise V(out) V1 dec 10 1 1Meg\n.end\n";
inline const std::string kRcSteppedDeck = "rc stepped\nV1 in 0 PULSE(0 1 0 1n 1n 10m 20m)\nR1 in out {r}\n"
                                          "C1 out 0 1u\n.step param r list 300 1k 3k\n.tran 5m\n.end\n";

} // namespace tarvex::test_support
