// The start window on Qt's offscreen platform: it appears at launch, its buttons
// and sheets act, and the launch choices (the "-Run" file, a software update, an
// author release) open what they should.
#include "app/gui/application_start.h"
#include "app/gui/start_window.h"
#include "frontend/base/start_up_state.h"
#include "platform/alerts.h"
#include "platform/document.h"
#include "platform/document_controller.h"
#include "platform/file_panels.h"
#include "platform/path_text.h"
#include "platform/settings.h"
#include "shell/placeholder_document.h"
#include "shell/shell_documents.h"
#include "support/gui_test_application.h"
#include "support/user_home_folder.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace tarvex;
using tarvex::test_support::EnsureGuiTestApplication;
using tarvex::test_support::ProcessEventsUntil;
using tarvex::test_support::UserHomeFolder;

// Asks the shell's document registry for its launch document and checks which one, if any, comes
// back. The start window runs modally inside that request, so a test hands Launch an action that a
// queued timer runs while the request still waits; the action has to end the window's run before
// the request can return. Launches steered by the start-up globals make the request directly,
// without an action. Alerts collect in a list through a replaced sink, and the window's code tells
// how it closed: 5 for a new schematic, 3 for a chosen file, 1 for no document.
class ShellStartWindowFixture : public ::testing::Test {
protected:
    // The members are built before this body runs, so the test's home is already in place when
    // SetStartUpFolders works out the folders.
    ShellStartWindowFixture() {
        EnsureGuiTestApplication();
        SetStartUpFolders();
        InstallApplicationWindows();
        // The sink captures this fixture and keeps the alerts in the order they were raised; the
        // sink it replaces is kept for the destructor.
        m_previousSink = platform::SetAlertSink([this](const std::wstring& text) { alerts.push_back(text); });
    }
    // The sink must be put back because it points into this fixture. The three launch flags are
    // globals that outlive a test, so one left true would steer the next test's launch.
    ~ShellStartWindowFixture() override {
        platform::SetAlertSink(m_previousSink);
        g_runAtStart = false;
        g_softwareUpdated = false;
        g_authorRelease = false;
    }

    std::filesystem::path Write(const std::filesystem::path& path, const std::string& text = "* deck\n.end\n") {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
        return path;
    }

    // Runs `act` once the start window is shown (from the event loop of its
    // modal run), then asks for the launch document.
    platform::Document* Launch(std::function<void(StartWindow&)> act) {
        StartWindow& start = Start();
        // A zero timer fires only when an event loop runs, and none runs until the modal window
        // does, so the action finds the window up. With the window as its context object, the
        // timer is dropped if the window is destroyed first.
        QTimer::singleShot(0, &start, [&start, act, this] {
            shownWhenActing = start.isVisible();
            act(start);
        });
        return documents.OpenUntitledDocumentAndDisplay();
    }

    // The registry's start window, the one the application installed.
    StartWindow& Start() { return dynamic_cast<StartWindow&>(*documents.StartDialog()); }

    // Returns void because the ASSERT macros need it; a failed one leaves Click only, and the
    // caller goes on. The enabled check matters since a click on a disabled button does nothing,
    // which would otherwise show up later as a window that stays open.
    static void Click(QWidget& window, const char* name) {
        auto* button = window.findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->isEnabled()) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Gives an empty string when the window has no such label, so a search in it fails the
    // expectation instead of following a null pointer.
    static std::wstring WindowText(platform::Document* document) {
        auto* label = document->MainWindow()->findChild<QLabel*>(QStringLiteral("placeholderText"));
        return label ? label->text().toStdWString() : std::wstring();
    }

    // The order matters: the home is built first and destroyed last, and the settings outlive the
    // documents that were built from them.
    UserHomeFolder home;
    platform::Settings settings;
    ShellDocuments documents{settings};
    std::vector<std::wstring> alerts;
    // Starts false, so it also stays false when the action never ran.
    bool shownWhenActing = false;

private:
    platform::AlertSink m_previousSink;
};

