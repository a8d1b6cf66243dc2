/*
 * Draws the waveform panes into a cached QImage and copies that image to the widget when Qt asks
 * for a paint. Redraw marks the cache stale, and the next paintEvent rebuilds it through Picture
 * and DrawPass, which also brings the model's ranges, units, axes and colours up to date before
 * drawing. DrawPass leaves the pane layout and the step colouring in members, and
 * IncrementallyPlotMarchUpdates reuses them to add streamed segments to the same image. Printing
 * runs DrawPass on the page painter instead. The rest opens and closes the sheets for adding and
 * integrating traces.
 */
#include "waveform/viewer/plot_view.h"

#include "engine/core/interface_vars.h"
#include "engine/core/string_utils.h"
#include "platform/platform_painting.h"
#include "platform/printing.h"
#include "platform/sheets.h"
#include "shell/colour_palette.h"
#include "shell/preferences.h"
#include "waveform/data/raw_data_set.h"
#include "waveform/plot/plot_axis_assignment.h"
#include "waveform/plot/plot_axis_ticks.h"
#include "waveform/plot/plot_cursors.h"
#include "waveform/plot/plot_integration.h"
#include "waveform/plot/plot_pane_autorange.h"
#include "waveform/plot/plot_pane_extents.h"
#include "waveform/viewer/add_trace_dialog.h"
#include "waveform/viewer/annotation_editors.h"
#include "waveform/viewer/cursor_readout_window.h"
#include "waveform/viewer/integration_sheets.h"
#include "waveform/viewer/plot_expression_editor.h"
#include "waveform/viewer/plot_axes_painter.h"
#include "waveform/viewer/plot_limit_sheets.h"
#include "waveform/viewer/plot_text_painter.h"
#include "waveform/viewer/plot_trace_painter.h"

#include <QDialog>
#include <QList>
#include <QMetaObject>
#include <QPaintEvent>
#include <QPainter>
#include <QRect>
#include <QString>

#include <algorithm>
#include <cmath>

