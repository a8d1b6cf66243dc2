/*
 * Keeps one waveform window in step with a simulation run. The callbacks at the end of the code
 * enter on the simulation thread and make the link's calls on the GUI thread, so a run reaches the
 * link's state from one thread. MarchInit opens or restarts the window on m_rawFile, MarchUpdate
 * hands over each batch and queues its drawing, and MarchFinish tells the window of the end.
 * m_document is a bare pointer that is not cleared when its window closes, so it is read through
 * Document().
 */
#include "shell/waveform_run_link.h"

#include "engine/core/interface_vars.h"
#include "engine/netlist/solver_globals.h"
#include "platform/alerts.h"
#include "platform/document.h"
#include "platform/document_controller.h"
#include "platform/main_thread.h"
#include "shell/document_types.h"
#include "shell/shell_documents.h"
#include "shell/shell_waveform.h"
#include "waveform/data/raw_data_set.h"

#include <QMainWindow>

namespace tarvex {

namespace {

// Compares addresses without following the pointer, so it can be asked about a document that has
// already been destroyed.
bool IsOpenDocument(const platform::Document* document) {
    ShellDocuments* shell = ShellDocuments::Shared();
    if (!shell || !document) return false;
    for (platform::Document* open : shell->Controller().Documents())
        if (open == document) return true;
    return false;
}

ShellWaveform* OpenThroughShell(const std::filesystem::path& path) {
    ShellDocuments* shell = ShellDocuments::Shared();
    if (!shell) return nullptr;
    // A failed open and a document of another kind both come out as null, so callers need one
    // test.
    return dynamic_cast<ShellWaveform*>(shell->OpenDocumentAs(path, kWaveformDocument, false));
}

} // namespace

WaveformRunLink::WaveformRunLink(platform::Document* circuit, InterfaceVars& vars)
    : open(&OpenThroughShell), m_circuit(circuit), m_vars(vars) {}

WaveformRunLink::WaveformRunLink(platform::Document* circuit) : WaveformRunLink(circuit, *g_interfaceVars) {}

ShellWaveform* WaveformRunLink::Document() const {
    return m_document && IsOpenDocument(m_document) ? m_document : nullptr;
}

ShellWaveform* WaveformRunLink::OpenDocument(const std::filesystem::path& path, std::vector<std::wstring> traces) {
    // The opener is static state of ShellWaveform: it is set just for this call and cleared after
    // it, so that a window opened later by other means does not inherit this circuit.
    ShellWaveform::SetOpener(m_circuit, std::move(traces));
    ShellWaveform* document = open ? open(path) : nullptr;
    ShellWaveform::SetOpener(nullptr);
    return document;
}

void WaveformRunLink::Attach(ShellWaveform* document, const std::filesystem::path& rawFile) {
    // Attaching the document already followed is let through, and takes over the new file path.
    if (!document || (Document() && Document() != document)) return;
    m_document = document;
    m_ownTrace = false;
    m_rawFile = rawFile;
    if (!m_circuit || document->Circuit() == m_circuit) return;
    document->SetCircuit(m_circuit);
    for (const std::vector<std::wstring>& table : PinTablesOfCircuit(*m_circuit))
        document->AnnotateSubcktPinNames(table);
}

// Returns the number of points the data set holds, or -1 after an alert. Clearing m_halted lets
// the batches of a new run through after one that was stopped.
std::intptr_t WaveformRunLink::MarchInit() {
    m_halted = false;
    m_ownTrace = false;
    ShellWaveform* document = Document();
    bool ok = false;
    if (document) {
        ok = document->MarchRestart(m_rawFile, m_circuit);
    } else {
        document = OpenDocument(m_rawFile, {});
        ok = document != nullptr;
    }
    m_document = document;
    // When ok is true the document is not null, so the order of the two tests protects the call to
    // DataSet.
    if (!ok || !document->DataSet()) {
        platform::ShowAlert(kCantStartMarching);
        m_vars.marchState = 0;
        return -1;
    }
    m_vars.currentDataSet = document->DataSet();
    document->YouAreMarching();
    m_vars.marchState = 2;
    return static_cast<std::intptr_t>(document->DataSet()->m_nPoints);
}

// A batch is dropped when the window was closed or the run already ran out of memory.
void WaveformRunLink::MarchUpdate(const sMarchUpdateInfo* info) {
    ShellWaveform* document = Document();
    if (!document || m_halted) return;
    m_vars.currentDataSet = document->DataSet();
    if (document->TakeMarchRows(info) == 1) {
        // Stopped once: the run ends at its next check of the flag.
        m_halted = true;
        // Sets the lowest bit and leaves the other bits of the request as they are.
        m_vars.cancelRequested.fetch_or(1);
        platform::ShowAlert(kOutOfRamMessage);
        return;
    }
    // The engine waits only for its rows to be taken: the window draws them
    // while the next batch is computed. The call is queued before the engine
    // can send anything more, so every batch is drawn, in order, before the
    // next one is stored.
    platform::PostToMainThread([this, alive = std::weak_ptr<int>(m_alive)] {
        if (alive.expired()) return;
        // The window is looked up again, since it may have closed between the queuing and the
        // drawing.
        if (ShellWaveform* shown = Document()) shown->ShowMarchRows();
    });
}

void WaveformRunLink::MarchFinish() {
    if (ShellWaveform* document = Document(); document && !m_ownTrace) document->MarchFinish();
}

// m_ownTrace counts only while its window is open: once that is closed, the run's own file is
// opened here as usual. A followed window that cannot reload its data is closed.
void WaveformRunLink::LoadUpRawFile() {
    ShellWaveform* document = Document();
    if (document && m_ownTrace) return;
    if (!document) {
        m_document = OpenDocument(m_rawFile, {});
        m_ownTrace = false;
        return;
    }
    if (!document->ReloadSimData(m_circuit))
        if (QMainWindow* window = document->MainWindow()) window->close();
}

void WaveformRunLink::LoadRawTrace(const std::filesystem::path& file, std::wstring_view trace) {
    // The link now follows the new window and no longer the one it marched in; if the open fails
    // it follows none.
    m_document = OpenDocument(file, {std::wstring(trace)});
    m_ownTrace = m_document != nullptr;
}

void WaveformRunCallBacks::Alert(std::wstring_view text) { platform::ShowAlert(text); }

std::intptr_t WaveformRunCallBacks::MarchInit() {
    // The reply stays -1 unless the link's call sets it. It can be captured by reference because
    // this thread waits for the call.
    std::intptr_t reply = -1;
    platform::RunOnMainThread([&] { reply = m_link.MarchInit(); });
    return reply;
}

void WaveformRunCallBacks::MarchUpdate(const sMarchUpdateInfo* info) {
    platform::RunOnMainThread([&] { m_link.MarchUpdate(info); });
}

void WaveformRunCallBacks::PlotFinished() {
    platform::RunOnMainThread([&] { m_link.MarchFinish(); });
}

void WaveformRunCallBacks::LoadRawTrace(const std::filesystem::path& file, std::wstring_view trace) {
    platform::RunOnMainThread([&] { m_link.LoadRawTrace(file, trace); });
}

} // namespace tarvex
