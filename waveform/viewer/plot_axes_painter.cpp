/*
 * Paints a pane's axes with y growing upwards. DrawPaneAxes sets the coordinate mapping, decides
 * which vertical axes are crowded, and then draws the horizontal axis, the vertical axes from the
 * inside out and, last, the frame. Most labelled ticks are placed at the value their rounded text
 * reads back to, so that mark and text agree. The pane's m_curYaxis carries the axis being worked
 * on and is put back to 0 after the vertical axes.
 */
#include "waveform/viewer/plot_axes_painter.h"

#include "frontend/base/numbers.h"
#include "platform/platform_painting.h"
#include "waveform/data/raw_data_set.h"
#include "waveform/data/wave_number_format.h"
#include "waveform/plot/plot_axis_assignment.h"
#include "waveform/plot/plot_axis_ticks.h"
#include "waveform/plot/plot_records.h"
#include "waveform/viewer/plot_text_painter.h"

#include <QColor>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <string>

namespace tarvex {

namespace {

// Bounds the tick loops when the spacing is tiny compared with the range.
constexpr int kMostAxisLabels = 9999;

// One pane's drawing in view coordinates (y up).
class AxisCanvas {
public:
    // QPainter's y grows downwards, so the drawing methods turn y into height - y: in a view 400
    // high, y = 30 lands on 370. A pen of width 0 is cosmetic and stays one pixel wide under any
    // scaling.
    AxisCanvas(QPainter& painter, double height, const QColor& axis, const QColor& grid)
        : m_painter(painter), m_height(height), m_axis(axis), m_grid(grid) {}
    void Line(double x0, double y0, double x1, double y1) {
        m_painter.setPen(QPen(m_axis, 0));
        m_painter.drawLine(QPointF(x0, m_height - y0), QPointF(x1, m_height - y1));
    }
    void GridLine(double x0, double y0, double x1, double y1) {
        QPen pen(m_grid, 0);
        pen.setDashPattern({3.0, 3.0});
        m_painter.setPen(pen);
        m_painter.drawLine(QPointF(x0, m_height - y0), QPointF(x1, m_height - y1));
    }
    void Frame(const PlotRect& r) {
        m_painter.setPen(QPen(m_axis, 0));
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawRect(QRectF(r.Left(), m_height - r.Top(), r.size.width, r.size.height));
    }
    const QColor& Axis() const { return m_axis; }

private:
    QPainter& m_painter;
    double m_height;
    QColor m_axis, m_grid;
};

struct AxisLabel {
    std::wstring text;
    double at = 0.0; // the value the text reads back to
};

// The text is parsed again at once: if 1.2345 is printed as 1.23, the tick goes to 1.23.
AxisLabel LabelOf(const InterfaceVars* settings, const std::wstring& units, int prefix, int digits, double v) {
    wchar_t buffer[64];
    FormatEngNumber(settings, units.c_str(), buffer, static_cast<wchar_t>(prefix), digits, v);
    return {buffer, ParseSINumberPlot(buffer)};
}

std::wstring DecadeText(double d) {
    wchar_t buffer[64];
    std::swprintf(buffer, 64, L"%g", d);
    return buffer;
}

// Takes the bounds in either order and forgives rounding at the ends. For 0 to 10 the slack is
// 3e-15 on both sides; it scales with the span as well, so a bound of zero still has some.
bool Within(double a, double x, double b) {
    const double lo = std::min(a, b), hi = std::max(a, b), span = hi - lo;
    return x >= lo - 3e-16 * std::max(std::fabs(lo), span) && x <= hi + 3e-16 * std::max(std::fabs(hi), span);
}

void HorizontalLinear(AxisCanvas& c, PlotTextPainter& text, sPane& pane, const CRawSimDataSet* set, double t) {
    const PlotRect& P = pane.m_plotRect;
    // This writes to the pane: a reversed axis keeps a positive spacing from here on.
    if (pane.m_xHigh < pane.m_xLow) pane.m_xGrid = std::fabs(pane.m_xGrid);
    const double grid = std::fabs(pane.m_xGrid);
    // Written as a negation so that NaN is turned away along with zero.
    if (!(grid > 0.0)) return;
    const double start = std::min(pane.m_xLow, pane.m_xHigh);
    const double end = std::max(pane.m_xLow, pane.m_xHigh) + 1.5 * grid;
    double step = grid;
    // Takes the smallest multiple of the grid whose pixel distance holds a label. At 50 pixels per
    // unit, grid 1 and a needed width of 116, two steps give about 101 and three give 151, so
    // every third tick stays. Logarithmic spacing is uneven, so there the thinning is left to the
    // lastX test below.
    if (!pane.m_xLog)
        for (int k = 1; k <= 15; ++k) {
            step = k * grid;
            if (pane.m_xLabelSize.width + t <= std::fabs(pane.m_xScale * step + 0.999999)) break;
        }
    const InterfaceVars* settings = PlotSettingsOf(set);
    double lastX = -1e308;
    bool first = true;
    int count = 0;
    // Each position is computed from the start, not added to the last one, so rounding errors do
    // not pile up. The loop runs a little past the limit and Within drops the surplus.
    for (double v = start; v <= end + 0.1 * step && count < kMostAxisLabels; v = start + (++count) * step) {
        // Snaps a near miss to zero: -0.3 + 3 * 0.1 gives about 5.6e-17, which would otherwise be
        // printed as such.
        const double value = std::fabs(v) < 0.001 * step ? 0.0 : v;
        if (!Within(pane.m_xLow, value, pane.m_xHigh)) continue;
        const AxisLabel label = LabelOf(settings, pane.m_xUnits, pane.m_xMult, pane.m_xNdigits, value);
        const double x = XValueToPixel(pane, label.at);
        if (x < P.Left() - 0.5 || x > P.Right() + 0.5 || x < lastX + pane.m_xLabelSize.width + t) continue;
        if (pane.m_drawXaxis) c.Line(x, P.Bottom(), x, P.Bottom() - t);
        const bool isFirst = first;
        first = false;
        // A first tick whose label would misstate it gets a mark but no text: 0.123456 printed as
        // 0.123 is off by more than 1e-10. As lastX is not set, the next label is not held back by
        // it.
        if (isFirst && std::fabs(label.at - value) >= 1e-10) continue;
        if (pane.m_drawXaxis) text.DrawText({x, P.Bottom() - t}, label.text, kJustifyTop, c.Axis());
        if (!isFirst && !pane.m_traces.empty() && pane.m_gridStyle && std::fabs(x - P.Right()) > 0.1)
            c.GridLine(x, P.Bottom(), x, P.Top());
        lastX = x;
    }
}

void HorizontalDecades(AxisCanvas& c, PlotTextPainter& text, sPane& pane, const CRawSimDataSet* set, double t) {
    const PlotRect& P = pane.m_plotRect;
    // Both limits must be positive, since the logarithm and the decade loop depend on it.
    if (!(pane.m_xLow > 0.0) || !(pane.m_xHigh > 0.0)) return;
    const InterfaceVars* settings = PlotSettingsOf(set);
    double rightEnd = -1e308;
    int count = 0;
    // Starts at the power of ten at or below the low limit. For 30 that is 10, and Within drops 10
    // and 20, so marks begin at 30. The factor 1.01 keeps a last decade that repeated
    // multiplication has pushed slightly over.
    for (double d = std::pow(10.0, std::floor(std::log10(pane.m_xLow))); d < 1.01 * pane.m_xHigh && count < kMostAxisLabels;
         d *= 10.0, ++count) {
        for (int m = 1; m <= 9; ++m) {
            const double v = m * d;
            if (!Within(pane.m_xLow, v, pane.m_xHigh)) continue;
            double x = XValueToPixel(pane, v);
            if (pane.m_drawXaxis && x >= P.Left() - 0.5 && x <= P.Right() + 0.5) {
                if (m == 1) {
                    const AxisLabel label = LabelOf(settings, pane.m_xUnits, 0, -1, d);
                    x = XValueToPixel(pane, label.at);
                    const double w = text.Measurer().TextExtent(label.text).width + 1.0;
                    // Only the text is dropped when it would touch the previous label; the
                    // decade's mark is drawn regardless.
                    if (rightEnd < x - w / 2) {
                        text.DrawText({x, P.Bottom() - t}, label.text, kJustifyTop, c.Axis());
                        rightEnd = x + w / 2;
                    }
                    c.Line(x, P.Bottom(), x, P.Bottom() - t);
                } else {
                    c.Line(x, P.Bottom(), x, P.Bottom() - t / 2);
                }
            }
            // Grid lines do not depend on m_drawXaxis, so a pane without horizontal labels still
            // gets them, the minor ticks included. Lines on the left and right edges are left to
            // the frame.
            if (!pane.m_traces.empty() && pane.m_gridStyle && x <= P.Right() + 0.001 && std::fabs(x - P.Left()) > 0.1 &&
                std::fabs(x - P.Right()) > 0.1)
                c.GridLine(x, P.Bottom(), x, P.Top());
        }
    }
}

bool LinearTicks(const sPane& pane, int a) {
    // Mode 2 counts as linear on the axes after the first; on axis 0 VerticalAxis handles it in
    // its decibel branch before asking here.
    return pane.m_yLog[static_cast<std::size_t>(a)] == 0 || pane.m_yLogLinearTicks[static_cast<std::size_t>(a)] ||
           (pane.m_yLog[static_cast<std::size_t>(a)] == 2 && a != 0);
}

// Works in one of three ways: decibel steps for axis 0 in mode 2, evenly spaced values, or decades
// with minor ticks. X is the axis's own horizontal position; ticks point outwards from it, while
// grid lines span the plot area.
void VerticalAxis(AxisCanvas& c, PlotTextPainter& text, sPane& pane, const CRawSimDataSet* set, int a, double X,
                  double t, bool crowded, bool gridFromThis) {
    const PlotRect& P = pane.m_plotRect;
    const std::size_t A = static_cast<std::size_t>(a);
    const InterfaceVars* settings = PlotSettingsOf(set);
    const bool left = a % 2 == 0;
    const double lh = pane.m_yLabelSize[A].height, lw = pane.m_yLabelSize[A].width;
    const double lo = pane.m_yLow[A], hi = pane.m_yHigh[A];
    pane.m_curYaxis = a;
    auto label = [&](double y, const std::wstring& s) {
        if (left) {
            text.DrawText({X - t, y}, s, kJustifyRight, c.Axis());
            c.Line(X, y, X - t, y);
        } else {
            // Right-hand labels are also right-justified, one label width further out, so their
            // last digits line up.
            text.DrawText({X + t + 2 + lw, y}, s, kJustifyRight, c.Axis());
            c.Line(X, y, X + t, y);
        }
    };
    if (a == 0 && pane.m_yLog[0] == 2) {
        const double dbLo = ToDecibel(lo), dbHi = ToDecibel(hi);
        double step = pane.m_yGrid[0];
        if (!(step > 0.0) || dbHi == dbLo) return;
        // Decibels are evenly spaced in pixels, so the multiple follows from the plot height
        // alone. For 60 dB in 120 pixels with a 3 dB grid and labels 14 high, 12 pixels are too
        // few and 18 are enough, giving 9 dB steps.
        for (int k = 1; k <= 100; ++k)
            if (std::fabs(k * pane.m_yGrid[0] * P.size.height / (dbHi - dbLo)) >= lh - 1) {
                step = k * pane.m_yGrid[0];
                break;
            }
        const double first = std::min(dbLo, dbHi), end = std::max(dbLo, dbHi) + pane.m_yGrid[0];
        bool isFirst = true;
        int count = 0;
        for (double v = first; v < end && count < kMostAxisLabels; v = first + (++count) * step) {
            const double value = std::fabs(v) < 0.001 * step ? 0.0 : v;
            if (!Within(dbLo, value, dbHi)) continue;
            AxisLabel l = LabelOf(settings, pane.m_yUnits[0], pane.m_yMult[0], pane.m_yNdigits[0], value);
            // The limits are stored as plain ratios, so the label's decibels are converted back
            // before the mapping.
            const double y = YValueToPixel(pane, FromDecibel(l.at));
            label(y, l.text);
            if (!isFirst && pane.m_gridStyle && std::fabs(y - P.Top()) > 0.1) c.GridLine(P.Left(), y, P.Right(), y);
            isFirst = false;
        }
        return;
    }
    if (LinearTicks(pane, a)) {
        // A crowded axis falls back to its ends and middle: 0 to 10 is marked at 0, 5 and 10.
        double base = crowded ? (hi - lo) / 2.0 : pane.m_yGrid[A];
        if (!(std::fabs(base) > 0.0)) return;
        double step = base;
        if (pane.m_yLog[A] == 0)
            for (int k = 1; k <= 15; ++k) {
                step = k * base;
                if (std::fabs(pane.m_yScale[A] * step) + 0.999999 >= lh - 1) break;
            }
        step = std::fabs(step);
        const double first = std::min(lo, hi), end = std::max(lo, hi) + 1.5 * std::fabs(base);
        double lastY = -1e308;
        int count = 0;
        for (double v = first; v < end && count < kMostAxisLabels; v = first + (++count) * step) {
            const double value = std::fabs(v) < 0.001 * step ? 0.0 : v;
            if (!Within(lo, value, hi)) continue;
            const AxisLabel l = LabelOf(settings, pane.m_yUnits[A], pane.m_yMult[A], pane.m_yNdigits[A], value);
            const double y = YValueToPixel(pane, l.at);
            if (y < P.Bottom() - 0.001 || y > P.Top() + 0.001) continue;
            // Linear ticks on a logarithmic left axis draw closer together, so each label is
            // checked against the previous one's height.
            if (left && pane.m_yLog[A] != 0 && lastY > -1e308 && !(y > lastY + lh)) continue;
            label(y, l.text);
            lastY = y;
            if (gridFromThis && pane.m_gridStyle && std::fabs(y - P.Bottom()) > 0.1 && std::fabs(y - P.Top()) > 0.1)
                c.GridLine(P.Left(), y, P.Right(), y);
        }
        return;
    }
    if (!(lo > 0.0)) return;
    double lastY = -1e308;
    int count = 0;
    // Decades count from the low limit itself: 0.01 to 1 labels 0.01, 0.1 and 1, and Within drops
    // the multiples above 1.
    for (double d = lo; d < 1.01 * hi && count < kMostAxisLabels; d *= 10.0, ++count) {
        for (int m = 1; m <= 9; ++m) {
            const double v = m * d;
            if (!Within(lo, v, hi)) continue;
            const double y = YValueToPixel(pane, v);
            const double out = left ? -1.0 : 1.0;
            if (m == 1) {
                if (lastY == -1e308 || y > lastY + lh) {
                    text.DrawText({X + out * t, y}, DecadeText(d), left ? kJustifyRight : kJustifyLeft, c.Axis());
                    lastY = y;
                }
                c.Line(X, y, X + out * t, y);
                if (a == 0 && pane.m_gridStyle && std::fabs(y - P.Bottom()) > 0.1 && std::fabs(y - P.Top()) > 0.1)
                    c.GridLine(P.Left(), y, P.Right(), y);
            } else {
                c.Line(X, y, X + out * t / 2, y);
            }
        }
    }
}

} // namespace

bool AxisLabelsCrowded(double labelHeight, double plotHeight, double lo, double hi, double tick) {
    // The interval count is rounded to the nearest whole number. For 0 to 12 by 1 with labels 14
    // high in 100 pixels, 168 does not fit but every second label needs 84 and does; with 13
    // intervals neither thinning divides evenly, so the axis is crowded. The tick must not be
    // zero, which the caller checks.
    const double n = std::trunc(std::fabs((hi - lo) / tick) + 0.5);
    if (n * labelHeight < plotHeight) return false;
    const long whole = static_cast<long>(n);
    if (whole % 2 == 0 && (n / 2) * labelHeight < plotHeight) return false;
    if (whole % 3 == 0 && (n / 3) * labelHeight < plotHeight) return false;
    return true;
}

void DrawPaneAxes(QPainter& painter, double viewHeight, PlotTextPainter& text, sPane& pane, CRawSimDataSet* set,
                  bool tooSmall, double t, bool isActive, const AxisStyle& style) {
    SetPaneMapping(pane, set, pane.m_plotRect);
    const PlotRect& P = pane.m_plotRect;
    const bool complex = set && set->IsComplex();

    bool crowded[kPlotMaxYAxes] = {};
    const double H = std::max(pane.m_yLabelSize[0].height, pane.m_yLabelSize[1].height);
    for (int a = 0; a < pane.m_nYaxes && a < kPlotMaxYAxes; ++a) {
        const std::size_t A = static_cast<std::size_t>(a);
        crowded[a] = pane.m_yLog[A] == 0 && pane.m_yGrid[A] != 0.0 &&
                     AxisLabelsCrowded(H, P.size.height, pane.m_yLow[A], pane.m_yHigh[A], pane.m_yGrid[A]);
    }
    if (pane.m_nYaxes >= 2 && pane.m_gridStyle) {
        // Two linear axes share one set of grid lines, so both are thinned alike or their ticks
        // would no longer meet. A logarithmic axis among the first two cancels this.
        if (pane.m_yLog[0] != 0 || pane.m_yLog[1] != 0) crowded[0] = crowded[1] = false;
        else if (crowded[0] || crowded[1]) crowded[0] = crowded[1] = true;
    }
    if (tooSmall) return;

    const QColor axis = ColorFromRGB(static_cast<std::int32_t>(isActive ? style.axisColor : style.inactiveColor));
    AxisCanvas c(painter, viewHeight, axis, ColorFromRGB(static_cast<std::int32_t>(style.gridColor)));
    if (pane.m_traces.empty() && !pane.m_drawXaxis) {
        c.Frame(P);
        return;
    }
    if (P.size.width > 0.0 && set && set->m_nPoints >= 2) {
        const bool linear = !pane.m_xLog || pane.m_xLogLinearTicks;
        if (linear) HorizontalLinear(c, text, pane, set, t);
        else HorizontalDecades(c, text, pane, set, t);
    }
    if (!pane.m_traces.empty()) {
        // Axis 0 normally supplies the grid lines; when its curve is switched off in these
        // representations, axis 1 takes over.
        const bool axis0Hidden = complex && ((pane.m_representation == 2 && !pane.m_pltReal) ||
                                             (pane.m_representation == 0 && !pane.m_pltMag));
        for (int a = 0; a < pane.m_nYaxes && a < kPlotMaxYAxes; ++a) {
            pane.m_curYaxis = a;
            if (!IsAxisDisplayed(pane, complex) || pane.m_yScale[static_cast<std::size_t>(a)] == 0.0) continue;
            // The axes inside this one push it out; an axis drawn with linear
            // ticks stands on whole pixels, one with decades not.
            double L = P.Left(), R = P.Right();
            // Inner axes count even if they are not displayed. With the plot's left edge at 100, a
            // label width of 40 and t = 6, axis 2 stands at 100 - 49 = 51.
            for (int k = 0; k < a; ++k) {
                double w = pane.m_yLabelSize[static_cast<std::size_t>(k)].width + 1.5 * t;
                if (LinearTicks(pane, a)) w = std::trunc(w);
                if (k % 2 == 0) L -= w;
                else R += w;
            }
            const double X = a % 2 == 0 ? L : R;
            // The first two axes lie on the frame's sides and need no line of their own.
            if (a >= 2) c.Line(X, P.Bottom(), X, P.Top());
            VerticalAxis(c, text, pane, set, a, X, t, crowded[a], a == 0 || (a == 1 && axis0Hidden));
        }
        pane.m_curYaxis = 0;
    }
    c.Frame(P);
}

} // namespace tarvex
