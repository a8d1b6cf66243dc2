// The component browser driven as a user would: typing into its search field
// selects the closest symbol (the part-number rule filling in the symbol's own
// name) and shows it with its description, OK ends with the symbol's path, the
// demonstration button follows the examples folder, and the preview fits,
// pans, zooms within its limits and fits again on a space, and draws a logo
// text as the logo picture the right way up.
#include "dialogs/component_browser.h"

#include "frontend/base/start_up_state.h"
#include "schematic/model/schematic_settings.h"
#include "schematic/model/symbol_table.h"
#include "tests/support/gui_test_application.h"
#include "tests/support/logo_picture_check.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/window_test_helpers.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <string>

namespace tarvex {
namespace {

std::string Symbol(const char* prefix, const char* description) {
    return std::string("Version 4\nSymbolType CELL\nRECTANGLE Normal -32 -40 32 40\nWINDOW 0 36 -40 Left 2\n"
                       "WINDOW 3 36 40 Left 2\nSYMATTR Prefix ") +
           prefix + "\nSYMATTR Description " + description +
           "\nPIN 0 -48 NONE 0\nPINATTR PinName A\nPINATTR SpiceOrder 1\n";
}

class ComponentBrowserTest : public ::testing::Test {
protected:
    ComponentBrowserTest() {
        test_support::EnsureGuiTestApplication();
        library.Write("res.asy", Symbol("R", "A resistor"));
        library.Write("rest.asy", Symbol("R", "Another"));
        library.Write("Digital/inv.asy", Symbol("X", "An inverter"));
        library.Write("PowerProducts/QRC7001.asy", Symbol("X", "Buck\\nregulator"));
        documents.Write("examples/Applications/7001.asc", std::string("Version 4\n"));
        m_savedRoot = SchematicModel().symbolRoot;
        m_savedExamples = g_examplesFolder;
        SchematicModel().symbolRoot = library.path().wstring();
        g_examplesFolder = documents.path().wstring() + L"/examples/";
        ClearSymbolTable();
        GetSymbolLibraryNames(1);
        window.resize(900, 600);
        window.show();
        browser = new SelectComponent(&window);
    }
    ~ComponentBrowserTest() override {
        delete browser;
        SchematicModel().symbolRoot = m_savedRoot;
        g_examplesFolder = m_savedExamples;
        ClearSymbolTable();
        GetSymbolLibraryNames(1);
    }
    void Show() {
        ShowSmallSheet(*browser, &window, true, [this](int c) { code = c; });
        // A real X server maps the sheet some time later, and the preview fits itself when it paints.
        (void)QTest::qWaitForWindowExposed(browser);
        QCoreApplication::processEvents();
    }
    void Type(const QString& text) {
        QLineEdit* search = browser->m_searchField;
        search->clear();
        QTest::keyClicks(search, text);
    }
    std::wstring Selected() const {
        const long entry = browser->SelectedEntry();
        return entry < 0 ? L"" : browser->m_list[static_cast<std::size_t>(entry)];
    }

