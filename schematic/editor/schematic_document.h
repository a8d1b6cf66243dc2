// The document of a schematic window (type "ASCdocument"): one .asc file read
// into a sheet, its undo history, the view, toolbar, menus and status bar, and
// the runs started from it. A run writes the sheet's netlist beside it (.net),
// opens its log (.log) and hands both to the simulation server; the engine's
// messages come back here on the GUI thread and are relayed to the waveform
// document of the run. Closing the window during a run detaches the document.
// The class is written in four files: the document (schematic_document.cpp),
// its commands and window (schematic_commands.cpp), its runs
// (schematic_runs.cpp) and its small editors (schematic_part_editors.cpp).
#pragma once

#include "platform/timer.h"
#include "schematic/editor/schematic_edit.h"
#include "shell/command_table.h"
#include "shell/placeholder_document.h"
#include "shell/run_control.h"
#include "shell/spice_server.h"
#include "shell/waveform_run_link.h"

#include <QPointer>

#include <array>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class QLabel;
class QLineEdit;
class QDialog;
class QMainWindow;
class QWidget;

namespace tarvex {

class BeadEditor;
class BlockNavigator;
class CapacitorEditor;
class GenericComponentEditor;
class InductorEditor;
class LineStyleEditor;
class NetNameEditor;
class ResistorEditor;
class IndepSourceEditor;
class FraEditor;
class MOS4editor;
class SemiconductorEditor;
class SchAttributeEditor;
class SchematicView;
class SchTextEditor;
class SelectComponent;
class WarnMissingModel;
class WarnUsingTempVar;

class SchematicDocument : public ShellDocument, public EngineClient {
public:
    SchematicDocument();
    ~SchematicDocument() override;

    bool ReadFromFile(const std::filesystem::path& path, std::wstring& error) override;
    void MakeWindowControllers() override;

    // Starts a run of the sheet; refused while a run goes (with its message).
    void RunSimulation() override;
    void Halt();
    // Writes the netlist; 0, or the netlister's error after its message (the
    // folder is blamed only when the file itself could not be written).
    int OnSpiceNetlist();

    // Saves to the document's file (Save As when untitled); false when not saved.
    bool Save() override;
    // Writes the sheet to the path (".sch" becomes ".asc"); the old file stays when it fails.
    bool SaveAs(const std::filesystem::path& path, std::wstring* error = nullptr);
    // The panel of Save As.
    void AskSaveAs();

    // The whole sheet as it would be saved, fitted to one landscape page of PDF;
    // false when the file cannot be written.
    bool PrintToPdf(const std::filesystem::path& path);

    sSchematic* Sheet() const { return m_sheet; }
    // Takes the sheet (an undo step) in place of the current one, which is freed.
    void ReplaceSheet(sSchematic* sheet);
    SchematicHistory& History() { return m_history; }
    SchematicView* View() const { return m_view; }
    void SheetChanged();
    // After an edit in the sheet: its connectivity and bounds again, then SheetChanged and a redraw.
    void SheetEdited();
    // The folder the sheet's symbols and blocks are searched in first.
    std::wstring SearchContext() const;

    std::filesystem::path NetlistPath() const;
    std::filesystem::path LogPath() const;
    std::filesystem::path RawPath() const;
    const std::wstring& LogText() const { return m_logText; }
    // The log of the last run in a window of its own (SPICE Error Log).
    void ShowErrorLog();
    std::wstring StatusText() const;
    void SetStatusText(const std::wstring& text);
    WaveformRunLink& RunLink() { return m_runLink; }
    double MaxTranTime() const { return m_maxTranTime.load(); }

    // Probing after a run: the trace a click asks for (ProbeTraceAt) goes to the
    // waveform document of the run; none says so in the status line.
    void ProbeAt(const std::wstring& traceName);
    void Probe(const std::wstring& traceName);
    const std::wstring& LastProbe() const { return m_lastProbe; }
    void SetSearchString(const std::wstring& text);
    void ClearViewState(bool clear, bool renetlist);
    // The window's commands, made from its table when the window is.
    CommandSet& Commands() { return m_commands; }

    // The small editors (component value and name, label name, text) and what
    // they end with. A hierarchical block (a component without a prefix) gets
    // the block navigator unless a modifier key was held (`withKeys`).
    void EditObject(int kind, std::uint32_t index, bool withKeys = false);
    // The block's symbol and schematic files, its reference and parameters and
    // whether they are shown; its OK applies a change as one undo step.
    void OpenBlockNavigator(std::uint32_t index);
    // The inductor, bead, capacitor or resistor editor on a component of that
    // kind (false for any other); its OK writes the values as one undo step.
    bool EditPassivePart(std::uint32_t index);
    // A voltage or current source whose text the source editor reads; false when it is not one.
    bool EditIndependentSource(std::uint32_t index);
    // A frequency response analyzer; false when it is not one.
    bool EditFraSource(std::uint32_t index);
    // A MOSFET drawn with four pins; false when it is not one.
    bool EditMonolithicMos(std::uint32_t index);
    // A diode, bipolar transistor, three-pin MOSFET or JFET: its model name (a
    // diode also its symbol, by the type of the model picked); false for others.
    bool EditSemiconductor(std::uint32_t index);
    // Any other component: its seven netlist attributes in the generic editor, or,
    // for a library part described by its subcircuit, what can be shown of it.
    void EditComponentAttributes(std::uint32_t index);
    // The name and port type of a label (index -1: a new label, placed after OK).
    void EditNetName(int index);
    // The line style of a drawn graphic ('L', 'R', 'C', 'A'), previewed as chosen.
    void EditLineStyle(char kind, std::uint32_t index);
    // One shown attribute text of a component: its text (an instance name checked),
    // placement and font size.
    void EditAttributeText(std::uint32_t comp, std::uint32_t attribute);
    void SetComponentTexts(std::uint32_t index, const std::wstring& instName, const std::wstring& value);
    void SetFlagName(std::uint32_t index, const std::wstring& name);
    void SetTextBody(std::uint32_t index, const std::wstring& text, bool directive);
    // The comment and directive editor on a text of the sheet; its OK writes the
    // text, its kind, justification and font size into the record.
    void EditText(std::uint32_t index);
    SchTextEditor* TextEditor() const { return m_textEditor; }
    // The component browser over the symbol library (F2), and the label name
    // editor for a new label (F4).
    void ChooseComponent();
    void AskLabel();
    // The comment and directive editor for a new text (T a comment, S a directive);
    // its OK gives the text, kind, justification and size to the text then placed.
    void AskText(bool directive);
    QDialog* OpenEditor() const { return m_openEditor; }

