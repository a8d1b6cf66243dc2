// The conversion runs on a thread of its own with a solver state of its own, so
// that neither a run nor a halt of a run touches it; the window reads the
// converted file again on the GUI thread before the conversion counts as ended.
#include "waveform/viewer/waveform_panel_link.h"

#include "engine/core/tarvex_error.h"
#include "engine/netlist/solver_globals.h"
#include "engine/output/fast_access.h"
#include "engine/output/raw_header_reader.h"
#include "shell/control_panel_link.h"
#include "shell/window_redraw.h"
#include "waveform/data/raw_data_set.h"
#include "waveform/viewer/data_export_sheet.h"
#include "waveform/viewer/waveform_document.h"

#include <QMainWindow>
#include <QMetaObject>
#include <QObject>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace tarvex {

namespace {

// Two threads share this object. The worker converts the file, stores its result under the mutex
// and queues Finish, which runs on the GUI thread. m_running stays true from the start until
// Finish is done, so a poll in between still reports a running conversion.
class WaveformPanelLink : public QObject, public ControlPanelWaveformLink {
public:
    WaveformPanelLink(WaveformDocument& document, QMainWindow& window) : QObject(&window), m_document(document) {}
    ~WaveformPanelLink() override {
        // The worker uses members of this object, so it must end before they are destroyed. The
        // join blocks until the conversion returns. A Finish still queued is dropped by Qt along
        // with the object.
        if (!m_thread.joinable()) return;
        m_state.cancelRequested.store(1);
        m_thread.join();
    }

    bool HasData() const override { return m_document.DataSet() != nullptr; }

    bool QualifiesForFastAccess() const override {
        const CRawSimDataSet* set = m_document.DataSet();
        // Either flag rules the file out, and so does too little data: 2 points with 3 variables
        // qualify, 2 points with 2 variables do not.
        return set && (set->m_flags & (kRawFlagComplex | kRawFlagFastAccess)) == 0 && set->m_nPoints >= 2 &&
               set->m_nVariables >= 3;
    }

    void OpenDataExport(QWidget* window, std::function<void(int code)> done) override {
        OpenDataExportTool(window, m_document, std::move(done));
    }

    bool StartFastAccessConversion() override {
        // Assigning to a std::thread that is still joinable would terminate the program, hence the
        // second test.
        if (m_running.load() || m_thread.joinable() || !QualifiesForFastAccess()) return false;
        const std::filesystem::path source = m_document.FilePath();
        if (source.empty()) return false;
        m_running.store(true);
        m_succeeded = false;
        m_failure.clear();
        m_state.cancelRequested.store(0);
        // The path is captured by value because the worker outlives this call.
        m_thread = std::thread([this, source] {
            std::filesystem::path target;
            bool succeeded = false;
            std::wstring failure;
            // An exception leaving the thread function would terminate the program, so failures
            // become text for FastAccessConversion to hand out.
            try {
                ConvertToFastAccessLayout(m_state, m_progress, source, target);
                succeeded = true;
            } catch (const TarvexError& e) {
                failure = e.message();
            } catch (const std::exception&) {
                failure = L"Trouble converting the file to Fast Access format.";
            }
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                m_succeeded = succeeded;
                m_failure = std::move(failure);
            }
            QMetaObject::invokeMethod(this, [this] { Finish(); }, Qt::QueuedConnection);
        });
        return true;
    }

    ConversionState FastAccessConversion() const override {
        ConversionState state;
        state.running = m_running.load();
        if (state.running) {
            state.text = FastAccessProgressText(m_progress);
            return state;
        }
        // Before the first conversion this gives no success and an empty text; after a failure the
        // text holds the reason.
        const std::lock_guard<std::mutex> lock(m_mutex);
        state.succeeded = m_succeeded;
        state.text = m_failure;
        return state;
    }

private:
    // On the GUI thread: the window shows the file as it now is.
    void Finish() {
        if (m_thread.joinable()) m_thread.join();
        bool succeeded = false;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            succeeded = m_succeeded;
        }
        // A failed conversion skips the reload and keeps its own message. A failed reload turns
        // the success into a failure.
        if (succeeded && !m_document.ReloadSimData(m_document.Circuit())) {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_succeeded = false;
            m_failure = L"Trouble reading the converted file.";
        }
        // Cleared last, so that whoever sees the conversion ended also finds the reload done and
        // the result final.
        m_running.store(false);
    }

    WaveformDocument& m_document;
    SolverGlobalsCommon m_state; // only its cancel flag is used
    FastAccessProgress m_progress;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    // Guards m_succeeded and m_failure; mutable so that the const FastAccessConversion can lock
    // it.
    mutable std::mutex m_mutex;
    bool m_succeeded = false;
    std::wstring m_failure;
};

} // namespace

void RegisterWaveformWindowWithShell(WaveformDocument& document, QMainWindow& window) {
    RegisterWindowRedraw(RedrawKind::Waveform, &window, [&document] { document.Redraw(); });
    // The window is the link's QObject parent and deletes it.
    SetControlPanelWaveformLink(&window, new WaveformPanelLink(document, window));
}

} // namespace tarvex
