/*
 * Holds the data of one waveform file and ties it to the plot model, the view and the window.
 * OpenWaveFile is the one way data comes in, for a first opening, a reload or a restarted run; the
 * model then works through a plain pointer to the set this document owns. During a run, new rows
 * go into the set first and are drawn afterwards. The window and its view can vanish before the
 * document does, so methods test those pointers before use.
 */
#include "waveform/viewer/waveform_document.h"

#include "engine/core/callbacks.h"
#include "engine/core/interface_vars.h"
#include "engine/core/string_utils.h"
#include "engine/output/plot_window.h"
#include "platform/alerts.h"
#include "platform/document_controller.h"
#include "platform/file_panels.h"
#include "platform/path_text.h"
#include "shell/document_menus.h"
#include "shell/document_types.h"
#include "shell/run_control.h"
#include "shell/shell_documents.h"
#include "shell/shell_waveform.h"
#include "shell/spice_server.h"
#include "waveform/data/raw_data_set.h"
#include "waveform/data/step_info.h"
#include "waveform/plot/plot_axis_assignment.h"
#include "waveform/plot/plot_gestures.h"
#include "waveform/plot/plot_pane_autorange.h"
#include "waveform/plot/plot_settings_file.h"
#include "waveform/viewer/add_trace_dialog.h"
#include "waveform/viewer/fra_pane.h"
#include "waveform/viewer/plot_view.h"
#include "waveform/viewer/step_selection_sheet.h"
#include "waveform/viewer/waveform_panel_link.h"

#include <QFontMetrics>
#include <QKeySequence>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QStatusBar>
#include <QString>

#include <cmath>
#include <cstdio>
#include <functional>
#include <system_error>
#include <utility>

