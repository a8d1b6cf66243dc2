// The document of a netlist window (type "CIRdocument"): one text file shown
// whole in a monospaced text view, coloured by line kind, searched, edited and
// saved; a deck whose file ends in .cir, .net or .sp runs from its window
// through the simulation server, its waves followed in the waveform window; and
// the commands on the line under the cursor: the line editors, opening an
// included file, a block symbol from a .subckt line, the expanded listing.
// Every change of the text marks the document edited; saves replace the file
// through a temporary file and never change its permissions.
#pragma once

#include "dialogs/line_editors.h"
#include "documents/data/netlist_active_line.h"
#include "documents/data/netlist_search.h"
#include "engine/core/dstring.h"
#include "platform/timer.h"
#include "shell/command_table.h"
#include "shell/placeholder_document.h"
#include "shell/run_control.h"
#include "shell/spice_server.h"
#include "shell/waveform_run_link.h"

#include <QPointer>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QMainWindow;
class QMenu;
class QPlainTextEdit;
class QProcess;
class QSyntaxHighlighter;

namespace tarvex {

class LogDocument;
class WarnMissingModel;
class WarnUsingTempVar;

inline constexpr const wchar_t* kStopBeforeSaveAs = L"Please stop the simulation before attempting \"Save As\".";
inline constexpr const wchar_t* kCouldNotFindFile = L"Could not find file\n\n\"%ls\"";
inline constexpr const wchar_t* kTroubleExpanding = L"Trouble expanding netlist.";

class NetlistDocument : public ShellDocument, public EngineClient, public ActiveLineOwner {
public:
    NetlistDocument();
    ~NetlistDocument() override;

    bool ReadFromFile(const std::filesystem::path& path, std::wstring& error) override;
    void MakeWindowControllers() override;

    // Whether to reload over unsaved edits (true: reload). Tests answer it; by
    // default a message box asks. Closing asks as every document does
    // (platform::SetCloseQuestion).
    using ReloadQuestion = std::function<bool(const std::wstring& text)>;
    static void SetReloadQuestion(ReloadQuestion question);
    // The program the expanded listing runs in batch mode (this program by default).
    static void SetListingProgram(std::wstring program);

    // Text and file.
    std::wstring Text() const;
    // Replaces the whole text as an edit (undoable; marks the document edited).
    void SetTextAsEdit(const std::wstring& text);
    void SetCursorPosition(std::size_t position);
    std::size_t CursorPosition() const;
    bool Save() override;
    bool SaveAs(const std::filesystem::path& path);
    // The panel of Save As; refused with a message while the window's run goes.
    void AskSaveAs();
    // The text on portrait pages of PDF, as many as it fills; false when the
    // file cannot be written.
    bool PrintToPdf(const std::filesystem::path& path);
    // Reads the file again; over unsaved edits only when the user agrees.
    bool ReloadFile();
    void UpdateColors();
    void OnFind();
    // Everything, when there is any text.
    void SelectAll();
    void OnSearchField();
    void SetSearchString(const std::wstring& text);

    const std::wstring& RawFile() const { return m_rawFile; }
    const std::wstring& LogFile() const { return m_logFile; }
    bool NoRun() const { return m_NoRun; }
    bool IsRunning() const { return m_amRunningSPICE; }
    std::wstring StatusText() const { return m_statusText; }
    QPlainTextEdit* TextView() const { return m_textView; }
    WaveformRunLink& RunLink() { return m_runLink; }
    // The window's commands, made from its table when the window is.
    CommandSet& Commands() { return m_commands; }

    // Running.
    void RunSimulation() override;
    void HaltSimulation();
    void SetStatusBar(const std::wstring& text);
    void OpenLogFile();
    void VisibleTraces();

    // Line commands.
    void ActiveLine();
    DString* TheActiveLine() override { return &m_activeLine; }
    void OnEditSimulationCommand();
    void OnEditDotStep();
    void EndLineEditor(int code);
    void OpenIncLibFile();
    void SetNoRun();
    void CreateSymbol();
    void GenerateExpandedListing();
    // The block symbol last written, and the expanded listing being made (empty when none).
    const std::wstring& LastSymbolPath() const { return m_lastSymbolPath; }
    bool ListingRunning() const { return m_listing != nullptr; }

    // EngineClient
    void MarchInit(WindowsMessage& message) override;
    void MarchUpdate(WindowsMessage& message) override;
    void LoadRawTrace(WindowsMessage& message) override;
    void WarnMissingModel(WindowsMessage& message) override;
    void WarnUsingTempVar(WindowsMessage& message) override;
    void UpdateStatusBar() override;
    void DotStepUpdate(WindowsMessage& message) override;
    void OnSpiceDone() override;

private:
    void ComputeFileNames();
    // The waveform, log, FFT and impulse-response files of this window's runs.
    void DeleteRunFiles();
    void ShowText(const std::wstring& text);
    void UpdateTitle();
    // The window's commands, one row each.
    CommandTable CommandRows(QMainWindow& window);
    // The commands' rules asked, those of the line under the cursor with its text read once.
    void UpdateMenuStates();
    // Run and Halt, and the search field's hint of the solver, as the runs now are.
    void ShowRunState();
    void OnTimer();
    void BuildMenus();
    void ListingFinished(int exitCode, bool crashed, const std::wstring& listing);
    // The log window open on this document's log file, shown with `show`; null when none.
    LogDocument* OpenLogDocument(bool show) const;

    QPlainTextEdit* m_textView = nullptr;
    QSyntaxHighlighter* m_highlighter = nullptr;
    QLineEdit* m_searchField = nullptr;
    QLabel* m_statusLabel = nullptr;
    QMenu* m_contextMenu = nullptr;
    // The text, the cursor and its line while the rules are asked (UpdateMenuStates).
    struct MenuLine {
        std::wstring text;
        std::size_t cursor = 0;
        std::wstring active;
    } m_menuLine;
    QProcess* m_listing = nullptr;
    // The engine's questions of a run, children of the window made on first use.
    QPointer<tarvex::WarnMissingModel> m_theWarnMissingModel;
    QPointer<tarvex::WarnUsingTempVar> m_theWarnUsingTempVar;

    std::wstring m_fileText; // the decoded file, held until the window is built
    bool m_loading = false;
    bool m_amRunningSPICE = false;
    bool m_NoRun = false;
    bool m_Iclosed = false;
    bool m_ranHere = false;       // a run of this window wrote the waveform and log files
    bool m_followedByWaves = false; // this run's waves stream into a waveform window
    std::wstring m_path, m_rawFile, m_logFile;
    std::wstring m_statusText;
    std::wstring m_lastSymbolPath;
    DString m_activeLine;
    std::wstring m_origActiveLine;
    ActiveLineBounds m_activeBounds;
    NetlistSearch m_search;
    CommandSet m_commands;
    RunControl m_run;
    WaveformRunLink m_runLink;
    platform::Timer m_statusTimer;
};

// Makes netlist windows serve "CIRdocument" in every shell made from now on.
void RegisterNetlistDocuments();

} // namespace tarvex