TEST_F(ShellStartWindowFixture, NewSchematicGivesAnUntitledSchematicWindow) {
    platform::Document* document = Launch([](StartWindow& start) { Click(start, "newSchematicButton"); });
    EXPECT_TRUE(shownWhenActing);
    EXPECT_FALSE(Start().isVisible());
    EXPECT_EQ(Start().Code(), 5);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->TypeName(), "ASCdocument");
    EXPECT_TRUE(document->MainWindow()->isVisible());
    EXPECT_EQ(document->MainWindow()->windowTitle(), QStringLiteral("Untitled"));
    EXPECT_NE(WindowText(document).find(L"cannot show schematic documents yet"), std::wstring::npos);
}

TEST_F(ShellStartWindowFixture, CancelGivesNoDocumentAndNoAlert) {
    // Here a null document is the user's choice and not a failure, which is why the alert list
    // must stay empty as well.
    EXPECT_EQ(Launch([](StartWindow& start) { Click(start, "cancelButton"); }), nullptr);
    EXPECT_EQ(Start().Code(), 1);
    EXPECT_TRUE(documents.Controller().Documents().empty());
    EXPECT_TRUE(alerts.empty());
}

TEST_F(ShellStartWindowFixture, RecentFilesOpenTheChosenFileAndAFileThatNoLongerOpensKeepsTheWindow) {
    StartWindow& start = Start();
    // Called directly, without a launch, so that the button's state can be seen while no recent
    // file has been noted: it is disabled.
    start.WindowDidLoad();
    EXPECT_FALSE(start.findChild<QPushButton*>(QStringLiteral("recentFilesButton"))->isEnabled());

    // Both files exist when they are noted and gone.cir is deleted only afterwards, so the list
    // keeps an entry that no longer opens. The later note goes on top: rc.cir is row 0 and
    // gone.cir row 1.
    const std::filesystem::path gone = Write(home.path() / "gone.cir");
    const std::filesystem::path deck = Write(home.path() / "rc.cir");
    documents.Controller().NoteNewRecentDocument(gone);
    documents.Controller().NoteNewRecentDocument(deck); // first in the list
    std::filesystem::remove(gone);

    platform::Document* document = Launch([this](StartWindow& window) {
        Click(window, "recentFilesButton");
        auto* sheet = window.findChild<QDialog*>(QStringLiteral("selectRecentFile"));
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(sheet->isVisible());
        auto* table = sheet->findChild<QTableWidget*>(QStringLiteral("recentFilesTable"));
        ASSERT_EQ(table->rowCount(), 2);
        table->setCurrentCell(1, 0); // gone.cir
        Click(*sheet, "recentOkButton");
        ASSERT_EQ(alerts.size(), 1u);
        // rfind with position 0 can match only at the start, so this is a prefix test. The folder
        // part of the path varies with the test's home, and the next line therefore looks for the
        // tail alone.
        EXPECT_EQ(alerts[0].rfind(L"Trouble opening \"", 0), 0u);
        EXPECT_NE(alerts[0].find(L"gone.cir\": the file does not exist."), std::wstring::npos);
        EXPECT_TRUE(window.isVisible()); // the user chooses again
        // The second round uses the same sheet and table pointers, so the sheet must survive being
        // closed with OK. This time the file opens and the modal run ends.
        Click(window, "recentFilesButton");
        table->setCurrentCell(0, 0); // rc.cir
        Click(*sheet, "recentOkButton");
    });
    EXPECT_EQ(Start().Code(), 3);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->TypeName(), "CIRdocument");
    EXPECT_EQ(document->FilePath(), deck);
    EXPECT_NE(WindowText(document).find(L"cannot show netlist documents yet"), std::wstring::npos);
}