namespace tarvex {

namespace {

// The reader's messages of one open, kept instead of shown.
class ReaderMessages : public CallBacks {
public:
    void Alert(std::wstring_view text) override {
        // Keeps the first text that is not empty and drops later ones, so the user is told what
        // went wrong first.
        if (!text.empty() && message.empty()) message = text;
    }
    std::wstring message;
};

// Compares from the last dot on, dot included and case ignored: "run.RAW" matches ".raw". A path
// without a dot matches nothing.
bool ExtensionIs(const std::wstring& path, const wchar_t* extension) {
    const std::size_t dot = path.find_last_of(L'.');
    return dot != std::wstring::npos && EqualsNoCase(path.c_str() + dot, extension);
}

std::wstring WithExtension(const std::wstring& path, const wchar_t* extension) {
    const std::size_t dot = path.find_last_of(L'.');
    const std::size_t slash = path.find_last_of(L'/');
    // A dot before the last slash belongs to a folder. "/a.b/run" has no extension and becomes
    // "/a.b/run.plt", whereas "/a.b/run.raw" has its ending replaced.
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return path + extension;
    return path.substr(0, dot) + extension;
}

// The plot settings of run.raw live in run.plt. Any other waveform file (an
// FFT or impulse response) keeps its settings in a file named after it whole,
// run.fft.plt: saving them must never write into the waveform file itself.
std::wstring PlotSettingsPathFor(const std::wstring& dataPath) {
    return ExtensionIs(dataPath, L".raw") ? WithExtension(dataPath, L".plt") : dataPath + L".plt";
}

InterfaceVars* SharedVars() { return SharedRunSettings(); }

// The window saves no data, only how it shows them: its file commands are
// those of the plot settings, and the toolbar's print command stands under
// File too, as one command.
const std::vector<MenuLayout> kWaveformMenus = {
    {"&File", {"openPlotSettingsAction", "savePlotSettingsAction", "savePlotSettingsAsAction", "printAction"}},
    {"&Edit", {"undoAction", "redoAction"}},
    {"&View",
     {"zoomFitAction", "autorangeAction", kSeparator, "gridAction", "dataPointsAction", "lockAxesAction",
      kSeparator, "addTracesMenuAction", "addPaneAction", "deletePaneAction", "selectStepsAction"},
     MenuRules::OwnOnOpen},
};

// The view's own commands, in the order of use.
const CommandLayout kWaveformToolbar = {
    "zoomFitAction", WithToolTip("autorangeAction", "Autorange"), "addTracesMenuAction", "controlPanelAction",
    "printAction",   "savePlotSettingsAction",
};

} // namespace

WaveformDocument::WaveformDocument() : ShellWaveform(kWaveformDocument), m_model(this) {}

WaveformDocument::~WaveformDocument() {
    // The model lets go of its pointer before the data is freed.
    m_model.SetDataSet(nullptr);
    DeleteDataSet();
}

// The order matters: the model points into the set without owning it, so it is detached before the
// set is destroyed.
void WaveformDocument::DeleteDataSet() {
    m_model.SetDataSet(nullptr);
    m_rawSimData.reset();
}

// The trace names are fetched before the file is read, and WindowControllerDidLoad uses them once
// the window exists. If the reader left no message, for instance because the file could not be
// opened at all, a general one is given.
bool WaveformDocument::ReadFromFile(const std::filesystem::path& path, std::wstring& error) {
    m_traceNamesToView = OpenerTraceNames();
    if (OpenWaveFile(path, Opener(), &error)) return true;
    if (error.empty()) error = L"Trouble opening that file.";
    return false;
}

// The previous data is dropped first, so after a failure the document holds none. A message is
// handed back only when the reader itself fails, not when the file cannot be opened.
bool WaveformDocument::OpenWaveFile(const std::filesystem::path& path, platform::Document* circuit,
                                    std::wstring* message) {
    DeleteDataSet();
    std::FILE* file = std::fopen(path.string().c_str(), "rb");
    if (!file) return false;
    InterfaceVars* shared = SharedVars();
    // The header is read with settings of its own so that the reader's messages
    // come back here (a run may be using the shared notifications meanwhile).
    InterfaceVars reading;
    ReaderMessages messages;
    SetCallBacks(reading, &messages);
    // These settings influence how the file is read, so the private copy takes them from the
    // shared ones.
    if (shared) {
        reading.rereadFlagsAsDouble = shared->rereadFlagsAsDouble;
        reading.noSingleTraceRead = shared->noSingleTraceRead;
        reading.LvsMode = shared->LvsMode;
        reading.RadianMeasure = shared->RadianMeasure;
    }
    auto set = std::make_unique<CRawSimDataSet>(&reading);
    const std::wstring text = platform::PathText(path);
    set->m_path = text;
    m_PlotSettingsFile = PlotSettingsPathFor(text);
    const bool ok = set->ReadRawFile(file);
    std::fclose(file);
    // The set was built on the local settings, which end with this call. It must point to the
    // shared ones, or to nothing, before the function returns.
    set->m_interfaceVars = shared ? shared : nullptr;
    SetCallBacks(reading, nullptr);
    if (!ok) {
        if (message) *message = messages.message;
        return false;
    }
    // The set becomes the document's own before the pins are named, because AnnotateSubcktPinNames
    // works on the member.
    m_rawSimData = std::move(set);
    // Without a circuit, the one known from an earlier opening stays.
    if (circuit) {
        m_Circuit = circuit;
        // Every read of the run's file, during the run or after it, names the
        // subcircuits' pin currents after the circuit's symbols.
        for (const std::vector<std::wstring>& table : PinTablesOfCircuit(*circuit))
            AnnotateSubcktPinNames(table);
    }
    // For stepped data that brought no step information along, the log beside it is read: run.raw
    // leads to run.log.
    if (m_rawSimData->IsStepped() && !m_rawSimData->m_stepInfo)
        m_rawSimData->m_stepInfo = ReadStepInfoFromLog(WithExtension(text, L".log"));
    // Remembered for the view, which takes the flag once and so handles the file's first display
    // differently from later ones.
    m_unInitialedFFTfile = ExtensionIs(text, L".fft") || ExtensionIs(text, L".imp");
    // Comes last, when pin names and step information are complete, so the model does not see a
    // half-prepared set.
    m_model.SetDataSet(m_rawSimData.get());
    return true;
}

bool WaveformDocument::ReloadSimData(platform::Document* circuit) {
    std::error_code error;
    // The file is checked before OpenWaveFile, which drops the present data at its start. A
    // missing or empty file therefore leaves the plot as it was. The error test comes last because
    // a failed size query returns a large value, not 0.
    if (FilePath().empty() || !std::filesystem::exists(FilePath(), error) ||
        std::filesystem::file_size(FilePath(), error) == 0 || error)
        return false;
    if (!OpenWaveFile(FilePath(), circuit)) return false;
    m_model.ReInitPanes(false);
    Redraw();
    return true;
}

void WaveformDocument::YouAreMarching() { m_model.m_state &= ~kPlotStateStreaming; }

bool WaveformDocument::MarchRestart(const std::filesystem::path& path, platform::Document* circuit) {
    // Copied into a string of its own, since the name is freed along with the old set on the next
    // line.
    const std::wstring remembered = m_rawSimData && m_rawSimData->m_plotname ? m_rawSimData->m_plotname : L"";
    DeleteDataSet();
    if (!OpenWaveFile(path, circuit) || !m_rawSimData) return false;
    const wchar_t* plotname = m_rawSimData->m_plotname;
    // A new file without a plot name counts as unchanged. Otherwise the model is told whether the
    // run now produces another kind of plot.
    const bool changed = plotname && !EqualsNoCase(plotname, remembered.c_str());
    if (!m_view) return false;
    // Open sheets were filled from the run that has just been replaced, so they end before the
    // model starts over.
    m_view->CloseModalSheets();
    m_model.MarchRestarted(changed);
    Redraw();
    return true;
}

// Storing and drawing are separate steps, so rows can be taken in several times and drawn once. A
// result of 1 means the rows were not accepted, and nothing is drawn then.
int WaveformDocument::MarchUpdate(const sMarchUpdateInfo* info) {
    if (TakeMarchRows(info) != 0) return 1;
    ShowMarchRows();
    return 0;
}

int WaveformDocument::TakeMarchRows(const sMarchUpdateInfo* info) {
    CRawSimDataSet* set = m_rawSimData.get();
    // Without a data set the rows are ignored and the result is 0; any nonzero answer of the set
    // becomes 1.
    return set && set->MarchUpdate(info) != 0 ? 1 : 0;
}

void WaveformDocument::ShowMarchRows() {
    CRawSimDataSet* set = m_rawSimData.get();
    if (!set || !m_view || set->m_nPoints == 0) return;
    // Real data is placed by its axis values, which may not be loaded yet. They are read here and
    // tested again below, and without them nothing is drawn.
    if (!set->IsComplex() && !set->AxisValues()) m_model.ReadMissingTraces();
    if (!set->IsComplex() && !set->AxisValues()) return;
    double last = set->AxisAt(set->m_nPoints - 1);
    // The sign of the last axis value is dropped for a transient without steps: -2e-3 counts as
    // 2e-3.
    if (!set->IsComplex() && IsUnsteppedTransient(set)) last = std::fabs(last);
    // The model decides from the newest axis value how much must be drawn, so appending segments
    // is used whenever a full redraw is not called for.
    switch (m_model.MarchUpdate(last)) {
    case MarchDrawing::Nothing: break;
    case MarchDrawing::NewSegments: m_view->IncrementallyPlotMarchUpdates(); break;
    case MarchDrawing::FullRedraw: m_view->Redraw(); break;
    }
}

void WaveformDocument::MarchFinish() {
    const bool complex = m_rawSimData && m_rawSimData->IsComplex();
    m_model.MarchFinish();
    // Complex data gets its plot settings applied once more after the model has finished the run,
    // and the redraw then shows the result.
    if (complex) OnReloadPlotSettings();
    Redraw();
}

// The table's first entry is the instance, the rest are its pin names in order; the data set's
// text for that instance lists the nodes in the same order. With {"X1", "IN", "OUT"} and "n1 n2",
// the variable "Ix(X1:n1)" becomes "Ix(X1:IN)" with the bare name "x1:in".
void WaveformDocument::AnnotateSubcktPinNames(const std::vector<std::wstring>& table) {
    CRawSimDataSet* set = m_rawSimData.get();
    if (table.empty() || table.front().empty() || !set) return;
    const std::wstring& instance = table.front();
    const wchar_t* ports = LookupBackannotation(set, instance.c_str());
    if (!ports) return;
    const std::wstring remainder(ports);
    std::size_t at = 0;
    for (std::size_t k = 1; k < table.size(); ++k) {
        while (at < remainder.size() && (remainder[at] == L' ' || remainder[at] == L'\t')) ++at;
        const std::size_t end = remainder.find_first_of(L" \t", at);
        const std::wstring node = remainder.substr(at, end == std::wstring::npos ? std::wstring::npos : end - at);
        // Moves on before the pin is looked at, so that a pin without a name still uses up its
        // node and the following pins stay in step.
        at = end == std::wstring::npos ? remainder.size() : end;
        if (node.empty()) break;
        const std::wstring& pin = table[k];
        if (pin.empty()) continue;
        const std::wstring wanted = L"Ix(" + instance + L":" + node + L")";
        // Starts at 1 because variable 0 is the axis.
        for (std::uint32_t v = 1; v < set->m_nVariables; ++v) {
            sVariableProperties& var = set->m_vars[v];
            // A renamed variable is skipped from then on. Two pins on the same node thus get one
            // variable each, and a pin named like some other node is not renamed again.
            if (var.m_pinAnnotated || !var.m_name || !EqualsNoCase(var.m_name, wanted.c_str())) continue;
            const std::wstring full = L"Ix(" + instance + L":" + pin + L")";
            std::wstring bare = instance + L":" + pin;
            for (wchar_t& c : bare) c = static_cast<wchar_t>(std::towlower(c));
            // The variable owns both names as arrays, so the old ones are freed and the new ones
            // are fresh copies, not pointers into the local strings.
            delete[] var.m_name;
            delete[] var.m_bareName;
            var.m_name = DupWideString(full.c_str());
            var.m_bareName = DupWideString(bare.c_str());
            var.m_pinAnnotated = true;
            break;
        }
    }
}

void WaveformDocument::SetStatusBar(const std::wstring& text) {
    if (!m_statusText) return;
    const QFontMetrics metrics(m_statusText->font());
    // Room for the dots is set aside first, so a shortened text still fits with them added.
    const double limit = m_statusText->width() - metrics.horizontalAdvance(QStringLiteral("..."));
    std::wstring shown = text;
    if (metrics.horizontalAdvance(QString::fromStdWString(shown)) > limit) {
        // Characters are taken off the end until the text fits, but six are kept however narrow
        // the label is. The measured width is used because letters differ in width.
        std::wstring cut = shown;
        while (cut.size() >= 7 && metrics.horizontalAdvance(QString::fromStdWString(cut)) > limit) cut.pop_back();
        shown = cut + L"...";
    }
    m_statusText->setText(QString::fromStdWString(shown));
}

std::wstring WaveformDocument::StatusText() const {
    return m_statusText ? m_statusText->text().toStdWString() : std::wstring();
}

bool WaveformDocument::IsNoiseData() const {
    return m_rawSimData && m_rawSimData->m_plotname && EqualsNoCase(m_rawSimData->m_plotname, kNoisePlotName);
}

void WaveformDocument::SetSearchString(const std::wstring& name) {
    if (m_Circuit) SearchStringInCircuit(*m_Circuit, name);
}

// Variable 1 is the first that can be a trace, as variable 0 is the axis. With fewer than two
// variables, or without a name, nothing is added.
void WaveformDocument::PlotFirstTrace() {
    CRawSimDataSet* set = m_rawSimData.get();
    if (!set || set->m_nVariables < 2 || !set->m_vars[1].m_name || !*set->m_vars[1].m_name) return;
    m_model.AddTracesByText(set->m_vars[1].m_name);
}

void WaveformDocument::PlotTraces(const std::wstring& text) {
    m_model.AddTracesByText(text.c_str());
    Redraw();
}

// Leaves a plot alone once any pane holds a trace, so it cannot add to a choice already made.
void WaveformDocument::PlotEveryVariable() {
    const CRawSimDataSet* set = m_rawSimData.get();
    if (!set) return;
    for (const sPane& pane : m_model.Panes())
        if (!pane.m_traces.empty()) return;
    AddEveryVariable(1);
    ZoomToFit();
}

// The caller makes sure that data is loaded. Starting at 1 leaves out the axis; an operating point
// starts at 0, since its first variable is a value like the others. Variables without a name are
// passed over.
void WaveformDocument::AddEveryVariable(std::uint32_t first) {
    const CRawSimDataSet* set = m_rawSimData.get();
    for (std::uint32_t k = first; k < set->m_nVariables; ++k)
        if (set->m_vars[k].m_name && *set->m_vars[k].m_name) m_model.AddTracesByText(set->m_vars[k].m_name);
}

void WaveformDocument::OnReloadPlotSettings() {
    if (!m_rawSimData) return;
    ApplyPlotSettingsFile(m_model, m_PlotSettingsFile);
}

bool WaveformDocument::SavePlotSettingsAs(const std::filesystem::path& path) {
    // The path is kept whether or not the writing succeeds, so the next plain save goes to the
    // same file.
    m_PlotSettingsFile = platform::PathText(path);
    return SavePlotSettings(m_model, m_PlotSettingsFile);
}

// With no file known yet, the panel opens and the result is false: nothing is written until the
// user picks a path, and the panel's own handler does the saving then.
bool WaveformDocument::SavePlotSettingsHere() {
    if (m_PlotSettingsFile.empty()) {
        BeginSavePlotSettingsAs();
        return false;
    }
    return SavePlotSettings(m_model, m_PlotSettingsFile);
}

bool WaveformDocument::OpenPlotSettings(const std::filesystem::path& path) {
    if (!m_rawSimData) return false;
    const std::wstring text = platform::PathText(path);
    if (!ApplyPlotSettingsFile(m_model, text)) return false;
    // Taken over after the settings were applied, so a file that fails does not become the target
    // of the next save.
    m_PlotSettingsFile = text;
    Redraw();
    return true;
}

void WaveformDocument::BeginSavePlotSettingsAs() {
    const std::wstring suggested =
        m_PlotSettingsFile.empty() ? PlotSettingsPathFor(platform::PathText(FilePath())) : m_PlotSettingsFile;
    platform::BeginSavePanel(MainWindow(), L"Save Plot Settings(.plt) File", platform::PathFromText(suggested),
                             L"Plot settings", "plt",
                             [this](const std::filesystem::path& path) { SavePlotSettingsAs(path); });
}

void WaveformDocument::BeginOpenPlotSettings() {
    platform::BeginOpenPanel(
        MainWindow(), L"Open a Plot Settings File", {"plt"},
        [this](const std::filesystem::path& path) { OpenPlotSettings(path); }, FilePath().parent_path());
}

bool WaveformDocument::PrintToPdf(const std::filesystem::path& path) { return m_view && m_view->PrintToPdf(path); }

void WaveformDocument::ZoomToFit() {
    // Comes before the fit, so undo brings back the former limits.
    m_model.HistorySnapShot();
    m_model.ZoomToFit();
}

void WaveformDocument::ZoomVerticalToFit() {
    if (!m_rawSimData) return;
    // One snapshot covers the panes together, so a single undo restores them all.
    m_model.HistorySnapShot();
    for (sPane& pane : m_model.Panes())
        RangePane(pane, m_rawSimData.get(), 0);
    Redraw();
}

void WaveformDocument::AddTraces() {
    if (m_view) m_view->AddTraces();
}

void WaveformDocument::OnToggleGrid() {
    if (m_view) m_view->OnToggleGrid();
}

void WaveformDocument::OnToggleDataPoints() {
    if (m_view) m_view->OnToggleDataPoints();
}

void WaveformDocument::OnLockHorzPaneAxes() { LockHorzPaneAxes(m_model); }

void WaveformDocument::Xprobe(const std::wstring& quantity) { tarvex::Xprobe(m_model, quantity); }

void WaveformDocument::ShowAlert(std::wstring_view text) { platform::ShowAlert(text); }

void WaveformDocument::Redraw() {
    if (m_view) m_view->Redraw();
}

// Builds the window once; a second call returns at once. The view and the status label come first
// because the callbacks, the menus and the final load use them.
void WaveformDocument::MakeWindowControllers() {
    if (MainWindow()) return;
    auto* window = new QMainWindow;
    window->setObjectName(QStringLiteral("waveformWindow"));
    m_view = new PlotView(m_model, window);
    // Hands out the flag and clears it in one step, so the view gets true at most once per opened
    // file.
    m_view->takeUninitialisedFft = [this] { return std::exchange(m_unInitialedFFTfile, false); };
    m_view->setStatusBar = [this](const std::wstring& text) { SetStatusBar(text); };
    // A circuit whose kind finds no names gets no cross-probe: Ctrl-click integrates there.
    m_view->hasCircuit = [this] { return m_Circuit && CircuitTakesSearchString(*m_Circuit); };
    m_view->crossProbe = [this](const std::wstring& name) { SetSearchString(name); };
    m_view->reloadPlotSettings = [this] { OnReloadPlotSettings(); };
    window->setCentralWidget(m_view);
    m_statusText = new QLabel(window);
    m_statusText->setObjectName(QStringLiteral("waveformStatus"));
    window->statusBar()->addWidget(m_statusText, 1);
    window->resize(900, 600);
    // Before the document's own end: the window's end can take the document with it.
    QObject::connect(window, &QObject::destroyed, [this] {
        // These objects are children of the window and are destroyed with it. Methods that run
        // later find null and do nothing.
        m_view = nullptr;
        m_statusText = nullptr;
        m_contextMenu = nullptr;
    });
    SetMainWindow(window);
    // Both tables are added before any menu or toolbar is made, because these look their commands
    // up by name.
    m_commands.Add(CommandRows(*window));
    m_commands.Add(ContextCommandRows());
    InstallWindowMenus(*window, m_commands, kWaveformMenus);
    m_commands.MakeToolBar(*window, "Plot", "waveformToolbar", kWaveformToolbar);
    InstallContextMenu(*window);
    RegisterWaveformWindowWithShell(*this, *window);
    // Runs last: it needs the view, the status label and the window, which it may resize.
    WindowControllerDidLoad();
}

// The rows serve the menu bar and the toolbar alike, so one row keeps both in agreement. As in
// ContextCommandRows, conditions and actions read the present state when called.
CommandTable WaveformDocument::CommandRows(QMainWindow& window) {
    const auto view = [this](void (PlotView::*command)()) {
        return [this, command] {
            if (m_view) (m_view->*command)();
        };
    };
    // The check marks follow the active pane each time the View menu opens.
    const auto activePane = [this](bool sPane::*shown) {
        // The member pointer picks which setting of the active pane is shown. Without panes there
        // is no active one, so that is tested first and the mark is off.
        return [this, shown] { return !m_model.Panes().empty() && m_model.ActivePane().*shown; };
    };
    const auto lockAxes = [this] { return m_model.m_lockHorzAxis; };
    return {
        {"openPlotSettingsAction", "Open Plot Settings...", {}, kNoImage, kAlways, [this] { BeginOpenPlotSettings(); }},
        {"savePlotSettingsAction", "Save Plot Settings", QKeySequence::Save, "Disk", kAlways,
         [this] { SavePlotSettingsHere(); }},
        {"savePlotSettingsAsAction", "Save Plot Settings As...", "Ctrl+Shift+S", kNoImage, kAlways,
         [this] { BeginSavePlotSettingsAs(); }},
        PrintCommand(window, *this, [this](const std::filesystem::path& path) { return PrintToPdf(path); }),
        {"undoAction", "Undo", QKeySequence::Undo, kNoImage, kAlways, [this] { Undo(); }},
        {"redoAction", "Redo", {"Ctrl+Y", "Ctrl+Shift+Z"}, kNoImage, kAlways, [this] { Redo(); }},
        {"zoomFitAction", "Zoom to Fit", "Ctrl+0", "NoZoom", kAlways, [this] { ZoomToFit(); }},
        {"autorangeAction", "Autorange Vertical", "Ctrl+Shift+A", "Autorange", kAlways, [this] { ZoomVerticalToFit(); }},
        {"gridAction", "Grid", "Ctrl+G", kNoImage, kAlways, view(&PlotView::OnToggleActivePaneGrid),
         activePane(&sPane::m_gridStyle)},
        {"dataPointsAction", "Mark Data Points", {}, kNoImage, kAlways, view(&PlotView::OnToggleActivePaneDataPoints),
         activePane(&sPane::m_largePixels)},
        {"lockAxesAction", "Lock Horizontal Axes", {}, kNoImage, kAlways, [this] { LockAxesAndRedraw(); }, lockAxes},
        {"addTracesMenuAction", "Add Trace(s)...", "Ctrl+A", "AddTrace", kAlways, [this] { AddTraces(); }},
        {"addPaneAction", "Add Pane", {}, kNoImage, kAlways, [this] { m_model.AddPane(); }},
        {"deletePaneAction", "Delete Active Pane", {}, kNoImage, [this] { return m_model.Panes().size() >= 2; },
         [this] { m_model.DeletePane(m_model.ActivePaneIndex()); }},
        {"selectStepsAction", "Select Steps", {}, kNoImage, [this] { return m_view && CanSelectSteps(*m_view); },
         [this] { SelectSteps(); }},
    };
}

void WaveformDocument::LockAxesAndRedraw() {
    OnLockHorzPaneAxes();
    Redraw();
}

void WaveformDocument::SelectSteps() {
    // The step selection is for the active pane; a right press has already made the pane under it
    // the active one.
    if (m_view) ShowSelectSteps(*m_view, m_model.ActivePaneIndex());
}

void WaveformDocument::Undo() {
    // What floats is put back first, so the history holds no picked-up record.
    if (m_view) m_view->ClearViewState();
    m_model.Undo();
    Redraw();
}

void WaveformDocument::Redo() {
    // Done for the same reason as in Undo.
    if (m_view) m_view->ClearViewState();
    m_model.Redo();
    Redraw();
}

// A plot settings file that can be applied decides the view alone. Otherwise a default view is
// built: the first pane, the requested traces, possibly a pane for the opener's names or level
// lines, and the fit.
void WaveformDocument::WindowControllerDidLoad() {
    CRawSimDataSet* set = m_rawSimData.get();
    if (m_view && set) {
        // What is written into this string is not shown; failing to apply the settings just leads
        // to the default view.
        std::wstring ignored;
        if (!ApplyPlotSettingsFile(m_model, m_PlotSettingsFile, &ignored)) {
            // The pane made with the view knew no data: it takes the file's axis
            // (its variable's unit, a logarithmic sweep).
            m_model.SetUpFirstPane();
            // Needs the pane's axis to be set up already, and the fit at the end needs the traces
            // added here.
            LoadRequestedTraces(set);
            // Names handed over by the opener take precedence over the operating point test. The
            // window grows by half each way to make room: 900 by 600 becomes 1350 by 900.
            if (!m_traceNamesToView.empty()) {
                SetupFraPane(m_model, m_traceNamesToView);
                if (QMainWindow* window = MainWindow())
                    window->resize(window->width() + window->width() / 2,
                                   window->height() + window->height() / 2);
            } else if (set->m_nPoints == 1 && !set->IsStepped()) {
                // An operating point has nothing to sweep (its first variable is a node
                // too): an empty plot would show nothing of it, so each of its values is
                // drawn as its level line.
                AddEveryVariable(0);
            }
            m_model.ZoomToFit();
        }
    }
    // The schematic of the same name, when it is open, follows its runs here.
    ShellDocuments* shell = ShellDocuments::Shared();
    // For run.raw the schematic looked up is run.asc in the same folder. If no document is found
    // for it, the waveform stays unconnected.
    if (set && shell && !FilePath().empty()) {
        const std::wstring schematic = WithExtension(platform::PathText(FilePath()), L".asc");
        if (platform::Document* circuit = shell->DocumentForPath(platform::PathFromText(schematic), false))
            ConnectWaveformIfAvailable(*circuit, *this);
    }
    // Also clears the line when there was no data to show.
    SetStatusBar(L"");
}

namespace {

// Before a run starts, no waveform window may still hold the engine's messages:
// each ends the sheets that hold its pauses and releases them.
void ClearRawWindowPauses() {
    ShellDocuments* shell = ShellDocuments::Shared();
    if (!shell) return;
    for (platform::Document* d : shell->Controller().DocumentsOfType(kWaveformDocument))
        if (auto* waveform = dynamic_cast<WaveformDocument*>(d); waveform && waveform->View())
            waveform->View()->ClearGUIpauses();
}

} // namespace

void RegisterWaveformDocuments() {
    ShellDocuments::RegisterStartUpDocumentClass(kWaveformDocument,
                                                 [] { return std::make_unique<WaveformDocument>(); });
    // Registers the walk over the waveform windows along with the document class, so the shell can
    // call it without knowing this class.
    SetRunWalks(&ClearRawWindowPauses, nullptr);
}

} // namespace tarvex
