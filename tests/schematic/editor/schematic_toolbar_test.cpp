// The schematic window's toolbar: our own images with each command (and its
// keys) as the tooltip, every button on a 1000-pixel window or behind the
// extension button, the least used the first to go there, and a click on a
// button runs its command.
#include "tests/schematic/editor/schematic_window_fixture.h"

#include "tests/support/toolbar_test_helpers.h"

#include "platform/platform_cursors.h"

#include <QColor>
#include <QImage>
#include <QLineEdit>
#include <QList>
#include <QMainWindow>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <string>

namespace tarvex::test_support {
namespace {

class SchematicToolbarTest : public SchematicWindowFixture {
protected:
    // A new sheet's window shown at that width.
    SchematicDocument* ShownAtWidth(int width) {
        SchematicDocument* document = NewSchematic();
        if (!document) return nullptr;
        QMainWindow* window = document->MainWindow();
        window->resize(width, 720);
        window->show();
        ProcessEventsUntil([window, width] { return window->isVisible() && window->width() == width; });
        QCoreApplication::processEvents();
        return document;
    }
    static QToolBar* Toolbar(SchematicDocument* document) {
        return WindowToolbar(document->MainWindow(), "schematicToolbar");
    }
};

TEST_F(SchematicToolbarTest, TheButtonsShowOurImagesWithEachCommandAndItsKeysAsTooltip) {
    SchematicDocument* document = NewSchematic();
    ASSERT_NE(document, nullptr);
    ExpectToolbarButtons(Toolbar(document), {{"Run", "Run (F9)"},
                                             {"Stop", "Halt (Shift+F9)"},
                                             {"Wire", "Draw Wire (F3)"},
                                             {"Ground", "Place Ground (G)"},
                                             {"Component", "Component (F2)"},
                                             {"Resistor", "Resistor"},
                                             {"Capacitor", "Capacitor"},
                                             {"Label", "Label Net (F4)"},
                                             {"Directive", "SPICE Directive (S)"},
                                             {"UnDo", "Undo (Ctrl+Z)"},
                                             {"ReDo", "Redo (Ctrl+Y)"},
                                             {"Drag", "Select / Drag (F8)"},
                                             {"Move", "Move (F7)"},
                                             {"Scissors", "Delete (F5)"},
                                             {"Duplicate", "Duplicate (F6)"},
                                             {"Rotate", "Rotate (Ctrl+R)"},
                                             {"Mirror", "Mirror (Ctrl+E)"},
                                             {"NoZoom", "Zoom to Fit (Space)"},
                                             {"Probe", "Probe (F10)"},
                                             {"Diode", "Diode"},
                                             {"Text", "Comment Text (T)"},
                                             {"ZoomIn", "Zoom In (Ctrl++)"},
                                             {"ZoomOut", "Zoom Out (Ctrl+-)"},
                                             {"Tools", "Control Panel"}});
}

TEST_F(SchematicToolbarTest, EveryButtonFitsAThousandPixelsAndANarrowWindowDropsTheLeastUsedFirst) {
    // At 1000 pixels every button and the search field can be clicked, or, should
    // the style's buttons be wider, waits behind the extension button.
    SchematicDocument* wide = ShownAtWidth(1000);
    ASSERT_NE(wide, nullptr);
    QToolBar* bar = Toolbar(wide);
    ASSERT_NE(bar, nullptr);
    QToolButton* extension = ToolbarExtension(bar);
    for (QAction* action : bar->actions()) {
        if (action->isSeparator()) continue;
        EXPECT_TRUE(ShownOnToolbar(bar, action) || (extension && extension->isVisible()))
            << action->toolTip().toStdString();
    }
    const QList<QAction*> commands = ToolbarCommands(bar);
    ASSERT_FALSE(commands.isEmpty());
    EXPECT_TRUE(ShownOnToolbar(bar, commands.front()));

    // In a narrow window the buttons shown are the first ones in the order of use
    // and the extension button opens the rest.
    SchematicDocument* narrow = ShownAtWidth(420);
    ASSERT_NE(narrow, nullptr);
    bar = Toolbar(narrow);
    const QList<QAction*> narrowCommands = ToolbarCommands(bar);
    int shown = 0;
    while (shown < narrowCommands.size() && ShownOnToolbar(bar, narrowCommands[shown])) ++shown;
    EXPECT_GE(shown, 4);
    ASSERT_LT(shown, narrowCommands.size());
    for (int i = shown; i < narrowCommands.size(); ++i)
        EXPECT_FALSE(ShownOnToolbar(bar, narrowCommands[i])) << narrowCommands[i]->toolTip().toStdString();
    extension = ToolbarExtension(bar);
    ASSERT_NE(extension, nullptr);
    ASSERT_TRUE(extension->isVisible());
    QTest::mouseClick(extension, Qt::LeftButton);
    EXPECT_TRUE(ProcessEventsUntil([&] {
        for (QAction* command : narrowCommands)
            if (!ShownOnToolbar(bar, command)) return false;
        return true;
    }));
}

TEST_F(SchematicToolbarTest, AClickOnAButtonRunsItsCommand) {
    SchematicDocument* document = ShownAtWidth(1000);
    ASSERT_NE(document, nullptr);
    QToolBar* bar = Toolbar(document);
    ASSERT_NE(bar, nullptr);
    SchematicView* view = document->View();
    ClickToolbarButton(bar, WindowCommand(*document->MainWindow(), "resistorAction"));
    Click(view, {0, 0});
    QTest::keyClick(view, Qt::Key_Escape);
    sSchematic* sheet = document->Sheet();
    ASSERT_EQ(sheet->nComps, 1u);
    EXPECT_EQ(std::wstring(sheet->comp[0].symbolName), L"res");
    ClickToolbarButton(bar, WindowCommand(*document->MainWindow(), "undoAction"));
    EXPECT_EQ(document->Sheet()->nComps, 0u);
    ClickToolbarButton(bar, WindowCommand(*document->MainWindow(), "wireAction"));
    EXPECT_EQ(view->Mode(), SchematicMode::Wire);
}

// Deleting shows the scissors and probing the probe; the other modes keep theirs.
TEST_F(SchematicToolbarTest, DeletingAndProbingShowTheirOwnPointers) {
    SchematicDocument* document = ShownAtWidth(1000);
    ASSERT_NE(document, nullptr);
    QToolBar* bar = Toolbar(document);
    ASSERT_NE(bar, nullptr);
    SchematicView* view = document->View();
    const auto shows = [view](const QCursor* shape) {
        return view->cursor().shape() == Qt::BitmapCursor &&
               view->cursor().pixmap().toImage() == shape->pixmap().toImage();
    };
    ClickToolbarButton(bar, WindowCommand(*document->MainWindow(), "deleteAction"));
    EXPECT_EQ(view->Mode(), SchematicMode::Delete);
    EXPECT_TRUE(shows(CursorScissors(g_cursorSize)));
    // F10 is the window's shortcut: it reaches the view once the window has the keyboard,
    // which a busy X server hands over in its own time.
    document->MainWindow()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(document->MainWindow()));
    QTest::keyClick(view, Qt::Key_F10);
    EXPECT_EQ(view->Mode(), SchematicMode::Probe);
    EXPECT_TRUE(shows(CursorXprobe(g_cursorSize)));
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
    ClickToolbarButton(bar, WindowCommand(*document->MainWindow(), "wireAction"));
    EXPECT_EQ(view->cursor().shape(), Qt::CrossCursor);
}

// The toolbar's picture (schematic_toolbar.png in a real X server): the run
// button's green triangle and the dark strokes of the drawing tools are there.
TEST_F(SchematicToolbarTest, ThePictureShowsTheImages) {
    SchematicDocument* document = ShownAtWidth(1000);
    ASSERT_NE(document, nullptr);
    QToolBar* bar = Toolbar(document);
    ASSERT_NE(bar, nullptr);
    const QImage picture = GrabWindowScreenshot(bar, "schematic_toolbar");
    EXPECT_GT(CountPixelsOfColour(picture, QColor(0x2e, 0x9e, 0x48)), 30);
    EXPECT_GT(CountPixelsOfColour(picture, QColor(0x2f, 0x35, 0x42)), 200);
}

} // namespace
} // namespace tarvex::test_support
