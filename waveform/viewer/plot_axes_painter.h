// The axes of one pane: tick marks and labels of the horizontal axis below the
// plot area (linear ticks thinned to the labels' width, or decades with minor
// ticks), the vertical axes alternately left and right of it, each further axis
// outside the previous one on its side, dashed grid lines and the frame. The
// pane's coordinate mapping is set first, also when nothing is drawn.
#pragma once

#include <cstdint>

class QPainter;

namespace tarvex {

class CRawSimDataSet;
class PlotTextPainter;
struct sPane;

struct AxisStyle {
    std::uint32_t axisColor = 0xAFAFAF;   // 0xBBGGRR of the active pane's axes
    std::uint32_t inactiveColor = 0x969696;
    std::uint32_t gridColor = 0x969696;
};

// n labels fit in the plot height, or every second or third of them.
bool AxisLabelsCrowded(double labelHeight, double plotHeight, double lo, double hi, double tick);

void DrawPaneAxes(QPainter& painter, double viewHeight, PlotTextPainter& text, sPane& pane, CRawSimDataSet* set,
                  bool tooSmall, double tickSize, bool isActive, const AxisStyle& style);

} // namespace tarvex
