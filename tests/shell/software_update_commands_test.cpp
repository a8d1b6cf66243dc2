// The update commands of the Control Panel on their own threads: the settings
// are read at the start, every status text and the end arrive on the GUI
// thread, a second command is refused while one runs, and Cancel stops the
// library update.
#include "app/gui/about_window.h"
#include "app/gui/software_update.h"
#include "frontend/base/start_up_state.h"
#include "platform/settings.h"
#include "support/build_facts.h"
#include "support/offscreen_gui_app.h"
#include "support/user_home_folder.h"
#include "tests/frontend/install/test_https_server.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace tarvex;

// Runs the update commands against a local HTTPS server and records what their callbacks report. A
// test stores the server, certificate and key settings first, because a command reads them as it
// starts, then starts it with the recording callbacks and pumps the GUI's events until the end
// arrives. The end callback sets the result that the waiting loop watches, and both callbacks note
// whether they ran on another thread.
class SoftwareUpdateCommandsTest : public ::testing::Test {
protected:
    SoftwareUpdateCommandsTest() : m_server(m_home.path() / "server.pem") { test_support::OffscreenGuiApp(); }

    void UseServer(const std::string& address) {
        platform::Settings settings;
        settings.SetStringList(kUpdateServerSetting, {std::wstring(address.begin(), address.end())});
        const std::string pem = (m_home.path() / "server.pem").string();
        settings.SetStringList(kUpdateCertificatesSetting, {std::wstring(pem.begin(), pem.end())});
        const std::string key = m_key.PublicKeyHex();
        settings.SetStringList(kUpdateKeySetting, {std::wstring(key.begin(), key.end())});
    }

    // The callbacks write to the fixture, so it has to live until the command ends. The |= keeps
    // the mark: one call on a wrong thread is not hidden by later correct ones.
    UpdateCallbacks Recording() {
        return {[this](const std::wstring& text) {
                    m_statuses.push_back(text);
                    m_offGuiThread |= QThread::currentThread() != QCoreApplication::instance()->thread();
                },
                [this](bool succeeded) {
                    m_finished = succeeded;
                    m_offGuiThread |= QThread::currentThread() != QCoreApplication::instance()->thread();
                }};
    }

    void WaitForEnd() {
        const auto limit = std::chrono::steady_clock::now() +
                           std::chrono::duration<double>(30 * test_support::TimeLimitScale());
        while (!m_finished && std::chrono::steady_clock::now() < limit) QCoreApplication::processEvents();
        ASSERT_TRUE(m_finished.has_value());
        EXPECT_FALSE(UpdateIsRunning());
        EXPECT_FALSE(m_offGuiThread);
    }

    test_support::UserHomeFolder m_home;
    test_support::TestHttpsServer m_server;
    test_support::TestSigningKey m_key;
    std::vector<std::wstring> m_statuses;
    // Empty until the command ends, so an end without success (false) differs from no end at all.
    std::optional<bool> m_finished;
    bool m_offGuiThread = false;
};

TEST_F(SoftwareUpdateCommandsTest, SoftwareCheckAnswersOnTheGuiThread) {
    // 999.1 stands above the running version, so the check has an update to report.
    m_server.Serve("/software/Tarvex.json", R"({"Tarvex_Mac": "999.1"})");
    UseServer(m_server.Address());
    ASSERT_TRUE(StartSoftwareCheck(Recording()));
    // No events have been processed since the start, so the end cannot have been delivered yet and
    // the command still counts as running.
    EXPECT_TRUE(UpdateIsRunning());
    EXPECT_FALSE(StartLibraryUpdate({})); // one command at a time
    WaitForEnd();
    EXPECT_EQ(*m_finished, true);
    ASSERT_EQ(m_statuses.size(), 1u);
    EXPECT_EQ(m_statuses[0], L"There is a new version available. Please quit Tarvex and install the updated version from " +
                                 std::wstring(g_tarvexWebSite, g_tarvexWebSite + std::char_traits<char>::length(g_tarvexWebSite)) +
                                 L".");
}

TEST_F(SoftwareUpdateCommandsTest, LibraryUpdateWithoutServerRequestsNothing) {
    // UseServer is not called, so no server is set. The command still starts, and the failure
    // comes through its callbacks.
    ASSERT_TRUE(StartLibraryUpdate(Recording()));
    WaitForEnd();
    EXPECT_EQ(*m_finished, false);
    ASSERT_FALSE(m_statuses.empty());
    EXPECT_EQ(m_statuses.back(), L"No update server is set: nothing was requested.");
    EXPECT_TRUE(m_server.Requests().empty());
}

TEST_F(SoftwareUpdateCommandsTest, CancelStopsTheLibraryUpdate) {
    SetStartUpFolders(); // the library folder below the test's home
    UseServer(m_server.Address());
    ASSERT_TRUE(StartLibraryUpdate(Recording()));
    // Cancelled before any event is processed. Other statuses may come first, so only the last one
    // is compared.
    CancelUpdate();
    WaitForEnd();
    EXPECT_EQ(*m_finished, false);
    ASSERT_FALSE(m_statuses.empty());
    EXPECT_EQ(m_statuses.back(), L"Model update cancelled");
}

} // namespace
