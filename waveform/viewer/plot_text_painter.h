// The texts of a plot window (tick labels, trace labels, annotations): one
// monospace font at the plot font's size, the overbar notation of labels (a '_'
// opens a barred run and is neither drawn nor measured) and "ohm" in any case
// shown as the ohm sign. Points are view coordinates with y up; the painter
// draws into a widget of the given height whose y grows downwards.
#pragma once

#include "schematic/model/schematic_geometry.h"
#include "waveform/plot/plot_records.h"
#include "waveform/plot/plot_text_measurer.h"

#include <QFont>
#include <QFontMetricsF>

#include <string>
#include <string_view>

class QColor;
class QPainter;

namespace tarvex {

// The justification codes are the schematic's; plot texts know one more: the
// text starts at the point and stands on it.
inline constexpr int kJustifyBaseLeft = 9;

// The plot font as the windows draw it.
QFont PlotFont();

// The visible text of a label: markers left out, "ohm" as the ohm sign unless
// `keepOhm`; `barred` gets one flag per visible character.
std::wstring VisiblePlotText(std::wstring_view text, bool keepOhm, std::wstring* barred = nullptr);

// Measures with the plot font (what the model lays out with in a window).
class QtPlotTextMeasurer final : public PlotTextMeasurer {
public:
    QtPlotTextMeasurer();
    PlotSize TextExtent(std::wstring_view text) const override;

private:
    QFont m_font;
    QFontMetricsF m_metrics;
};

class PlotTextPainter {
public:
    PlotTextPainter(QPainter& painter, double viewHeight);
    // Draws the text by the justification code at the point in the colour; any
    // other code draws nothing.
    void DrawText(PlotPoint at, std::wstring_view text, int justify, const QColor& color);
    const PlotTextMeasurer& Measurer() const { return m_measurer; }

private:
    void DrawRun(double x, double yBottom, const std::wstring& visible, const std::wstring& barred, bool upwards);

    QPainter& m_painter;
    double m_height;
    QFont m_font;
    QFontMetricsF m_metrics;
    QtPlotTextMeasurer m_measurer;
};

} // namespace tarvex
