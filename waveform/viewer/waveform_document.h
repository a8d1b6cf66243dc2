// The document of a waveform window: one waveform file (.raw, .fft, .imp) read
// into a data set, the plot-settings file that goes with it, the plot model and
// its view, the toolbar and the status bar. A running simulation reaches it
// through the document that started the run: a restart for each new run, the
// rows of each batch, the end of the run.
#pragma once

#include "shell/command_table.h"
#include "shell/shell_waveform.h"
#include "waveform/plot/plot_view_model.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QMainWindow;
class QMenu;

namespace tarvex {

class CRawSimDataSet;
class PlotView;
struct sMarchUpdateInfo;

// The document of the waveform kind; what the other windows ask of it is
// ShellWaveform's (shell/shell_waveform.h).
class WaveformDocument : public ShellWaveform, public PlotViewHost {
public:
    WaveformDocument();
    ~WaveformDocument() override;

    bool ReadFromFile(const std::filesystem::path& path, std::wstring& error) override;
    void MakeWindowControllers() override;

    // Reads the file into a new data set; false (and the reader's message, when
    // it gave one) when it cannot be read.
    bool OpenWaveFile(const std::filesystem::path& path, platform::Document* circuit, std::wstring* message = nullptr);
    bool ReloadSimData(platform::Document* circuit) override;
    void SetCircuit(platform::Document* circuit) override { m_Circuit = circuit; }
    // Asks the circuit document to highlight the name (through the registered slot).
    void SetSearchString(const std::wstring& name);
    platform::Document* Circuit() const override { return m_Circuit; }

    // Following a run.
    void YouAreMarching() override;
    bool MarchRestart(const std::filesystem::path& path, platform::Document* circuit) override;
    int MarchUpdate(const sMarchUpdateInfo* info) override;
    int TakeMarchRows(const sMarchUpdateInfo* info) override;
    void ShowMarchRows() override;
    void MarchFinish() override;
    void AnnotateSubcktPinNames(const std::vector<std::wstring>& table) override;

    void SetStatusBar(const std::wstring& text) override;
    void PlotTraces(const std::wstring& text) override;
    void PlotEveryVariable() override;
    std::wstring StatusText() const;
    bool IsNoiseData() const;
    void PlotFirstTrace();
    void OnReloadPlotSettings();
    // The plot settings go to the file given, which the document remembers
    // (also when the write fails, so that the next save tries it again).
    bool SavePlotSettingsAs(const std::filesystem::path& path);
    // A plain save to the remembered file; the save panel when there is none.
    bool SavePlotSettingsHere();
    // Adopts the settings of the file for the current plot and remembers it;
    // a file that does not read cleanly changes nothing.
    bool OpenPlotSettings(const std::filesystem::path& path);
    // The panels of Save As and Open, shown on the window.
    void BeginSavePlotSettingsAs();
    void BeginOpenPlotSettings();
    bool PrintToPdf(const std::filesystem::path& path);
    void ZoomToFit();
    void ZoomVerticalToFit();
    void AddTraces();
    void OnToggleGrid();
    void OnToggleDataPoints();
    void OnLockHorzPaneAxes();
    void LockAxesAndRedraw();
    // The .step runs the active pane shows, chosen in their sheet.
    void SelectSteps();
    // The history of the view: what Edit > Undo and Redo (Ctrl+Z, Ctrl+Y) and F9 take back.
    void Undo();
    void Redo();
    // The view's context menu, prepared for a pane (-1: none) before it pops up.
    void ConfigureMenu(int pane);
    QMenu* ContextMenu() const { return m_contextMenu; }
    // The window's commands, made from its table when the window is.
    CommandSet& Commands() { return m_commands; }
    // Plots the quantity in the active pane (the schematic's probing).
    void Xprobe(const std::wstring& quantity);

    CRawSimDataSet* DataSet() const override { return m_rawSimData.get(); }
    PlotViewModel& Model() { return m_model; }
    PlotView* View() const { return m_view; }
    const std::wstring& PlotSettingsFile() const { return m_PlotSettingsFile; }
    bool UninitialisedFftFile() const { return m_unInitialedFFTfile; }

    // PlotViewHost
    void ShowAlert(std::wstring_view text) override;
    void Redraw() override;

private:
    void WindowControllerDidLoad();
    // The window's commands, one row each: those of its menus and toolbar, and those of the plot's context menu.
    CommandTable CommandRows(QMainWindow& window);
    CommandTable ContextCommandRows();
    void InstallContextMenu(QMainWindow& window);
    // The pane the context menu was last prepared for; null for none.
    const sPane* MenuPane() const;
    void DeleteDataSet();
    // Every variable of the file from `first` on, as traces of the panes.
    void AddEveryVariable(std::uint32_t first);

    std::unique_ptr<CRawSimDataSet> m_rawSimData;
    PlotViewModel m_model;
    PlotView* m_view = nullptr; // owned by the window
    QLabel* m_statusText = nullptr;
    QMenu* m_contextMenu = nullptr; // owned by the window
    int m_menuPane = -1;
    CommandSet m_commands;
    platform::Document* m_Circuit = nullptr;
    std::wstring m_PlotSettingsFile;
    bool m_unInitialedFFTfile = false;
    std::vector<std::wstring> m_traceNamesToView;
};

// The class that serves waveform documents in the application.
void RegisterWaveformDocuments();

} // namespace tarvex
