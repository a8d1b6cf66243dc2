// The limit sheets of a complex-data pane driven by clicks and keys on their
// controls: the representation switched to Nyquist, Cartesian and back to Bode,
// the right axis to group delay and back to phase, each checked in the picture
// against the RC low pass 1 / (1 + j w RC); decibel limits stored as
// magnitudes; refused and corrected limits; the choice kept by the window's
// plot-settings file.
#include "tests/waveform/viewer/waveform_window_fixture.h"

#include "engine/core/math_constants.h"
#include "frontend/base/numbers.h"
#include "platform/document_controller.h"
#include "waveform/plot/plot_records.h"
#include "waveform/viewer/complex_plot_limits.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

namespace tarvex::test_support {
namespace {

constexpr double kRC = 1e-3;

std::complex<double> LowPass(double f) {
    return 1.0 / std::complex<double>(1.0, 2.0 * kPi * f * kRC);
}
double FrequencyOf(double wRC) {
    return wRC / (2.0 * kPi * kRC);
}

class ComplexLimitSheets : public WaveformWindowFixture {
protected:
    void SetUp() override {
        document = Open(RunDeck(kRcAcDeck));
        ASSERT_NE(document, nullptr);
        document->Model().AddTracesByText(L"V(out)");
        view = document->View();
        view->Picture();
    }
    sPane& Pane() { return document->Model().Panes()[0]; }
    QColor TraceColour() {
        return PaletteColor(static_cast<int>(Pane().m_traces[0].flags & kTraceColorBits));
    }

    LeftCplxPlotLimits& OpenLeft() {
        ShowComplexPlotLimits(*view, 0, false);
        LeftCplxPlotLimits* sheet = LeftCplxPlotLimitsOf(*view);
        EXPECT_TRUE(sheet && sheet->isVisible());
        return *sheet;
    }
    RightCplxPlotLimits& OpenRight() {
        ShowComplexPlotLimits(*view, 0, true);
        RightCplxPlotLimits* sheet = RightCplxPlotLimitsOf(*view);
        EXPECT_TRUE(sheet && sheet->isVisible());
        return *sheet;
    }
    // The pop-up stepped with the arrow keys to the item.
    static void ChooseRepresentation(LeftCplxPlotLimits& sheet, int item) {
        sheet.m_combo->setFocus();
        while (sheet.m_combo->currentIndex() != item)
            QTest::keyClick(sheet.m_combo, sheet.m_combo->currentIndex() < item ? Qt::Key_Down : Qt::Key_Up);
    }
    // On the button's indicator end: a radio button takes clicks on its
    // indicator and title only.
    static void Click(QAbstractButton* button) {
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(8, button->height() / 2));
    }
    static void Type(QLineEdit* field, const char* text) {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, QString::fromLatin1(text));
    }

    // How far the trace lies from (x, y) on axis a, in pixels: the nearest of
    // the columns within `spread` of x (a dashed curve has gaps).
    double Offset(int a, double x, double y, int spread = 0) {
        const QImage& picture = view->Picture();
        const sPane& pane = Pane();
        const double row = RowOfValue(pane, picture.height(), a, y);
        double best = std::numeric_limits<double>::infinity();
        for (int dx = -spread; dx <= spread; ++dx)
            best =
                std::min(best, TraceRowOffset(picture, ColumnOfAbscissa(pane, x) + dx, row, TraceColour()));
        return best;
    }

    WaveformDocument* document = nullptr;
    PlotView* view = nullptr;
};

