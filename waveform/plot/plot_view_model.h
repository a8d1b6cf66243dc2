// The model of a plot window: its panes stacked from pane 0 at the bottom, the
// active pane, the horizontal-axis lock, the mode bits a run uses, the history
// of snapshots behind undo and redo, the colour histogram and the saved axes
// around a trace change. The window draws what it decides and tells it about
// the user's actions; it answers through a host (alerts, redraws).
#pragma once

#include "waveform/plot/plot_pane_autorange.h"
#include "waveform/plot/plot_records.h"
#include "waveform/plot/plot_trace_colors.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

class CRawSimDataSet;

// What the model asks of its window.
class PlotViewHost {
public:
    virtual ~PlotViewHost() = default;
    virtual void ShowAlert(std::wstring_view text) = 0;
    virtual void Redraw() = 0;
};

// Mode bits of m_state that the model itself uses.
inline constexpr std::uint32_t kPlotStateFitted = 0x1;
inline constexpr std::uint32_t kPlotStateStreaming = 0x2;

// What a batch of streamed rows asks of the window.
enum class MarchDrawing { Nothing, NewSegments, FullRedraw };

class PlotViewModel {
public:
    // One pane, set up without data.
    explicit PlotViewModel(PlotViewHost* host = nullptr);
    PlotViewModel(const PlotViewModel&) = delete;
    PlotViewModel& operator=(const PlotViewModel&) = delete;

    // The document's data set (not owned; may be null).
    void SetDataSet(CRawSimDataSet* set) { m_set = set; }
    CRawSimDataSet* DataSet() const { return m_set; }
    std::vector<sPane>& Panes() { return m_panes; }
    const std::vector<sPane>& Panes() const { return m_panes; }
    int ActivePaneIndex() const { return m_activePane; }
    void SetActivePane(int index);
    sPane& ActivePane() { return m_panes[static_cast<std::size_t>(m_activePane)]; }

    // A first pane set up for the document's data set, as a new window shows it.
    void SetUpFirstPane();
    // Appends a pane (undoable, redrawn) / appends one as a copy of the pane below.
    sPane& AddPane();
    sPane& AddPane(CRawSimDataSet* set);
    // Deletes the pane at that index (the view finds it under the right press).
    void DeletePane(int index);
    void AssignVariablesToAxes(CRawSimDataSet* set);
    // Loads the variables, assigns axes and autoranges every pane.
    void Autorange(CRawSimDataSet* set);
    // Requests what every pane needs and loads it; true when all is there.
    bool ReadMissingTraces();
    // Adds the expressions typed into one field to the active pane (undoable),
    // then autoranges: what the add-trace sheet ends with. The texts that could
    // not be added are returned.
    std::vector<std::wstring> AddTracesByText(const wchar_t* text);
    bool IsPlotable(const wchar_t* text) const;
    bool IsPlottedInAnyPane(const wchar_t* text) const;
    std::vector<std::wstring> NonDataFileExpressions() const;

    // History.
    void HistorySnapShot();
    void PopHistorySnapShot();
    void Undo();
    void Redo();
    void AdoptCurrentHistory();
    std::uint32_t HistoryIndex() const { return m_histIdx; }
    RawViewState CurrentState() const;
    void AdoptState(const RawViewState& state, bool adoptActivePane);

    bool BadAxisSetup() const;
    void AutorangeBadVerticalAxes();
    // Re-initialises every pane for the current data set (after a new read).
    void ReInitPanes(bool clearHorizontal);

    // Around adding or changing one trace of a real-data pane: the axes of other
    // units keep their limits, those of the affected units are autoranged.
    void SavePaneScaling(const sPane& pane, const wchar_t* units1, const wchar_t* units2);
    void RestoreValidScaling(sPane& pane);
    void AutorangePane(sPane& pane);

    void DivyUpColors() { tarvex::DivyUpColors(m_panes, m_histogram); }
    const ColorHistogram& Histogram() const { return m_histogram; }

    // Following a run: a restart for a new run (the plot name changed or not),
    // one batch of rows whose last axis value is lastX, the end of the run.
    void MarchRestarted(bool plotNameChanged);
    MarchDrawing MarchUpdate(double lastX);
    void MarchFinish();
    void ZoomToFit();
    void CopyHorzAxis(const sPane& from);

    void ShowAlert(std::wstring_view text);
    void Redraw();

    std::uint32_t m_state = 0;
    bool m_lockHorzAxis = true;
    // The plot name at the last first set-up; none until one ran (a data set
    // may have an empty name, which must not set it up again at every pass).
    std::optional<std::wstring> m_LastPlotname;

private:
    PlotViewHost* m_host;
    CRawSimDataSet* m_set = nullptr;
    std::vector<sPane> m_panes;
    int m_activePane = 0;
    std::vector<std::unique_ptr<RawViewState>> m_history;
    std::uint32_t m_histIdx = 0;
    ColorHistogram m_histogram;
    FormerPaneScaling m_former;
};

// ReadMissingTraces for panes that belong to no view.
bool ReadMissingTracesOf(const std::vector<sPane*>& panes, CRawSimDataSet* set);

} // namespace tarvex
