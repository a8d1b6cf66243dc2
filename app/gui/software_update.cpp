/*
 * Runs a library update or a software check on a background thread, one at a time, and hands its
 * status texts and its end back to the GUI thread. Both start functions gather their request first
 * and pass it to StartCommand, which claims g_updateRunning and starts the thread; the end of the
 * work goes through FinishCommand, which gives the claim back. Cancelling only raises a flag that
 * the work can read through its reporter.
 */
#include "app/gui/software_update.h"

#include "app/gui/about_window.h"
#include "engine/core/tarvex_error.h"
#include "frontend/base/start_up_state.h"
#include "frontend/install/library_update.h"
#include "platform/alerts.h"
#include "platform/main_thread.h"
#include "platform/settings.h"

#include <atomic>
#include <memory>
#include <thread>
#include <utility>

namespace tarvex {

namespace {

// At most this many alerts for files that could not be downloaded, per update.
constexpr int kMaxDownloadAlerts = 6;

std::atomic<bool> g_updateRunning{false};
std::atomic<bool> g_updateCancel{false};
std::thread g_updateThread; // started and joined on the GUI thread only
// Set on a command's own thread, which never joins itself.
thread_local bool t_onCommandThread = false;

std::string FirstOf(const platform::Settings& settings, const char* key) {
    const std::vector<std::wstring> values = settings.StringList(key);
    return values.empty() ? std::string() : WideToUtf8(values.front());
}

UpdateServerSettings ReadUpdateServerSettings() {
    platform::Settings settings;
    return {FirstOf(settings, kUpdateServerSetting), FirstOf(settings, kUpdateCertificatesSetting),
            FirstOf(settings, kUpdateKeySetting)};
}

// The reporter of a command whose texts and end reach the callbacks on the GUI thread.
UpdateReporter GuiReporter(const std::shared_ptr<UpdateCallbacks>& callbacks) {
    UpdateReporter reporter;
    reporter.status = [callbacks](const std::wstring& text) {
        platform::PostToMainThread([callbacks, text] {
            if (callbacks->status) callbacks->status(text);
        });
    };
    reporter.cancel = &g_updateCancel;
    return reporter;
}

// The command's thread has ended its work: it is joined and the end reported.
void FinishCommand(const std::shared_ptr<UpdateCallbacks>& callbacks, bool succeeded) {
    platform::PostToMainThread([callbacks, succeeded] {
        // Should the posted call run on the command's own thread, a join would be a self-join, so
        // it is left to the next StartCommand.
        if (!t_onCommandThread && g_updateThread.joinable()) g_updateThread.join();
        // Cleared before the callback, so that finished can itself start the next command.
        g_updateRunning = false;
        g_updateCancel = false;
        if (callbacks->finished) callbacks->finished(succeeded);
    });
}

template <class Work> bool StartCommand(UpdateCallbacks callbacks, Work work) {
    // Testing and setting in one step lets a single caller through; a refused one gets false and
    // none of its callbacks run.
    if (g_updateRunning.exchange(true)) return false;
    // Assigning to a std::thread that is still joinable ends the program, so a thread
    // FinishCommand left unjoined is joined first.
    if (g_updateThread.joinable()) g_updateThread.join();
    g_updateCancel = false;
    auto shared = std::make_shared<UpdateCallbacks>(std::move(callbacks));
    g_updateThread = std::thread([shared, work = std::move(work)] {
        t_onCommandThread = true;
        const UpdateEnd end = work(GuiReporter(shared));
        FinishCommand(shared, end == UpdateEnd::kSucceeded);
    });
    return true;
}

} // namespace

bool StartLibraryUpdate(UpdateCallbacks callbacks) {
    LibraryUpdateRequest request;
    request.server = ReadUpdateServerSettings();
    request.dataDir = std::filesystem::path(WideToUtf8(g_appSupportFolder));
    request.authorRelease = g_authorRelease;
    return StartCommand(std::move(callbacks), [request](UpdateReporter reporter) {
        // Shared, so that copies of the callback count together. Failures one to five show their
        // reason, the sixth shows the closing notice instead, and later ones show nothing.
        auto alerts = std::make_shared<int>(0);
        reporter.downloadFailed = [alerts](const std::wstring& path, const std::wstring& reason) {
            if (g_authorRelease || *alerts >= kMaxDownloadAlerts) return;
            ++*alerts;
            // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path
            // is the name.
            const std::wstring name = path.substr(path.find_last_of(L'/') + 1);
            platform::ShowAlert(L"Trouble downing " + name + L"\n\n" +
                                (*alerts == kMaxDownloadAlerts ? L"This is the last time you'll see this." : reason));
        };
        return RunLibraryUpdate(request, reporter);
    });
}

bool StartSoftwareCheck(UpdateCallbacks callbacks) {
    SoftwareCheckRequest request{ReadUpdateServerSettings(), TARVEX_VERSION_TEXT, g_tarvexWebSite};
    return StartCommand(std::move(callbacks),
                        [request](const UpdateReporter& reporter) { return RunSoftwareCheck(request, reporter); });
}

void CancelUpdate() {
    if (g_updateRunning) g_updateCancel = true;
}

bool UpdateIsRunning() { return g_updateRunning; }

} // namespace tarvex