TEST_F(ComplexLimitSheets, RepresentationSwitchesRedrawTheLowPassInEachForm) {
    // Nyquist: the low pass is the lower half of the circle of radius 1/2 about 1/2.
    LeftCplxPlotLimits& left = OpenLeft();
    ChooseRepresentation(left, 1);
    EXPECT_FALSE(left.m_scaleBox->isEnabled());
    EXPECT_FALSE(left.m_doNotPlot->isEnabled());
    Click(left.m_OKbutton);
    EXPECT_FALSE(left.isVisible());
    EXPECT_EQ(Pane().m_representation, 1);
    EXPECT_FALSE(Pane().m_xLog);
    EXPECT_LE(Pane().m_xLow, 0.0);
    EXPECT_GE(Pane().m_xHigh, 1.0);
    for (double wRC : {0.3, 1.0, 3.0}) {
        const std::complex<double> z = LowPass(FrequencyOf(wRC));
        EXPECT_LE(Offset(0, z.real(), z.imag()), 1.5) << wRC;
        // Not its mirror image above the real axis.
        EXPECT_GT(Offset(0, z.real(), -z.imag()), 10.0) << wRC;
    }

    // Cartesian: the real part solid on the left axis, the imaginary part dashed
    // on the right one, both against the logarithmic frequency axis.
    ChooseRepresentation(OpenLeft(), 2);
    Click(LeftCplxPlotLimitsOf(*view)->m_OKbutton);
    EXPECT_EQ(Pane().m_representation, 2);
    EXPECT_TRUE(Pane().m_xLog && Pane().m_pltReal && Pane().m_pltImag);
    const double fc = FrequencyOf(1.0);
    EXPECT_LE(Offset(0, fc, 0.5), 1.5);
    EXPECT_LE(Offset(0, 10.0 * fc, LowPass(10.0 * fc).real()), 1.5);
    EXPECT_LE(Offset(1, fc, -0.5, 3), 1.5);

    // Bode again: choosing it selects the decibel scale at once.
    LeftCplxPlotLimits& bode = OpenLeft();
    ChooseRepresentation(bode, 0);
    EXPECT_EQ(bode.m_radioButtons->checkedId(), 2);
    EXPECT_TRUE(bode.m_scaleBox->isEnabled());
    Click(bode.m_OKbutton);
    EXPECT_EQ(Pane().m_representation, 0);
    EXPECT_EQ(Pane().m_yLog[0], 2);
    EXPECT_LE(Offset(0, 10.0 * fc, std::abs(LowPass(10.0 * fc))), 1.5);

    // The right axis to group delay: RC / (1 + (w RC)^2), 1 ms at low
    // frequencies; the pane is autoranged to it although OK was pressed.
    RightCplxPlotLimits& right = OpenRight();
    EXPECT_TRUE(right.m_representationBox->isVisibleTo(&right));
    Click(right.m_radioButtons->button(1));
    EXPECT_FALSE(right.m_unravel->isEnabled());
    EXPECT_EQ(right.m_doNotPlot->text(), QStringLiteral("Don't Plot the Group Delay"));
    Type(right.m_topField, "123");
    Click(right.m_OKbutton);
    EXPECT_TRUE(Pane().m_pltGroupDelay);
    EXPECT_LT(Pane().m_yHigh[1], 0.01);
    EXPECT_GE(Pane().m_yHigh[1], 0.999e-3);
    view->Picture();
    EXPECT_EQ(Pane().m_yUnits[1], L"s ");
    EXPECT_LE(Offset(1, 3.0, kRC / (1.0 + std::pow(2.0 * kPi * 3.0 * kRC, 2.0)), 3), 1.5);

    // And back to the phase, -45 degrees at the corner.
    RightCplxPlotLimits& phase = OpenRight();
    EXPECT_EQ(phase.m_radioButtons->checkedId(), 1);
    Click(phase.m_radioButtons->button(0));
    Click(phase.m_OKbutton);
    EXPECT_FALSE(Pane().m_pltGroupDelay);
    view->Picture();
    EXPECT_EQ(Pane().m_yUnits[1], L"\u00B0");
    EXPECT_LE(Offset(1, fc, -45.0, 3), 1.5);
}

