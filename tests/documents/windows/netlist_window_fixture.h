// Netlist windows on the offscreen platform (or a real X server): the shell's
// documents with the netlist and waveform classes, the process's solver state
// with the front end's callbacks, alerts and questions collected, a scratch
// folder holding the decks and a library of its own, and the tarvex program
// for the batch runs of the expanded listing.
#pragma once

#include "documents/windows/netlist_document.h"
#include "engine/netlist/solver_globals.h"
#include "engine/run/engine_install.h"
#include "frontend/base/start_up_state.h"
#include "platform/alerts.h"
#include "platform/document.h"
#include "platform/document_controller.h"
#include "platform/path_text.h"
#include "platform/settings.h"
#include "shell/document_types.h"
#include "shell/shell_documents.h"
#include "shell/spice_server.h"
#include "tests/support/gui_test_application.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/window_test_helpers.h"
#include "waveform/viewer/waveform_document.h"

#include <QAction>
#include <QColor>
#include <QImage>
#include <QMainWindow>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tarvex::test_support {

// Gives each test its own settings file and document set, on top of process-wide state that the
// constructor replaces and the destructor puts back or clears. A test opens a deck, starts a run
// through the document or its actions, spins the event loop until a condition holds, then checks
// files, windows and the collected texts. The installed hooks capture the fixture, so none of them
// may outlive it. Teardown therefore ends the run first, then closes the documents while the hooks
// still answer, and removes the hooks last.
class NetlistWindowFixture : public ::testing::Test {
protected:
    NetlistWindowFixture() {
        EnsureGuiTestApplication();
        InstallEngine();
        CreateSolverGlobals();
        InstallFrontEndCallBacks();
        RegisterWaveformDocuments();
        RegisterNetlistDocuments();
        m_previousSink = platform::SetAlertSink([this](const std::wstring& text) { alerts.push_back(text); });
        // Only 1 reloads: the default 2 and 0 both return false and keep the text.
        NetlistDocument::SetReloadQuestion([this](const std::wstring& text) {
            questions.push_back(text);
            return answer == 1;
        });
        // Any value other than 1 or 2 falls through to Cancel, so answer = 0 keeps the window
        // open.
        m_previousCloseQuestion = platform::SetCloseQuestion([this](const std::wstring& text) {
            questions.push_back(text);
            return answer == 1 ? platform::CloseAnswer::Save
                   : answer == 2 ? platform::CloseAnswer::DontSave
                                 : platform::CloseAnswer::Cancel;
        });
        NetlistDocument::SetListingProgram(platform::PathText(TARVEX_BINARY));
        // The destructor restores these by index, so the order sym, sub, cmp must match there.
        m_saved = {g_libSymPath, g_libSubPath, g_libCmpPath};
        g_libSymPath = platform::PathText(folder.path() / "lib/sym");
        g_libSubPath = platform::PathText(folder.path() / "lib/sub");
        g_libCmpPath = platform::PathText(folder.path() / "lib/cmp");
        settings = std::make_unique<platform::Settings>(folder.path() / "settings.conf");
        // The documents are built on the settings object, so it is created first and released
        // after them.
        documents = std::make_unique<ShellDocuments>(*settings);
    }
    ~NetlistWindowFixture() override {
        // A run still going would work on documents about to be destroyed, so it is halted and
        // waited for.
        if (g_spiceServer) {
            HaltSpice();
            g_spiceServer->WaitForEnd();
        }
        // Cleared once the run has ended, so that the halt is not withdrawn early and no request
        // carries over into the next test's run.
        g_interfaceVars->cancelRequested.store(0);
        // A test may have left 0 or 1 here; with 2, a question raised during teardown neither
        // cancels a close nor writes a file.
        answer = 2;
        documents.reset();
        settings.reset();
        NetlistDocument::SetReloadQuestion(nullptr);
        platform::SetCloseQuestion(m_previousCloseQuestion);
        NetlistDocument::SetListingProgram(L"");
        g_libSymPath = m_saved[0];
        g_libSubPath = m_saved[1];
        g_libCmpPath = m_saved[2];
        platform::SetAlertSink(m_previousSink);
    }

    // Writes the file into the scratch folder and opens it.
    NetlistDocument* OpenDeck(const std::string& name, const std::string& bytes) {
        folder.Write(name, bytes);
        return Open(folder.path() / name);
    }
    NetlistDocument* Open(const std::filesystem::path& path) {
        // Null both when nothing was opened and when the document is of another class.
        auto* document = dynamic_cast<NetlistDocument*>(documents->OpenDocumentAs(path, kNetlistDocument, false));
        if (document) document->MainWindow()->resize(900, 600);
        return document;
    }
    NetlistDocument* OpenedFor(const std::filesystem::path& path) {
        return dynamic_cast<NetlistDocument*>(documents->DocumentForPath(path, false));
    }
    // Looks the action up by object name; an unknown name gives null, which callers dereference
    // unchecked.
    static QAction* Action(NetlistDocument* document, const char* name) {
        return document->MainWindow()->findChild<QAction*>(QString::fromLatin1(name));
    }
    // The condition is called repeatedly, so tests also use it to gather what they see along the
    // way, such as successive status texts.
    static bool SpinUntil(const std::function<bool()>& condition, double seconds) {
        return SpinEventsUntil(condition, seconds);
    }
    static QImage Screenshot(QMainWindow* window, const char* name) { return GrabWindowScreenshot(window, name); }
    static int CountColour(const QImage& image, const QColor& colour) { return CountPixelsOfColour(image, colour); }
    static std::string FileBytes(const std::filesystem::path& path) { return ReadFileBytes(path); }
    static std::string ExampleBytes(const char* name) {
        return FileBytes(std::filesystem::path(TARVEX_EXAMPLES_DIR) / name);
    }

    // Declared ahead of the settings and documents, so it is destroyed after them.
    ScratchFolder folder{"tv_netlist_window_"};
    std::unique_ptr<platform::Settings> settings;
    std::unique_ptr<ShellDocuments> documents;
    std::vector<std::wstring> alerts;
    std::vector<std::wstring> questions;
    // 1 save (or reload), 2 don't save, 0 cancel (or keep).
    int answer = 2;

private:
    platform::AlertSink m_previousSink;
    platform::CloseQuestion m_previousCloseQuestion;
    std::vector<std::wstring> m_saved;
};

} // namespace tarvex::test_support