    // EngineClient
    void MarchInit(WindowsMessage& message) override;
    void MarchUpdate(WindowsMessage& message) override;
    void LoadRawTrace(WindowsMessage& message) override;
    void WarnMissingModel(WindowsMessage& message) override;
    void WarnUsingTempVar(WindowsMessage& message) override;
    void UpdateStatusBar() override;
    void DotStepUpdate(WindowsMessage& message) override;
    void AnnotateSubcktPinNames(WindowsMessage& message) override;
    void UpdateFastAccessStatus() override;
    std::int64_t ReceiveMessage(std::uint32_t code, std::int64_t wparam, std::int64_t lparam) override;
    void OnSpiceDone() override;

private:
    // Shows a kept editor as the open one; once it ends, unless it is gone, it is no
    // longer the open one and `ended(editor, code)` runs.
    template <class Editor, class Ended>
    void ShowKeptEditor(Editor& editor, QWidget* window, bool isNew, Ended ended);
    // Shows a kept part editor over component `index`; an OK writes its result
    // through `write(editor, component)` as one undo step, places the attribute
    // windows (then `settle(editor, component)` may show or hide some) and brings
    // the sheet up to date.
    template <class Editor, class Write, class Settle = void (*)(Editor&, sComp&)>
    void ShowComponentEditor(Editor& editor, QWidget* window, bool isNew, std::uint32_t index, Write write,
                             Settle settle = [](Editor&, sComp&) {});
    std::filesystem::path WithExtension(const wchar_t* extension) const;
    // The window's commands, one row each.
    CommandTable CommandRows(QMainWindow& window);
    // Run and Halt, and the search field's hint of the solver, as the runs now are.
    void ShowRunState();
    void ShowRunProgress();
    // "Simulation failed: " and the reason, in one line.
    void ShowRunFailure(const std::wstring& reason);
    void UpdateTitle();
    // Shows the kept text editor on the record, or on a new text (null) of the
    // kind; an OK that changed something gives it to `accepted`.
    void OpenTextEditor(const sText* record, bool directive,
                        std::function<void(const SchTextEditor& accepted)> accepted);

    sSchematic* m_sheet = nullptr;
    SchematicHistory m_history;
    SchematicView* m_view = nullptr;
    QLabel* m_status = nullptr;
    QLineEdit* m_search = nullptr;
    QDialog* m_openEditor = nullptr;
    SchTextEditor* m_textEditor = nullptr;  // a child of the window, made on first use
    // The engine's questions of a run, children of the window made on first use.
    QPointer<tarvex::WarnMissingModel> m_theWarnMissingModel;
    QPointer<tarvex::WarnUsingTempVar> m_theWarnUsingTempVar;
    QPointer<BlockNavigator> m_theBlockNavigator;
    QPointer<InductorEditor> m_theInductorEditor;
    QPointer<GenericComponentEditor> m_theGenericComponentEditor;
    QPointer<NetNameEditor> m_theNetNameEditor;
    QPointer<LineStyleEditor> m_theLineStyleEditor;
    QPointer<SchAttributeEditor> m_theAttributeEditor;
    QPointer<BeadEditor> m_theBeadEditor;
    QPointer<CapacitorEditor> m_theCapacitorEditor;
    QPointer<ResistorEditor> m_theResistorEditor;
    QPointer<IndepSourceEditor> m_theIndepSourceEditor;
    QPointer<FraEditor> m_theFraEditor;
    QPointer<MOS4editor> m_theMOS4editor;
    // Diode, bipolar, MOSFET and JFET, in that order.
    std::array<QPointer<SemiconductorEditor>, 4> m_theSemiconductorEditors;
    QPointer<SelectComponent> m_componentBrowser; // a child of the window, made on first use
    CommandSet m_commands;
    RunControl m_run;
    WaveformRunLink m_runLink;
    platform::Timer m_statusTimer;
    std::atomic<double> m_maxTranTime{0.0};
    int m_NetlistError = 0;
    std::wstring m_logText;
    std::wstring m_lastProbe;
    bool m_probeHighlighted = false;  // the search highlight shows the last probe
    std::wstring m_statusText;
    // Why the last netlist failed, as its alert said.
    std::wstring m_netlistProblem;
    std::wstring m_stepText;
};

// Makes schematic windows serve "ASCdocument" in every shell made from now on.
void RegisterSchematicDocuments();

} // namespace tarvex