TEST_F(ComplexLimitSheets, NyquistBackToBodeOffersUsableDecibelLimits) {
    ChooseRepresentation(OpenLeft(), 1);
    Click(LeftCplxPlotLimitsOf(*view)->m_OKbutton);
    ASSERT_EQ(Pane().m_representation, 1);
    // The imaginary part of the low pass runs from -1/2 to 0: no limit reads
    // as a negative zero.
    LeftCplxPlotLimits& left = OpenLeft();
    for (QLineEdit* field : {left.m_topField, left.m_botField, left.m_tickField})
        EXPECT_FALSE(field->text().startsWith(QStringLiteral("-0"))) << field->text().toStdString();
    ChooseRepresentation(left, 0);
    EXPECT_EQ(left.m_radioButtons->checkedId(), 2);
    const double top = ParseSINumberPlot(left.m_topField->text().toStdWString().c_str());
    const double bottom = ParseSINumberPlot(left.m_botField->text().toStdWString().c_str());
    const double tick = ParseSINumberPlot(left.m_tickField->text().toStdWString().c_str());
    EXPECT_TRUE(std::isfinite(top) && std::isfinite(bottom) && std::isfinite(tick))
        << left.m_topField->text().toStdString() << " " << left.m_botField->text().toStdString() << " "
        << left.m_tickField->text().toStdString();
    EXPECT_LT(bottom, top);
    EXPECT_GT(tick, 0.0);
    Click(left.m_OKbutton);
    EXPECT_TRUE(alerts.empty()) << QString::fromStdWString(alerts.empty() ? L"" : alerts[0]).toStdString();
    EXPECT_FALSE(left.isVisible());
    EXPECT_EQ(Pane().m_representation, 0);
    EXPECT_EQ(Pane().m_yLog[0], 2);
    EXPECT_TRUE(Pane().m_xLog);
    // The magnitude |1/(1 + j w RC)| on the decibel axis again: -3 dB at the corner.
    view->Picture();
    EXPECT_LE(Offset(0, FrequencyOf(1.0), std::abs(LowPass(FrequencyOf(1.0))), 3), 1.5);
}

TEST_F(ComplexLimitSheets, DecibelLimitsAreStoredAsMagnitudes) {
    const double autoLow = Pane().m_yLow[0], autoHigh = Pane().m_yHigh[0];
    ASSERT_NE(autoLow, 0.01);
    LeftCplxPlotLimits& left = OpenLeft();
    EXPECT_EQ(left.m_radioButtons->checkedId(), 2);
    Type(left.m_topField, "0");
    Type(left.m_botField, "-40");
    Click(left.m_OKbutton);
    EXPECT_FALSE(left.isVisible());
    EXPECT_EQ(Pane().m_yLog[0], 2);
    EXPECT_NEAR(Pane().m_yHigh[0], 1.0, 1e-12);
    EXPECT_NEAR(Pane().m_yLow[0], 0.01, 1e-14);
    // Opened again, the sheet shows the decibels it was given.
    LeftCplxPlotLimits& again = OpenLeft();
    EXPECT_EQ(again.m_botField->text().left(3), QStringLiteral("-40"));
    Click(again.m_cancelButton);
    // Cancel left the history alone: one undo brings back the autoranged limits.
    document->Undo();
    EXPECT_EQ(Pane().m_yLow[0], autoLow);
    EXPECT_EQ(Pane().m_yHigh[0], autoHigh);
}

TEST_F(ComplexLimitSheets, ScaleRowsConvertTheLimitsAndTheOpeningScaleBringsBackItsTexts) {
    const struct {
        double low, high;
        int row;
        const char *bottom, *top, *tick;
    } cases[] = {
        {0.03, 7.0, 1, "0.01", "10", "-- N/A --"},
        // -60 and 20 dB: a tick of a tenth of the span, 8 dB, and the limits
        // widened to its multiples.
        {1e-3, 10.0, 2, "-64", "24", "8"},
    };
    for (const auto& c : cases) {
        Pane().m_yLog[0] = 0;
        Pane().m_yLow[0] = c.low;
        Pane().m_yHigh[0] = c.high;
        LeftCplxPlotLimits& left = OpenLeft();
        const QString openedTop = left.m_topField->text();
        Click(left.m_radioButtons->button(c.row));
        EXPECT_EQ(left.m_botField->text(), QString::fromLatin1(c.bottom)) << c.row;
        EXPECT_EQ(left.m_topField->text(), QString::fromLatin1(c.top)) << c.row;
        EXPECT_EQ(left.m_tickField->text(), QString::fromLatin1(c.tick)) << c.row;
        EXPECT_EQ(left.m_tickField->isEnabled(), c.row != 1);
        Type(left.m_topField, "99");
        Click(left.m_radioButtons->button(0));
        EXPECT_EQ(left.m_topField->text(), openedTop);
        Click(left.m_cancelButton);
    }
}

