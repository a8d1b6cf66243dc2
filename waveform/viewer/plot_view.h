// The plot view of a waveform window: one drawing pass lays the panes out,
// draws each pane's axes, traces and annotations into a picture of the whole
// view, and the widget shows that picture. While a run streams into the view
// only the new segments are drawn onto the picture. Printing draws the same
// pass on one page of white paper.
#pragma once

#include "waveform/plot/plot_annotations.h"
#include "waveform/plot/plot_gestures.h"
#include "waveform/plot/plot_view_model.h"
#include "waveform/viewer/plot_pane_layout.h"

#include <QImage>
#include <QPoint>
#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class QPainter;

namespace tarvex {

class AddTraceDialog;
class AnnoGraphicEditor;
class AnnoTextEditor;
class PlotExpressionEditor;
class BandwidthIntegrationDisplay;
class CplxCursorReadout;
class IntegratedNoiseDisplay;
class IntegrationSheet;
class WaveformIntegrationDisplay;
class HorizontalPlotLimits;
class VerticalPlotLimits;
class RealCursorReadout;
struct WavePalette;

class PlotView : public QWidget {
public:
    PlotView(PlotViewModel& model, QWidget* parent = nullptr);
    ~PlotView() override;

    PlotViewModel& Model() { return m_model; }
    // The picture of the last drawing pass (drawn first when needed).
    const QImage& Picture();
    const PlotLayout& Layout() const { return m_layout; }
    bool ColorIsStep() const { return m_colorIsStep; }
    // Points the last pass stroked.
    std::uint64_t PointsStroked() const { return m_pointsStroked; }

    // A full drawing pass is due.
    void Redraw();
    // Draws the segments that arrived since the last batch onto the picture.
    void IncrementallyPlotMarchUpdates();

    // Prints the view on one page of a PDF file; false when it cannot be written.
    bool PrintToPdf(const std::filesystem::path& path);

    // The add-trace sheet and its end.
    void AddTraces();
    void EndAddTraces(int code);
    AddTraceDialog* AddTraceSheet() const { return m_addTrace.get(); }

    // A right press at p (view coordinates): a mode is left, else the sheet of
    // what lies under p opens, or the pane under p becomes active and the
    // context menu pops up at the screen point.
    void RightMouseDown(PlotPoint p, const QPoint& screen);
    // The limit sheets of the axes and their ends.
    void ShowHorizontalPlotLimits(int pane);
    void ShowVerticalPlotLimits(int pane, int axis);
    void EndHorizontalPlotLimits(int code);
    void EndVerticalPlotLimits(int code);
    HorizontalPlotLimits* HorizontalLimitsSheet() const { return m_theHorizontalPlotLimits.get(); }
    VerticalPlotLimits* VerticalLimitsSheet() const { return m_theVerticalPlotLimits.get(); }
    // The sheet of trace `trace` of pane `pane` (its text and colour) and its end.
    void ShowPlotExpressionEditor(int pane, int trace);
    void EndPlotExpressionEditor(int code);
    PlotExpressionEditor* ExpressionEditor() const { return m_thePlotExpressionEditor.get(); }
    // The .step runs the cursors asked for (1 cursor 1, 2 cursor 2) in an alert.
    void ShowStepInfo(int mask);
    // Deletes the pane under the last right press.
    void OnDeletePane();
    PlotPoint RightMouseDownPoint() const { return m_rightMouseDown; }
    // The GUI pause a sheet holds while a running simulation must not draw under it.
    void PauseGUI();
    void ReleaseGUI();
    // Ends what holds this view's pauses (its sheets) and releases them all; nothing without a pause.
    void ClearGUIpauses();

    // The pass itself, into any painter of that size (y down).
    void DrawPass(QPainter& painter, double width, double height, bool printing);

    // What the owner does when the first set-up of an FFT file is due.
    std::function<bool()> takeUninitialisedFft;
    // What the view tells its document: the status bar text, whether a circuit
    // document that finds names is behind the window, a node or device name to
    // find in it (a Ctrl-click on a trace label), the plot-settings file to be
    // read again.
    std::function<void(const std::wstring&)> setStatusBar;
    std::function<bool()> hasCircuit;
    std::function<void(const std::wstring&)> crossProbe;
    std::function<void()> reloadPlotSettings;
    // Prepares the context menu for a pane (-1: none) and pops it up at a screen point.
    std::function<void(int pane, const QPoint& screen)> popUpContextMenu;

