// The document controller, sheets, the open panel's file types and the fonts.
#include "platform/document.h"
#include "platform/document_controller.h"
#include "platform/file_panels.h"
#include "platform/fonts.h"
#include "platform/settings.h"
#include "platform/sheets.h"
#include "support/gui_test_application.h"
#include "support/user_home_folder.h"

#include <QDialog>
#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QMainWindow>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace {

using namespace tarvex;
using tarvex::test_support::EnsureGuiTestApplication;
using tarvex::test_support::ProcessEventsUntil;
using tarvex::test_support::UserHomeFolder;

// Exercises the document controller with a minimal document type, then the sheets, the open
// panel's type filter and the shipped fonts. The controller gets its documents from a factory in
// the fixture, so loading, naming, lookup and closing run without a real schematic or netlist.
// Window closing and activation take effect through the event loop, so those tests pump events
// until a condition holds. Sheet completions are expected to have run by the time the sheet's
// ending call returns.
class ProbeDocument : public platform::Document {
public:
    using platform::Document::Document;
    // Being able to open the file is enough; its contents are not looked at. The error text is
    // what the controller's caller gets back for a missing file.
    bool ReadFromFile(const std::filesystem::path& path, std::wstring& error) override {
        if (std::ifstream(path)) return true;
        error = L"unreadable";
        return false;
    }
    void MakeWindowControllers() override { SetMainWindow(new QMainWindow); }
};

// The member order matters: the home folder must be in place before the settings object looks for
// its file, and the controller is built on the settings. Destruction runs the other way round, so
// the folder outlasts both.
struct PlatformControllerFixture {
    UserHomeFolder home;
    platform::Settings settings;
    // The extension test is exact, so anything but a lower-case .asc counts as CIR.
    platform::DocumentController controller{
        settings, [](const std::filesystem::path& p) { return p.extension() == ".asc" ? "ASC" : "CIR"; },
        [](const std::string& type) { return std::make_unique<ProbeDocument>(type); }};

    std::filesystem::path Write(const std::string& name) {
        const std::filesystem::path path = home.path() / name;
        std::ofstream(path) << "* x\n";
        return path;
    }
};

TEST(PlatformDocumentController, FindsADocumentByAnyPathToItsFileAndForgetsItWhenItsWindowCloses) {
    EnsureGuiTestApplication();
    PlatformControllerFixture f;
    // The folder has to exist for the file system to resolve sub/../a.asc further down.
    std::filesystem::create_directories(f.home.path() / "sub");
    const std::filesystem::path file = f.Write("a.asc");
    std::wstring error;
    EXPECT_EQ(f.controller.MakeDocumentWithContents(f.home.path() / "nothere.asc", "ASC", &error), nullptr);
    EXPECT_EQ(error, L"unreadable");
    // A document whose file could not be read is not kept in the list.
    EXPECT_TRUE(f.controller.Documents().empty());

    platform::Document* document = f.controller.MakeDocumentWithContents(file, "ASC");
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(f.controller.DocumentForPath(f.home.path() / "sub/../a.asc"), document);
    EXPECT_EQ(f.controller.DocumentsOfType("ASC").size(), 1u);
    EXPECT_TRUE(f.controller.DocumentsOfType("CIR").empty());
    EXPECT_EQ(document->DisplayName(), L"a.asc");

    platform::Document* untitled = f.controller.MakeUntitledDocument("CIR");
    platform::Document* second = f.controller.MakeUntitledDocument("CIR");
    EXPECT_EQ(untitled->DisplayName(), L"Untitled");
    EXPECT_EQ(second->DisplayName(), L"Untitled 2");

    document->ShowWindows();
    ASSERT_NE(document->MainWindow(), nullptr);
    EXPECT_TRUE(document->MainWindow()->isVisible());
    EXPECT_EQ(document->MainWindow()->windowTitle(), QStringLiteral("a.asc"));
    document->MainWindow()->close(); // deletes the window, and with it the document
    // The two untitled documents remain. The pointer to the closed document is dangling from here
    // on, so the last check goes by path.
    EXPECT_TRUE(ProcessEventsUntil([&] { return f.controller.Documents().size() == 2; }));
    EXPECT_EQ(f.controller.DocumentForPath(file), nullptr);
}

