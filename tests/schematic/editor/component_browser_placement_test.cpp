// Component... (F2) in a schematic window: the browser opens over the library,
// typing selects the first symbol whose name begins with the text and shows it
// in the preview, and OK starts placing it where the user clicks.
#include "tests/schematic/editor/schematic_window_fixture.h"

#include "dialogs/component_browser.h"
#include "frontend/base/start_up_state.h"
#include "schematic/model/schematic_records.h"
#include "tests/support/window_test_helpers.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMainWindow>
#include <QWindow>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <cwchar>
#include <filesystem>

namespace tarvex::test_support {
namespace {

// Drives the component browser with simulated key and mouse input against a live schematic window,
// then checks what ends up in the document. In each test a command opens the browser, OpenEditor()
// hands it back, and text typed into the search field picks the entry that a button then acts on.
// Window activation, showing and hiding arrive through the event loop, so the steps that depend on
// them spin it up to a limit.
class ComponentBrowserPlacementTest : public SchematicWindowFixture {};

// Counts strongly blue pixels: (0, 0, 255) counts, while white fails on red and green although its
// blue is high.
int BodyColouredPixels(const QImage& picture) {
    int n = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c(picture.pixel(x, y));
            n += c.blue() > 180 && c.red() < 100 && c.green() < 100;
        }
    return n;
}

TEST_F(ComponentBrowserPlacementTest, F2SearchPickAndPlace) {
    SchematicDocument* document = NewSchematic();
    ASSERT_NE(document, nullptr);
    SchematicView* view = document->View();
    document->MainWindow()->activateWindow();
    SpinEventsUntil([&] { return document->MainWindow()->isActiveWindow(); }, 2);
    view->setFocus();
    // The clock starts before the key press, so the printed time covers building the browser,
    // showing it and the events still pending. It is reported, not checked.
    const auto start = std::chrono::steady_clock::now();
    QTest::keyClick(view, Qt::Key_F2);
    // The cast gives null when the open editor is of another type, so the assertion also proves
    // which dialog F2 opened.
    auto* browser = dynamic_cast<SelectComponent*>(document->OpenEditor());
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(SpinEventsUntil([&] { return browser->isVisible(); }, 2));
    QCoreApplication::processEvents();
    std::printf("the browser's first showing over the shipped library: %.1f ms\n",
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    QTest::keyClicks(browser->m_searchField, QStringLiteral("re"));
    const long entry = browser->SelectedEntry();
    // A negative entry cast to std::size_t would index far past the list, so the test stops here
    // first.
    ASSERT_GE(entry, 0);
    // rfind from position 0 can match only at the start: "res" gives 0, "core" gives npos.
    EXPECT_EQ(EntryFileName(browser->m_list[static_cast<std::size_t>(entry)]).rfind(L"re", 0), 0u);
    // The field still holds "re", so this one key makes the search text "res".
    QTest::keyClick(browser->m_searchField, Qt::Key_S);
    EXPECT_EQ(browser->m_list[static_cast<std::size_t>(browser->SelectedEntry())], L"res");
    browser->m_view->repaint();
    const QImage shot = GrabWindowScreenshot(browser, "component_browser_f2");
    EXPECT_GT(BodyColouredPixels(browser->m_view->grab().toImage()), 50); // the resistor in the preview
    (void)shot;

    QTest::mouseClick(browser->m_buttonOK, Qt::LeftButton);
    ASSERT_TRUE(SpinEventsUntil([&] { return !browser->isVisible(); }, 2));
    Click(view, {0, 0});
    QTest::keyClick(view, Qt::Key_Escape);
    ASSERT_EQ(document->Sheet()->nComps, 1u);
    EXPECT_STREQ(document->Sheet()->comp[0].symbolName, L"res");
    GrabWindowScreenshot(document->MainWindow(), "component_browser_placed");
}

// The part picked in the browser follows the pointer in the sheet, which has the
// keyboard again: Ctrl+R and Ctrl+E, typed to the window, turn and mirror it before
// it is placed.
TEST_F(ComponentBrowserPlacementTest, APickedPartTurnsWithCtrlRAndMirrorsWithCtrlEWhilePlaced) {
    SchematicDocument* document = NewActiveSchematic();
    ASSERT_NE(document, nullptr);
    QMainWindow* window = document->MainWindow();
    SchematicView* view = document->View();
    const struct {
        // Chords separated by commas are typed in order; the last case turns first and then
        // mirrors, giving M90.
        const char* keys;
        const wchar_t* orientation;
    } cases[] = {{"Ctrl+R", L"R90"}, {"Ctrl+E", L"M0"}, {"Ctrl+R,Ctrl+E", L"M90"}};
    sPoint at{0, 0};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        Trigger(document, "componentAction");
        auto* browser = dynamic_cast<SelectComponent*>(document->OpenEditor());
        ASSERT_NE(browser, nullptr);
        ASSERT_TRUE(SpinEventsUntil([&] { return browser->isActiveWindow(); }, 2));
        QTest::keyClicks(browser->m_searchField, QStringLiteral("res"));
        QTest::mouseClick(browser->m_buttonOK, Qt::LeftButton);
        ASSERT_TRUE(SpinEventsUntil([&] { return !browser->isVisible(); }, 2));
        HoverTo(view, view->ToScreen(at).toPoint());
        // The X server hands the focus back after the browser has gone, in its own time.
        ASSERT_TRUE(SpinEventsUntil([&] { return QGuiApplication::focusWindow() == window->windowHandle(); }, 2));
        // Typed as the keyboard types: to the window that has the keyboard focus.
        for (const QString& keys : QString::fromLatin1(c.keys).split(QLatin1Char(','))) {
            const QKeySequence sequence(keys);
            QWindow* focused = QGuiApplication::focusWindow();
            // Checked again before every chord, since the first one could have moved the focus.
            ASSERT_EQ(focused, window->windowHandle());
            QTest::keyClick(focused, sequence[0].key(), sequence[0].keyboardModifiers());
        }
        Click(view, at);
        QTest::keyClick(view, Qt::Key_Escape);
        const sSchematic* sheet = document->Sheet();
        ASSERT_GT(sheet->nComps, 0u);
        // The sheet is kept between cases, so the newest part is the last record; the check above
        // keeps nComps - 1 from wrapping below zero.
        EXPECT_STREQ(sheet->comp[sheet->nComps - 1].mirRotStr, c.orientation);
        // Parts go down at x = 0, 160 and 320, so no click lands on the spot of an earlier part.
        at.x += 160;
    }
}

TEST_F(ComponentBrowserPlacementTest, APartsDemonstrationOpensAndRuns) {
    std::filesystem::create_directories(folder.path() / "examples/Applications");
    std::filesystem::copy_file(std::filesystem::path(TARVEX_DEMONSTRATIONS_DIR) / "ind2.asc",
                               folder.path() / "examples/Applications/ind2.asc");
    const std::wstring savedExamples = g_examplesFolder;
    // The setting is global to the process, so the old value is kept and put back after the click
    // that needs this one. The path ends in a slash.
    g_examplesFolder = (folder.path() / "examples").wstring() + L"/";
    SchematicDocument* document = NewSchematic();
    ASSERT_NE(document, nullptr);
    Trigger(document, "componentAction");
    auto* browser = dynamic_cast<SelectComponent*>(document->OpenEditor());
    ASSERT_NE(browser, nullptr);
    QTest::keyClicks(browser->m_searchField, QStringLiteral("ind2"));
    // A disabled button ignores clicks, so without this check the failure would surface only at
    // the document lookup below.
    ASSERT_TRUE(browser->m_buttonOpenJig->isEnabled());
    QTest::mouseClick(browser->m_buttonOpenJig, Qt::LeftButton);
    g_examplesFolder = savedExamples;
    const std::filesystem::path jig = folder.path() / "examples/Applications/ind2.asc";
    auto* demonstration = dynamic_cast<SchematicDocument*>(documents->DocumentForPath(jig, false));
    ASSERT_NE(demonstration, nullptr);
    EXPECT_EQ(demonstration->Sheet()->nComps, 5u);
    Trigger(demonstration, "runAction");
    ASSERT_TRUE(SpinEventsUntilRunEnds(60));
    EXPECT_EQ(demonstration->StatusText(), L"Simulation done: ind2.raw");
    // The conditional keeps alerts[0] from being read when the list is empty; otherwise the first
    // alert becomes the failure text.
    EXPECT_TRUE(alerts.empty()) << (alerts.empty() ? std::string() : QString::fromStdWString(alerts[0]).toStdString());
}

} // namespace
} // namespace tarvex::test_support
