#include "schematic/editor/schematic_document.h"

#include "dialogs/component_browser.h"
#include "dialogs/part_editors.h"
#include "dialogs/sheet_editors.h"
#include "dialogs/source_editors.h"
#include "dialogs/fra_editor.h"
#include "dialogs/mos4_editor.h"
#include "dialogs/semiconductor_editors.h"
#include "documents/data/source_text.h"
#include "engine/core/dstring.h"
#include "documents/data/part_attributes.h"
#include "documents/data/part_editor_rules.h"
#include "dialogs/sch_text_editor.h"
#include "dialogs/small_questions.h"
#include "dialogs/text_views.h"
#include "engine/core/checked_alloc.h"
#include "engine/core/interface_vars.h"
#include "engine/netlist/solver_globals.h"
#include "frontend/base/file_layer.h"
#include "frontend/base/start_up_state.h"
#include "platform/alerts.h"
#include "platform/document_controller.h"
#include "platform/path_text.h"
#include "platform/printing.h"
#include "platform/settings.h"
#include "schematic/editor/schematic_painter.h"
#include "schematic/editor/schematic_view.h"
#include "schematic/model/analysis_commands.h"
#include "schematic/model/attribute_table.h"
#include "schematic/model/component_power.h"
#include "schematic/model/netlist_writer.h"
#include "schematic/model/schematic_file.h"
#include "schematic/model/schematic_geometry.h"
#include "schematic/model/schematic_settings.h"
#include "schematic/model/schematic_sheet.h"
#include "schematic/model/symbol_search.h"
#include "schematic/model/sheet_connectivity.h"
#include "schematic/model/symbol_table.h"
#include "shell/document_menus.h"
#include "shell/document_types.h"
#include "shell/preferences.h"
#include "shell/shell_documents.h"
#include "shell/shell_waveform.h"
#include "shell/toolbar_icons.h"
#include "shell/window_redraw.h"

#include <QAbstractButton>
#include <cwctype>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QRect>
#include <QRectF>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>
#include <vector>

namespace tarvex {

namespace {

constexpr const wchar_t* kNetlistTrouble =
    L"Trouble making netlist file.\n\nYou should try saving this schematic in a directory with write permission";

// A message of several lines (an alert's text, the engine's error) as the one
// line the status bar has room for: every run of white space becomes a blank.
std::wstring OneLine(std::wstring_view text) {
    std::wstring line;
    bool blank = false;
    for (wchar_t c : text) {
        if (c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == 0x2028) {
            blank = !line.empty();
            continue;
        }
        if (blank) line += L' ';
        blank = false;
        line += c;
    }
    return line;
}

// What the log's "Fatal Error:" line says, empty when it has none.
std::wstring FatalErrorOfLog(const std::wstring& log) {
    const std::wstring mark = L"Fatal Error:";
    const std::size_t at = log.find(mark);
    if (at == std::wstring::npos) return {};
    const std::size_t from = at + mark.size();
    return OneLine(std::wstring_view(log).substr(from, log.find_first_of(L"\r\n", from) - from));
}

// What a part's drawing depends on that a refresh of the sheet may change: its
// symbol, its boxes and the texts of its attributes.
struct PartLook {
    std::int32_t symIdx = -1;
    sPoint box[2]{};
    sPoint body[2]{};
    std::vector<std::wstring> texts;

