// The runs of a schematic window: the sheet is saved and netlisted beside its
// file, its log opened and both handed to the engine through the window's run
// control; a 0.2 s timer shows the engine's progress in the status bar, the
// engine's messages stream the waves into the waveform window of the run, and
// its end shows how the run went.
#include "schematic/editor/schematic_document.h"

#include "dialogs/small_questions.h"
#include "engine/core/file_utils.h"
#include "engine/netlist/solver_globals.h"
#include "platform/alerts.h"
#include "platform/path_text.h"
#include "schematic/editor/schematic_view.h"
#include "schematic/model/analysis_commands.h"
#include "schematic/model/component_power.h"
#include "schematic/model/netlist_writer.h"
#include "schematic/model/schematic_settings.h"
#include "shell/preferences.h"
#include "shell/run_control.h"
#include "shell/shell_waveform.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>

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

} // namespace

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
    if (AnyRunGoing()) {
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
    // The log is written at its name while the run goes; a link, a FIFO or a
    // folder at that name is refused rather than followed or waited on.
    bool notRegular = false;
    std::FILE* log = OpenRegularFileInPlace(LogPath(), "wb", true, &notRegular);
    if (!log) {
        const std::wstring problem =
            L"Could not create .log file: " + platform::PathText(LogPath()) + NotRegularFileNote(notRegular);
        platform::ShowAlert(problem);
        ShowRunFailure(problem);
        return;
    }
    m_stepText.clear();
    m_runLink.SetRawFile(RawPath());
    if (!m_run.Start(platform::PathText(NetlistPath()), platform::PathText(RawPath()), log)) return;
    SetStatusText(L"");
    m_statusTimer.Start(200, [this] { ShowRunProgress(); });
    m_run.RunsChanged(false);
}

void SchematicDocument::Halt() { m_run.Halt(); }

void SchematicDocument::ShowRunProgress() {
    if (!m_run.Going()) return;
    const RunProgress progress = m_run.Progress();
    const unsigned total = std::max<unsigned>(1, progress.passes);
    const unsigned current = std::clamp<unsigned>(static_cast<unsigned>(progress.pass), 1, total);
    wchar_t text[1024];
    std::swprintf(text, 1024, L"[Run: %d/%d] %ls", static_cast<int>(current), static_cast<int>(total),
                  progress.text.c_str());
    SetStatusText(text);
}

void SchematicDocument::ShowRunState() {
    m_commands.Refresh({"runAction", "haltAction"});
    if (m_search)
        m_search->setPlaceholderText(g_alternateSolver ? QStringLiteral("(alternate)") : QStringLiteral("(normal)"));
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
    const RunEnd end = m_run.End();
    m_logText = ReadUtf16LogFile(LogPath());
    std::error_code ignored;
    if (end.Completed() && std::filesystem::exists(RawPath(), ignored)) {
        m_runLink.SetRawFile(RawPath());
        m_runLink.LoadUpRawFile();
        CollectComponentPowerData(m_sheet, m_run.EngineState());
        SetStatusText(L"Simulation done: " + platform::PathText(RawPath().filename()));
    } else if (end.halted) {
        SetStatusText(L"Simulation halted.");
    } else {
        std::wstring reason = OneLine(end.errorText);
        if (reason.empty()) reason = FatalErrorOfLog(m_logText);
        if (reason.empty()) reason = L"see " + platform::PathText(LogPath().filename());
        ShowRunFailure(reason);
    }
    // After the new file is in: the end of the run ranges an AC sweep's panes over the data they show,
    // which before the reload would be the previous run's.
    m_runLink.MarchFinish();
    m_run.RunsChanged(true);
}

} // namespace tarvex
