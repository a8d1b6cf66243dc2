// The waveform window's toolbar: our own images with each command (and its
// keys) as the tooltip, and a click on Zoom to Fit brings a zoomed view back
// to the whole data.
#include "tests/waveform/viewer/waveform_window_fixture.h"

#include "tests/support/gui_test_application.h"
#include "tests/support/toolbar_test_helpers.h"

#include <QMainWindow>
#include <QToolBar>

namespace tarvex::test_support {
namespace {

// Both tests start from a shown window with V(out) plotted; one checks the toolbar's buttons and
// tooltips, the other zooms with the wheel and clicks a button to return to the full horizontal
// range.
class WaveformToolbarTest : public WaveformWindowFixture {
protected:
    // Null goes back to the caller because gtest's ASSERT macros work only in functions returning
    // void; each test asserts on the result before using it.
    WaveformDocument* OpenShownWithTrace() {
        WaveformDocument* document = Open(RunDeck(kRcStepDeck));
        if (!document) return nullptr;
        document->Model().AddTracesByText(L"V(out)");
        QMainWindow* window = document->MainWindow();
        window->resize(1000, 600);
        window->show();
        ProcessEventsUntil([window] { return window->isVisible(); });
        document->View()->Picture();
        return document;
    }
};

TEST_F(WaveformToolbarTest, TheButtonsShowOurImagesWithEachCommandAndItsKeysAsTooltip) {
    WaveformDocument* document = OpenShownWithTrace();
    ASSERT_NE(document, nullptr);
    ExpectToolbarButtons(WindowToolbar(document->MainWindow(), "waveformToolbar"),
                         {{"NoZoom", "Zoom to Fit (Ctrl+0)"},
                          {"Autorange", "Autorange (Ctrl+Shift+A)"},
                          {"AddTrace", "Add Trace(s) (Ctrl+A)"},
                          {"Tools", "Control Panel"},
                          {"Print", "Print to PDF (Ctrl+P)"},
                          {"Disk", "Save Plot Settings (Ctrl+S)"}});
}

TEST_F(WaveformToolbarTest, ZoomToFitClickedOnTheToolbarShowsAllTheDataAgain) {
    WaveformDocument* document = OpenShownWithTrace();
    ASSERT_NE(document, nullptr);
    PlotView& view = *document->View();
    const sPane& pane = document->Model().Panes()[0];
    // Copied by value: pane refers to the live model, whose limits the zoom changes.
    const double xLow = pane.m_xLow, xHigh = pane.m_xHigh;
    const PlotRect& r = pane.m_plotRect;
    // The point lies inside the plot rectangle, not over an axis band, where only that axis would
    // zoom; 240 is two notches of 120.
    SendViewWheel(view, {r.Left() + 0.3 * r.size.width, r.Bottom() + 0.5 * r.size.height}, 240);
    view.Picture();
    // Without a real zoom the final checks would pass even if the button did nothing; a 5 ms span
    // must shrink below 3.5 ms.
    ASSERT_LT(document->Model().Panes()[0].m_xHigh - document->Model().Panes()[0].m_xLow, 0.7 * (xHigh - xLow));
    QToolBar* bar = WindowToolbar(document->MainWindow(), "waveformToolbar");
    ASSERT_NE(bar, nullptr);
    ClickToolbarButton(bar, WindowCommand(*document->MainWindow(), "zoomFitAction"));
    view.Picture();
    EXPECT_DOUBLE_EQ(document->Model().Panes()[0].m_xLow, xLow);
    EXPECT_DOUBLE_EQ(document->Model().Panes()[0].m_xHigh, xHigh);
}

} // namespace
} // namespace tarvex::test_support
