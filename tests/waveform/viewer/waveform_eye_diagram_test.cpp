// The eye diagram of a serial link: a pseudo-random bit stream at 2.5 Mbaud
// through an RC low-pass, folded at the baud rate typed into the eye sheet
// that the horizontal-limits sheet opens; the sheet shows baud rates with
// their SI letter, refuses values it cannot fold with and Cancel puts back
// what it found.
#include "tests/waveform/viewer/waveform_window_fixture.h"

#include "waveform/viewer/eye_diagram_sheet.h"
#include "waveform/viewer/plot_limit_sheets.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <cstdio>

namespace tarvex::test_support {
namespace {

// 48 bits of the seven-stage maximal-length sequence (x^7 + x^6 + 1) as a
// piecewise-linear source, 400 ns a bit with 20 ns edges.
std::string PrbsDeck() {
    std::string pwl = "V1 in 0 PWL(0 0";
    unsigned state = 0x5A;
    double level = 0.0;
    char point[96];
    for (int k = 0; k < 48; ++k) {
        const unsigned bit = ((state >> 6) ^ (state >> 5)) & 1u;
        state = ((state << 1) | bit) & 0x7Fu;
        const double next = bit ? 1.0 : 0.0, t = k * 400e-9;
        if (next != level) {
            std::snprintf(point, sizeof point, " %.9g %g %.9g %g", t, level, t + 20e-9, next);
            pwl += point;
            level = next;
        }
    }
    return "prbs link\n" + pwl + ")\nR1 in out 100\nC1 out 0 400p\n.tran 0 19.2u 0 2n\n.end\n";
}

class WaveformEyeDiagram : public WaveformWindowFixture {
protected:
    static void Type(QLineEdit* field, const char* text) {
        field->selectAll();
        QTest::keyClicks(field, QString::fromLatin1(text));
    }
};

TEST_F(WaveformEyeDiagram, FoldsTheBitStreamAtTheBaudRateTypedIntoItsSheet) {
    WaveformDocument* document = Open(RunDeck(PrbsDeck()));
    ASSERT_NE(document, nullptr);
    document->Model().AddTracesByText(L"V(out)");
    PlotView& view = ShowWindow(*document);
    view.Picture();
    sPane& pane = document->Model().Panes()[0];
    pane.m_eyeBaudRate = 1e9; // shown with its letter when the sheet opens
    const PlotPoint axis{pane.m_plotRect.Left() + 0.5 * pane.m_plotRect.size.width, pane.m_plotRect.Bottom() - 6.0};
    SendViewButton(view, QEvent::MouseButtonPress, axis, Qt::RightButton);
    HorizontalPlotLimits* limits = view.HorizontalLimitsSheet();
    ASSERT_NE(limits, nullptr);
    ASSERT_TRUE(limits->isVisible());
    ASSERT_TRUE(limits->EyeButton()->isVisible());
    QTest::mouseClick(limits->EyeButton(), Qt::LeftButton);
    EyeDiagram* eye = limits->EyeDiagramSheet();
    ASSERT_NE(eye, nullptr);
    ASSERT_TRUE(ProcessEventsUntil([eye] { return eye->isVisible(); }));
    EXPECT_EQ(eye->BaudField()->text(), QStringLiteral("1G"));
    EXPECT_EQ(eye->EyesField()->text(), QStringLiteral("2"));
    EXPECT_FALSE(eye->BaudField()->isEnabled());

    // Cancel after the box was ticked puts the old state back.
    QTest::mouseClick(eye->EnabledBox(), Qt::LeftButton);
    EXPECT_TRUE(limits->m_isEyeDiagram);
    EXPECT_TRUE(eye->BaudField()->isEnabled());
    QTest::mouseClick(eye->findChild<QPushButton*>(QStringLiteral("cancelButton")), Qt::LeftButton);
    EXPECT_FALSE(limits->m_isEyeDiagram);

    QTest::mouseClick(limits->EyeButton(), Qt::LeftButton);
    ASSERT_TRUE(ProcessEventsUntil([eye] { return eye->isVisible(); }));
    QTest::mouseClick(eye->EnabledBox(), Qt::LeftButton);
    Type(eye->BaudField(), "2.5Meg");
    Type(eye->DelayField(), "400n");
    QTest::mouseClick(eye->OkButton(), Qt::LeftButton);
    ASSERT_NE(eye->Alert(), nullptr) << "a delay of a whole period is refused";
    EXPECT_EQ(eye->Alert()->text(), QStringLiteral("The magnitude of the delay, 4e-07, should be less than a period, 4e-07"));
    eye->Alert()->done(0);
    Type(eye->DelayField(), "-200n");
    QTest::mouseClick(eye->OkButton(), Qt::LeftButton);
    EXPECT_FALSE(eye->isVisible());
    QTest::mouseClick(limits->OkButton(), Qt::LeftButton);
    EXPECT_FALSE(limits->isVisible());

    EXPECT_TRUE(pane.m_eyeDiagram);
    EXPECT_DOUBLE_EQ(pane.m_eyeBaudRate, 2.5e6);
    EXPECT_DOUBLE_EQ(pane.m_eyePeriod, 400e-9);
    EXPECT_DOUBLE_EQ(pane.m_eyeDelay, -200e-9);
    // Folded: the axis spans the two unit intervals shown, not the 19.2 us of data.
    const QImage& picture = view.Picture();
    EXPECT_LE(pane.m_xHigh - pane.m_xLow, 2 * 400e-9 * 1.05);
    EXPECT_GE(pane.m_xHigh - pane.m_xLow, 2 * 400e-9 * 0.95);
    // The bits lie on top of each other: the edges cross half-way a quarter
    // period in (the source's edges, the RC delay and the -200 ns fold), and
    // half a period later the eye is open, only the two levels drawn there.
    const QColor colour = PaletteColor(static_cast<int>(pane.m_traces[0].flags & kTraceColorBits));
    const int h = picture.height();
    const double crossing = ColumnOfAbscissa(pane, 240e-9), centre = ColumnOfAbscissa(pane, 440e-9);
    EXPECT_LT(TraceRowOffset(picture, crossing, RowOfValue(pane, h, 0, 0.5), colour), 8.0);
    const double quarterVolt = RowOfValue(pane, h, 0, 0.25) - RowOfValue(pane, h, 0, 0.5);
    EXPECT_GT(TraceRowOffset(picture, centre, RowOfValue(pane, h, 0, 0.5), colour), 1.5 * quarterVolt);
    EXPECT_LT(TraceRowOffset(picture, centre, RowOfValue(pane, h, 0, 1.0), colour), 4.0);
    EXPECT_LT(TraceRowOffset(picture, centre, RowOfValue(pane, h, 0, 0.0), colour), 4.0);
    QApplication::processEvents();
    SaveScreenshot(WindowPicture(*document->MainWindow()), "waveform_eye_diagram.png");
}

} // namespace
} // namespace tarvex::test_support