TEST_F(ShellStartWindowFixture, TheExamplesAreListedAndOneOpensByItsButton) {
    // Four files are written but two are listed: examples.json and .installed are left out. The
    // names are relative to the examples folder, with subfolders included, and divider.cir comes
    // before filters/rc_lowpass.asc, which makes the latter row 1.
    const std::filesystem::path examples = platform::PathFromText(g_examplesFolder);
    Write(examples / "filters/rc_lowpass.asc", "Version 4\n");
    Write(examples / "divider.cir");
    Write(examples / "examples.json", "{}");
    Write(examples / ".installed", "divider.cir 0 0\n");
    platform::Document* document = Launch([](StartWindow& window) {
        auto* list = window.findChild<QListWidget*>(QStringLiteral("examplesList"));
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->item(0)->text(), QStringLiteral("divider.cir"));
        EXPECT_EQ(list->item(1)->text(), QStringLiteral("filters/rc_lowpass.asc"));
        list->setCurrentRow(1);
        Click(window, "openExampleButton");
    });
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->TypeName(), "ASCdocument");
    EXPECT_EQ(document->FilePath(), examples / "filters/rc_lowpass.asc");
    // An example opened by its button also goes to the front of the recent files.
    EXPECT_EQ(documents.Controller().RecentDocuments().front(), examples / "filters/rc_lowpass.asc");
}

TEST_F(ShellStartWindowFixture, OpenSchematicOpensTheFileChosenInItsPanel) {
    const std::filesystem::path schematic = Write(home.path() / "amp.asc", "Version 4\n");
    platform::Document* document = Launch([&](StartWindow& window) {
        Click(window, "openSchematicButton");
        // The panel is looked up as a child of the start window right after the click, so the
        // click must return with the panel open instead of waiting for its answer.
        auto* panel = window.findChild<QFileDialog*>(QString::fromLatin1(platform::kOpenPanelName));
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->windowModality(), Qt::WindowModal);
        panel->selectFile(QString::fromStdString(schematic.string()));
        // accept is virtual, so the call through QDialog still runs the file panel's own version,
        // which takes up the selected file.
        static_cast<QDialog*>(panel)->accept(); // the panel's own accept is protected
    });
    EXPECT_EQ(Start().Code(), 3);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->FilePath(), schematic);
}

TEST_F(ShellStartWindowFixture, MoreChoicesMakeANetlistAndTheNextPlainNewIsASchematicAgain) {
    platform::Document* deck = Launch([](StartWindow& window) {
        Click(window, "moreChoicesButton");
        auto* sheet = window.findChild<QDialog*>(QStringLiteral("moreStartChoices"));
        ASSERT_NE(sheet, nullptr);
        Click(*sheet, "previousChoicesButton"); // back: the start window stays
        EXPECT_TRUE(window.isVisible());
        Click(window, "moreChoicesButton");
        Click(*sheet, "newNetlistButton");
    });
    ASSERT_NE(deck, nullptr);
    EXPECT_EQ(deck->TypeName(), "CIRdocument");
    // Neither the netlist chosen at launch nor the symbol made here may stick as the default type:
    // the plain NewDocument that follows has to give a schematic.
    documents.NewSymbol();
    documents.NewDocument();
    const std::vector<platform::Document*> open = documents.Controller().Documents();
    // The documents are listed in the order they were made: the netlist at 0, the symbol at 1, the
    // schematic at 2.
    ASSERT_EQ(open.size(), 3u);
    EXPECT_EQ(open[1]->TypeName(), "ASYdocument");
    EXPECT_EQ(open[2]->TypeName(), "ASCdocument");
}