TEST(PlatformDocumentController, RecentFilesPutTheLatestFirstOnceAndKeepTen) {
    EnsureGuiTestApplication();
    PlatformControllerFixture f;
    for (int i = 0; i < 12; ++i) f.controller.NoteNewRecentDocument(f.Write("n" + std::to_string(i) + ".cir"));
    // Noting n5 again moves it instead of adding it: the list was n11 down to n2 and becomes n5,
    // n11, n10, n9, n8, n7, n6, n4, n3, n2, so n2 is still the tenth entry.
    f.controller.NoteNewRecentDocument(f.home.path() / "n5.cir");
    const std::vector<std::filesystem::path> recent = f.controller.RecentDocuments();
    ASSERT_EQ(recent.size(), platform::DocumentController::kMaxRecentDocuments);
    EXPECT_EQ(recent[0], f.home.path() / "n5.cir");
    EXPECT_EQ(recent[1], f.home.path() / "n11.cir");
    EXPECT_EQ(recent[9], f.home.path() / "n2.cir");
    // Kept in the settings file at once.
    EXPECT_EQ(platform::Settings().StringList("RecentDocuments").size(), 10u);
}

TEST(PlatformSheets, ASheetIsWindowModalAndHandsItsCodeToItsCompletionOnce) {
    EnsureGuiTestApplication();
    QMainWindow window;
    window.show();
    auto* sheet = new QDialog(&window);
    std::vector<int> codes;
    platform::BeginSheet(sheet, &window, [&](int code) { codes.push_back(code); });
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    platform::EndSheet(sheet, 7);
    EXPECT_FALSE(sheet->isVisible());
    // The same dialog is shown a second time with another completion. The added 100 tells the two
    // apart: the final codes 7 and 100 show that the first completion was not called again when
    // the second sheet ended.
    platform::BeginSheet(sheet, &window, [&](int code) { codes.push_back(100 + code); });
    sheet->reject(); // closed by the user: 0
    EXPECT_EQ(codes, (std::vector<int>{7, 100}));
}

// When a sheet ends its window has the keyboard again, already in the completion:
// nothing else (a window manager) needs to give it back.
TEST(PlatformSheets, TheWindowOfASheetThatEndedIsActiveAgain) {
    EnsureGuiTestApplication();
    QMainWindow window;
    window.show();
    window.activateWindow();
    // Activation is granted by the window system some time after the request, so the test waits
    // for it before opening the sheet.
    ASSERT_TRUE(ProcessEventsUntil([&] { return window.isActiveWindow(); }));
    auto* sheet = new QDialog(&window);
    bool askedBack = false;
    platform::BeginSheet(sheet, &window, [&](int) { askedBack = true; });
    ASSERT_TRUE(ProcessEventsUntil([&] { return sheet->isActiveWindow(); }));
    platform::EndSheet(sheet, 1);
    // No events are processed between ending the sheet and this check, so the completion must have
    // run inside EndSheet.
    EXPECT_TRUE(askedBack);
    EXPECT_TRUE(ProcessEventsUntil([&] { return QGuiApplication::focusWindow() == window.windowHandle(); }));
    EXPECT_TRUE(window.isActiveWindow());
}

TEST(PlatformOpenPanel, OffersTheAskedTypesAndNamesWithoutExtension) {
    // The empty entry stands for names without an extension.
    const std::vector<std::string> schematic = {"asc", ""};
    struct Case {
        const char* path;
        bool offered;
    };
    // Case is ignored, only the last extension counts (a.asc.bak is a bak file), and a dot in a
    // folder name is not taken for one.
    const Case cases[] = {{"/d/a.asc", true}, {"/d/A.ASC", true}, {"/d/noext", true},
                          {"/d/a.cir", false}, {"/d.x/noext", true}, {"/d/a.asc.bak", false}};
    for (const Case& c : cases) EXPECT_EQ(platform::OpenPanelOffers(c.path, schematic), c.offered) << c.path;
    // An empty type list sets no restriction.
    EXPECT_TRUE(platform::OpenPanelOffers("/d/a.cir", {}));
}

TEST(PlatformFonts, AreTheShippedDejaVuPair) {
    EnsureGuiTestApplication();
    // QFontInfo reports the font that was really matched, so a substitute for a missing font would
    // show up here.
    EXPECT_EQ(QFontInfo(platform::ProportionalFont(12)).family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(QFontInfo(platform::MonospaceFont(12)).family(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_TRUE(QFontInfo(platform::MonospaceFont(12)).fixedPitch());
    EXPECT_EQ(QFontInfo(QApplication::font()).family(), QStringLiteral("DejaVu Sans"));
}

} // namespace
