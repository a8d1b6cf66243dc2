#include "waveform/viewer/plot_trace_painter.h"

#include "engine/core/string_utils.h"
#include "platform/platform_painting.h"
#include "waveform/data/raw_data_set.h"
#include "waveform/data/trace_interpolation.h"
#include "waveform/data/wave_expr_records.h"
#include "waveform/plot/plot_axis_assignment.h"
#include "waveform/plot/plot_axis_ticks.h"
#include "waveform/plot/plot_group_delay.h"
#include "waveform/plot/plot_pane_extents.h"
#include "waveform/plot/plot_real_column.h"
#include "waveform/viewer/plot_pane_layout.h"
#include "waveform/viewer/plot_text_painter.h"

#include <QBrush>
#include <QPainter>
#include <QPen>
#include <QRectF>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

namespace tarvex {

namespace {

constexpr double kMostCoordinate = 1e308;

bool ValidPoint(const QPointF& p) {
    return p.x() > -kMostCoordinate && p.x() < kMostCoordinate && p.y() > -kMostCoordinate && p.y() < kMostCoordinate;
}

int NextColor(int c) { return c >= 13 ? 2 : c + 1; }

// The pen of a trace's strokes: width t from 0.5 up (else the thinnest line),
// dashes of 3 pixels whatever the width (Qt counts dashes in pen widths).
QPen TracePen(const QColor& color, double t, bool dashed) {
    QPen pen(color);
    pen.setWidthF(t > 0.5 ? t : 0.0);
    if (dashed) {
        const double unit = t > 0.5 ? t : 1.0;
        pen.setDashPattern({3.0 / unit, 3.0 / unit});
    }
    pen.setMiterLimit(t);
    return pen;
}

bool RunShown(const sPane& pane, int run) {
    return pane.m_stepMask.empty() || run >= static_cast<int>(pane.m_stepMask.size()) ||
           pane.m_stepMask[static_cast<std::size_t>(run)] != 0;
}

int Pieces(double width) { return std::clamp(static_cast<int>(std::trunc(width + 0.5)), 1, 10); }

// The walk along a trace on a logarithmic vertical axis: the curve never runs
// into a value the axis cannot show; it leaves and re-enters the plot through
// vertical strokes at the bottom.
struct LogWalk {
    bool log = false;
    bool prevBelow = false;
    double px = 0.0, py = 0.0;
};

// Where the walk along a transient starts in a window zoomed to the right of
// its first samples: those far left of the window only lead up to its left
// edge, so the walk begins `margin` pixel columns before the edge (and never
// inside a curved segment), which leaves every visible stroke as it was.
std::uint64_t TransientWalkStart(const double* x, std::uint64_t s, std::uint64_t n, const sPane& pane, double margin) {
    const double xLow = pane.m_xLow, xs = pane.m_xScale, xo = pane.m_xOffset;
    if (s >= n || !(std::fabs(x[s]) < xLow) || !(xs > 0.0)) return s;
    std::uint64_t k = static_cast<std::uint64_t>(
        std::partition_point(x + s, x + n, [xLow](double t) { return std::fabs(t) < xLow; }) - x);
    const double edge = xs * xLow + xo - margin;
    while (k > s && xs * std::fabs(x[k - 1]) + xo >= edge) --k;
    if (k > s) --k;
    while (k > s && x[k] < 0.0) --k;
    return k;
}

// The view columns of a sweep's rows (TracePlotter::MappedColumns), mapped
// when first asked for, and the frequencies that lie inside the column a walk
// holds for certain: on a logarithmic axis a frequency further than a relative
// 1e-8 inside the column's edges maps into it whatever the rounding of the
// logarithm and the mapping, for the axes OpenWalk admits, and its row need not
// be mapped to be held.
template <class Columns> class SweepColumns {
public:
    SweepColumns(const sPane& pane, const double* rows, std::uint64_t stride, Columns& mapped)
        : m_pane(pane), m_rows(rows), m_stride(stride), m_mapped(mapped) {}

    double At(std::uint64_t r) {
        if (!m_mapped.known[r]) {
            m_mapped.x[r] = XValueToPixel(m_pane, m_rows[r * m_stride]);
            m_mapped.known[r] = 1;
        }
        return m_mapped.x[r];
    }
    void OpenWalk(const PixelColumnThinner::Stretch& column) {
        m_inLow = 1.0;
        m_inHigh = 0.0;
        const double xs = m_pane.m_xScale, xo = m_pane.m_xOffset, left = column.Left();
        if (!m_pane.m_xLog || !(xs >= 1.0 && xs < 1e200) || !(std::fabs(xo) <= 1e5 * xs) ||
            !(std::fabs(left) <= 1e6))
            return;
        m_inLow = std::pow(10.0, (left - xo) / xs) * (1.0 + 1e-8);
        m_inHigh = std::pow(10.0, (left + 1.0 - xo) / xs) * (1.0 - 1e-8);
    }
    // Whether row r maps into the column the walk holds.
    bool InColumn(const PixelColumnThinner::Stretch& column, std::uint64_t r) {
        const double f = m_rows[r * m_stride];
        return (f >= m_inLow && f <= m_inHigh) || column.Holds(At(r));
    }

private:
    const sPane& m_pane;
    const double* m_rows;
    std::uint64_t m_stride;
    Columns& m_mapped;
    double m_inLow = 1.0, m_inHigh = 0.0;
};

// The rows of a sweep after row r that fall into the pixel column the
// thinner opened for row r or holds it in, held as Add would hold them, up to
// a row in another column, a new run or a row mapped out of the coordinates;
// returns the last row held. `mapY(row)` maps each row in order: a row it
// maps but the walk leaves is mapped again by the caller, which the phase's
// unwrapping allows (mapping a row twice leaves it where once did).
template <class Columns, class MapY>
std::uint64_t HoldColumnRows(PixelColumnThinner::Stretch& column, Columns& columns, const double* rows,
                             std::uint64_t stride, std::uint64_t r, std::uint64_t n, MapY&& mapY) {
    for (; r + 1 < n; ++r) {
        const double x = columns.At(r + 1);
        if (!column.Holds(x) || rows[(r + 1) * stride] < rows[r * stride]) break;
        const double y = mapY(r + 1);
        if (!(std::fabs(y) < kMostCoordinate)) break;
        column.Hold(x, y);
    }
    return r;
}

// A row of a sweep as a candidate for its column's lowest, highest or last
// point: `key` orders it against the others cheaply where `keyed`, `y` is its
// view coordinate once mapped.
struct KeyedRow {
    std::uint64_t row = 0;
    double key = 0.0;
    bool keyed = false;
    double y = 0.0;
    bool mapped = false;
};

// HoldColumnRows for a pass whose view coordinate is a non-decreasing function
// of a key that costs far less than the mapping: the column's lowest, highest
// and last of hundreds of rows are found by their keys, only the rows that end
// up held or whose keys lie too close to tell are mapped, and the held rows are
// handed over with the order of arrival of the whole column. `take(row, cand)`
// sets the candidate's key, or leaves it unkeyed, and returns false for a row
// the walk must leave to the caller; `order(a, b)` is -1 when key a lies below key b for
// certain, 1 above, 0 when only the mapping tells; `mapY(row)` maps a row
// without moving any state. The column must hold nothing yet; the rows are the
// same, and held in the same places, as HoldColumnRows would hold.
template <class Columns, class Take, class Order, class MapY>
std::uint64_t HoldColumnRowsByKey(PixelColumnThinner::Stretch& column, Columns& columns, const double* rows,
                                  std::uint64_t stride, std::uint64_t r, std::uint64_t n, Take&& take,
                                  Order&& order, MapY&& mapY) {
    columns.OpenWalk(column);
    const std::uint64_t opened = r;
    KeyedRow low, high, last;
    auto y = [&](KeyedRow& p) {
        if (!p.mapped) {
            p.y = mapY(p.row);
            p.mapped = true;
        }
        return p.y;
    };
    auto compare = [&](const KeyedRow& a, const KeyedRow& b) {
        return a.keyed && b.keyed ? order(a.key, b.key) : 0;
    };
    for (; r + 1 < n; ++r) {
        if (rows[(r + 1) * stride] < rows[r * stride] || !columns.InColumn(column, r + 1)) break;
        KeyedRow cur;
        cur.row = r + 1;
        if (!take(cur.row, cur)) break;
        if (!cur.keyed && !(std::fabs(y(cur)) < kMostCoordinate)) break;
        if (r == opened) {
            low = high = cur;
        } else {
            const int below = compare(cur, low);
            if (below < 0 || (below == 0 && y(cur) < y(low))) low = cur;
            const int above = compare(cur, high);
            if (above > 0 || (above == 0 && y(cur) > y(high))) high = cur;
        }
        last = cur;
    }
    if (r == opened) return r;
    KeyedRow* picks[3] = {&low, &high, &last};
    std::sort(picks, picks + 3, [](const KeyedRow* a, const KeyedRow* b) { return a->row < b->row; });
    std::uint64_t at = opened;
    for (KeyedRow* p : picks) {
        if (p->row == at) continue;
        column.Skip(p->row - at - 1);
        column.Hold(columns.At(p->row), y(*p));
        at = p->row;
    }
    return r;
}

// Whether an axis maps every value it can meet here far from the rounding of
// its scale and offset (values of at most 1e5 in size, as the logarithm of a
// magnitude and a phase of few turns in degrees are).
bool AxisOrdersKeys(const sPane& pane, int axis) {
    const double ys = pane.m_yScale[static_cast<std::size_t>(axis)],
                 yo = pane.m_yOffset[static_cast<std::size_t>(axis)];
    return ys > 0.0 && ys < 1e200 && std::fabs(yo) <= 1e5 * ys;
}

// The magnitude on a logarithmic axis is keyed by its square as computed:
// squares further apart than this relative band put their rows' coordinates
// in that order for certain (the logarithms differ by 2e-9 at least, far
// beyond the rounding of the hypotenuse, the logarithm and the mapping on an
// axis AxisOrdersKeys admits); within it, and for squares out of the range in
// which they order their rows, the mapped coordinates decide.
constexpr double kMagnitudeKeyBand = 1e-8;

bool MagnitudeKey(std::complex<double> v, KeyedRow& row) {
    const double square = v.real() * v.real() + v.imag() * v.imag();
    row.keyed = square >= 1e-290 && square <= 1e290;
    row.key = square;
    return true;
}

int MagnitudeOrder(double a, double b) {
    if (a < b * (1.0 - kMagnitudeKeyBand)) return -1;
    if (a > b * (1.0 + kMagnitudeKeyBand)) return 1;
    return 0;
}

// The phase is keyed by a pseudo-angle that rises with the angle on
// (-2, 2] as atan2's does on (-pi, pi]. A row is taken only where the step from
// the row before it stays in one open half-plane and turns by less than a
// right angle: its unwrapped phase then takes no new turn (the step is far
// from the half turn at which the unwrapping adds one) and it is the row's
// angle plus the offset the pass holds. The pseudo-angle rises no faster than
// the angle, so pseudo-angles further apart than the band are angles as far
// apart, some eighty times the rounding of atan2 and of the offset's
// addition (an offset of at most 1e3), and their coordinates keep that order
// with a margin of ten on an axis AxisOrdersKeys admits.
constexpr double kPhaseKeyBand = 1e-11;

double PseudoAngle(std::complex<double> v) {
    const double t = v.imag() / (std::fabs(v.real()) + std::fabs(v.imag()));
    if (v.real() >= 0.0) return t;
    return v.imag() >= 0.0 ? 2.0 - t : -2.0 - t;
}

// Components far from both ends of the range, where the pseudo-angle and the
// step's product keep their precision.
bool PhaseKeyInRange(std::complex<double> v) {
    const double a = std::fabs(v.real()), b = std::fabs(v.imag());
    return a <= 1e150 && b <= 1e150 && a + b >= 1e-280;
}

bool PhaseStepTakesNoTurn(std::complex<double> from, std::complex<double> to) {
    if (!PhaseKeyInRange(from) || !PhaseKeyInRange(to)) return false;
    const bool half = (from.imag() > 0.0 && to.imag() > 0.0) || (from.imag() < 0.0 && to.imag() < 0.0) ||
                      (from.real() > 0.0 && to.real() > 0.0);
    return half && from.real() * to.real() + from.imag() * to.imag() > 0.0;
}

int PhaseOrder(double a, double b) {
    if (a < b - kPhaseKeyBand) return -1;
    if (a > b + kPhaseKeyBand) return 1;
    return 0;
}

} // namespace

TracePlotter::TracePlotter(QPainter& painter, double viewHeight, const TraceStyle& style)
    : m_painter(painter), m_height(viewHeight), m_style(style) {
    m_points.reserve(513);
    m_dots.reserve(513);
}

void TracePlotter::SetColor(int index) {
    const int c = std::clamp(index, 0, kPlotPaletteEntries - 1);
    m_color = ColorFromRGB(static_cast<std::int32_t>(m_style.palette[static_cast<std::size_t>(c)]));
}

void TracePlotter::Stroke() {
    if (m_points.empty()) return;
    const double t = m_style.lineThickness;
    m_painter.setPen(TracePen(m_color, t, m_dashed));
    QVector<QPointF> screen;
    screen.reserve(static_cast<int>(m_points.size()));
    bool dots = false;
    double left = 0.0, right = 0.0, top = 0.0, bottom = 0.0;
    for (std::size_t k = 0; k < m_points.size(); ++k) {
        if (!ValidPoint(m_points[k])) continue;
        const QPointF p(m_points[k].x(), m_height - m_points[k].y());
        if (screen.empty()) {
            left = right = p.x();
            top = bottom = p.y();
        } else {
            left = std::min(left, p.x());
            right = std::max(right, p.x());
            top = std::min(top, p.y());
            bottom = std::max(bottom, p.y());
        }
        screen.push_back(p);
        dots = dots || m_dots[k];
    }
    if (screen.size() == 1) m_painter.drawPoint(screen.front());
    else if (screen.size() > 1) m_painter.drawPolyline(screen.constData(), static_cast<int>(screen.size()));
    m_stroked += static_cast<std::uint64_t>(screen.size());
    const double r = t + 2.0;
    if (!screen.empty()) {
        // Wide enough for the pen's joins and for the dots.
        const double m = (dots ? r : 0.0) + std::max(t, 1.0) * 2.0 + 1.0;
        m_strokedBounds |= QRectF(QPointF(left - m, top - m), QPointF(right + m, bottom + m));
    }
    if (dots) {
        m_painter.setBrush(QBrush(m_color));
        for (std::size_t k = 0; k < m_points.size(); ++k)
            if (m_dots[k] && ValidPoint(m_points[k]))
                m_painter.drawEllipse(QPointF(m_points[k].x(), m_height - m_points[k].y()), r, r);
        m_painter.setBrush(Qt::NoBrush);
    }
    m_points.clear();
    m_dots.clear();
}

void TracePlotter::Buffer(QPointF p, bool dot) {
    if (m_points.size() >= m_maxPoints) {
        // The next stroke continues the last one from its last point.
        const QPointF keep = m_points.back();
        Stroke();
        m_points.push_back(keep);
        m_dots.push_back(0);
    }
    if (!m_points.empty() && !(m_style.streaming && m_points.size() < 3)) {
        const double t = m_style.lineThickness;
        const double threshold = t < 0.15 ? t * 0.1 : t / 3.0;
        const QPointF& last = m_points.back();
        if (std::fabs(p.x() - last.x()) <= threshold && std::fabs(p.y() - last.y()) <= threshold) return;
    }
    m_points.push_back(p);
    m_dots.push_back(dot ? 1 : 0);
}

void TracePlotter::EmitColumn() {
    m_thinner.Flush([this](double x, double y) { Buffer(QPointF(x, y), false); });
}

void TracePlotter::FlushPolyline() {
    EmitColumn();
    ++m_strokes;
    Stroke();
}

void TracePlotter::StartPolyline(sPane& pane, PlotPoint point, bool suppressDot) {
    FlushPolyline();
    const QPointF p(XValueToPixel(pane, point.x), YValueToPixel(pane, point.y));
    m_points.push_back(p);
    m_dots.push_back(m_largePixels && !suppressDot ? 1 : 0);
    m_thinner.Clear();
    if (ValidPoint(p)) m_thinner.Restart(p.x());
}

void TracePlotter::AddPolylinePoint(sPane& pane, PlotPoint point) {
    AddViewPoint(XValueToPixel(pane, point.x), YValueToPixel(pane, point.y));
}

bool TracePlotter::AddViewPoint(double px, double py) {
    const bool early = m_style.streaming && m_points.size() < 3;
    const bool valid = px > -kMostCoordinate && px < kMostCoordinate && py > -kMostCoordinate && py < kMostCoordinate;
    if (m_largePixels || early || !valid) {
        EmitColumn();
        Buffer(QPointF(px, py), m_largePixels);
        return false;
    }
    m_thinner.Add(px, py, [this](double x, double y) { Buffer(QPointF(x, y), false); });
    return true;
}

template <class Y>
std::uint64_t TracePlotter::ThinLinearRun(const double* x, const Y* y, std::uint64_t i, std::uint64_t n,
                                          const sPane& pane, double ys, double yo) {
    const double xs = pane.m_xScale, xo = pane.m_xOffset, xHigh = pane.m_xHigh;
    auto keep = [this](double px, double py) { Buffer(QPointF(px, py), false); };
    for (; i + 1 < n; ++i) {
        const double t = x[i];
        if (!(t <= xHigh) || t < 0.0 || x[i + 1] < 0.0) break;
        const double px = xs * t + xo, py = ys * static_cast<double>(y[i]) + yo;
        if (!(std::fabs(px) < kMostCoordinate && std::fabs(py) < kMostCoordinate)) break;
        if (m_style.streaming && m_points.size() < 3) {
            // A streamed view keeps the first points of every stroke as they come.
            EmitColumn();
            Buffer(QPointF(px, py), false);
            continue;
        }
        m_thinner.Add(px, py, keep);
        if (m_style.streaming && m_points.size() < 3) continue;
        // The samples after it in its column, under the same tests.
        PixelColumnThinner::Stretch column = m_thinner.Suspend();
        for (; i + 2 < n; ++i) {
            const double tj = x[i + 1];
            if (!(tj <= xHigh) || tj < 0.0 || x[i + 2] < 0.0) break;
            const double qx = xs * tj + xo, qy = ys * static_cast<double>(y[i + 1]) + yo;
            if (!column.Holds(qx) || !(std::fabs(qy) < kMostCoordinate)) break;
            column.Hold(qx, qy);
        }
        m_thinner.Resume(column);
    }
    return i;
}

void TracePlotter::FullWidthLine(const sPane& pane, double y) {
    const double t = m_style.lineThickness;
    m_painter.setPen(TracePen(m_color, t, m_dashed));
    const double sy = m_height - YValueToPixel(pane, y);
    m_painter.drawLine(QPointF(pane.m_plotRect.Left(), sy), QPointF(pane.m_plotRect.Right(), sy));
    const double m = std::max(t, 1.0) * 2.0 + 1.0;
    m_strokedBounds |= QRectF(QPointF(pane.m_plotRect.Left() - m, sy - m), QPointF(pane.m_plotRect.Right() + m, sy + m));
}

void TracePlotter::RunStart(const sPane& pane, bool colourByRun, int& color) {
    ++m_run;
    m_runShown = RunShown(pane, m_run);
    if (colourByRun) {
        color = NextColor(color);
        FlushPolyline();
        SetColor(color);
    }
}

int TracePlotter::PlotPaneTraces(sPane& pane, const PaneLabelLayout& labels, CRawSimDataSet* set, bool colorIsStep,
                                 bool incremental, PlotTextPainter* text) {
    if (!set) return 1;
    const bool absTime = IsUnsteppedTransient(set);
    const bool noise = IsNoisePlot(set);
    const bool forward = IsAxisForward(set);
    const bool colourByRun =
        pane.m_nTracesAssigned == 1 && set->IsStepped() && !(incremental && m_style.onePointPerStep);
    const std::size_t dot = set->m_path.find_last_of(L'.');
    m_maxPoints = dot != std::wstring::npos && EqualsNoCaseSV(std::wstring_view(set->m_path).substr(dot), L".fft")
                      ? 512
                      : 511;
    m_largePixels = pane.m_largePixels;
    const QRectF clip(pane.m_plotRect.Left(), m_height - pane.m_plotRect.Top(), pane.m_plotRect.size.width,
                      pane.m_plotRect.size.height);
    for (std::size_t k = 0; k < pane.m_traces.size(); ++k) {
        if (!set->m_data) return 1;
        const sTrace& trace = pane.m_traces[k];
        m_painter.save();
        const std::uint64_t s = incremental && set->m_prevNPoints > 0 ? set->m_prevNPoints - 1 : 0;
        // New segments go on from the run of the last point drawn: its colour
        // and whether the step selection shows it (a batch can end one run and
        // start the next).
        const std::uint64_t firstRun = incremental && set->IsStepped() ? StepOfPoint(set, s) : 0;
        int color = colorIsStep ? 2 : static_cast<int>(trace.flags & kTraceColorBits);
        if (color < 0 || color >= kPlotPaletteEntries) color = 2;
        if (incremental && colourByRun)
            for (std::uint64_t r = 0; r < firstRun; ++r)
                color = NextColor(color);
        FlushPolyline();
        SetColor(color);
        m_dashed = false;
        if (text && !labels.traceLabelsHidden && !incremental && !trace.Text().empty())
            text->DrawText(TraceLabelAnchor(pane, labels, static_cast<int>(k)), trace.Text(), kJustifyTop, m_color);
        m_painter.setClipRect(clip, Qt::IntersectClip);
        pane.m_curYaxis = trace.axis;
        m_run = static_cast<int>(firstRun);
        m_runShown = RunShown(pane, m_run);
        if (set->IsComplex()) PlotComplex(pane, set, trace, colourByRun, color);
        else if (pane.m_eyeDiagram) PlotEye(pane, set, trace, s, absTime, noise, colourByRun, color);
        else if (!pane.m_parametric.empty() && trace.expression.empty())
            PlotParametricPlain(pane, set, trace, s, absTime, noise, forward, colourByRun, color);
        else if (!pane.m_parametric.empty())
            PlotParametricExpression(pane, set, trace, s, absTime, noise, colourByRun, color);
        else if (trace.expression.empty()) PlotPlain(pane, set, trace.var, s, absTime, forward, colourByRun, color);
        else PlotExpression(pane, set, trace, s, absTime, noise, forward, colourByRun, color);
        FlushPolyline();
        m_painter.restore();
    }
    return 0;
}

void TracePlotter::PlotPlain(sPane& pane, CRawSimDataSet* set, std::uint32_t var, std::uint64_t s, bool absTime,
                             bool forward, bool colourByRun, int& color) {
    const double* x = set->AxisValues();
    const RealColumn y = var < set->m_nVariables ? ColumnOf(set, var) : RealColumn{};
    const std::uint64_t n = set->m_nPoints;
    if (!x || !y.Present() || s >= n) return;
    const int axis = std::clamp(pane.m_curYaxis, 0, kPlotMaxYAxes - 1);
    const double yLow = pane.m_yLow[static_cast<std::size_t>(axis)];
    LogWalk walk;
    walk.log = pane.m_yLog[static_cast<std::size_t>(axis)] != 0;
    auto below = [&](double v) { return walk.log && (v <= 0.0 || v < yLow); };
    // Linear axes map without a call per point: the loops below visit every sample.
    const bool linear = !walk.log && !pane.m_xLog;
    const double xs = pane.m_xScale, xo = pane.m_xOffset;
    const double ys = pane.m_yScale[static_cast<std::size_t>(axis)], yo = pane.m_yOffset[static_cast<std::size_t>(axis)];
    auto step = [&](double px, double py, bool isBelow) {
        if (linear) {
            AddViewPoint(xs * px + xo, ys * py + yo);
        } else if (!walk.log || (!walk.prevBelow && !isBelow)) {
            AddPolylinePoint(pane, {px, py});
        } else if (!walk.prevBelow && isBelow) {
            AddPolylinePoint(pane, {walk.px, py});
        } else if (walk.prevBelow && !isBelow) {
            StartPolyline(pane, {px, walk.py}, true);
            AddPolylinePoint(pane, {px, py});
        }
        walk.prevBelow = isBelow;
        walk.px = px;
        walk.py = py;
    };

    if (absTime && linear && !m_largePixels) s = TransientWalkStart(x, s, n, pane, 2.0 + m_style.lineThickness);
    double y0 = y[s];
    const bool firstBelow = below(y0);
    if (firstBelow) y0 = yLow;
    const double x0 = absTime ? std::fabs(x[s]) : x[s];
    // A run the step selection leaves out leaves no dot at its first point either.
    if (m_runShown) StartPolyline(pane, {x0, y0}, firstBelow);
    walk.prevBelow = firstBelow;
    walk.px = x0;
    walk.py = y0;
    if (n == 1) FullWidthLine(pane, y0);

    if (!absTime) {
        double lx = x[s];
        for (std::uint64_t i = s + 1; i < n; ++i) {
            double v = y[i];
            const bool isBelow = below(v);
            if (isBelow) v = yLow;
            if (pane.m_xLog && x[i] < 0.0) continue;
            if (forward ? x[i] < lx : x[i] > lx) {
                RunStart(pane, colourByRun, color);
                if (m_runShown) StartPolyline(pane, {x[i], v}, isBelow);
                walk.prevBelow = isBelow;
                walk.px = x[i];
                walk.py = v;
                lx = x[i];
                continue;
            }
            lx = x[i];
            if (!m_runShown) continue;
            step(x[i], v, isBelow);
            if (!linear || m_largePixels || (m_style.streaming && m_points.size() < 3)) continue;
            // The samples after it in its column, up to the start of a run, as
            // step() would hand them over one at a time.
            PixelColumnThinner::Stretch column = m_thinner.Suspend();
            const std::uint64_t from = i;
            for (; i + 1 < n; ++i) {
                const double tj = x[i + 1];
                if (forward ? tj < lx : tj > lx) break;
                const double qx = xs * tj + xo, qy = ys * y[i + 1] + yo;
                if (!column.Holds(qx) || !(std::fabs(qy) < kMostCoordinate)) break;
                column.Hold(qx, qy);
                lx = tj;
            }
            m_thinner.Resume(column);
            if (i != from) {
                walk.px = x[i];
                walk.py = y[i];
            }
        }
        return;
    }

    // The general walk below visits every sample; plain stretches on linear
    // axes go through the tight loop, which strokes exactly the same points.
    const bool tight = linear && !m_largePixels;
    std::uint64_t i = s;
    for (; i + 1 < n; ++i) {
        if (tight) {
            i = y.d ? ThinLinearRun(x, y.d, i, n, pane, ys, yo) : ThinLinearRun(x, y.f, i, n, pane, ys, yo);
            if (i + 1 >= n) break;
        }
        if (x[i] > pane.m_xHigh) break;
        if (x[i] >= 0.0 && x[i + 1] >= 0.0) {
            double v = y[i];
            const bool isBelow = below(v);
            if (isBelow) v = yLow;
            step(x[i], v, isBelow);
            continue;
        }
        const double a = std::fabs(x[i]), b = std::fabs(x[i + 1]);
        if (b < pane.m_xLow) continue;
        const int m = Pieces(pane.m_xScale * (b - a));
        const double h = (b - a) / m;
        // Only the interval's sample carries a data-point dot, not the points of its curve.
        const bool large = m_largePixels;
        for (int j = 0; j < m; ++j) {
            const double t = a + j * h;
            const double v = y.Between(x, i, n, t);
            m_largePixels = large && j == 0;
            step(t, v, walk.log && (v <= 0.0 || v < yLow));
        }
        m_largePixels = large;
    }
    const double last = y[i];
    if (!walk.log || last > 0.0) AddPolylinePoint(pane, {std::fabs(x[i]), last});
}

void TracePlotter::PlotExpression(sPane& pane, CRawSimDataSet* set, const sTrace& trace, std::uint64_t s,
                                  bool absTime, bool noise, bool forward, bool colourByRun, int& color) {
    const double* raw = set->AxisValues();
    const std::uint64_t n = set->m_nPoints;
    if (!raw || s >= n) return;
    WaveRealExpr record;
    // A text that no longer compiles is drawn as zeros (its axis shows "??").
    const bool compiled = CompileRealWaveExpr(&record, trace.expression.c_str(), set, absTime, noise, false).empty();
    auto X = [&](std::uint64_t i) { return absTime ? std::fabs(raw[i]) : raw[i]; };
    auto E = [&](std::uint64_t i, double t) { return compiled ? EvalRealWaveExprAt(&record, i, 0, t) : 0.0; };
    const int axis = std::clamp(pane.m_curYaxis, 0, kPlotMaxYAxes - 1);
    const bool log = pane.m_yLog[static_cast<std::size_t>(axis)] != 0;
    CurveWalk walk;
    walk.log = log;
    double lastT = 0.0;
    // Only the samples carry a data-point dot, not the points between them.
    auto put = [&](double t, double v, bool atSample) {
        if (!std::isfinite(v)) {
            walk.gap = true;
            return;
        }
        if (!walk.gap && (forward ? t < lastT : t > lastT)) {
            RunStart(pane, colourByRun, color);
            walk.gap = true;
        }
        if (m_runShown) {
            WalkTo(pane, walk, {t, v}, log && v <= 0.0, atSample);
        } else {
            walk.gap = false;
            walk.prevBelow = log && v <= 0.0;
            walk.px = t;
            walk.py = v;
        }
        lastT = t;
    };
    const double v0 = E(s, X(s));
    if (n == 1 && std::isfinite(v0)) FullWidthLine(pane, v0);
    put(X(s), v0, true);
    for (std::uint64_t i = s; i + 1 < n; ++i) {
        const double a = X(i), b = X(i + 1);
        const double lo = pane.m_xLow, hi = pane.m_xHigh;
        if (lo < hi ? (b < lo || a > hi) : (lo == hi || (b <= lo && a < hi))) continue;
        if (forward ? b < a : b > a) {
            RunStart(pane, colourByRun, color);
            walk.gap = true;
            lastT = b;
            put(b, E(i + 1, b), true);
            continue;
        }
        const int m = Pieces(pane.m_xScale * (b - a) * 0.2);
        const double h = (b - a) / m;
        if (h == 0.0) continue;
        for (int j = 0; j < m; ++j)
            put(a + j * h, E(i, a + j * h), j == 0);
    }
    const double vn = E(n - 1, X(n - 1));
    if (std::isfinite(vn) && m_runShown && (vn > 0.0 || !log)) AddPolylinePoint(pane, {X(n - 1), vn});
}

void TracePlotter::WalkTo(sPane& pane, CurveWalk& walk, PlotPoint point, bool isBelow, bool dot) {
    const bool large = m_largePixels;
    if (!dot) m_largePixels = false;
    if (walk.gap) {
        StartPolyline(pane, point, isBelow);
    } else if (!walk.log || (!walk.prevBelow && !isBelow)) {
        AddPolylinePoint(pane, point);
    } else if (!walk.prevBelow && isBelow) {
        AddPolylinePoint(pane, {walk.px, point.y});
    } else if (walk.prevBelow && !isBelow) {
        StartPolyline(pane, {point.x, walk.py}, true);
        AddPolylinePoint(pane, point);
    }
    m_largePixels = large;
    walk.gap = false;
    walk.prevBelow = isBelow;
    walk.px = point.x;
    walk.py = point.y;
}

void TracePlotter::PlotParametricPlain(sPane& pane, CRawSimDataSet* set, const sTrace& trace, std::uint64_t s,
                                       bool absTime, bool noise, bool forward, bool colourByRun, int& color) {
    const double* x = set->AxisValues();
    const std::uint64_t n = set->m_nPoints;
    const RealColumn y = trace.var < set->m_nVariables ? ColumnOf(set, trace.var) : RealColumn{};
    if (!x || !y.Present() || s >= n) return;
    WaveRealExpr px;
    // A parametric text that no longer compiles puts every point at X = 0.
    const bool compiled = CompileRealWaveExpr(&px, pane.m_parametric.c_str(), set, absTime, noise, false).empty();
    auto P = [&](std::uint64_t i, double t) { return compiled ? EvalRealWaveExprAt(&px, i, 0, t) : 0.0; };
    CurveWalk walk;
    walk.log = pane.m_yLog[static_cast<std::size_t>(std::clamp(pane.m_curYaxis, 0, kPlotMaxYAxes - 1))] != 0;
    for (std::uint64_t i = s; i + 1 < n; ++i) {
        double a = 0.0, b = 0.0;
        if (absTime) {
            a = std::fabs(x[i]);
            b = std::fabs(x[i + 1]);
        } else {
            while (i + 2 < n && x[i + 1] == x[i])
                ++i;
            a = x[i];
            b = x[i + 1];
            if (i > s + 2 && (forward ? b < a : b > a)) {
                RunStart(pane, colourByRun, color);
                walk.gap = true;
                continue;
            }
        }
        if (!m_runShown || a == b) continue;
        // About one piece per 5 pixels of the interval's rise.
        const double y0 = y[i], dy = y[i + 1] - y0;
        const int m = Pieces(pane.m_yScale[0] * dy * 0.2);
        for (int j = 0; j < m; ++j) {
            const double t = a + j * (b - a) / m;
            const double X = P(i, t);
            if (!std::isfinite(X)) {
                walk.gap = true;
                continue;
            }
            const double Y = y0 + (t - a) * dy / (b - a);
            WalkTo(pane, walk, {X, Y}, walk.log && Y <= 0.0, j == 0);
        }
    }
    const double X = P(n - 1, absTime ? std::fabs(x[n - 1]) : x[n - 1]);
    const double Y = y[n - 1];
    if (std::isfinite(X) && m_runShown && (!walk.log || Y > 0.0)) AddPolylinePoint(pane, {X, Y});
}

void TracePlotter::PlotParametricExpression(sPane& pane, CRawSimDataSet* set, const sTrace& trace, std::uint64_t s,
                                            bool absTime, bool noise, bool colourByRun, int& color) {
    const double* x = set->AxisValues();
    const std::uint64_t n = set->m_nPoints;
    if (!x || s >= n) return;
    WaveRealExpr px, ey;
    if (!CompileRealWaveExpr(&px, pane.m_parametric.c_str(), set, absTime, noise, false).empty()) return;
    if (!CompileRealWaveExpr(&ey, trace.expression.c_str(), set, absTime, noise, false).empty()) return;
    auto T = [&](std::uint64_t i) { return absTime ? std::fabs(x[i]) : x[i]; };
    CurveWalk walk;
    walk.log = pane.m_yLog[static_cast<std::size_t>(std::clamp(pane.m_curYaxis, 0, kPlotMaxYAxes - 1))] != 0;
    auto put = [&](std::uint64_t i, double t, bool dot) {
        const double X = EvalRealWaveExprAt(&px, i, 0, t), Y = EvalRealWaveExprAt(&ey, i, 0, t);
        if (!std::isfinite(X) || !std::isfinite(Y)) {
            walk.gap = true;
            return;
        }
        if (m_runShown) WalkTo(pane, walk, {X, Y}, walk.log && Y <= 0.0, dot);
    };
    for (std::uint64_t i = s; i + 1 < n; ++i) {
        if (!absTime && i > s + 1 && (x[i + 1] - x[i]) * (x[i] - x[i - 1]) < 0.0) {
            RunStart(pane, colourByRun, color);
            walk.gap = true;
            continue;
        }
        put(i, T(i), true);
        put(i, T(i + 1), false);
    }
    const double X = EvalRealWaveExprAt(&px, n - 1, 0, T(n - 1)), Y = EvalRealWaveExprAt(&ey, n - 1, 0, T(n - 1));
    if (std::isfinite(X) && std::isfinite(Y) && m_runShown && (!walk.log || Y > 0.0)) AddPolylinePoint(pane, {X, Y});
}

void TracePlotter::PlotEye(sPane& pane, CRawSimDataSet* set, const sTrace& trace, std::uint64_t s, bool absTime,
                           bool noise, bool colourByRun, int& color) {
    const double* x = set->AxisValues();
    const std::uint64_t n = set->m_nPoints;
    if (!x || s >= n) return;
    const bool plain = trace.expression.empty();
    const RealColumn y = plain && trace.var < set->m_nVariables ? ColumnOf(set, trace.var) : RealColumn{};
    if (plain && !y.Present()) return;
    WaveRealExpr record;
    // A text that no longer compiles is drawn as zeros.
    const bool compiled =
        !plain && CompileRealWaveExpr(&record, trace.expression.c_str(), set, absTime, noise, false).empty();
    auto value = [&](std::uint64_t i, double t, bool atSample) {
        if (plain) return atSample ? y[i] : y.Between(x, i, n, t);
        return compiled ? EvalRealWaveExprAt(&record, i, 0, t) : 0.0;
    };
    if (pane.m_nEyePeriods < 1) pane.m_nEyePeriods = 1;
    const double window = pane.m_eyePeriod * pane.m_nEyePeriods;
    auto fold = [&](double t) { return FoldEyeTime(pane, t); };
    const double tEnd = pane.m_eyeEnd > pane.m_eyeStart ? pane.m_eyeEnd : 1e308;
    auto beforeStart = [&](std::uint64_t k) {
        return std::fabs(x[k]) < std::fabs(x[k + 1]) && std::fabs(x[k + 1]) < pane.m_eyeStart;
    };
    if (s + 5 < n && beforeStart(s)) {
        ++s;
        while (s + 6 < n && beforeStart(s))
            ++s;
    }
    CurveWalk walk;
    walk.log = pane.m_yLog[static_cast<std::size_t>(std::clamp(pane.m_curYaxis, 0, kPlotMaxYAxes - 1))] != 0;
    // A step that wraps to the window's start leaves it on the right and
    // enters it again on the left, so no line runs back across the eye.
    auto put = [&](double t, double v, bool dot) {
        if (!std::isfinite(v)) {
            walk.gap = true;
            return;
        }
        if (!m_runShown) return;
        const double fx = fold(t);
        if (!walk.gap && fx < walk.px) {
            const double px = walk.px, py = walk.py;
            WalkTo(pane, walk, {fx + window, v}, walk.log && v <= 0.0, false);
            walk.gap = true;
            WalkTo(pane, walk, {px - window, py}, walk.log && py <= 0.0, false);
        }
        WalkTo(pane, walk, {fx, v}, walk.log && v <= 0.0, dot);
    };
    put(x[s], value(s, std::fabs(x[s]), true), true);
    for (std::uint64_t i = s; i < n; ++i) {
        const double a = x[i], b = i + 1 < n ? x[i + 1] : a;
        // Marked samples carry a negative time; a run starts where time steps back.
        if (i > 0 && std::fabs(x[i]) < std::fabs(x[i - 1])) {
            RunStart(pane, colourByRun, color);
            walk.gap = true;
        }
        if (std::fabs(a) > tEnd) continue;
        if (i + 1 == n) {
            if (plain) put(a, y[i], true);
            continue;
        }
        if (plain && a >= 0.0 && b >= 0.0) {
            put(a, y[i], true);
            continue;
        }
        const double lo = std::fabs(a), hi = std::fabs(b);
        if (!(lo < hi)) continue;
        const int m = Pieces(pane.m_xScale * (hi - lo) * 0.2);
        const double h = (hi - lo) / m;
        for (int j = 0; j < m; ++j)
            put(lo + j * h, value(i, lo + j * h, false), j == 0);
    }
    if (plain) return;
    const double vn = value(n - 1, std::fabs(x[n - 1]), true);
    if (!std::isfinite(vn) || !m_runShown) return;
    double fx = fold(x[n - 1]);
    if (!walk.gap && fx < walk.px) fx += window;
    WalkTo(pane, walk, {fx, vn}, walk.log && vn <= 0.0, true);
}

TracePlotter::MappedColumns& TracePlotter::ComplexColumns(const sPane& pane, const double* rows,
                                                          std::uint64_t n, std::uint64_t stride) {
    MappedColumns& c = m_columns;
    if (c.rows == rows && c.count == n && c.stride == stride && c.scale == pane.m_xScale &&
        c.offset == pane.m_xOffset && c.log == pane.m_xLog && c.x.size() == n)
        return c;
    c.x.resize(n);
    c.known.assign(n, 0);
    c.rows = rows;
    c.count = n;
    c.stride = stride;
    c.scale = pane.m_xScale;
    c.offset = pane.m_xOffset;
    c.log = pane.m_xLog;
    return c;
}

void TracePlotter::PlotComplex(sPane& pane, CRawSimDataSet* set, const sTrace& trace, bool colourByRun, int color) {
    const double* rows = set->ComplexRows();
    const std::uint64_t n = set->m_nPoints;
    if (!rows || n == 0 || set->m_recordBytes < 16) return;
    const std::uint64_t stride = set->m_recordBytes / sizeof(double);
    auto freq = [&](std::uint64_t r) { return rows[r * stride]; };
    std::vector<std::complex<double>> values;
    if (!trace.expression.empty()) {
        WaveCplxExpr record;
        // A text that no longer compiles has no values: drawn as zeros it would
        // pass for data.
        if (!CompileCplxWaveExpr(&record, trace.expression.c_str(), set, false).empty()) return;
        values.assign(n + 1, std::complex<double>(0.0, 0.0));
        for (std::uint64_t r = 0; r < n; ++r)
            values[r] = EvalCplxWaveExprAt(&record, rows + r * stride);
    } else if (trace.var >= set->m_nVariables) {
        return;
    }
    auto z = [&](std::uint64_t r) {
        if (!values.empty()) return values[r];
        const double* v = rows + r * stride + 2 * trace.var;
        return std::complex<double>(v[0], v[1]);
    };
    const int representation = pane.m_representation;
    if (representation < 0 || representation > 2) return;
    const int passes = representation == 1 ? 1 : 2;
    // The frequency of each row in view coordinates, mapped at most once for
    // both passes and the bends between rows, and only where asked for: on a
    // logarithmic axis every mapping takes a logarithm, and a sweep holds
    // hundreds of thousands of rows.
    SweepColumns<MappedColumns> columns(pane, rows, stride,
                                        ComplexColumns(pane, rows, representation != 1 ? n : 0, stride));
    const double t = m_style.lineThickness;
    for (int k = 0; k < passes; ++k) {
        const int axis = representation == 1 ? std::clamp(trace.axis, 0, kPlotMaxYAxes - 1) : k;
        pane.m_curYaxis = axis;
        if (pane.m_yScale[static_cast<std::size_t>(axis)] == 0.0) continue;
        if (representation == 0 && ((k == 0 && !pane.m_pltMag) || (k == 1 && !pane.m_pltPhase && !pane.m_pltGroupDelay)))
            continue;
        if (representation == 2 && ((k == 0 && !pane.m_pltReal) || (k == 1 && !pane.m_pltImag))) continue;
        int c = color;
        FlushPolyline();
        SetColor(c);
        m_dashed = k == 1;
        m_run = 0;
        m_runShown = RunShown(pane, 0);
        const bool phase = representation == 0 && k == 1;
        const bool delay = phase && pane.m_pltGroupDelay;
        pane.m_phaseLast = pane.m_phaseOffset = 0.0;
        auto phaseOf = [&](std::complex<double> v) {
            if (pane.m_pltPhaseAlt) {
                pane.m_phaseLast = std::atan2(v.imag(), v.real());
                return pane.m_phaseLast * 57.29577951308232;
            }
            return UnwrappedPhaseDeg(pane, v.imag(), v.real());
        };
        auto value = [&](std::uint64_t r) -> PlotPoint {
            const std::complex<double> v = z(r);
            if (representation == 1) return {v.real(), v.imag()};
            if (representation == 2) return {freq(r), k == 0 ? v.real() : v.imag()};
            if (k == 0) return {freq(r), std::abs(v)};
            return {freq(r), phaseOf(v)};
        };
        if (delay) {
            phaseOf(z(0));
            bool start = true;
            // The first point of a run, and every starting point of an
            // expression's curve, carries no data-point dot.
            bool runFirst = true;
            const bool expressionTrace = !trace.expression.empty();
            for (std::uint64_t r = 1; r < n; ++r) {
                const double f0 = freq(r - 1), f1 = freq(r);
                const double p0 = pane.m_phaseLast;
                if (f1 < f0) {
                    RunStart(pane, colourByRun, c);
                    pane.m_phaseLast = pane.m_phaseOffset = 0.0;
                    phaseOf(z(r));
                    start = runFirst = true;
                    continue;
                }
                phaseOf(z(r));
                if (f1 == f0) {
                    start = true;
                    continue;
                }
                const PlotPoint p{(f0 + f1) / 2.0, GroupDelayFromPhase(p0, pane.m_phaseLast, f0, f1)};
                if (!m_runShown) continue;
                if (start) StartPolyline(pane, p, runFirst || expressionTrace);
                else AddPolylinePoint(pane, p);
                start = runFirst = false;
            }
            FlushPolyline();
            continue;
        }
        PlotPoint previous = value(0);
        if (n == 1) {
            if (representation == 1) {
                m_painter.setBrush(QBrush(m_color));
                m_painter.setPen(Qt::NoPen);
                m_painter.drawEllipse(QPointF(XValueToPixel(pane, previous.x), m_height - YValueToPixel(pane, previous.y)),
                                      t + 2.0, t + 2.0);
                m_painter.setBrush(Qt::NoBrush);
            } else {
                FullWidthLine(pane, previous.y);
            }
        }
        StartPolyline(pane, previous, false);
        const bool bend = representation == 0 && k == 0 && (pane.m_yLog[0] != 0 || pane.m_xLog);
        // Hundreds of rows share a pixel column of a long sweep: the rows
        // after the one that enters a column are held in it in one walk.
        const bool walkColumns = representation != 1 && !m_largePixels && !m_style.streaming;
        const bool magnitudeByKey =
            walkColumns && representation == 0 && k == 0 && pane.m_yLog[0] != 0 && AxisOrdersKeys(pane, 0);
        const bool phaseByKey = walkColumns && phase && !delay && !pane.m_pltPhaseAlt &&
                                pane.m_yLog[1] == 0 && AxisOrdersKeys(pane, 1);
        // The values the walk maps, by the parity of their rows: the walk may
        // map the row after its last before it stops.
        PlotPoint walked[2];
        auto mapY = [&](std::uint64_t row) {
            walked[row & 1] = value(row);
            return YValueToPixel(pane, walked[row & 1].y);
        };
        // A walk by key maps its rows without the pass's state and leaves its
        // last row's point in `walked`, which for the phase also sets the
        // state as the rows one at a time would have set it.
        auto walkColumn = [&](PixelColumnThinner::Stretch& column, std::uint64_t r) -> std::uint64_t {
            if (magnitudeByKey && column.Empty()) {
                const std::uint64_t end = HoldColumnRowsByKey(
                    column, columns, rows, stride, r, n,
                    [&](std::uint64_t row, KeyedRow& key) { return MagnitudeKey(z(row), key); },
                    MagnitudeOrder, [&](std::uint64_t row) { return YValueToPixel(pane, std::abs(z(row))); });
                walked[end & 1] = value(end);
                return end;
            }
            if (phaseByKey && column.Empty() && std::fabs(pane.m_phaseOffset) <= 1e3) {
                const double offset = pane.m_phaseOffset;
                auto angle = [&](std::uint64_t row) {
                    const std::complex<double> v = z(row);
                    return std::atan2(v.imag(), v.real());
                };
                const std::uint64_t end = HoldColumnRowsByKey(
                    column, columns, rows, stride, r, n,
                    [&](std::uint64_t row, KeyedRow& key) {
                        const std::complex<double> v = z(row);
                        if (!PhaseStepTakesNoTurn(z(row - 1), v)) return false;
                        key.key = PseudoAngle(v);
                        key.keyed = true;
                        return true;
                    },
                    PhaseOrder,
                    [&](std::uint64_t row) {
                        return YValueToPixel(pane, PhaseDegOnTurn(angle(row), offset));
                    });
                if (end != r) {
                    pane.m_phaseLast = angle(end) + offset;
                    walked[end & 1] = {freq(end), pane.m_phaseLast * kPhaseDegreesPerRadian};
                }
                return end;
            }
            return HoldColumnRows(column, columns, rows, stride, r, n, mapY);
        };
        for (std::uint64_t r = 1; r < n; ++r) {
            if (freq(r) < freq(r - 1)) {
                RunStart(pane, colourByRun, c);
                if (phase) pane.m_phaseLast = pane.m_phaseOffset = 0.0;
                previous = value(r);
                if (m_runShown) StartPolyline(pane, previous, false);
                continue;
            }
            const PlotPoint p = value(r);
            if (bend && m_runShown) {
                // The previous point is row r - 1 here: a new run set it from row r and went on.
                const double xa = columns.At(r - 1), xb = columns.At(r);
                const int count = std::min(static_cast<int>(std::trunc(std::fabs(xb - xa) * 0.25)), 10);
                // The bend's points are no data: they carry no data-point dot.
                const bool large = m_largePixels;
                m_largePixels = false;
                if (count > 0 && xb > pane.m_plotRect.Left() && xa < pane.m_plotRect.Right())
                    for (int j = 1; j < count; ++j)
                        AddPolylinePoint(pane, {previous.x + j * (p.x - previous.x) / count,
                                                previous.y + j * (p.y - previous.y) / count});
                m_largePixels = large;
            }
            if (m_runShown) {
                if (representation == 1) {
                    AddPolylinePoint(pane, p);
                } else if (AddViewPoint(columns.At(r), YValueToPixel(pane, p.y)) && walkColumns) {
                    PixelColumnThinner::Stretch column = m_thinner.Suspend();
                    const std::uint64_t end = walkColumn(column, r);
                    m_thinner.Resume(column);
                    if (end != r) {
                        r = end;
                        previous = walked[r & 1];
                        continue;
                    }
                }
            }
            previous = p;
        }
        FlushPolyline();
    }
    pane.m_curYaxis = 0;
    m_dashed = false;
}

} // namespace tarvex