TEST_F(ComplexLimitSheets, BadLimitsKeepTheSheetOpenAndANegativeTickIsTakenAsItsSize) {
    RightCplxPlotLimits& right = OpenRight();
    Type(right.m_topField, "5");
    Type(right.m_botField, "5");
    Click(right.m_OKbutton);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0], L"Bottom limit, 5, specified same as than top.");
    EXPECT_TRUE(right.isVisible());
    const std::uint32_t history = document->Model().HistoryIndex();

    Type(right.m_botField, "-5");
    Type(right.m_tickField, "-0.5");
    Click(right.m_OKbutton);
    EXPECT_EQ(alerts.size(), 1u);
    EXPECT_FALSE(right.isVisible());
    EXPECT_EQ(right.m_tickField->text(), QStringLiteral("500m"));
    EXPECT_EQ(Pane().m_yGrid[1], 0.5);
    EXPECT_EQ(Pane().m_yLow[1], -5.0);
    EXPECT_EQ(Pane().m_yHigh[1], 5.0);
    EXPECT_EQ(document->Model().HistoryIndex(), history + 1);

    // A magnitude cannot be negative on a linear Bode axis.
    LeftCplxPlotLimits& left = OpenLeft();
    Click(left.m_radioButtons->button(0));
    Type(left.m_botField, "-1");
    Click(left.m_OKbutton);
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[1],
              L"In Bode representation, the magnitude is ploted, and the bottom limit must not be negative.");
    EXPECT_TRUE(left.isVisible());
    Click(left.m_cancelButton);
    EXPECT_EQ(Pane().m_yLog[0], 2);
}

TEST_F(ComplexLimitSheets, HiddenQuantityComesBackWithOkAndTheOtherSideCannotBeHidden) {
    RightCplxPlotLimits& right = OpenRight();
    Click(right.m_doNotPlot);
    EXPECT_FALSE(Pane().m_pltPhase || Pane().m_pltGroupDelay);
    LeftCplxPlotLimits& left = OpenLeft();
    EXPECT_FALSE(left.m_doNotPlot->isEnabled());
    Click(left.m_cancelButton);
    // OK with nothing changed shows the phase again.
    Click(OpenRight().m_OKbutton);
    EXPECT_TRUE(Pane().m_pltPhase);
}

TEST_F(ComplexLimitSheets, PlotSettingsFileKeepsTheRepresentation) {
    ChooseRepresentation(OpenLeft(), 1);
    Click(LeftCplxPlotLimitsOf(*view)->m_OKbutton);
    ASSERT_EQ(Pane().m_representation, 1);
    const std::wstring settings = document->PlotSettingsFile();
    ASSERT_TRUE(document->SavePlotSettingsAs(std::filesystem::path(settings)));
    const std::filesystem::path raw = folder.path() / "deck.raw";
    documents->Controller().CloseDocument(document);

    document = Open(raw);
    ASSERT_NE(document, nullptr);
    view = document->View();
    view->Picture();
    ASSERT_EQ(Pane().m_traces.size(), 1u);
    EXPECT_EQ(Pane().m_representation, 1);
    EXPECT_FALSE(Pane().m_xLog);
    const std::complex<double> z = LowPass(FrequencyOf(1.0));
    EXPECT_LE(Offset(0, z.real(), z.imag()), 1.5);
}

} // namespace
} // namespace tarvex::test_support