    // The cursor readout: shown while a cursor is enabled, refreshed from the cursors.
    void UpdateCursorReadout();
    void BringCursorReadoutsToFront();
    RealCursorReadout* RealReadout() const { return m_realReadout.get(); }
    CplxCursorReadout* CplxReadout() const { return m_cplxReadout.get(); }
    void DeleteAllCursors();
    // The grid and the large data points of the pane the last right press was in.
    void OnToggleGrid();
    void OnToggleDataPoints();
    // The same for the active pane: the menu bar's commands.
    void OnToggleActivePaneGrid();
    void OnToggleActivePaneDataPoints();
    // The view's mode word outside the model's own bits: back to the plain view.
    void ClearViewState();
    // Ends every sheet open on the window as cancelled (the deepest first) and
    // closes the cursor readouts: a new run's data take the panes' place.
    void CloseModalSheets();
    // The editing modes: each mouse-up deletes, or picks up copies of, or picks
    // up, what its box or click takes; the next press puts picked things down.
    void OnDeleteStuff();
    void OnCopyStuff();
    void OnMoveStuff();
    void OnDragStuff();
    // A quarter turn and a mirror of what floats (a beep when nothing does).
    void OnMirror();
    void OnRotate();
    // The shape modes, entered over the pane of the last right press: two
    // clicks draw the shape (lines go on as a chain from each end).
    void OnDrawArrow();
    void OnDrawLine();
    void OnDrawRectangle();
    void OnDrawCircle();
    // Marks the position of the active enabled cursor with a text and an arrow (undoable).
    void OnDrawCursorPosition();
    // The text annotation sheet for a new text over the pane of the last right
    // press; its OK makes the text float until a click puts it down.
    void OnPlaceText();
    // The editor of the annotation under p; false when none lies there.
    // The annotation under a view point (kind 0: none), at the plot line setting's tolerance.
    AnnotationRef AnnotationUnder(PlotPoint p) const;
    bool EditAnnotationAt(PlotPoint p);
    const AnnotationSprites& Sprites() const { return m_sprites; }
    AnnoTextEditor* TextEditor() const { return m_textEditor.get(); }
    AnnoGraphicEditor* GraphicEditor() const { return m_graphicEditor.get(); }
    // Integrates the trace over its pane's shown range and shows the result
    // sheet on the view's window, or the alert that refuses it.
    void IntegrateTrace(int pane, int trace);
    // The result sheets, null until their first use.
    WaveformIntegrationDisplay* WaveformIntegrationSheet() const { return m_theWaveformIntegrationDisplay.get(); }
    BandwidthIntegrationDisplay* BandwidthIntegrationSheet() const { return m_theBandwidthIntegrationDisplay.get(); }
    IntegratedNoiseDisplay* IntegratedNoiseSheet() const { return m_theIntegratedNoiseDisplay.get(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    PlotPoint ToView(const QPointF& p) const;
    PlotPoint ClampedToFrame(PlotPoint p) const;
    bool LabelHit(PlotPoint p, int* pane, int* trace) const;
    // The horizontal axis's label under p, of the first pane that shows it there; empty when none.
    std::wstring ParametricExpressionHit(PlotPoint p, int* pane) const;
    void PointerMoved(PlotPoint p);
    void DragTo(PlotPoint q);
    void DrawCursors(QPainter& painter);
    void DrawOverlays(QPainter& painter);
    void SetStatus(const std::wstring& text);

    void FirstSetUp(CRawSimDataSet* set);
    void DrawAnnotations(QPainter& painter, class PlotTextPainter& text, const WavePalette& colours);
    void DrawSprites(QPainter& painter);
    // The annotation modes' share of a left press and release; true when it was theirs.
    bool AnnotationMouseDown(PlotPoint p);
    bool AnnotationMouseUp(PlotPoint p);
    // Where each trace label is drawn, for the edit modes.
    std::vector<std::vector<PlotRect>> LabelBoxes() const;
    void EnterEditMode(std::uint32_t bit);
    void EnterShapeMode(std::uint32_t bits);
    // Rotates or mirrors the held annotations; a beep when none are held.
    void TurnSprites(void (AnnotationSprites::*turn)());
    void EndTextEditor(int code);
    void EndGraphicEditor(int code);

    PlotViewModel& m_model;
    QImage m_picture;
    bool m_dirty = true;
    PlotLayout m_layout;
    bool m_colorIsStep = false;
    int m_amDrawing = 0;
    std::uint64_t m_pointsStroked = 0;
    std::unique_ptr<AddTraceDialog> m_addTrace;
    std::unique_ptr<AnnoTextEditor> m_textEditor;
    std::unique_ptr<PlotExpressionEditor> m_thePlotExpressionEditor;
    std::unique_ptr<AnnoGraphicEditor> m_graphicEditor;
    AnnotationSprites m_sprites;
    bool m_spritesPicked = false; // the floating records were picked up (a snapshot precedes them)
    RawViewState m_pickState; // the panes before the last pick-up
    bool m_pickedUpAtPress = false; // the press put sprites down: its release picks nothing up
    std::unique_ptr<HorizontalPlotLimits> m_theHorizontalPlotLimits;
    std::unique_ptr<VerticalPlotLimits> m_theVerticalPlotLimits;
    int m_guiPauses = 0;
    QPoint m_saveMousePoint;
    std::unique_ptr<RealCursorReadout> m_realReadout;
    std::unique_ptr<CplxCursorReadout> m_cplxReadout;
    std::unique_ptr<WaveformIntegrationDisplay> m_theWaveformIntegrationDisplay;
    std::unique_ptr<BandwidthIntegrationDisplay> m_theBandwidthIntegrationDisplay;
    std::unique_ptr<IntegratedNoiseDisplay> m_theIntegratedNoiseDisplay;
    bool m_readoutShown = false;
    PlotPoint m_MouseDown;
    PlotPoint m_rightMouseDown{-1.0, -1.0};
    PlotRect m_FocusRectangle;
    int m_draggedCursorIdx = -1;
    int m_draggedCursorPane = -1;
    int m_autoDraggedLabelPane = -1;
    int m_autoDraggedLabelpIdx = -1;
    bool m_labelDragged = false;
    PlotPoint m_labelDragPoint;
    // The wheel's turn not yet used (in eighths of a degree) and the middle
    // button's pan: the limits at its press, where it was pressed, and whether
    // the pan has taken its history snapshot yet.
    int m_wheelTurn = 0;
    PaneViewGrab m_panGrab;
    PlotPoint m_panFrom;
    bool m_panning = false;
    bool m_panRecorded = false;
};

} // namespace tarvex
