// A netlist window's runs: the deck (saved first when edited) goes through the
// window's run control to the simulation server with its waveform and log files;
// a 0.2 s timer shows the engine's progress, "[Run: step/steps]" ahead of it in a
// stepped run; the engine's messages come back here on the GUI thread and stream
// the waves into the run's waveform window; Halt asks the engine to stop.
#include "documents/windows/netlist_document.h"

#include "dialogs/small_questions.h"
#include "documents/windows/log_document.h"
#include "documents/windows/netlist_window_parts.h"
#include "engine/core/file_utils.h"
#include "frontend/base/file_layer.h"
#include "platform/alerts.h"
#include "platform/path_text.h"
#include "shell/document_types.h"
#include "shell/run_control.h"
#include "shell/shell_documents.h"
#include "shell/shell_waveform.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>

#include <cstdio>
#include <cwchar>

namespace tarvex {

namespace {

constexpr int kNetlistStatusPollMs = 200;
constexpr std::size_t kNetlistStatusMaxChars = 256;

} // namespace

void NetlistDocument::SetNoRun() {
    m_NoRun = true;
    m_run.RunsChanged(false);
}

void NetlistDocument::RunSimulation() {
    if (m_NoRun) return;
    if ((FilePath().empty() || IsEdited()) && !Save()) return;
    // What the run reads may be open with unsaved edits: an included file, a library.
    if (ShellDocuments* shell = ShellDocuments::Shared()) shell->SaveEditedDocumentsBeforeRun();
    if (m_NoRun || AnyRunGoing()) return;
    // A log that cannot be opened leaves the run without one; a link, a FIFO or
    // a folder at its name is never followed or waited on.
    std::FILE* log = OpenRegularFileInPlace(platform::PathFromText(m_logFile), "wb", true);
    m_runLink.SetRawFile(platform::PathFromText(m_rawFile));
    if (!m_run.Start(m_path, m_rawFile, log)) return;
    m_amRunningSPICE = true;
    m_ranHere = true;
    m_followedByWaves = false;
    SetStatusBar(L"");
    m_statusTimer.Start(kNetlistStatusPollMs, [this] { OnTimer(); });
    m_run.RunsChanged(false);
}

void NetlistDocument::OnTimer() {
    // A halted run may still be winding down: its progress no longer shows.
    if (m_Iclosed || !m_amRunningSPICE || !m_run.Going()) {
        m_statusTimer.Stop();
        return;
    }
    if (m_followedByWaves && !m_runLink.Document()) {
        // The waveform window of the run was closed: the run stops with it.
        m_followedByWaves = false;
        m_run.Unpause();
        m_run.Halt();
        m_amRunningSPICE = false;
        m_run.RunsChanged(true);
        SetStatusBar(L"");
        return;
    }
    const RunProgress progress = m_run.Progress();
    if (progress.text.empty()) {
        SetStatusBar(L"");
        return;
    }
    if (progress.passes == 0) {
        SetStatusBar(progress.text);
        return;
    }
    wchar_t text[kNetlistStatusMaxChars + 64];
    std::swprintf(text, sizeof text / sizeof text[0], L"[Run: %d/%d] %ls", static_cast<int>(progress.pass + 1),
                  static_cast<int>(progress.passes), progress.text.c_str());
    SetStatusBar(text);
}

void NetlistDocument::UpdateStatusBar() {
    if (m_Iclosed) return;
    if (m_run.HaltRequested()) SetStatusBar(L"");
    else SetStatusBar(m_run.Progress().text);
}

void NetlistDocument::SetStatusBar(const std::wstring& given) {
    std::wstring text;
    for (wchar_t c : given) {
        if (text.size() >= kNetlistStatusMaxChars) break;
        if (c == L'\r') continue;
        text.push_back(c == L'\n' ? L' ' : c);
    }
    if (m_statusLabel && !text.empty()) {
        // A text wider than the field ends in "..." and loses characters before it until it fits.
        const QFontMetrics metrics(m_statusLabel->font());
        const int avail = m_statusLabel->width() - metrics.horizontalAdvance(QStringLiteral("..."));
        auto width = [&](const std::wstring& t) { return metrics.horizontalAdvance(QString::fromStdWString(t)); };
        if (width(text) > avail) {
            text.pop_back();
            while (text.size() + 3 >= 7 && width(text) > avail && !text.empty()) text.pop_back();
            text += L"...";
        }
    }
    m_statusText = text;
    if (m_statusLabel) m_statusLabel->setText(QString::fromStdWString(text));
}

void NetlistDocument::HaltSimulation() {
    if (!m_run.Paused()) m_run.Halt();
    m_amRunningSPICE = false;
    m_run.RunsChanged(true);
    SetStatusBar(L"");
}

void NetlistDocument::OnSpiceDone() {
    m_statusTimer.Stop();
    const RunEnd end = m_run.End();
    // The server has shown the engine's error text, when there was one.
    if (!end.halted) {
        // A log window open on the run's log shows what this run wrote.
        if (LogDocument* log = OpenLogDocument(false)) log->ReloadFile();
        std::error_code ignored;
        if (end.Completed() && std::filesystem::exists(platform::PathFromText(m_rawFile), ignored))
            m_runLink.LoadUpRawFile();
        m_run.RunsChanged(true);
    }
    // A run the engine stopped itself (Cancel on its missing-model question) was
    // not halted from here: its last progress text must not stay behind.
    SetStatusBar(L"");
    // After the new file is in: the end of the run ranges an AC sweep's panes over the data they show,
    // which before the reload would be the previous run's.
    m_runLink.MarchFinish();
    m_amRunningSPICE = false;
    m_run.RunsChanged(true);
}

void NetlistDocument::MarchInit(WindowsMessage& message) {
    if (m_run.HaltRequested()) {
        message.LRESULT.store(0);
        return;
    }
    const std::intptr_t points = m_runLink.MarchInit();
    m_followedByWaves = m_runLink.Document() != nullptr;
    message.LRESULT.store(points < 0 ? 0 : points);
}

void NetlistDocument::MarchUpdate(WindowsMessage& message) {
    if (!m_run.HaltRequested())
        m_runLink.MarchUpdate(reinterpret_cast<const sMarchUpdateInfo*>(static_cast<std::intptr_t>(message.WPARAM)));
    message.LRESULT.store(0);
}

void NetlistDocument::LoadRawTrace(WindowsMessage& message) {
    const auto* path = reinterpret_cast<const wchar_t*>(static_cast<std::intptr_t>(message.WPARAM));
    const auto* names = reinterpret_cast<const wchar_t* const*>(static_cast<std::intptr_t>(message.LPARAM));
    if (path) m_runLink.LoadRawTrace(platform::PathFromText(path), names && names[0] ? names[0] : L"");
}

void NetlistDocument::DotStepUpdate(WindowsMessage& message) {
    const auto* text = reinterpret_cast<const wchar_t*>(static_cast<std::intptr_t>(message.LPARAM));
    if (ShellWaveform* waveform = m_runLink.Document()) waveform->SetStatusBar(text ? text : L"");
}

void NetlistDocument::WarnMissingModel(WindowsMessage& message) {
    AskEngineMissingModel(m_theWarnMissingModel, MainWindow(), message);
}

void NetlistDocument::WarnUsingTempVar(WindowsMessage& message) {
    AskEngineUsingTempVar(m_theWarnUsingTempVar, MainWindow(), message);
}

void NetlistDocument::VisibleTraces() {
    if (ShellWaveform* open = m_runLink.Document()) {
        open->ShowWindows();
        return;
    }
    std::error_code ignored;
    if (m_rawFile.empty() || !std::filesystem::exists(platform::PathFromText(m_rawFile), ignored)) {
        platform::ShowAlert(L"No simulation data available.\nYou need to run a simulation first.");
        return;
    }
    m_runLink.LoadUpRawFile();
    if (!m_runLink.Document())
        platform::ShowAlert(L"No simulation data available.\nYou need to run a simulation first.");
}

void NetlistDocument::OpenLogFile() {
    if (!FileExists(m_logFile.c_str())) {
        platform::ShowAlert(NetlistMessageWithPath(kCouldNotFindFile, m_logFile));
        return;
    }
    if (LogDocument* open = OpenLogDocument(true)) {
        open->ReloadFile();
        return;
    }
    ShellDocuments* shell = ShellDocuments::Shared();
    if (!shell) return;
    std::wstring error;
    if (!shell->OpenOrShowDocument(platform::PathFromText(m_logFile), false, &error))
        platform::ShowAlert(L"Trouble opening file " + m_logFile + L": " +
                            ShellDocuments::OpenFailureReason(platform::PathFromText(m_logFile), error));
}

LogDocument* NetlistDocument::OpenLogDocument(bool show) const {
    ShellDocuments* shell = ShellDocuments::Shared();
    if (!shell || m_logFile.empty()) return nullptr;
    return dynamic_cast<LogDocument*>(shell->DocumentForPath(platform::PathFromText(m_logFile), show));
}

} // namespace tarvex
