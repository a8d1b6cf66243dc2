// The application's own windows reached from below it: a document window's
// Tools and Help menus open the Control Panel on the tab of the window's type
// and the About window through the entries the application installed, and
// without them launch opens an untitled schematic and the menus open nothing.
#include "app/gui/about_window.h"
#include "app/gui/application_start.h"
#include "app/gui/control_panel.h"
#include "platform/document.h"
#include "platform/document_controller.h"
#include "platform/settings.h"
#include "shell/application_windows.h"
#include "shell/document_types.h"
#include "shell/shell_documents.h"
#include "tests/support/gui_test_application.h"
#include "tests/support/run_state.h"
#include "tests/support/user_home_folder.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QString>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace tarvex;
using namespace tarvex::test_support;

// Drives the menu commands of real document windows and looks at which windows appear. The fixture
// points g_interfaceVars at common, installs the application's windows and makes documents through
// one controller. WindowOf shows a document, Trigger fires a menu entry by its text, and PanelOf
// and ShownAboutWindow look for the result. The installed entries and the About window outlive a
// single test, so the destructor installs the entries again and the tests hide a leftover About
// window before they trigger anything.
class ApplicationWindowsTest : public ::testing::Test, public LoggedState {
protected:
    ApplicationWindowsTest() {
        EnsureGuiTestApplication();
        m_previousVars = g_interfaceVars;
        g_interfaceVars = &common;
        InstallApplicationWindows();
    }
    // Documents close first, while g_interfaceVars still points at common. The entries are
    // installed again because a test may have replaced them with an empty set.
    ~ApplicationWindowsTest() override {
        documents.Controller().CloseAllDocuments();
        InstallApplicationWindows();
        g_interfaceVars = m_previousVars;
    }

    // An untitled document of the type, shown in its window.
    QMainWindow& WindowOf(const char* type) {
        platform::Document* document = documents.Controller().MakeUntitledDocument(type);
        EXPECT_NE(document, nullptr) << type;
        document->ShowWindows();
        return *document->MainWindow();
    }
    // Fires the first action whose text equals the command exactly, so a mnemonic or a shown key
    // in the text would prevent a match. A missing command is a non-fatal failure and the test
    // goes on.
    static void Trigger(QMainWindow& window, const char* command) {
        for (QAction* action : window.findChildren<QAction*>())
            if (action->text() == QString::fromUtf8(command)) return action->trigger();
        ADD_FAILURE() << "no command " << command;
    }
    // Only direct children count, so a panel that belongs to another document's window is not
    // mistaken for this one's. Null means that this window has no panel.
    static ControlPanel* PanelOf(QMainWindow& window) {
        return window.findChild<ControlPanel*>(QStringLiteral("controlPanel"), Qt::FindDirectChildrenOnly);
    }
    static TVabout* ShownAboutWindow() {
        // A hidden About window stays among the top-level widgets, hence the test for visibility
        // as well as type.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* about = dynamic_cast<TVabout*>(widget); about && about->isVisible()) return about;
        return nullptr;
    }

    UserHomeFolder home;
    platform::Settings settings;
    // Holds on to settings, so it is declared after it and destroyed before it.
    ShellDocuments documents{settings};

private:
    SolverGlobalsCommon* m_previousVars = nullptr;
};

TEST_F(ApplicationWindowsTest, TheMenusOpenTheControlPanelOnTheTabOfTheWindowsTypeAndTheAboutWindow) {
    const struct {
        const char* type;
        int tab;
    } cases[] = {{kWaveformDocument, kPanelWaveTab},
                 {kSchematicDocument, kPanelDraftingTab},
                 {kNetlistDocument, kPanelSpiceTab},
                 {kLogDocument, kPanelSpiceTab}};
    for (const auto& c : cases) {
        QMainWindow& window = WindowOf(c.type);
        Trigger(window, "Control Panel");
        ControlPanel* panel = PanelOf(window);
        ASSERT_NE(panel, nullptr) << c.type;
        EXPECT_TRUE(panel->isVisible()) << c.type;
        EXPECT_EQ(panel->findChild<QTabWidget*>()->currentIndex(), c.tab) << c.type;
        // Closes this window's panel before the next type is tried.
        panel->OnCancel();
    }

    // With any earlier About window hidden, the one found below can only have been shown by this
    // command.
    if (TVabout* shown = ShownAboutWindow()) shown->hide();
    Trigger(WindowOf(kNetlistDocument), "About Tarvex");
    TVabout* about = ShownAboutWindow();
    ASSERT_NE(about, nullptr);
    about->hide();
}

TEST_F(ApplicationWindowsTest, WithoutThemLaunchOpensAnUntitledSchematicAndTheMenusOpenNothing) {
    // An empty set takes away the entries the constructor installed; the destructor brings them
    // back.
    SetApplicationWindows({});
    platform::Document* document = documents.OpenUntitledDocumentAndDisplay();
    EXPECT_EQ(documents.StartDialog(), nullptr);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->TypeName(), kSchematicDocument);
    EXPECT_TRUE(document->MainWindow()->isVisible());

    if (TVabout* shown = ShownAboutWindow()) shown->hide();
    Trigger(*document->MainWindow(), "Control Panel");
    Trigger(*document->MainWindow(), "About Tarvex");
    // The commands still exist, or Trigger would have failed; they just open nothing.
    EXPECT_EQ(PanelOf(*document->MainWindow()), nullptr);
    EXPECT_EQ(ShownAboutWindow(), nullptr);
}

} // namespace
