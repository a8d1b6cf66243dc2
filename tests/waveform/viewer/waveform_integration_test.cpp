// Ctrl-click on a trace label of the waveform window integrates that trace
// over the range its pane shows: the sheet that opens, what it says for a
// sine, a power, a frequency response and a noise density, that any key
// closes it, and the alerts of the clicks it refuses.
#include "tests/waveform/viewer/waveform_window_fixture.h"

#include "engine/core/math_constants.h"
#include "frontend/base/numbers.h"
#include "waveform/viewer/integration_sheets.h"

#include <QLabel>
#include <QTest>

#include <cmath>

namespace tarvex::test_support {
namespace {

class WaveformIntegration : public WaveformWindowFixture {
protected:
    PlotView* OpenWith(const std::string& deck, const wchar_t* traces) {
        WaveformDocument* document = Open(RunDeck(deck));
        if (!document) return nullptr;
        document->Model().AddTracesByText(traces);
        document->View()->Picture(); // lays the panes out
        return document->View();
    }
    static void ClickLabel(PlotView& view, int k, Qt::KeyboardModifiers mods = Qt::ControlModifier) {
        const PlotPoint p = TraceLabelCentre(view, k);
        SendViewMouse(view, QEvent::MouseButtonPress, p, mods);
        SendViewMouse(view, QEvent::MouseButtonRelease, p, mods);
    }
    static double Value(QLabel* field) { return ParseSINumberPlot(field->text().toStdWString().c_str()); }
};

const std::string kSineDeck = "sine\nV1 a 0 SIN(0 1 1k)\nR1 a 0 1k\n.tran 0 2m 0 1u\n.end\n";

TEST_F(WaveformIntegration, CtrlClickOnASineShowsItsAverageAndRmsAndAnyKeyCloses) {
    PlotView* view = OpenWith(kSineDeck, L"V(a)");
    ASSERT_NE(view, nullptr);
    ClickLabel(*view, 0);
    WaveformIntegrationDisplay* sheet = view->WaveformIntegrationSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->m_titleField->text(), QStringLiteral("V(a)"));
    EXPECT_NEAR(Value(sheet->m_aveField), 0.0, 1e-4);
    EXPECT_NEAR(Value(sheet->m_rmsField), 1 / std::sqrt(2.0), 1e-4);
    EXPECT_TRUE(sheet->m_rmsField->text().endsWith(QStringLiteral("V")));
    EXPECT_EQ(sheet->m_rmsLabel->text(), QStringLiteral("RMS:"));
    EXPECT_TRUE(sheet->m_rmsField->isVisibleTo(sheet));
    QTest::keyClick(sheet, Qt::Key_A);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_TRUE(sheet->m_ave.empty());
    EXPECT_TRUE(alerts.empty());
}

// The key table carries the control key on Qt's Meta modifier (Qt's Control
// stands for the command key); Ctrl does the same where no circuit is behind
// the window to cross-probe.
TEST_F(WaveformIntegration, MetaClickIntegratesAsWell) {
    PlotView* view = OpenWith(kSineDeck, L"V(a)");
    ASSERT_NE(view, nullptr);
    ClickLabel(*view, 0, Qt::MetaModifier);
    ASSERT_NE(view->WaveformIntegrationSheet(), nullptr);
    EXPECT_TRUE(view->WaveformIntegrationSheet()->isVisible());
}

TEST_F(WaveformIntegration, APowerOverTwoMillisecondsShowsItsIntegralInJoules) {
    PlotView* view = OpenWith("power\nI1 0 a 1\nR1 a 0 3\n.tran 0 2m 0 10u\n.end\n", L"V(a)*I(R1)");
    ASSERT_NE(view, nullptr);
    ClickLabel(*view, 0);
    WaveformIntegrationDisplay* sheet = view->WaveformIntegrationSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->m_rmsLabel->text(), QStringLiteral("Integral:"));
    EXPECT_EQ(sheet->m_rmsField->text(), QStringLiteral("6mJ"));
    EXPECT_EQ(sheet->m_aveField->text(), QStringLiteral("3W"));
}

// An RC low-pass (corner 159.15 Hz) from 1 Hz to 100 kHz: the integral of
// |H|^2 is the corner times pi/2, less the little outside the range.
TEST_F(WaveformIntegration, AFrequencyResponseShowsItsPeakAndPowerBandwidth) {
    PlotView* view = OpenWith(kRcAcDeck, L"V(out)");
    ASSERT_NE(view, nullptr);
    ClickLabel(*view, 0);
    BandwidthIntegrationDisplay* sheet = view->BandwidthIntegrationSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->isVisible());
    EXPECT_TRUE(sheet->m_refField->text().endsWith(QStringLiteral(" @ 1Hz"))) << sheet->m_refField->text().toStdString();
    const double fc = 1 / (2 * kPi * 1e-3);
    const double expected = fc * (std::atan(1e5 / fc) - std::atan(1 / fc));
    EXPECT_NEAR(Value(sheet->m_pwerBWField), expected, 0.02 * expected);
}

// The total output noise of an RC is sqrt(kT/C), nearly all of it inside 1 Hz to 1 MHz.
TEST_F(WaveformIntegration, ANoiseDensityIntegratesToTheTotalNoise) {
    PlotView* view = OpenWith(kRcNoiseDeck, L"V(onoise)");
    ASSERT_NE(view, nullptr);
    ClickLabel(*view, 0);
    IntegratedNoiseDisplay* sheet = view->IntegratedNoiseSheet();
    ASSERT_NE(sheet, nullptr) << (alerts.empty() ? std::string() : QString::fromStdWString(alerts[0]).toStdString());
    ASSERT_TRUE(sheet->isVisible());
    EXPECT_TRUE(sheet->m_totalField->text().endsWith(QStringLiteral("V")));
    const double kT = 1.380649e-23 * 300.15;
    EXPECT_NEAR(Value(sheet->m_totalField), std::sqrt(kT / 1e-6), 0.03 * std::sqrt(kT / 1e-6));
}

TEST_F(WaveformIntegration, RefusedClicksShowTheirAlertAndNoSheet) {
    struct Case {
        const std::string* deck;
        const wchar_t* trace;
        const wchar_t* renamed; // the trace's expression changed to this after it was added
        std::wstring alert;
    };
    const Case cases[] = {{&kRcSteppedDeck, L"V(out)", nullptr, L".step'ed data sets can't be integrated."},
                          {&kSineDeck, L"V(a)*2", L"V(gone)*2", L"Unknown voltage requested: gone"}};
    for (const Case& c : cases) {
        alerts.clear();
        PlotView* view = OpenWith(*c.deck, c.trace);
        ASSERT_NE(view, nullptr);
        if (c.renamed) {
            view->Model().Panes()[0].m_traces[0].expression = c.renamed;
            view->Redraw();
            view->Picture();
        }
        ClickLabel(*view, 0);
        EXPECT_EQ(view->WaveformIntegrationSheet(), nullptr);
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0], c.alert);
    }
}

} // namespace
} // namespace tarvex::test_support