    bool m_applicationMade = (test_support::EnsureGuiTestApplication(), true); // before any widget
    test_support::ScratchFolder library{"browser_lib_"};
    test_support::ScratchFolder documents{"browser_docs_"};
    QMainWindow window;
    SelectComponent* browser = nullptr;
    int code = -1;

private:
    std::wstring m_savedRoot, m_savedExamples;
};

TEST_F(ComponentBrowserTest, SearchSelectsShowsAndOkPlaces) {
    Show();
    EXPECT_EQ(browser->m_outline->model()->rowCount(QModelIndex()), 4); // [Digital] [PowerProducts] res rest
    Type(QStringLiteral("re"));
    EXPECT_EQ(Selected(), L"res");
    Type(QStringLiteral("rest"));
    EXPECT_EQ(Selected(), L"rest");
    EXPECT_EQ(browser->m_textDescription->text(), QStringLiteral("Another"));
    EXPECT_FALSE(browser->m_buttonOpenJig->isEnabled());

    Type(QStringLiteral("QX7001")); // the family's other prefix finds the symbol that exists
    EXPECT_EQ(Selected(), L"PowerProducts/QRC7001");
    EXPECT_EQ(browser->m_searchField->text(), QStringLiteral("QRC7001"));
    EXPECT_TRUE(browser->m_outline->isExpanded(browser->m_outline->currentIndex().parent()));
    EXPECT_EQ(browser->m_textDescription->text(), QStringLiteral("Buck\r\nregulator"));
    EXPECT_TRUE(browser->m_buttonOpenJig->isEnabled());
    EXPECT_GE(browser->m_view->SymbolIndex(), 0);

    QTest::mouseClick(browser->m_buttonOK, Qt::LeftButton);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(browser->m_SymPath, library.path().wstring() + L"/PowerProducts/QRC7001");
}

// Shown again, the browser keeps the symbol chosen last selected, so OK places it at once.
TEST_F(ComponentBrowserTest, TheLastChoiceStaysSelectedForTheNextShowing) {
    Show();
    Type(QStringLiteral("QRC7001"));
    QTest::mouseClick(browser->findChild<QPushButton*>(QStringLiteral("cancelButton")), Qt::LeftButton);
    EXPECT_EQ(code, 0);
    ShowSmallSheet(*browser, &window, false, [this](int c) { code = c; });
    QCoreApplication::processEvents();
    EXPECT_EQ(Selected(), L"PowerProducts/QRC7001");
    EXPECT_TRUE(browser->m_outline->isExpanded(browser->m_outline->currentIndex().parent()));
    EXPECT_TRUE(browser->m_buttonOpenJig->isEnabled());
    QTest::mouseClick(browser->m_buttonOK, Qt::LeftButton);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(browser->m_SymPath, library.path().wstring() + L"/PowerProducts/QRC7001");
}

TEST_F(ComponentBrowserTest, DemonstrationAndNothingSelected) {
    Show();
    QTest::mouseClick(browser->m_buttonOK, Qt::LeftButton);
    EXPECT_EQ(code, -1); // nothing selected: the sheet stays open
    Type(QStringLiteral("QRC7001"));
    QTest::mouseClick(browser->m_buttonOpenJig, Qt::LeftButton);
    EXPECT_EQ(code, 2);
    EXPECT_EQ(browser->m_jig, documents.path().wstring() + L"/examples/Applications/7001.asc");
}

TEST_F(ComponentBrowserTest, TheSheetsFolderListsOnlyItsOwnSymbols) {
    test_support::ScratchFolder sheet("browser_sheet_");
    sheet.Write("opamp.asy", Symbol("X", "An amplifier"));
    sheet.Write("Buffer.ASY", Symbol("X", "A buffer"));
    sheet.Write("notes.txt", std::string("not a symbol\n"));
    sheet.Write("sub/inner.asy", Symbol("X", "Below"));
    browser->m_topDirectory = sheet.path().wstring();
    Show();
    ASSERT_EQ(browser->m_combo->count(), 2);
    browser->m_combo->setFocus();
    QTest::keyClick(browser->m_combo, Qt::Key_Down);
    EXPECT_EQ(browser->m_list, (BrowserEntries{L"Buffer", L"opamp"}));
    EXPECT_EQ(browser->m_lastTopDir, sheet.path().wstring());
    Type(QStringLiteral("op"));
    QTest::mouseClick(browser->m_buttonOK, Qt::LeftButton);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(browser->m_SymPath, sheet.path().wstring() + L"/opamp");
}

TEST_F(ComponentBrowserTest, PreviewFitsPansAndZoomsWithinItsLimits) {
    Show();
    Type(QStringLiteral("res"));
    SelectComponentView* view = browser->m_view;
    view->repaint();
    // The rectangle, the pin and the texts, with 2 units around them.
    EXPECT_LE(view->m_Xmin, -34);
    EXPECT_LE(view->m_Ymin, -50);
    EXPECT_GE(view->m_Ymax, 42);
    const double fittedWidth = view->m_Xmax - view->m_Xmin;
    const QPoint centre = view->rect().center();
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, centre);
    QMouseEvent drag(QEvent::MouseMove, QPointF(centre + QPoint(20, 0)), view->mapToGlobal(QPointF(centre + QPoint(20, 0))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &drag);
    EXPECT_FALSE(view->m_AutoScale);
    EXPECT_NEAR(view->m_Xmax - view->m_Xmin, fittedWidth, 1e-9);
    EXPECT_LT(view->m_Xmin, view->m_XminLimit); // the window moved left: the symbol right
    for (int i = 0; i < 40; ++i) {
        QWheelEvent wheel(QPointF(centre), view->mapToGlobal(QPointF(centre)), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view, &wheel);
        view->repaint();
    }
    EXPECT_LT(view->m_Xmax - view->m_Xmin, 32.5); // zooming in stops below 32 units
    for (int i = 0; i < 60; ++i) {
        QWheelEvent wheel(QPointF(centre), view->mapToGlobal(QPointF(centre)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view, &wheel);
        view->repaint();
    }
    const double marginX = 0.2 * (view->m_XmaxLimit - view->m_XminLimit);
    EXPECT_GE(view->m_Xmin, view->m_XminLimit - marginX - 1e-9); // never more than a fifth beyond the fit
    EXPECT_LE(view->m_Xmax, view->m_XmaxLimit + marginX + 1e-9);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Space);
    view->repaint();
    EXPECT_TRUE(view->m_AutoScale);
    EXPECT_NEAR(view->m_Xmin, view->m_XminLimit, 1e-9);
    EXPECT_EQ(view->AttributeString(0), L"R1");
    EXPECT_EQ(view->AttributeString(3), L"<Value>");
    test_support::GrabWindowScreenshot(browser, "component_browser_preview");
    // The body is drawn in the palette's component colour (blue) on the grey background.
    const QImage picture = view->grab().toImage();
    int bodyPixels = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c(picture.pixel(x, y));
            bodyPixels += c.blue() > 180 && c.red() < 100 && c.green() < 100;
        }
    EXPECT_GT(bodyPixels, 100);
}

// A symbol whose text "VLM" is the logo: the preview draws the logo picture
// the right way up in its place.
TEST_F(ComponentBrowserTest, PreviewDrawsTheLogoPictureTheRightWayUp) {
    library.Write("logo.asy", std::string("Version 4\nSymbolType CELL\nTEXT 0 0 Center 2 VLM\n"));
    ClearSymbolTable();
    GetSymbolLibraryNames(1);
    Show();
    Type(QStringLiteral("logo"));
    ASSERT_EQ(Selected(), L"logo");
    SelectComponentView* view = browser->m_view;
    view->repaint();
    const QImage picture = view->grab().toImage();
    ASSERT_FALSE(test_support::LogoPictureBox(picture).isEmpty());
    EXPECT_TRUE(test_support::LogoPictureUpright(picture));
}

} // namespace
} // namespace tarvex