namespace tarvex {

namespace {

// Built anew for each pass, so changed preferences take effect at the next drawing. A thickness of
// zero or below falls back to 1.0, and without a data set or its interface variables
// onePointPerStep stays false.
TraceStyle CurrentTraceStyle(const PlotViewModel& model, const WavePalette& colours) {
    TraceStyle style;
    for (int k = 0; k < kPlotPaletteEntries; ++k)
        style.palette[static_cast<std::size_t>(k)] = colours.wave[static_cast<std::size_t>(k)];
    style.lineThickness = g_plotLineThickness > 0.0 ? g_plotLineThickness : 1.0;
    style.streaming = (model.m_state & kPlotStateStreaming) != 0;
    if (CRawSimDataSet* set = model.DataSet()) {
        if (set->m_interfaceVars)
            style.onePointPerStep = set->m_interfaceVars->stepAxisOp != 0 || set->m_interfaceVars->stepAxisAc != 0;
    }
    return style;
}

AxisStyle CurrentAxisStyle(const WavePalette& colours) {
    AxisStyle style;
    style.axisColor = colours.wave[1];
    style.inactiveColor = colours.inActiveAxis;
    style.gridColor = colours.grid;
    return style;
}

// Variable 0 is the horizontal axis variable. A missing set, variable or unit gives an empty
// string, not null, so the result can be compared and assigned without a test.
const wchar_t* AxisVariableUnit(const CRawSimDataSet* set) {
    return set && set->m_nVariables > 0 && set->m_vars[0].m_units ? set->m_vars[0].m_units : L"";
}

} // namespace

PlotView::PlotView(PlotViewModel& model, QWidget* parent) : QWidget(parent), m_model(model) {
    setObjectName(QStringLiteral("plotView"));
    // Qt does not erase the background under an opaque widget, so paintEvent has to cover the
    // whole exposed rectangle, which the image copy does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setMinimumSize(200, 120);
}

PlotView::~PlotView() {
    // A sheet open when its window closes never ends: its pause must not hold the engine's messages.
    while (m_guiPauses > 0)
        ReleaseGUI();
}

// The sheets end with code 0, which EndAddTraces does not take as acceptance, so closing them this
// way adds no traces. The dialogs are walked from the last one found back to the first.
void PlotView::CloseModalSheets() {
    if (m_addTrace && m_addTrace->isVisible()) m_addTrace->OnCancel();
    const QList<QDialog*> sheets = window()->findChildren<QDialog*>();
    for (auto sheet = sheets.rbegin(); sheet != sheets.rend(); ++sheet)
        if ((*sheet)->isVisible()) platform::EndSheet(*sheet, 0);
    if (m_realReadout && m_realReadout->isVisible()) m_realReadout->close();
    if (m_cplxReadout && m_cplxReadout->isVisible()) m_cplxReadout->close();
}

// Nothing is drawn here: update() merely schedules a paint, so several calls before the next paint
// cost a single pass.
void PlotView::Redraw() {
    m_dirty = true;
    update();
}

// The reference is to the member image, which the next pass or streamed batch draws over; a caller
// that keeps the picture needs a copy.
const QImage& PlotView::Picture() {
    const QSize size = this->size();
    if (m_dirty || m_picture.size() != size) {
        // The pass fills the whole picture first: one of the same size is drawn
        // over, not made anew, as a followed run redraws it time after time.
        if (m_picture.size() != size) m_picture = QImage(size, QImage::Format_RGB32);
        QPainter painter(&m_picture);
        DrawPass(painter, size.width(), size.height(), false);
        m_dirty = false;
    }
    return m_picture;
}

// Needs at least one pane, which DrawPass ensures just before the call. The pending FFT request is
// asked for first, because it must apply even when m_LastPlotname is already set.
void PlotView::FirstSetUp(CRawSimDataSet* set) {
    std::vector<sPane>& panes = m_model.Panes();
    sPane& first = panes.front();
    if (takeUninitialisedFft && takeUninitialisedFft()) {
        first.m_xUnits = AxisVariableUnit(set);
        // A spectrum has a horizontal unit other than seconds and gets a logarithmic X axis and
        // magnitude without phase; with "s" the pane keeps its axis settings.
        if (first.m_xUnits != L"s") {
            first.m_xLog = true;
            first.m_yLog[0] = 2;
            first.m_pltMag = true;
            first.m_pltPhase = false;
        }
        if (set->m_nVariables >= 2 && set->m_vars[1].m_name) AddTraceToPane(first, set, set->m_vars[1].m_name);
        m_model.m_LastPlotname = set->m_plotname ? set->m_plotname : L"";
        m_model.ZoomToFit();
        return;
    }
    // A set m_LastPlotname marks the set-up as done, even when the name is empty, so later passes
    // keep the axis choices made since.
    if (m_model.m_LastPlotname) return;
    if (set->IsComplex()) {
        first.m_xLog = true;
        first.m_yLog[0] = 2;
        first.m_pltMag = first.m_pltPhase = true;
        RangeHorizontalData(first, set, first.m_xLow, first.m_xHigh, true);
        SetHorizontalTicks(first, set, true);
        first.m_xUnits = AxisVariableUnit(set);
    }
    m_model.m_LastPlotname = set->m_plotname ? set->m_plotname : L"";
}

// The order matters: ranges and axis assignment come first, then label measurement, then the
// layout that depends on those measurements, and drawing last. The pass changes the panes
// themselves, whether it goes to the screen or to paper.
void PlotView::DrawPass(QPainter& painter, double width, double height, bool printing) {
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // Paper is white: a page is drawn in colours that read on it.
    const WavePalette colours = printing ? PrintWavePalette() : ScreenWavePalette();
    if (!printing)
        painter.fillRect(QRectF(0, 0, width, height),
                         ColorFromRGB(static_cast<std::int32_t>(colours.wave[0])));
    // Reset before the early return below, so a pass without data reports no points and leaves
    // just the background.
    m_pointsStroked = 0;
    CRawSimDataSet* set = m_model.DataSet();
    PlotTextPainter text(painter, height);
    if (!set || set->m_nPoints == 0 || !m_model.ReadMissingTraces()) return;
    if (m_model.Panes().empty()) m_model.AddPane(set);
    FirstSetUp(set);
    std::vector<sPane>& panes = m_model.Panes();
    const bool complex = set->IsComplex();
    if (complex)
        for (sPane& pane : panes)
            if (pane.m_representation != 1) pane.m_xUnits = AxisVariableUnit(set);
    // While a run streams in, the horizontal limits stay as they are. A parametric pane is skipped
    // as well, since its X comes from an expression and not from the set's axis variable.
    if ((m_model.m_state & kPlotStateStreaming) == 0)
        for (sPane& pane : panes)
            if (pane.m_parametric.empty()) RangeHorizontalData(pane, set, pane.m_xLow, pane.m_xHigh, false);
    m_model.AssignVariablesToAxes(set);
    const QtPlotTextMeasurer& measurer = static_cast<const QtPlotTextMeasurer&>(text.Measurer());
    for (sPane& pane : panes) {
        // Mode 2 is the vertical scale FirstSetUp chooses for complex data. Real data cannot keep
        // it, so the axis goes back to mode 0 and the pane is ranged again.
        if (!complex && pane.m_yLog[0] == 2) {
            pane.m_yLog[0] = 0;
            RangePane(pane, set, 0);
        }
        // Written as a negated "less than" so that equal limits, such as 0 and 0, reversed limits
        // and NaN all lead to a new range.
        for (int a = 0; a < pane.m_nYaxes; ++a)
            if (!(pane.m_yLow[static_cast<std::size_t>(a)] < pane.m_yHigh[static_cast<std::size_t>(a)]))
                RangeVerticalAxis(pane, a, set);
        // A period count of zero or less means the eye is not set up yet; a rate of 1e9 then gives
        // a period of 1e-9 and a window of two periods. On later passes the positive count keeps
        // this from overwriting the pane's values.
        if (pane.m_eyeBaudRate > 0.0 && pane.m_nEyePeriods <= 0) {
            pane.m_nEyePeriods = 2;
            pane.m_eyePeriod = 1.0 / pane.m_eyeBaudRate;
            DataAxisRange(set, pane.m_eyeStart, pane.m_eyeEnd);
            RangePane(pane, set, 0);
        } else if (pane.m_eyeBaudRate <= 0.0) {
            pane.m_eyePeriod = 0.0;
            pane.m_eyeDiagram = false;
        }
        MeasureAxisLabels(pane, set, measurer);
    }
    const bool nameAxis = AxisVariableNeedsName(set);
    // The layout needs the label sizes of all panes, hence the separate loop before it.
    m_layout = LayoutPanes(panes, PlotRect{{0.0, 0.0}, {width, height}}, measurer, nameAxis);
    m_model.DivyUpColors();
    if (set->m_nPoints >= 1 && panes.front().m_plotRect.size.width > 0.0) {
        const AxisStyle axisStyle = CurrentAxisStyle(colours);
        for (std::size_t k = 0; k < panes.size(); ++k) {
            const bool active = static_cast<int>(k) == m_model.ActivePaneIndex();
            DrawPaneAxes(painter, height, text, panes[k], set, m_layout.tooSmall, m_layout.tickSize, active,
                         axisStyle);
            // The axis's name stands centred under its tick labels, on the bottom of the pane.
            if (!m_layout.tooSmall && m_layout.panes[k].showParametricLabel) {
                const PlotRect& plot = panes[k].m_plotRect;
                text.DrawText({plot.Left() + plot.size.width / 2.0, panes[k].m_paneRect.Bottom()},
                              HorizontalAxisName(panes[k], set), kJustifyBottom,
                              ColorFromRGB(static_cast<std::int32_t>(active ? axisStyle.axisColor
                                                                            : axisStyle.inactiveColor)));
            }
        }
        // Kept in a member so that streamed segments are coloured by the same rule as the traces
        // already in the picture.
        m_colorIsStep = tarvex::ColorIsStep(panes, set);
        if (!m_layout.tooSmall) {
            ++m_amDrawing;
            TracePlotter plotter(painter, height, CurrentTraceStyle(m_model, colours));
            // A non-zero result means the data are missing, and the remaining panes are then left
            // without traces; their axes are already drawn.
            for (std::size_t k = 0; k < panes.size(); ++k)
                if (plotter.PlotPaneTraces(panes[k], m_layout.panes[k], set, m_colorIsStep, false, &text) != 0) break;
            m_pointsStroked = plotter.PointsStroked();
            m_amDrawing = std::max(m_amDrawing - 1, 0);
        }
    }
    DrawAnnotations(painter, text, colours);
    // The layout may have moved the plot areas: the cursors follow their abscissas.
    if (!printing)
        for (sPane& pane : panes)
            for (int n = 0; n < 2; ++n)
                RefreshCursorPoint(pane, n, set);
}

// Adds to the existing picture, so it needs one that is current and of the widget's size;
// otherwise a full redraw is requested. Ranges and layout are not recomputed.
void PlotView::IncrementallyPlotMarchUpdates() {
    CRawSimDataSet* set = m_model.DataSet();
    if (m_dirty || m_picture.isNull() || m_picture.size() != size() || !set) {
        Redraw();
        return;
    }
    // Only the part the new segments cover is shown again: a run streams a
    // batch of rows at a time, and each must not copy the whole picture.
    QRect changed;
    if (!m_layout.tooSmall) {
        QPainter painter(&m_picture);
        painter.setRenderHint(QPainter::Antialiasing, false);
        ++m_amDrawing;
        TracePlotter plotter(painter, m_picture.height(), CurrentTraceStyle(m_model, ScreenWavePalette()));
        std::vector<sPane>& panes = m_model.Panes();
        // Bounded by both lists, because the stored layout may cover fewer panes than the model
        // now holds. No text painter is passed, as incremental drawing writes no labels.
        for (std::size_t k = 0; k < panes.size() && k < m_layout.panes.size(); ++k)
            if (plotter.PlotPaneTraces(panes[k], m_layout.panes[k], set, m_colorIsStep, true, nullptr) != 0) break;
        m_amDrawing = std::max(m_amDrawing - 1, 0);
        // Rounded outwards to whole pixels, so strokes from 10.2 to 20.6 repaint the span from 10
        // to 21, then clipped to the widget.
        changed = plotter.StrokedBounds().toAlignedRect() & rect();
    }
    if (!changed.isEmpty()) update(changed);
}

bool PlotView::PrintToPdf(const std::filesystem::path& path) {
    const bool ok = platform::PrintPageToPdf(path, platform::PageOrientation::Landscape,
                                             [this](QPainter& painter, const QRect& page) {
                                                 DrawPass(painter, page.width(), page.height(), true);
                                             });
    // Needed after a failed print too, since the pass may already have replaced the screen layout.
    Redraw(); // the pass laid the panes out for the paper
    return ok;
}

// The dialog is created once and refilled from the current set at each opening; its outcome
// arrives later in EndAddTraces.
void PlotView::AddTraces() {
    CRawSimDataSet* set = m_model.DataSet();
    if (!set) return;
    if (!m_addTrace) m_addTrace = std::make_unique<AddTraceDialog>(this);
    m_addTrace->SetDataSet(set);
    m_addTrace->UpdateGUIfromData();
    platform::BeginSheet(m_addTrace.get(), window(), [this](int code) { EndAddTraces(code); });
}

namespace {

// A sheet that already existed is filled before it is shown, a new one right after.
template <class Sheet, class Texts>
void ShowIntegrationSheet(std::unique_ptr<Sheet>& slot, QWidget* owner, const Texts& texts) {
    // Must be noted before the slot is filled, because it decides on which side of BeginSheet the
    // controls are updated.
    const bool existed = slot != nullptr;
    if (!existed) slot = std::make_unique<Sheet>(owner);
    // Assigns just the Texts base part of the sheet and leaves the dialog itself untouched.
    static_cast<Texts&>(*slot) = texts;
    if (existed) slot->UpdateGUIfromData();
    platform::BeginSheet(slot.get(), owner->window(), [](int) {});
    if (!existed) slot->UpdateGUIfromData();
}

} // namespace

// A pane index out of range is ignored. The kind of result selects the sheet, each kept in its own
// slot for reuse, while a refusal shows its message as an alert.
void PlotView::IntegrateTrace(int pane, int trace) {
    if (pane < 0 || static_cast<std::size_t>(pane) >= m_model.Panes().size()) return;
    const TraceIntegration result =
        IntegratePaneTrace(m_model.Panes()[static_cast<std::size_t>(pane)], m_model.DataSet(), trace);
    switch (result.kind) {
    case TraceIntegration::Kind::Nothing: return;
    case TraceIntegration::Kind::Refused: m_model.ShowAlert(result.message); return;
    case TraceIntegration::Kind::Waveform:
        ShowIntegrationSheet(m_theWaveformIntegrationDisplay, this, result.waveform);
        return;
    case TraceIntegration::Kind::Bandwidth:
        ShowIntegrationSheet(m_theBandwidthIntegrationDisplay, this, result.bandwidth);
        return;
    case TraceIntegration::Kind::Noise: ShowIntegrationSheet(m_theIntegratedNoiseDisplay, this, result.noise); return;
    }
}

void PlotView::EndAddTraces(int code) {
    if (!m_addTrace) return;
    // The data set is looked up again because it may have changed while the sheet was open.
    if (code == 1 && m_model.DataSet()) {
        std::wstring text;
        // Pieces are joined by spaces into one text: V(a) and V(b) become "V(a) V(b) ".
        for (const std::wstring& piece : m_addTrace->Results())
            text += piece + L" ";
        m_model.SetActivePane(m_model.ActivePaneIndex());
        m_model.AddTracesByText(text.c_str());
        Redraw();
    }
    // Runs after a cancel as well; AddTraces fills the dialog again before its next use.
    m_addTrace->DestroyData();
}

void PlotView::paintEvent(QPaintEvent* event) {
    // Has to be read before Picture(), which clears m_dirty.
    const bool drawn = m_dirty || m_picture.size() != size();
    const QImage& picture = Picture();
    // A picture drawn anew is shown whole, also when only a part was asked for.
    if (drawn && event->rect() != rect()) update();
    QPainter painter(this);
    painter.drawImage(event->rect(), picture, event->rect());
    // Drawn on the widget and not into m_picture, so overlays can change without the traces being
    // plotted again.
    DrawOverlays(painter);
    // A pass may have moved the cursors (a new layout, new limits): the readout follows, after the paint.
    if (m_readoutShown) QMetaObject::invokeMethod(this, [this] { UpdateCursorReadout(); }, Qt::QueuedConnection);
}

void PlotView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_dirty = true;
}

} // namespace tarvex
