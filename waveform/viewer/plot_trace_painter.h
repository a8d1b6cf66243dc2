// The trace plotter: the traces of one pane drawn into its plot rectangle as
// polylines in view coordinates (y up), split into .step runs, left out where a
// logarithmic axis cannot show them, and thinned to what the pixels show: per
// pixel column the first, lowest, highest and last point are kept, so that a
// trace of millions of samples strokes a few points per column and keeps every
// peak; on linear axes plain stretches of a sampled trace go through a tight
// loop, and a transient zoomed to the right of its start begins its walk just
// left of the window instead of at its first sample. A pane may fold the time
// axis into an eye diagram or plot its traces against a parametric X
// expression. Complex data are drawn as Bode magnitude and (dashed) phase or
// group delay, Nyquist or Cartesian curves.
#pragma once

#include "waveform/plot/plot_column_thinning.h"
#include "waveform/plot/plot_records.h"

#include <QColor>
#include <QPointF>
#include <QRectF>

#include <array>
#include <cstdint>
#include <vector>

class QPainter;

namespace tarvex {

class CRawSimDataSet;
class PlotTextPainter;
struct PaneLabelLayout;

// What the plotter reads of the window and the preferences.
struct TraceStyle {
    std::array<std::uint32_t, kPlotPaletteEntries> palette{}; // 0xBBGGRR
    double lineThickness = 1.0;
    bool streaming = false; // a run streams into the view
    // Incremental drawing: whether the run's analysis yields one point per step.
    bool onePointPerStep = false;
};

class TracePlotter {
public:
    TracePlotter(QPainter& painter, double viewHeight, const TraceStyle& style);

    // Draws every trace of the pane; 1 when the pane's data are missing, else 0.
    // Labels are written unless `incremental` or the layout hides them.
    int PlotPaneTraces(sPane& pane, const PaneLabelLayout& labels, CRawSimDataSet* set, bool colorIsStep,
                       bool incremental, PlotTextPainter* text);

    // Points handed to the painter so far (what a redraw costs).
    std::uint64_t PointsStroked() const { return m_stroked; }
    // The part of the picture the strokes so far covered, pens and dots included
    // (empty when nothing was drawn): what a view showing new segments repaints.
    QRectF StrokedBounds() const { return m_strokedBounds; }

private:
    void StartPolyline(sPane& pane, PlotPoint point, bool suppressDot);
    void AddPolylinePoint(sPane& pane, PlotPoint point);
    // The same for a point already in view coordinates. It takes the two
    // coordinates, not a point: one handed on whole is stored and read back as
    // one, a stall in the loop that feeds every sample of a trace through here.
    // Whether the point went to the thinner, whose column it then holds.
    bool AddViewPoint(double px, double py);
    void FlushPolyline();
    void Buffer(QPointF p, bool dot);
    void EmitColumn();
    // The samples of an unstepped transient on linear axes from i on, thinned
    // straight into the buffer, up to the first one the general walk must
    // take (the end, a curved segment, a point beyond the window or the
    // coordinates); returns its index.
    template <class Y>
    std::uint64_t ThinLinearRun(const double* x, const Y* y, std::uint64_t i, std::uint64_t n, const sPane& pane,
                                double ys, double yo);
    void Stroke();
    void FullWidthLine(const sPane& pane, double y);
    void SetColor(int index);

    void PlotPlain(sPane& pane, CRawSimDataSet* set, std::uint32_t var, std::uint64_t s, bool absTime,
                   bool forward, bool colourByRun, int& color);
    void PlotExpression(sPane& pane, CRawSimDataSet* set, const sTrace& trace, std::uint64_t s, bool absTime,
                        bool noise, bool forward, bool colourByRun, int& color);
    // X from the pane's parametric expression: a plain variable in pieces
    // along each interval, an expression trace in straight segments.
    void PlotParametricPlain(sPane& pane, CRawSimDataSet* set, const sTrace& trace, std::uint64_t s, bool absTime,
                             bool noise, bool forward, bool colourByRun, int& color);
    void PlotParametricExpression(sPane& pane, CRawSimDataSet* set, const sTrace& trace, std::uint64_t s,
                                  bool absTime, bool noise, bool colourByRun, int& color);
    // The time axis folded into a window of the pane's unit intervals.
    void PlotEye(sPane& pane, CRawSimDataSet* set, const sTrace& trace, std::uint64_t s, bool absTime, bool noise,
                 bool colourByRun, int& color);
    void PlotComplex(sPane& pane, CRawSimDataSet* set, const sTrace& trace, bool colourByRun, int color);
    // The view columns of a complex set's rows under the pane's horizontal
    // mapping (see MappedColumns): kept from the last call for the same set
    // and mapping, else none mapped yet.
    struct MappedColumns;
    MappedColumns& ComplexColumns(const sPane& pane, const double* rows, std::uint64_t n,
                                  std::uint64_t stride);
    // A new run: its number, shown or hidden, and the next colour.
    void RunStart(const sPane& pane, bool colourByRun, int& color);

    // Where a curve walk stands: after a gap the next point starts a new
    // polyline; on a logarithmic axis a value below range is reached and left
    // by vertical strokes at the bottom.
    struct CurveWalk {
        bool gap = true;
        bool log = false;
        bool prevBelow = false;
        double px = 0.0, py = 0.0;
    };
    void WalkTo(sPane& pane, CurveWalk& walk, PlotPoint point, bool isBelow, bool dot);

    QPainter& m_painter;
    double m_height;
    TraceStyle m_style;
    bool m_dashed = false;
    bool m_largePixels = false;
    QColor m_color;
    std::vector<QPointF> m_points;
    std::vector<std::uint8_t> m_dots;
    std::size_t m_maxPoints = 511;
    PixelColumnThinner m_thinner;
    int m_run = 0;
    bool m_runShown = true;
    std::uint64_t m_stroked = 0;
    QRectF m_strokedBounds;
    std::uint32_t m_strokes = 0;
    // The last complex set's columns and the mapping they were made with: the
    // other traces of a pass over a sweep, in its pane or in a pane that shares
    // its horizontal axis, map the same rows the same way. A row is mapped
    // when first asked for (`known`): the walk along a column of hundreds of
    // rows knows most of them lie in it from their frequencies alone.
    struct MappedColumns {
        const double* rows = nullptr;
        std::uint64_t count = 0, stride = 0;
        double scale = 0.0, offset = 0.0;
        bool log = false;
        std::vector<double> x;
        std::vector<std::uint8_t> known;
    };
    MappedColumns m_columns;
};

} // namespace tarvex
