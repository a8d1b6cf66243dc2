// The plot view of a waveform window: one drawing pass lays the panes out,
// draws each pane's axes, traces and annotations into a picture of the whole
// view, and the widget shows that picture. While a run streams into the view
// only the new segments are drawn onto the picture. Printing draws the same
// pass on one page of white paper.
#pragma once

#include "waveform/plot/plot_view_model.h"
#include "waveform/viewer/plot_pane_layout.h"

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class QPainter;

namespace tarvex {

class AddTraceDialog;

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

    // The pass itself, into any painter of that size (y down).
    void DrawPass(QPainter& painter, double width, double height, bool printing);

    // What the owner does when the first set-up of an FFT file is due.
    std::function<bool()> takeUninitialisedFft;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FirstSetUp(CRawSimDataSet* set);
    void DrawAnnotations(QPainter& painter, double height, class PlotTextPainter& text);

    PlotViewModel& m_model;
    QImage m_picture;
    bool m_dirty = true;
    PlotLayout m_layout;
    bool m_colorIsStep = false;
    int m_amDrawing = 0;
    std::uint64_t m_pointsStroked = 0;
    std::unique_ptr<AddTraceDialog> m_addTrace;
};

} // namespace tarvex