    explicit PartLook(const sComp& comp) : symIdx(comp.symIdx) {
        std::copy(comp.boundBox, comp.boundBox + 2, box);
        std::copy(comp.bodyBoundBox, comp.bodyBoundBox + 2, body);
        texts.reserve(3 * comp.nAttributes);
        for (std::uint32_t k = 0; k < comp.nAttributes; ++k) {
            const sAttribute& a = comp.attribute[k];
            for (const wchar_t* text : {a.value, a.computed, a.renamed}) texts.emplace_back(text ? text : L"");
        }
    }
    bool SameAs(const PartLook& other) const {
        return symIdx == other.symIdx && EqualRect(box, other.box) && EqualRect(body, other.body) &&
               texts == other.texts;
    }
};

void PrepareSchematicModel() {
    SchematicModelSettings& settings = SchematicModel();
    if (settings.symbolRoot.empty() && !g_libSymPath.empty()) {
        std::wstring root = g_libSymPath;
        while (root.size() > 1 && root.back() == L'/') root.pop_back();
        settings.symbolRoot = root;
    }
    if (!settings.vars) settings.vars = g_interfaceVars;
    static bool sinkInstalled = false;
    if (!sinkInstalled) {
        SetModelAlertSink([](const std::wstring& text) { platform::ShowAlert(text); });
        sinkInstalled = true;
    }
}

// The text of a log of 16-bit little-endian units.
std::wstring ReadUtf16LogFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::wstring text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                            (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    return text;
}

std::vector<SchematicDocument*> OpenSchematics() {
    std::vector<SchematicDocument*> found;
    if (ShellDocuments* shell = ShellDocuments::Shared())
        for (platform::Document* d : shell->Controller().DocumentsOfType(kSchematicDocument))
            if (auto* s = dynamic_cast<SchematicDocument*>(d)) found.push_back(s);
    return found;
}

void ConfigureAllSchematicToolBars(bool idle) {
    for (SchematicDocument* document : OpenSchematics()) document->ConfigureToolBar(idle);
}

void ClearAllRawWindowPauses() { g_guiPauseCount.store(0); }

// A component's attribute text is drawn when the component has its own window
// for it with a justification of 0 or more.
bool BlockAttributeShown(const sComp& comp, std::int32_t id) {
    const sAttribute* attribute = FindCompAttribute(&comp, id);
    return attribute && attribute->window.justify >= 0;
}

// Hiding keeps the justification negated (-1 for 0), so that showing again
// puts the text back where it was.
void ShowBlockAttribute(sComp& comp, std::int32_t id, bool shown) {
    sAttribute* attribute = FindCompAttribute(&comp, id);
    if (!attribute || shown == (attribute->window.justify >= 0)) return;
    sTextWindow& window = attribute->window;
    if (!shown) {
        window.justify = window.justify == 0 ? -1 : -window.justify;
        return;
    }
    // A text the symbol has no window for starts at the symbol's origin in the usual size.
    if (window.justify == -1 && window.pnt.x == 0 && window.pnt.y == 0 && window.font == 0) window.font = 2;
    window.justify = window.justify == kWindowNotPlaced ? 1 : -window.justify;
}

} // namespace

SchematicDocument::SchematicDocument() : ShellDocument(kSchematicDocument), m_runLink(this, *g_interfaceVars) {
    PrepareSchematicModel();
    m_sheet = NewSchematic();
    // One pin table per subcircuit instance: its netlist name, then its symbol's pin names in order.
    m_runLink.pinTables = [this] {
        std::vector<std::vector<std::wstring>> tables;
        for (std::uint32_t i = 0; m_sheet && i < m_sheet->nComps; ++i) {
            const sComp& comp = m_sheet->comp[i];
            const sSymbol* symbol = SymbolOfComp(&comp);
            if (!symbol || CompPrefixLetter(&comp) != L'X') continue;
            std::vector<std::wstring> table{InstanceNetlistName(&comp)};
            for (std::uint32_t k = 0; k < symbol->nPins; ++k) table.emplace_back(symbol->pin[k].name);
            tables.push_back(std::move(table));
        }
        return tables;
    };
    SetRunWalks(&ClearAllRawWindowPauses, &ConfigureAllSchematicToolBars);
}

SchematicDocument::~SchematicDocument() {
    m_statusTimer.Stop();
    // A run of this document goes on without it: nothing reaches it any more.
    DetachSpiceDocument(this);
    if (ShellWaveform* waveform = m_runLink.Document())
        if (waveform->Circuit() == this) waveform->SetCircuit(nullptr);
    m_view = nullptr;
    m_history.Clear();
    if (m_sheet) FreeSchematic(m_sheet, true);
}

bool SchematicDocument::ReadFromFile(const std::filesystem::path& path, std::wstring& error) {
    const std::wstring text = platform::PathText(path);
    const std::wstring folder = platform::PathText(path.parent_path());
    int failed = 0;
    sSchematic* sheet = OpenSchematicFile(folder.c_str(), text.c_str(), &failed);
    if (!sheet) {
        if (error.empty()) error = L"Trouble opening that file.";
        return false;
    }
    if (m_sheet) FreeSchematic(m_sheet, true);
    m_sheet = sheet;
    tarvex::GrandUpdate(m_sheet);
    return true;
}

std::wstring SchematicDocument::SearchContext() const {
    return FilePath().empty() ? std::wstring() : platform::PathText(FilePath().parent_path());
}

std::filesystem::path SchematicDocument::WithExtension(const wchar_t* extension) const {
    if (FilePath().empty()) return {};
    std::filesystem::path path = FilePath();
    path.replace_extension(platform::PathFromText(extension));
    return path;
}

std::filesystem::path SchematicDocument::NetlistPath() const { return WithExtension(L".net"); }
std::filesystem::path SchematicDocument::LogPath() const { return WithExtension(L".log"); }
std::filesystem::path SchematicDocument::RawPath() const { return WithExtension(L".raw"); }

void SchematicDocument::UpdateTitle() {
    if (QMainWindow* window = MainWindow())
        window->setWindowTitle(QString::fromStdWString(DisplayName() + (IsEdited() ? L" *" : L"")));
}

void SchematicDocument::SheetChanged() {
    // Undo or redo back to what the file holds leaves nothing to save.
    SetEdited(!m_history.AtSavedStep());
    UpdateTitle();
    // The probed net or part may be gone or joined to others now.
    if (m_probeHighlighted) {
        m_probeHighlighted = false;
        SetSearchString(L"");
    }
}

void SchematicDocument::ReplaceSheet(sSchematic* sheet) {
    if (!sheet) return;
    // Undo copies share the port list of the sheet they came from.
    if (sheet->nPorts == 0 && m_sheet && m_sheet->nPorts) {
        sheet->nPorts = m_sheet->nPorts;
        sheet->port = m_sheet->port;
        m_sheet->nPorts = 0;
        m_sheet->port = nullptr;
    }
    if (!sheet->path && m_sheet && m_sheet->path) sheet->path = SafeWcsdup(m_sheet->path);
    FreeSchematic(m_sheet, false);
    m_sheet = sheet;
}

bool SchematicDocument::SaveAs(const std::filesystem::path& chosen, std::wstring* error) {
    std::filesystem::path path = chosen;
    if (path.extension() == ".sch" || path.extension() == ".SCH") path.replace_extension(".asc");
    const std::wstring text = platform::PathText(path);
    std::wstring message;
    if (!SaveSchematicFile(text.c_str(), m_sheet, &message)) {
        if (error) *error = message;
        else platform::ShowAlert(message.empty() ? L"Trouble saving that file." : message);
        return false;
    }
    std::free(m_sheet->path);
    m_sheet->path = SafeWcsdup(text.c_str());
    SetSavedFilePath(std::filesystem::absolute(path));
    m_history.MarkSaved();
    SetEdited(false);
    UpdateTitle();
    return true;
}

bool SchematicDocument::Save() {
    if (FilePath().empty()) {
        const QString chosen = QFileDialog::getSaveFileName(MainWindow(), QStringLiteral("Save Schematic"),
                                                            QString::fromStdWString(g_docFolder),
                                                            QStringLiteral("Schematics (*.asc)"));
        if (chosen.isEmpty()) return false;
        std::filesystem::path path = platform::PathFromText(chosen.toStdWString());
        if (path.extension().empty()) path += ".asc";
        return SaveAs(path);
    }
    return SaveAs(FilePath());
}

int SchematicDocument::OnSpiceNetlist() {
    const std::filesystem::path netlist = NetlistPath();
    std::FILE* file = netlist.empty() ? nullptr : std::fopen(netlist.string().c_str(), "wb");
    m_NetlistError = -1;
    m_netlistProblem.clear();
    if (file) {
        const std::wstring top = SearchContext();
        ResetUnconnectedPinCounter();
        // The netlister alerts its own errors; the last one is why the netlist failed.
        ModelAlertSink shown;
        shown = SetModelAlertSink([this, &shown](const std::wstring& text) {
            m_netlistProblem = text;
            if (shown) shown(text);
        });
        m_NetlistError = GenerateNetlistFile(top.c_str(), file, m_sheet);
        SetModelAlertSink(std::move(shown));
        if (m_NetlistError != 0 && m_netlistProblem.empty()) m_netlistProblem = L"the netlist could not be made";
        if (std::fclose(file) != 0 && m_NetlistError == 0) m_NetlistError = -1;
    }
    if (!file || m_NetlistError != 0) {
        std::error_code ignored;
        if (!netlist.empty()) std::filesystem::remove(netlist, ignored);
        // Only a netlist file that cannot be written is a matter of the folder;
        // an error in the circuit was shown already and the folder is not to blame.
        if (m_NetlistError == -1) {
            platform::ShowAlert(kNetlistTrouble);
            m_netlistProblem = kNetlistTrouble;
        }
    }
    return m_NetlistError;
}

void SchematicDocument::ShowRunFailure(const std::wstring& reason) {
    SetStatusText(L"Simulation failed: " + OneLine(reason));
}

void SchematicDocument::RunSimulation() {
    if (IsSpiceRunning()) {
        platform::ShowAlert(L"A simulation is already running.");
        return;
    }
    if (m_view) m_view->EndMode();
    // What the last run left (its outcome or its failure) is not this run's.
    SetStatusText(L"");
    if ((FilePath().empty() || IsEdited()) && !Save()) return;
    std::error_code ignored;
    std::filesystem::remove(RawPath(), ignored);
    std::filesystem::path opRaw = FilePath();
    opRaw.replace_extension(".op.raw");
    std::filesystem::remove(opRaw, ignored);
    if (const wchar_t* problem = CheckSingleAnalysisCommand(m_sheet)) {
        platform::ShowAlert(problem);
        ShowRunFailure(problem);
        return;
    }
    if (OnSpiceNetlist() != 0) {
        ShowRunFailure(m_netlistProblem);
        return;
    }
    InterfaceVars& vars = *g_interfaceVars;
    std::FILE* log = std::fopen(LogPath().string().c_str(), "wb");
    if (!log) {
        const std::wstring problem = L"Could not create .log file: " + platform::PathText(LogPath());
        platform::ShowAlert(problem);
        ShowRunFailure(problem);
        return;
    }
    vars.outputFile = log;
    vars.cancelRequested.store(0);
    vars.paused.store(0);
    vars.errorText.clear();
    g_runOutcome.store(0);
    m_stepText.clear();
    m_runLink.SetRawFile(RawPath());
    g_engineWindow.store(EngineHandleOf(this));
    if (!StartSpice(this, platform::PathText(NetlistPath()), platform::PathText(RawPath()))) {
        vars.outputFile = nullptr;
        std::fclose(log);
        g_engineWindow.store(0);
        return;
    }
    SetStatusText(L"");
    m_statusTimer.Start(200, [this] { ShowRunProgress(); });
    ConfigureToolBar(false);
}

void SchematicDocument::Halt() {
    if (IsSpiceRunningFor(this)) HaltSpice();
}

void SchematicDocument::ShowRunProgress() {
    if (!IsSpiceRunningFor(this)) return;
    InterfaceVars& vars = *g_interfaceVars;
    const unsigned total = std::max<unsigned>(1, vars.stepPassTotal);
    const unsigned current = std::clamp<unsigned>(static_cast<unsigned>(vars.passCount), 1, total);
    const std::wstring progress = ReadStatusText(vars);
    wchar_t text[1024];
    std::swprintf(text, 1024, L"[Run: %d/%d] %ls", static_cast<int>(current), static_cast<int>(total), progress.c_str());
    SetStatusText(text);
}

std::wstring SchematicDocument::StatusText() const { return m_statusText; }

void SchematicDocument::SetStatusText(const std::wstring& text) {
    m_statusText = text;
    if (m_status) m_status->setText(QString::fromStdWString(text));
}

void SchematicDocument::ConfigureToolBar(bool idle) {
    if (m_runAction) m_runAction->setEnabled(idle || !IsSpiceRunning());
    if (m_haltAction) m_haltAction->setEnabled(!idle && IsSpiceRunningFor(this));
    if (m_search)
        m_search->setPlaceholderText(g_alternateSolver ? QStringLiteral("(alternate)") : QStringLiteral("(normal)"));
}

void SchematicDocument::ClearViewState(bool, bool) {
    ConfigureToolBar(true);
    if (m_view) m_view->ClearViewState();
    if (!m_sheet) {
        if (m_view) m_view->update();
        return;
    }
    // The bounds and texts of the parts are made again from their symbols; the sheet is drawn
    // again only where that changed them (a run's end mostly changes nothing of them).
    const std::uint32_t texts = m_sheet->nTexts;
    std::vector<PartLook> before;
    before.reserve(m_sheet->nComps);
    for (std::uint32_t i = 0; i < m_sheet->nComps; ++i) before.emplace_back(m_sheet->comp[i]);
    for (std::uint32_t i = 0; i < m_sheet->nComps; ++i) UpdateCompBoundBox(&m_sheet->comp[i], false);
    RefreshSchematic(m_sheet);
    if (!m_view) return;
    if (m_sheet->nTexts != texts || m_sheet->nComps != before.size()) {
        m_view->update();
        return;
    }
    for (std::uint32_t i = 0; i < m_sheet->nComps; ++i) {
        const PartLook now(m_sheet->comp[i]);
        if (now.SameAs(before[i])) continue;
        // Another symbol may move pins, and with them the marks of open wire ends anywhere.
        if (now.symIdx != before[i].symIdx) {
            m_view->update();
            return;
        }
        m_view->UpdateSheetBox(before[i].box);
        m_view->UpdateSheetBox(now.box);
    }
}

void SchematicDocument::SetSearchString(const std::wstring& text) {
    if (!m_view) return;
    m_view->SetSearchText(text);
    if (m_search) m_search->setText(QString::fromStdWString(text));
}

void SchematicDocument::ProbeAt(const std::wstring& traceName) {
    if (traceName.empty())
        SetStatusText(L"Nothing to probe here.");
    else
        Probe(traceName);
}

void SchematicDocument::Probe(const std::wstring& traceName) {
    m_lastProbe = traceName;
    m_probeHighlighted = true;
    SetSearchString(traceName.substr(traceName.find(L'(') + 1, traceName.size() - traceName.find(L'(') - 2));
    if (IsSpiceRunningFor(this) && !m_runLink.Document()) return;
    ShellWaveform* waveform = m_runLink.Document();
    if (!waveform) {
        std::error_code ignored;
        if (!std::filesystem::exists(RawPath(), ignored)) return;
        m_runLink.SetRawFile(RawPath());
        m_runLink.LoadUpRawFile();
        waveform = m_runLink.Document();
    }
    if (waveform) waveform->PlotTraces(traceName);
}

// The engine's messages, on the GUI thread.

void SchematicDocument::MarchInit(WindowsMessage& message) { message.LRESULT.store(m_runLink.MarchInit()); }

void SchematicDocument::MarchUpdate(WindowsMessage& message) {
    m_runLink.MarchUpdate(reinterpret_cast<const sMarchUpdateInfo*>(static_cast<std::intptr_t>(message.WPARAM)));
    message.LRESULT.store(0);
}

void SchematicDocument::LoadRawTrace(WindowsMessage& message) {
    const auto* path = reinterpret_cast<const wchar_t*>(static_cast<std::intptr_t>(message.WPARAM));
    const auto* names = reinterpret_cast<const wchar_t* const*>(static_cast<std::intptr_t>(message.LPARAM));
    if (!path) return;
    m_runLink.LoadRawTrace(platform::PathFromText(path), names && names[0] ? names[0] : L"");
}

void SchematicDocument::WarnMissingModel(WindowsMessage& message) {
    AskEngineMissingModel(m_theWarnMissingModel, MainWindow(), message);
}

void SchematicDocument::WarnUsingTempVar(WindowsMessage& message) {
    AskEngineUsingTempVar(m_theWarnUsingTempVar, MainWindow(), message);
}

void SchematicDocument::UpdateStatusBar() { ShowRunProgress(); }

void SchematicDocument::DotStepUpdate(WindowsMessage& message) {
    const auto* text = reinterpret_cast<const wchar_t*>(static_cast<std::intptr_t>(message.LPARAM));
    m_stepText = text ? text : L"";
    if (ShellWaveform* waveform = m_runLink.Document()) waveform->SetStatusBar(m_stepText);
}

void SchematicDocument::AnnotateSubcktPinNames(WindowsMessage&) {
    // The pin tables go to the waveform document when it starts following the run.
}

void SchematicDocument::UpdateFastAccessStatus() { ShowRunProgress(); }

std::int64_t SchematicDocument::ReceiveMessage(std::uint32_t code, std::int64_t wparam, std::int64_t) {
    if (code == kMsgMaxTranTime && wparam) m_maxTranTime.store(*reinterpret_cast<const double*>(wparam));
    return 0;
}

void SchematicDocument::OnSpiceDone() {
    m_statusTimer.Stop();
    g_engineWindow.store(0);
    const int outcome = g_runOutcome.load();
    m_logText = ReadUtf16LogFile(LogPath());
    std::error_code ignored;
    const bool halted = (g_interfaceVars->cancelRequested.load() & 1) != 0;
    if (outcome == 1 && g_interfaceVars->errorText.empty() && std::filesystem::exists(RawPath(), ignored)) {
        m_runLink.SetRawFile(RawPath());
        m_runLink.LoadUpRawFile();
        CollectComponentPowerData(m_sheet, *g_interfaceVars);
        SetStatusText(L"Simulation done: " + platform::PathText(RawPath().filename()));
    } else if (halted) {
        SetStatusText(L"Simulation halted.");
    } else {
        std::wstring reason = OneLine(g_interfaceVars->errorText);
        if (reason.empty()) reason = FatalErrorOfLog(m_logText);
        if (reason.empty()) reason = L"see " + platform::PathText(LogPath().filename());
        ShowRunFailure(reason);
    }
    // After the new file is in: the end of the run ranges an AC sweep's panes over the data they show,
    // which before the reload would be the previous run's.
    m_runLink.MarchFinish();
    ConfigureToolBar(true);
}

// The small editors.

void SchematicDocument::SetComponentTexts(std::uint32_t index, const std::wstring& instName,
                                          const std::wstring& value) {
    if (!m_sheet || index >= m_sheet->nComps || instName.empty()) return;
    m_history.SnapShot(m_sheet);
    sComp& comp = m_sheet->comp[index];
    SetCompAttribute(&comp, kAttrInstName, instName.c_str());
    SetCompAttribute(&comp, kAttrValue, value.c_str());
    ResolveDefaultWindows(m_sheet);
    UpdateCompBoundBox(&comp, false);
    tarvex::GrandUpdate(m_sheet);
    SheetChanged();
    if (m_view) m_view->update();
}

void SchematicDocument::SetFlagName(std::uint32_t index, const std::wstring& name) {
    if (!m_sheet || index >= m_sheet->nFlags || name.empty()) return;
    m_history.SnapShot(m_sheet);
    CopyToField(m_sheet->flag[index].name, name.c_str());
    tarvex::GrandUpdate(m_sheet);
    SheetChanged();
    if (m_view) m_view->update();
}

void SchematicDocument::SetTextBody(std::uint32_t index, const std::wstring& text, bool directive) {
    if (!m_sheet || index >= m_sheet->nTexts || text.empty()) return;
    m_history.SnapShot(m_sheet);
    sText& record = m_sheet->text[index];
    std::wstring lines;
    for (wchar_t ch : text) {
        if (ch == L'\n') lines += L"\r\n";
        else if (ch != L'\r') lines += ch;
    }
    std::free(record.text);
    record.text = SafeWcsdup(lines.c_str());
    record.isDirective = directive ? 1 : 0;
    tarvex::GrandUpdate(m_sheet);
    SheetChanged();
    if (m_view) m_view->update();
}

void SchematicDocument::OpenTextEditor(const sText* record, bool directive,
                                       std::function<void(const SchTextEditor& accepted)> accepted) {
    QWidget* window = MainWindow();
    if (!window) return;
    const bool isNew = !m_textEditor;
    if (isNew) {
        m_textEditor = new SchTextEditor(window);
        QObject::connect(m_textEditor, &QObject::destroyed, [this] { m_textEditor = nullptr; });
    }
    // A new text starts empty, of the kind asked for, left-justified in the usual size.
    m_textEditor->m_editedTextObject = record;
    m_textEditor->m_text = record ? TextRecordForEditor(record->text) : std::wstring();
    m_textEditor->m_isSpiceDirective = record ? record->isDirective != 0 : directive;
    m_textEditor->m_justify = record ? record->justify : 1;
    m_textEditor->m_font = record ? record->font : 2;
    m_textEditor->m_topHierarchyDir = FilePath().empty() ? L"" : platform::PathText(FilePath().parent_path());
    m_openEditor = m_textEditor;
    ShowSchTextEditor(*m_textEditor, window, isNew, [this, accepted = std::move(accepted)](int code) {
        SchTextEditor* editor = m_textEditor;
        if (m_openEditor == editor) m_openEditor = nullptr;
        if (!editor) return;
        editor->m_editedTextObject = nullptr;
        if (code == 1) accepted(*editor);
    });
}

void SchematicDocument::EditText(std::uint32_t index) {
    if (!m_sheet || index >= m_sheet->nTexts) return;
    OpenTextEditor(&m_sheet->text[index], false, [this, index](const SchTextEditor& editor) {
        if (!m_sheet || index >= m_sheet->nTexts) return;
        m_history.SnapShot(m_sheet);
        sText& text = m_sheet->text[index];
        text.justify = editor.m_justify;
        text.font = editor.m_font;
        std::wstring lines;
        for (wchar_t ch : editor.m_text)
            lines += ch == L'\n' ? std::wstring(L"\r\n") : std::wstring(1, ch);
        std::free(text.text);
        text.text = SafeWcsdup(lines.c_str());
        text.isDirective = editor.m_isSpiceDirective ? 1 : 0;
        tarvex::GrandUpdate(m_sheet);
        SheetChanged();
        if (m_view) m_view->update();
    });
}

void SchematicDocument::OpenBlockNavigator(std::uint32_t index) {
    QWidget* window = MainWindow();
    if (!m_sheet || !window || index >= m_sheet->nComps) return;
    const bool isNew = !m_theBlockNavigator;
    if (isNew) m_theBlockNavigator = new BlockNavigator(window);
    BlockNavigator& navigator = *m_theBlockNavigator;
    sComp& comp = m_sheet->comp[index];
    const std::wstring folder = SearchContext();
    const wchar_t* symbolFile = FindSymbolFile(comp.symbolName, folder.c_str());
    navigator.m_symbolPath = symbolFile ? symbolFile : L"";
    const sSymbol* symbol = SymbolOfComp(&comp);
    const wchar_t* schematicFile = symbol ? FindBlockSchematic(symbol, folder.c_str()) : nullptr;
    navigator.m_schematicPath = schematicFile ? schematicFile : L"";
    navigator.m_reference = GetCompInstName(&comp);
    const wchar_t* params = GetCompAttribute(&comp, kAttrSpiceLine);
    navigator.m_params = params ? params : L"";
    navigator.m_referenceVisible = BlockAttributeShown(comp, kAttrInstName);
    navigator.m_paramsVisible = BlockAttributeShown(comp, kAttrSpiceLine);
    navigator.m_comp = &comp;
    navigator.m_mouseAutoPositioned = false;
    m_openEditor = &navigator;
    ShowSmallSheet(navigator, window, isNew, [this, index](int code) {
        BlockNavigator* ended = m_theBlockNavigator;
        if (!ended) return;
        if (m_openEditor == ended) m_openEditor = nullptr;
        ended->m_comp = nullptr;
        if (code != 1 || !m_sheet || index >= m_sheet->nComps) return;
        m_history.SnapShot(m_sheet);
        sComp& edited = m_sheet->comp[index];
        // A block cannot be netlisted without a name: an emptied reference keeps the old one.
        if (!ended->m_reference.empty()) SetCompAttribute(&edited, kAttrInstName, ended->m_reference.c_str());
        SetCompAttribute(&edited, kAttrSpiceLine, ended->m_params.c_str());
        ResolveDefaultWindows(m_sheet);
        ShowBlockAttribute(edited, kAttrInstName, ended->m_referenceVisible);
        ShowBlockAttribute(edited, kAttrSpiceLine, ended->m_paramsVisible);
        UpdateCompBoundBox(&edited, false);
        tarvex::GrandUpdate(m_sheet);
        SheetChanged();
        if (m_view) m_view->update();
    });
}

void SchematicDocument::EditObject(int kind, std::uint32_t index, bool withKeys) {
    QWidget* window = MainWindow();
    if (!m_sheet || !window) return;
    if (static_cast<SheetHitKind>(kind) == SheetHitKind::Comp && index < m_sheet->nComps && !withKeys &&
        !GetCompPrefix(&m_sheet->comp[index])[0]) {
        OpenBlockNavigator(index);
        return;
    }
    if (static_cast<SheetHitKind>(kind) == SheetHitKind::Comp && index < m_sheet->nComps && !withKeys &&
        (EditIndependentSource(index) || EditFraSource(index) || EditMonolithicMos(index) ||
         EditSemiconductor(index)))
        return;
    if (static_cast<SheetHitKind>(kind) == SheetHitKind::Comp && index < m_sheet->nComps &&
        EditPassivePart(index))
        return;
    const auto sheetKind = static_cast<SheetHitKind>(kind);
    if (sheetKind == SheetHitKind::Comp && index < m_sheet->nComps)
        EditComponentAttributes(index);
    else if (sheetKind == SheetHitKind::Flag && index < m_sheet->nFlags)
        EditNetName(static_cast<int>(index));
    else if (sheetKind == SheetHitKind::Text && index < m_sheet->nTexts)
        EditText(index);
}

namespace {

// The maker's site whose search page a part's web search opens; empty when the
// settings name none.
std::wstring PartSearchPage() {
    ShellDocuments* shell = ShellDocuments::Shared();
    if (!shell) return {};
    const std::vector<std::wstring> page = shell->UserSettings().StringList("PartSearchPage");
    return page.empty() ? std::wstring() : page.front();
}

} // namespace

void SchematicDocument::EditComponentAttributes(std::uint32_t index) {
    QWidget* window = MainWindow();
    sComp& comp = m_sheet->comp[index];
    const sSymbol* symbol = SymbolOfComp(&comp);
    // A library part described by its subcircuit has nothing of its own to edit.
    if (symbol && IsValue2SubcktSymbol(symbol) && !GetCompAttribute(&comp, kAttrModelFile)) {
        auto* dialog = new TVnoEditDialog(window);
        dialog->m_comp = &comp;
        dialog->m_path = FilePath().empty() ? std::wstring() : platform::PathText(FilePath());
        dialog->m_examples = g_examplesFolder;
        dialog->m_searchPage = PartSearchPage();
        dialog->m_openJig = [](const std::wstring& jig) {
            if (ShellDocuments* shell = ShellDocuments::Shared())
                shell->OpenOrShowDocument(std::filesystem::path(jig), true);
        };
        dialog->m_openWeb = [](const std::wstring& address) {
            QDesktopServices::openUrl(QUrl(QString::fromStdWString(address)));
        };
        m_openEditor = dialog;
        ShowSmallSheet(*dialog, window, true, [this, dialog](int) {
            if (m_openEditor == dialog) m_openEditor = nullptr;
            dialog->deleteLater();
        });
        return;
    }
    const bool isNew = !m_theGenericComponentEditor;
    if (isNew) m_theGenericComponentEditor = new GenericComponentEditor(window);
    GenericComponentEditor& editor = *m_theGenericComponentEditor;
    editor.m_comp = &comp;
    editor.m_snapShot = [this] { m_history.SnapShot(m_sheet); };
    editor.m_openSymbol = [](const std::wstring& path) {
        ShellDocuments* shell = ShellDocuments::Shared();
        return shell && shell->OpenDocumentAs(std::filesystem::path(path), kSymbolDocument, true) != nullptr;
    };
    editor.m_mouseAutoPositioned = false;
    m_openEditor = &editor;
    ShowSmallSheet(editor, window, isNew, [this, index](int code) {
        GenericComponentEditor* ended = m_theGenericComponentEditor;
        if (!ended) return;
        if (m_openEditor == ended) m_openEditor = nullptr;
        ended->m_comp = nullptr;
        // The editor wrote its change itself, after the undo step it asked for.
        if (code != 1 || !m_sheet || index >= m_sheet->nComps) return;
        ResolveDefaultWindows(m_sheet);
        UpdateCompBoundBox(&m_sheet->comp[index], false);
        tarvex::GrandUpdate(m_sheet);
        SheetChanged();
        if (m_view) m_view->update();
    });
}

namespace {

// The stored justification that the component's orientation turns into the one seen.
std::int32_t StoredJustification(std::int32_t seen, const wchar_t* orientation) {
    for (std::int32_t code : {1, 2, 4, 8, 16, 33, 34, 36, 40, 48})
        if (RotateJustification(code, orientation) == seen) return code;
    return seen;
}

} // namespace

void SchematicDocument::EditAttributeText(std::uint32_t compIndex, std::uint32_t attributeIndex) {
    QWidget* window = MainWindow();
    if (!window || !m_sheet || compIndex >= m_sheet->nComps) return;
    const sComp& comp = m_sheet->comp[compIndex];
    if (attributeIndex >= comp.nAttributes) return;
    const sAttribute& attribute = comp.attribute[attributeIndex];
    const bool isNew = !m_theAttributeEditor;
    if (isNew) m_theAttributeEditor = new SchAttributeEditor(window);
    SchAttributeEditor& editor = *m_theAttributeEditor;
    const wchar_t* inst = GetCompInstName(&comp);
    const std::wstring instName = inst ? inst : L"";
    editor.m_IsRefDesig = attribute.id == kAttrInstName;
    const wchar_t* name = AttributeNameById(attribute.id);
    editor.m_title = editor.m_IsRefDesig ? L"Enter a new reference designator for " + instName
                                         : L"Enter a new " + std::wstring(name ? name : L"attribute") + L" for " + instName;
    const wchar_t* text = editor.m_IsRefDesig ? inst : attribute.value;
    editor.m_text = text ? text : L"";
    editor.m_justify = RotateJustification(attribute.window.justify, comp.mirRotStr);
    editor.m_font = attribute.window.font;
    editor.m_mouseAutoPositioned = false;
    m_openEditor = &editor;
    const std::int32_t id = attribute.id;
    ShowSmallSheet(editor, window, isNew, [this, compIndex, id](int code) {
        SchAttributeEditor* ended = m_theAttributeEditor;
        if (!ended) return;
        if (m_openEditor == ended) m_openEditor = nullptr;
        if (code != 1 || !m_sheet || compIndex >= m_sheet->nComps) return;
        m_history.SnapShot(m_sheet);
        sComp& edited = m_sheet->comp[compIndex];
        if (!ended->m_text.empty()) SetCompAttribute(&edited, id, ended->m_text.c_str());
        if (sAttribute* record = FindCompAttribute(&edited, id)) {
            record->window.font = ended->m_font;
            const std::int32_t old = record->window.justify;
            record->window.justify = ended->m_justify >= 0 ? StoredJustification(ended->m_justify, edited.mirRotStr)
                                     : old > 0                ? -old
                                     : old == 0               ? -1
                                                              : old;
        }
        UpdateCompBoundBox(&edited, false);
        tarvex::GrandUpdate(m_sheet);
        SheetChanged();
        if (m_view) m_view->update();
    });
}

void SchematicDocument::EditLineStyle(char kind, std::uint32_t index) {
    QWidget* window = MainWindow();
    if (!window || !m_sheet) return;
    std::int32_t* style = nullptr;
    const void* object = nullptr;
    const auto pick = [&](auto* records, std::uint32_t count) {
        if (index >= count) return;
        style = &records[index].style;
        object = &records[index];
    };
    switch (kind) {
    case 'L': pick(m_sheet->line, m_sheet->nLines); break;
    case 'R': pick(m_sheet->rect, m_sheet->nRects); break;
    case 'C': pick(m_sheet->circle, m_sheet->nCircles); break;
    case 'A': pick(m_sheet->arc, m_sheet->nArcs); break;
    default: break;
    }
    if (!style) return;
    const bool isNew = !m_theLineStyleEditor;
    if (isNew) m_theLineStyleEditor = new LineStyleEditor(window);
    LineStyleEditor& editor = *m_theLineStyleEditor;
    editor.m_type = static_cast<SheetGraphicKind>(kind);
    editor.m_style = style;
    auto changed = std::make_shared<bool>(false);
    editor.m_redraw = [this] { if (m_view) m_view->update(); };
    editor.m_snapShot = [this, changed] {
        m_history.SnapShot(m_sheet);
        *changed = true;
    };
    editor.m_delete = [this, object] { DeleteSchematicObject(m_sheet, object); };
    editor.m_mouseAutoPositioned = false;
    m_openEditor = &editor;
    ShowSmallSheet(editor, window, isNew, [this, changed](int) {
        LineStyleEditor* ended = m_theLineStyleEditor;
        if (ended && m_openEditor == ended) m_openEditor = nullptr;
        if (ended) ended->m_style = nullptr;
        if (*changed) {
            tarvex::GrandUpdate(m_sheet);
            SheetChanged();
        }
        if (m_view) m_view->update();
    });
}

void SchematicDocument::EditNetName(int index) {
    QWidget* window = MainWindow();
    if (!window || !m_sheet || index >= static_cast<int>(m_sheet->nFlags)) return;
    const bool isNew = !m_theNetNameEditor;
    if (isNew) m_theNetNameEditor = new NetNameEditor(window);
    NetNameEditor& editor = *m_theNetNameEditor;
    sFlag* flag = index >= 0 ? &m_sheet->flag[index] : nullptr;
    editor.m_flag = flag;
    editor.m_name = flag ? flag->name : L"";
    editor.m_ioflag = flag ? static_cast<std::int32_t>(flag->ioKind) : 0;
    editor.m_mouseAutoPositioned = false;
    m_openEditor = &editor;
    ShowSmallSheet(editor, window, isNew, [this, index](int code) {
        NetNameEditor* ended = m_theNetNameEditor;
        if (!ended) return;
        if (m_openEditor == ended) m_openEditor = nullptr;
        ended->m_flag = nullptr;
        if (code != 1 || !m_sheet) return;
        if (index < 0) {
            if (m_view) m_view->BeginPlaceFlag(ended->m_name, static_cast<std::uint32_t>(ended->m_ioflag));
            return;
        }
        if (index >= static_cast<int>(m_sheet->nFlags)) return;
        m_history.SnapShot(m_sheet);
        sFlag& edited = m_sheet->flag[index];
        edited.ioKind = static_cast<std::uint32_t>(ended->m_ioflag);
        CopyToField(edited.name, ended->m_name.c_str());
        tarvex::GrandUpdate(m_sheet);
        SheetChanged();
        if (m_view) m_view->update();
    });
}

namespace {

enum class PassiveKind { None, Inductor, Bead, Capacitor, Resistor };

PassiveKind PassiveKindOf(const sComp& comp) {
    const wchar_t* prefix = GetCompPrefix(&comp);
    if (!prefix || !*prefix) return PassiveKind::None;
    if (wcsicmp(prefix, L"L_Ferrite_Bead") == 0) return PassiveKind::Bead;
    switch (prefix[0]) {
    case L'L': case L'l': return PassiveKind::Inductor;
    case L'C': case L'c': return PassiveKind::Capacitor;
    case L'R': case L'r': return PassiveKind::Resistor;
    default: return PassiveKind::None;
    }
}

// The component draws the library symbol of the name (bare or its path); nothing for an empty name.
void UseLibrarySymbol(sComp& comp, const std::wstring& symbol) {
    if (symbol.empty()) return;
    CopyToField(comp.symbolName, symbol.c_str());
    const std::wstring path = symbol.find(L'/') == std::wstring::npos ? g_libSymPath + L"/" + symbol : symbol;
    comp.symIdx = SymbolIndexOf(LookupSymbol(path.c_str(), nullptr));
}

// A value left empty is no value: the netlist takes the symbol's. The part takes
// the symbol's value back, so that the sheet shows what runs (and the file, which
// keeps no value equal to the symbol's, holds none).
void ShowSymbolValueForEmpty(sComp& comp) {
    const sAttribute* own = FindCompAttribute(&comp, kAttrValue);
    const sSymbol* symbol = SymbolOfComp(&comp);
    const wchar_t* given = symbol ? GetSymbolAttribute(symbol, kAttrValue) : nullptr;
    if (own && !(own->value && own->value[0]) && given && given[0])
        SetCompAttribute(&comp, kAttrValue, given);
}

// The editor of a kind: made on first use as a child of the window and kept.
template <class Editor>
Editor& KeptEditor(QPointer<Editor>& editor, QWidget* window, bool& isNew) {
    isNew = !editor;
    if (isNew) editor = new Editor(window);
    return *editor;
}

} // namespace

template <class Editor, class Write, class Settle>
void SchematicDocument::ShowComponentEditor(Editor& editor, QWidget* window, bool isNew, std::uint32_t index,
                                            Write write, Settle settle) {
    editor.m_mouseAutoPositioned = false;
    m_openEditor = &editor;
    QPointer<Editor> shown(&editor);
    ShowSmallSheet(editor, window, isNew, [this, index, shown, write, settle](int code) {
        if (!shown) return;
        if (m_openEditor == shown) m_openEditor = nullptr;
        shown->m_comp = nullptr;
        if (code != 1 || !m_sheet || index >= m_sheet->nComps) return;
        m_history.SnapShot(m_sheet);
        sComp& edited = m_sheet->comp[index];
        write(*shown, edited);
        ShowSymbolValueForEmpty(edited);
        ResolveDefaultWindows(m_sheet);
        settle(*shown, edited);
        UpdateCompBoundBox(&edited, false);
        tarvex::GrandUpdate(m_sheet);
        SheetChanged();
        if (m_view) m_view->update();
    });
}

bool SchematicDocument::EditPassivePart(std::uint32_t index) {
    QWidget* window = MainWindow();
    sComp& comp = m_sheet->comp[index];
    const PassiveKind kind = PassiveKindOf(comp);
    if (kind == PassiveKind::None || !window) return false;
    bool isNew = false;
    PartEditor* editor = nullptr;
    switch (kind) {
    case PassiveKind::Inductor: {
        InductorEditor& inductor = KeptEditor(m_theInductorEditor, window, isNew);
        inductor.m_sch = m_sheet;
        editor = &inductor;
        break;
    }
    case PassiveKind::Bead: editor = &KeptEditor(m_theBeadEditor, window, isNew); break;
    case PassiveKind::Capacitor: editor = &KeptEditor(m_theCapacitorEditor, window, isNew); break;
    default: editor = &KeptEditor(m_theResistorEditor, window, isNew); break;
    }
    editor->m_comp = &comp;
    ShowComponentEditor(*editor, window, isNew, index, [kind](PartEditor& shown, sComp& edited) {
        if (kind == PassiveKind::Inductor || kind == PassiveKind::Bead) {
            auto* inductor = static_cast<InductorEditor*>(&shown);
            SetInductorAttributes(&edited, inductor->m_values);
            if (kind == PassiveKind::Inductor && inductor->m_load.enablePhaseDot) {
                UseLibrarySymbol(edited, InductorSymbolFor(&edited, inductor->m_isCoupled));
            }
        } else if (kind == PassiveKind::Capacitor) {
            SetCapacitorAttributes(&edited, static_cast<CapacitorEditor&>(shown).m_values);
        } else {
            // Only the value changes: tolerance, power and identity pairs stay as they were.
            SetCompValue(&edited, static_cast<ResistorEditor&>(shown).m_R.c_str());
        }
    });
    return true;
}

namespace {

// The source text as the source editor reads it: the five netlist attributes
// joined by blanks, the trailing comment cut off.
std::wstring SourceTextOf(const sComp& comp) {
    std::wstring joined;
    const std::int32_t ids[] = {kAttrSpiceModel, kAttrValue, kAttrValue2, kAttrSpiceLine, kAttrSpiceLine2};
    for (std::size_t i = 0; i < std::size(ids); ++i) {
        if (i) joined += L' ';
        const wchar_t* text = GetCompAttribute(&comp, ids[i]);
        if (text) joined += text;
    }
    DString text;
    text.Append(joined.c_str());
    text.StripComment();
    std::wstring out = text.m_str ? text.m_str : L"";
    text.Set(nullptr);
    return out;
}

bool AttributeShown(const sComp& comp, std::int32_t id) {
    const sAttribute* attribute = FindCompAttribute(&comp, id);
    return attribute && attribute->window.justify >= 0;
}

} // namespace

bool SchematicDocument::EditIndependentSource(std::uint32_t index) {
    QWidget* window = MainWindow();
    sComp& comp = m_sheet->comp[index];
    const wchar_t* prefix = GetCompPrefix(&comp);
    const wchar_t letter = prefix ? static_cast<wchar_t>(std::towupper(prefix[0])) : 0;
    if (!window || (letter != L'V' && letter != L'I')) return false;
    const std::wstring text = SourceTextOf(comp);
    // Texts the editor would not write back as they stand go to the generic editor.
    if (SourceTextNeedsGenericEditor(text) || !SourceTextUnderstood(text)) return false;
    bool isNew = false;
    IndepSourceEditor& editor = KeptEditor(m_theIndepSourceEditor, window, isNew);
    editor.m_comp = &comp;
    editor.m_info = text;
    editor.m_topHierarchyDir = FilePath().empty() ? std::wstring() : platform::PathText(FilePath().parent_path());
    editor.m_visible = {AttributeShown(comp, kAttrValue), AttributeShown(comp, kAttrValue2),
                        AttributeShown(comp, kAttrSpiceLine)};
    ShowComponentEditor(
        editor, window, isNew, index,
        [](IndepSourceEditor& ended, sComp& edited) {
            for (std::int32_t id : {kAttrSpiceModel, kAttrValue, kAttrValue2, kAttrSpiceLine, kAttrSpiceLine2})
                if (GetCompOwnAttribute(&edited, id)) SetCompAttribute(&edited, id, L"");
            SetCompAttribute(&edited, kAttrValue, ended.m_result.value.c_str());
            SetCompAttribute(&edited, kAttrValue2, ended.m_result.value2.c_str());
            SetCompAttribute(&edited, kAttrSpiceLine, ended.m_result.spiceLine.c_str());
        },
        [](IndepSourceEditor& ended, sComp& edited) {
            ShowBlockAttribute(edited, kAttrValue, ended.m_visible[0]);
            ShowBlockAttribute(edited, kAttrValue2, ended.m_visible[1]);
            ShowBlockAttribute(edited, kAttrSpiceLine, ended.m_visible[2]);
        });
    return true;
}

bool SchematicDocument::EditFraSource(std::uint32_t index) {
    QWidget* window = MainWindow();
    sComp& comp = m_sheet->comp[index];
    const wchar_t* prefix = GetCompPrefix(&comp);
    if (!window || !prefix || prefix[0] != L'@') return false;
    bool isNew = false;
    FraEditor& editor = KeptEditor(m_theFraEditor, window, isNew);
    editor.m_comp = &comp;
    ShowComponentEditor(editor, window, isNew, index,
                        [](FraEditor& ended, sComp& edited) { SetFraAttributes(&edited, ended.m_values); });
    return true;
}

bool SchematicDocument::EditMonolithicMos(std::uint32_t index) {
    QWidget* window = MainWindow();
    sComp& comp = m_sheet->comp[index];
    const wchar_t* prefix = GetCompPrefix(&comp);
    const sSymbol* symbol = SymbolOfComp(&comp);
    if (!window || !prefix || (prefix[0] != L'M' && prefix[0] != L'm') || !symbol || symbol->nPins != 4) return false;
    bool isNew = false;
    MOS4editor& editor = KeptEditor(m_theMOS4editor, window, isNew);
    editor.m_comp = &comp;
    ShowComponentEditor(editor, window, isNew, index, [](MOS4editor& ended, sComp& edited) {
        for (std::int32_t id : {kAttrSpiceModel, kAttrSpiceLine, kAttrSpiceLine2})
            if (GetCompAttribute(&edited, id)) SetCompAttribute(&edited, id, L" ");
        SetCompAttribute(&edited, kAttrValue, ended.m_commit.value.c_str());
        SetCompAttribute(&edited, kAttrValue2, ended.m_commit.value2.c_str());
    });
    return true;
}

bool SchematicDocument::EditSemiconductor(std::uint32_t index) {
    QWidget* window = MainWindow();
    sComp& comp = m_sheet->comp[index];
    const sSymbol* symbol = SymbolOfComp(&comp);
    SemiconductorKind kind = SemiconductorKind::Diode;
    if (!window || !SemiconductorKindOf(GetCompPrefix(&comp), symbol ? symbol->nPins : 0, kind)) return false;
    QPointer<SemiconductorEditor>& kept = m_theSemiconductorEditors[static_cast<std::size_t>(kind)];
    const bool isNew = !kept;
    if (isNew) kept = new SemiconductorEditor(kind, window);
    kept->m_comp = &comp;
    ShowComponentEditor(*kept, window, isNew, index, [kind](SemiconductorEditor& ended, sComp& edited) {
        SetCompValue(&edited, ended.m_name.c_str());
        if (kind == SemiconductorKind::Diode) UseLibrarySymbol(edited, DiodeSymbolFor(&edited, ended.m_type));
    });
    return true;
}

void SchematicDocument::ChooseComponent() {
    QWidget* window = MainWindow();
    if (!window || !m_view) return;
    const bool isNew = !m_componentBrowser;
    if (isNew) m_componentBrowser = new SelectComponent(window);
    SelectComponent& browser = *m_componentBrowser;
    browser.m_topDirectory = FilePath().empty() ? std::wstring() : platform::PathText(FilePath().parent_path());
    browser.m_mouseAutoPositioned = false;
    m_openEditor = &browser;
    ShowSmallSheet(browser, window, isNew, [this](int code) {
        SelectComponent* ended = m_componentBrowser;
        if (!ended) return;
        if (m_openEditor == ended) m_openEditor = nullptr;
        if (code == 1 && m_view) {
            // Library symbols go by their library name, so that the sheet finds them on any machine.
            const std::wstring& path = ended->m_SymPath;
            const std::wstring& root = SchematicModel().symbolRoot;
            const bool inLibrary = !root.empty() && path.compare(0, root.size(), root) == 0;
            m_view->BeginPlaceComponent(inLibrary ? LibraryRelativeSymbolName(path.c_str()) : path);
        } else if (code == 2 && !ended->m_jig.empty()) {
            // The demonstration schematic opens in a window of its own, never through a shell command.
            if (ShellDocuments* shell = ShellDocuments::Shared())
                shell->OpenOrShowDocument(std::filesystem::path(ended->m_jig), true);
        }
    });
}

void SchematicDocument::AskLabel() {
    if (m_view) EditNetName(-1);
}

void SchematicDocument::AskText(bool directive) {
    if (!m_view) return;
    OpenTextEditor(nullptr, directive, [this](const SchTextEditor& editor) {
        if (m_view)
            m_view->BeginPlaceText(editor.m_text, editor.m_isSpiceDirective, editor.m_justify, editor.m_font);
    });
}

bool SchematicDocument::PrintToPdf(const std::filesystem::path& path) {
    if (!m_sheet) return false;
    sSchematic* page = CopyAsSaved(m_sheet);
    const bool printed = platform::PrintPageToPdf(path, platform::PageOrientation::Landscape,
                                                  [page](QPainter& painter, const QRect& area) {
        const QRectF box = SheetFitBox(page);
        if (box.isEmpty()) return;
        // The whole sheet, as large as the paper lets it be, in the middle.
        const double scale = std::min(area.width() / box.width(), area.height() / box.height());
        painter.translate(area.center());
        painter.scale(scale, scale);
        painter.translate(-box.center());
        SheetPaintOptions options;
        options.scale = scale;
        options.grid = false;
        PaintSchematicSheet(painter, page, box, options);
    });
    FreeSchematic(page, false);
    return printed;
}

void SchematicDocument::MakeWindowControllers() {
    if (MainWindow()) return;
    auto* window = new QMainWindow;
    window->setObjectName(QStringLiteral("schematicWindow"));
    m_view = new SchematicView(*this, window);
    m_view->editObject = [this](int kind, std::uint32_t index, bool withKeys) { EditObject(kind, index, withKeys); };
    m_view->editGraphic = [this](char kind, std::uint32_t index) { EditLineStyle(kind, index); };
    m_view->editAttribute = [this](std::uint32_t comp, std::uint32_t attribute) { EditAttributeText(comp, attribute); };
    window->setCentralWidget(m_view);
    InstallDocumentMenus(*window);
    RegisterWindowRedraw(RedrawKind::Schematic, window, [window] { window->centralWidget()->update(); });

    QMenu* file = DocumentMenu(*window, QStringLiteral("&File"));
    QAction* save =
        AddMenuAction(file, QStringLiteral("Save"), QStringLiteral("saveAction"), QKeySequence::Save, [this] { Save(); });
    QAction* saveAs = AddMenuAction(file, QStringLiteral("Save As..."), QStringLiteral("saveAsAction"),
                                    QKeySequence(QStringLiteral("Ctrl+Shift+S")), [this] {
        const QString chosen = QFileDialog::getSaveFileName(MainWindow(), QStringLiteral("Save Schematic As"),
                                                            QString::fromStdWString(platform::PathText(FilePath())),
                                                            QStringLiteral("Schematics (*.asc)"));
        if (!chosen.isEmpty()) SaveAs(platform::PathFromText(chosen.toStdWString()));
    });
    PlaceFileCommands(*window, {save, saveAs});
    AddPrintCommand(*window, *this, [this](const std::filesystem::path& path) { return PrintToPdf(path); });
    QMenu* edit = DocumentMenu(*window, QStringLiteral("&Edit"));
    AddMenuAction(edit, QStringLiteral("Undo"), QStringLiteral("undoAction"), QKeySequence::Undo, [this] { m_view->Undo(); });
    AddMenuAction(edit, QStringLiteral("Redo"), QStringLiteral("redoAction"), QKeySequence(QStringLiteral("Ctrl+Y")),
                  [this] { m_view->Redo(); });
    edit->addSeparator();
    AddMenuAction(edit, QStringLiteral("Cut"), QStringLiteral("cutAction"), QKeySequence::Cut,
                  [this] { m_view->CutSelection(); });
    AddMenuAction(edit, QStringLiteral("Copy"), QStringLiteral("copySelectionAction"), QKeySequence::Copy,
                  [this] { m_view->CopySelection(); });
    AddMenuAction(edit, QStringLiteral("Paste"), QStringLiteral("pasteAction"), QKeySequence::Paste,
                  [this] { m_view->Paste(); });
    AddMenuAction(edit, QStringLiteral("Delete"), QStringLiteral("deleteAction"), QKeySequence(Qt::Key_F5),
                  [this] { m_view->SetMode(SchematicMode::Delete); });
    AddMenuAction(edit, QStringLiteral("Duplicate"), QStringLiteral("copyAction"), QKeySequence(Qt::Key_F6),
                  [this] { m_view->SetMode(SchematicMode::Copy); });
    AddMenuAction(edit, QStringLiteral("Move"), QStringLiteral("moveAction"), QKeySequence(Qt::Key_F7),
                  [this] { m_view->SetMode(SchematicMode::Move); });
    AddMenuAction(edit, QStringLiteral("Select / Drag"), QStringLiteral("dragAction"), QKeySequence(Qt::Key_F8),
                  [this] { m_view->SetMode(SchematicMode::Select); });
    AddMenuAction(edit, QStringLiteral("Rotate"), QStringLiteral("rotateAction"), QKeySequence(QStringLiteral("Ctrl+R")),
                  [this] { m_view->RotateOrMirror(false); });
    AddMenuAction(edit, QStringLiteral("Mirror"), QStringLiteral("mirrorAction"), QKeySequence(QStringLiteral("Ctrl+E")),
                  [this] { m_view->RotateOrMirror(true); });
    edit->addSeparator();
    AddMenuAction(edit, QStringLiteral("Component..."), QStringLiteral("componentAction"), QKeySequence(Qt::Key_F2),
                  [this] { ChooseComponent(); });
    AddMenuAction(edit, QStringLiteral("Draw Wire"), QStringLiteral("wireAction"), QKeySequence(Qt::Key_F3),
                  [this] { m_view->SetMode(SchematicMode::Wire); });
    AddMenuAction(edit, QStringLiteral("Label Net..."), QStringLiteral("labelAction"), QKeySequence(Qt::Key_F4),
                  [this] { AskLabel(); });
    AddMenuAction(edit, QStringLiteral("Place Ground"), QStringLiteral("groundAction"), QKeySequence(Qt::Key_G),
                  [this] { m_view->BeginPlaceFlag(L"0"); });
    AddMenuAction(edit, QStringLiteral("Comment Text..."), QStringLiteral("textAction"), QKeySequence(Qt::Key_T),
                  [this] { AskText(false); });
    AddMenuAction(edit, QStringLiteral("SPICE Directive..."), QStringLiteral("directiveAction"),
                  QKeySequence(Qt::Key_S), [this] { AskText(true); });
    QMenu* view = DocumentMenu(*window, QStringLiteral("&View"));
    AddMenuAction(view, QStringLiteral("Zoom to Fit"), QStringLiteral("zoomFitAction"), QKeySequence(Qt::Key_Space),
                  [this] { m_view->ZoomToFit(); });
    AddMenuAction(view, QStringLiteral("Zoom In"), QStringLiteral("zoomInAction"), QKeySequence::ZoomIn,
                  [this] { m_view->ZoomBy(1.25); });
    AddMenuAction(view, QStringLiteral("Zoom Out"), QStringLiteral("zoomOutAction"), QKeySequence::ZoomOut,
                  [this] { m_view->ZoomBy(0.8); });
    AddMenuAction(view, QStringLiteral("SPICE Error Log"), QStringLiteral("logAction"), QKeySequence(), [this] {
        // A log of any length: a window that scrolls, one per schematic window.
        QWidget* owner = MainWindow();
        auto* log = dynamic_cast<TextWindow*>(owner->findChild<QWidget*>(QStringLiteral("spiceErrorLog")));
        if (!log) log = new TextWindow(owner, QStringLiteral("spiceErrorLog"));
        log->ShowText(QStringLiteral("SPICE Error Log"), QString::fromStdWString(m_logText));
    });
    QMenu* simulate = DocumentMenu(*window, QStringLiteral("S&imulate"));
    m_runAction = AddMenuAction(simulate, QStringLiteral("Run"), QStringLiteral("runAction"), QKeySequence(Qt::Key_F9),
                                [this] { RunSimulation(); });
    m_haltAction = AddMenuAction(simulate, QStringLiteral("Halt"), QStringLiteral("haltAction"),
                                 QKeySequence(QStringLiteral("Shift+F9")), [this] { Halt(); });
    AddMenuAction(simulate, QStringLiteral("Probe"), QStringLiteral("probeAction"), QKeySequence(Qt::Key_F10),
                  [this] { m_view->SetMode(SchematicMode::Probe); });

    // In the order of use, most used first: a narrow window's extension button
    // takes the least used.
    QToolBar* tools = AddDocumentToolBar(*window, QStringLiteral("Schematic"), QStringLiteral("schematicToolbar"));
    AddToolbarAction(tools, m_runAction, QStringLiteral("Run"));
    AddToolbarAction(tools, m_haltAction, QStringLiteral("Stop"));
    tools->addSeparator();
    const auto command = [window](const char* name) { return WindowCommand(*window, name); };
    const auto place = [this](const wchar_t* symbol) {
        return [this, symbol] { if (m_view) m_view->BeginPlaceComponent(symbol); };
    };
    AddToolbarAction(tools, command("wireAction"), QStringLiteral("Wire"));
    AddToolbarAction(tools, command("groundAction"), QStringLiteral("Ground"));
    AddToolbarAction(tools, command("componentAction"), QStringLiteral("Component"));
    AddToolbarCommand(tools, QStringLiteral("Resistor"), QStringLiteral("resistorAction"), QStringLiteral("Resistor"),
                      place(L"res"));
    AddToolbarCommand(tools, QStringLiteral("Capacitor"), QStringLiteral("capacitorAction"), QStringLiteral("Capacitor"),
                      place(L"cap"));
    AddToolbarAction(tools, command("labelAction"), QStringLiteral("Label"));
    AddToolbarAction(tools, command("directiveAction"), QStringLiteral("Directive"));
    AddToolbarAction(tools, command("undoAction"), QStringLiteral("UnDo"));
    AddToolbarAction(tools, command("redoAction"), QStringLiteral("ReDo"));
    AddToolbarAction(tools, command("dragAction"), QStringLiteral("Drag"));
    AddToolbarAction(tools, command("moveAction"), QStringLiteral("Move"));
    AddToolbarAction(tools, command("deleteAction"), QStringLiteral("Scissors"));
    AddToolbarAction(tools, command("copyAction"), QStringLiteral("Duplicate"));
    AddToolbarAction(tools, command("rotateAction"), QStringLiteral("Rotate"));
    AddToolbarAction(tools, command("mirrorAction"), QStringLiteral("Mirror"));
    AddToolbarAction(tools, command("zoomFitAction"), QStringLiteral("NoZoom"));
    AddToolbarAction(tools, command("probeAction"), QStringLiteral("Probe"));
    AddToolbarCommand(tools, QStringLiteral("Diode"), QStringLiteral("diodeAction"), QStringLiteral("Diode"),
                      place(L"diode"));
    AddToolbarAction(tools, command("textAction"), QStringLiteral("Text"));
    AddToolbarAction(tools, command("zoomInAction"), QStringLiteral("ZoomIn"));
    AddToolbarAction(tools, command("zoomOutAction"), QStringLiteral("ZoomOut"));
    AddToolbarAction(tools, MenuCommandTitled(*window, QStringLiteral("Control Panel")), QStringLiteral("Tools"));
    m_view->sheetCommands = [window] {
        QList<QAction*> commands;
        for (const char* name : {"componentAction", "wireAction", "groundAction", "labelAction", "textAction",
                                 "directiveAction", "", "pasteAction", "", "undoAction", "redoAction", "",
                                 "zoomFitAction", "zoomInAction", "zoomOutAction"})
            commands.push_back(*name ? WindowCommand(*window, name) : nullptr);
        return commands;
    };
    m_search = new QLineEdit(window);
    m_search->setObjectName(QStringLiteral("searchField"));
    m_search->setMaximumWidth(160);
    QObject::connect(m_search, &QLineEdit::returnPressed,
                     [this] { if (m_view) m_view->SetSearchText(m_search->text().toStdWString()); });
    tools->addWidget(m_search);

    m_status = new QLabel(window);
    m_status->setObjectName(QStringLiteral("schematicStatus"));
    window->statusBar()->addWidget(m_status, 1);
    window->resize(1000, 720);
    // Before the document's own end: the window's end can take the document with it.
    QObject::connect(window, &QObject::destroyed, [this] {
        m_view = nullptr;
        m_status = nullptr;
        m_search = nullptr;
        m_runAction = m_haltAction = nullptr;
        m_openEditor = nullptr;
    });
    SetMainWindow(window);
    ConfigureToolBar(true);
    UpdateTitle();
    m_view->ZoomToFit();
}

void RegisterSchematicDocuments() {
    SetClearViewStateHook([](bool clear, bool renetlist) {
        for (SchematicDocument* document : OpenSchematics()) document->ClearViewState(clear, renetlist);
    });
    // A saved block symbol gives the sheet it stands for its ports; every sheet
    // draws its parts with the symbols read again.
    ShellDocuments::SetSymbolSavedSlot([](const std::wstring& path) {
        for (SchematicDocument* document : OpenSchematics()) {
            ReReadPortInfo(document->Sheet(), path.c_str());
            document->ClearViewState(true, true);
            // A symbol drawn anew may keep its bounds: the whole sheet is drawn again.
            if (document->View()) document->View()->update();
        }
    });
    // A Ctrl-click on a trace label highlights that node or device in the
    // schematic the waveform came from.
    SetSearchStringSlot(kSchematicDocument, [](platform::Document& circuit, const std::wstring& name) {
        if (auto* schematic = dynamic_cast<SchematicDocument*>(&circuit)) schematic->SetSearchString(name);
    });
    ShellDocuments::RegisterStartUpDocumentClass(kSchematicDocument,
                                                 [] { return std::make_unique<SchematicDocument>(); });
}

} // namespace tarvex
