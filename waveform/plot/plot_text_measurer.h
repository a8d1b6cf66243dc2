// How the plot model measures its texts (tick labels, trace labels): the view
// gives it a measurer of the font it draws with; without a window the shipped
// monospace font's own metrics measure the same sizes.
#pragma once

#include "waveform/plot/plot_records.h"

#include <string_view>

namespace tarvex {

// The plot font's size in pixels: every text of the plot is drawn in it.
inline constexpr double kPlotFontSize = 14.0;

class PlotTextMeasurer {
public:
    virtual ~PlotTextMeasurer() = default;
    // Width and height of one line of text as the view draws it.
    virtual PlotSize TextExtent(std::wstring_view text) const = 0;
};

// The shipped monospace font at the plot font's size, from its font tables.
class ShippedFontPlotMeasurer final : public PlotTextMeasurer {
public:
    PlotSize TextExtent(std::wstring_view text) const override;
};

} // namespace tarvex