TEST_F(ShellStartWindowFixture, TheRunFileOpensByItsExtensionAndSchematicsAndNetlistsAreRun) {
    struct Case {
        const char* name;
        const char* type;
        bool run;
    };
    // Every file gets the same deck text, so the type can come only from the name. The extension
    // is matched without regard to case (net.SP is a netlist). An unknown or absent extension
    // still opens as a netlist but is not run, and a symbol is not run either.
    const Case cases[] = {{"net.SP", "CIRdocument", true},    {"top.asc", "ASCdocument", true},
                          {"part.asy", "ASYdocument", false}, {"deck.cir", "CIRdocument", true},
                          {"notes.txt", "CIRdocument", false}, {"noext", "CIRdocument", false}};
    for (const Case& c : cases) {
        // Set anew for each case because the launch clears it, as the check below confirms; a flag
        // left set would open the same file at the next request.
        g_runAtStart = true;
        g_runAtStartPath = platform::PathText(Write(home.path() / c.name));
        // No action is queued here: the run file is opened without the start window, which would
        // otherwise wait for a choice.
        platform::Document* document = documents.OpenUntitledDocumentAndDisplay();
        ASSERT_NE(document, nullptr) << c.name;
        EXPECT_FALSE(g_runAtStart);
        EXPECT_FALSE(Start().isVisible());
        EXPECT_EQ(document->TypeName(), c.type) << c.name;
        EXPECT_EQ(dynamic_cast<PlaceholderDocument*>(document)->RunRequested(), c.run) << c.name;
        EXPECT_TRUE(document->MainWindow()->isVisible());
    }
    // A run file that does not open says so, with its name and why.
    g_runAtStart = true;
    g_runAtStartPath = platform::PathText(home.path() / "vanished.cir");
    EXPECT_EQ(documents.OpenUntitledDocumentAndDisplay(), nullptr);
    // Comparing the whole list also proves that none of the six files opened above raised an
    // alert.
    EXPECT_EQ(alerts, std::vector<std::wstring>{L"Trouble opening \"" + g_runAtStartPath +
                                                L"\": the file does not exist."});
}

TEST_F(ShellStartWindowFixture, ASoftwareUpdateOpensASchematicAndAnAuthorReleaseNothing) {
    g_softwareUpdated = true;
    platform::Document* document = documents.OpenUntitledDocumentAndDisplay();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->TypeName(), "ASCdocument");
    // Cleared by hand so that the second half tests the author release alone.
    g_softwareUpdated = false;

    g_authorRelease = true;
    EXPECT_EQ(documents.OpenUntitledDocumentAndDisplay(), nullptr);
    // The code is the same as after Cancel, and the one document counted below is the schematic
    // from the update.
    EXPECT_EQ(Start().Code(), 1);
    EXPECT_EQ(documents.Controller().Documents().size(), 1u);
}

// Every alert of a file that did not open names the file and says why: what
// the file system tells first, then the reader's own words, else that the
// contents are not a form Tarvex reads.
TEST_F(ShellStartWindowFixture, OpenFailuresNameTheFileAndTheReason) {
    const std::filesystem::path empty = home.path() / "empty.raw";
    // Opening and closing the stream leaves a file of zero bytes.
    std::ofstream(empty).close();
    const std::filesystem::path deck = Write(home.path() / "big.cir");
    const std::filesystem::path locked = Write(home.path() / "locked.asc");
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    const bool lockHolds = !std::ifstream(locked).is_open(); // not when the tests run as root
    struct Case {
        std::filesystem::path path;
        std::wstring readerMessage;
        std::wstring reason;
    };
    // The order of precedence shows in the pairs: the empty file reports its emptiness although
    // the reader gave a message. The deck is present and has contents, so there the reader
    // decides: the lead "Trouble opening that file: " is cut off, another message is kept whole,
    // and a bare "Trouble opening that file." or no message gives the general reason.
    std::vector<Case> cases = {
        {home.path() / "missing.asc", L"", L"the file does not exist."},
        {home.path(), L"", L"it is a folder, not a file."},
        {empty, L"Trouble opening that file.", L"the file is empty."},
        {deck, L"Trouble opening that file: it is too large to be a netlist.",
         L"it is too large to be a netlist."},
        {deck, L"Unknown waveform file format.", L"Unknown waveform file format."},
        {deck, L"Trouble opening that file.", L"its contents are not in a form Tarvex reads."},
        {deck, L"", L"its contents are not in a form Tarvex reads."},
    };
    if (lockHolds) cases.push_back({locked, L"", L"you have no permission to read it."});
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::PathText(c.path).size());
        // Emptied for each case, so the comparison below also demands exactly one alert per
        // failure.
        alerts.clear();
        ShellDocuments::ShowOpenFailure(c.path, c.readerMessage);
        const std::wstring expected = L"Trouble opening \"" + platform::PathText(c.path) + L"\": " + c.reason;
        EXPECT_EQ(alerts, std::vector<std::wstring>{expected});
    }
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
}

} // namespace
