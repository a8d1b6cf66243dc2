// A window's command table laid out into menus, a toolbar, a context menu and
// a view's key table: a command is one action wherever it stands (a copy aside,
// which shows its own text), its rules are asked when the window says so, and
// the view's keys reach it with more modifiers held, even while it is disabled.
#include "shell/command_table.h"
#include "shell/placeholder_document.h"
#include "tests/support/command_table_checks.h"
#include "tests/support/offscreen_gui_app.h"
#include "tests/support/toolbar_test_helpers.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tarvex {
namespace {

// The application before the window the tests lay their commands out in.
struct ApplicationFirst {
    ApplicationFirst() { test_support::OffscreenGuiApp(); }
};

class CommandTableTest : public ::testing::Test, private ApplicationFirst {
protected:
    CommandTableTest() {
        commands.Add({
            {"zoomFitAction", "Zoom to Fit", ShownKey("Space"), "NoZoom", kAlways, Note("zoomFit")},
            {"runAction", "Run", "F9", "Run", [this] { return runnable; }, Note("run")},
            {"gridAction", "Grid", {}, kNoImage, kAlways, Note("grid"), [this] { return grid; }},
            {"findAction", "Find", WithViewKeys({}, {"Ctrl+F"}), kNoImage, [] { return false; }, Note("find")},
            {"undoAction", "Undo", WithViewKeys(QKeySequence::Undo, {"F9", "Meta+Z", "Alt+Z"}), kNoImage, kAlways,
             Note("undo")},
        });
        menu = window.menuBar()->addMenu(QStringLiteral("&View"));
    }
    std::function<void()> Note(const char* name) {
        return [this, name] { ran.push_back(name); };
    }
    // What choosing the action ran.
    std::vector<std::string> Chosen(QAction* action) {
        ran.clear();
        action->trigger();
        return ran;
    }

    QMainWindow window;
    QMenu* menu = nullptr;
    CommandSet commands;
    std::vector<std::string> ran;
    std::optional<bool> runnable = true;
    std::optional<bool> grid = false;
};

TEST_F(CommandTableTest, ACommandIsOneActionInMenuToolbarAndContextMenuAndACopyShowsItsImageAndPlainText) {
    commands.Fill(menu, {"zoomFitAction", kSeparator, "runAction"});
    QToolBar* bar = commands.MakeToolBar(window, "View", "viewToolbar", {"runAction", "zoomFitAction"});
    QMenu* context = commands.MakeContextMenu(
        &window, "viewContext", {"runAction", Submenu("Zoom", {CopyOf("zoomFitAction")}, "zoomMenu")});
    EXPECT_TRUE(commands.UnknownNames().isEmpty());

    QAction* zoom = commands.Action("zoomFitAction");
    QAction* run = commands.Action("runAction");
    ASSERT_NE(zoom, nullptr);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(menu->actions().value(0), zoom);
    EXPECT_TRUE(menu->actions().value(1)->isSeparator());
    EXPECT_EQ(menu->actions().value(2), run);
    // A key the view reads itself is shown, not bound; a shortcut is bound and in the tooltip.
    EXPECT_EQ(zoom->text(), QStringLiteral("Zoom to Fit\tSpace"));
    EXPECT_TRUE(zoom->shortcuts().isEmpty());
    EXPECT_EQ(run->shortcut(), QKeySequence(Qt::Key_F9));
    EXPECT_EQ(test_support::ToolbarCommands(bar), (QList<QAction*>{run, zoom}));
    EXPECT_EQ(run->toolTip(), QStringLiteral("Run (F9)"));
    EXPECT_FALSE(run->icon().isNull());
    EXPECT_EQ(context->actions().value(0), run);

    QMenu* zoomMenu = context->findChild<QMenu*>(QStringLiteral("zoomMenu"));
    ASSERT_NE(zoomMenu, nullptr);
    EXPECT_EQ(zoomMenu->title(), QStringLiteral("Zoom"));
    QAction* copy = zoomMenu->actions().value(0);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, zoom);
    EXPECT_EQ(copy->text(), QStringLiteral("Zoom to Fit"));
    EXPECT_TRUE(copy->objectName().isEmpty());
    EXPECT_TRUE(test_support::IconPicture(copy->icon()) ==
                test_support::IconPicture(BundleImage(QStringLiteral("NoZoom"))));
    EXPECT_EQ(commands.CommandOf(copy), commands.CommandOf(zoom));
    for (QAction* action : {zoom, copy}) EXPECT_EQ(Chosen(action), std::vector<std::string>{"zoomFit"});
    EXPECT_EQ(Chosen(run), std::vector<std::string>{"run"});
    // What a layout names and no row has is left out and reported.
    commands.Fill(menu, {"noSuchAction"});
    EXPECT_EQ(commands.UnknownNames(), QStringList{QStringLiteral("noSuchAction")});
    EXPECT_EQ(menu->actions().size(), 3);
}

TEST_F(CommandTableTest, RulesAreAskedWhenRefreshedAndNoAnswerLeavesTheCommandAsItWas) {
    commands.Fill(menu, {"runAction", "gridAction"});
    QMenu* context = commands.MakeContextMenu(&window, "context", {CopyOf("runAction")});
    QAction* run = commands.Action("runAction");
    QAction* gridEntry = commands.Action("gridAction");
    QAction* copy = context->actions().value(0);
    EXPECT_TRUE(gridEntry->isCheckable());
    EXPECT_FALSE(run->isCheckable());
    // Nothing is asked before the window refreshes its commands.
    runnable = false;
    EXPECT_TRUE(run->isEnabled());

    commands.Refresh(*context);
    EXPECT_TRUE(run->isEnabled());
    EXPECT_FALSE(copy->isEnabled());
    commands.Refresh();
    EXPECT_FALSE(run->isEnabled());
    grid = true;
    commands.Refresh({"gridAction"});
    EXPECT_TRUE(gridEntry->isChecked());
    runnable = std::nullopt;
    grid = std::nullopt;
    commands.Refresh();
    EXPECT_FALSE(run->isEnabled());
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_TRUE(gridEntry->isChecked());
}

TEST_F(CommandTableTest, AMenuAsksTheRulesWhenItOpensOrWhileItIsOpen) {
    const struct {
        MenuRules rules;
        bool contextAsked;     // the copy elsewhere follows the menu's opening
        bool enabledAfterClose;
    } cases[] = {
        {MenuRules::WindowOnOpen, true, false},
        {MenuRules::OwnOnOpen, false, false},
        {MenuRules::OwnWhileOpen, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.rules));
        QMainWindow other;
        CommandSet set;
        set.Add({{"runAction", "Run", {}, kNoImage, [this] { return runnable; }, Note("run")}});
        QMenu* simulate = other.menuBar()->addMenu(QStringLiteral("S&imulate"));
        set.Fill(simulate, {"runAction"});
        set.AskRules(simulate, c.rules);
        QMenu* context = set.MakeContextMenu(&other, "context", {CopyOf("runAction")});
        runnable = false;
        Q_EMIT simulate->aboutToShow();
        EXPECT_FALSE(set.Action("runAction")->isEnabled());
        EXPECT_EQ(!context->actions().value(0)->isEnabled(), c.contextAsked);
        Q_EMIT simulate->aboutToHide();
        EXPECT_EQ(set.Action("runAction")->isEnabled(), c.enabledAfterClose);
    }
}

TEST_F(CommandTableTest, TheViewsKeysReachTheirCommandWithMoreModifiersHeldAndWhileItIsDisabled) {
    QPlainTextEdit view(&window);
    commands.Fill(menu, {"findAction", "undoAction"});
    commands.TakeViewKeys(&view);
    commands.Refresh();
    ASSERT_FALSE(commands.Action("findAction")->isEnabled());
    // The view's keys are not shown: the menu shows the shortcut alone.
    EXPECT_EQ(commands.Action("undoAction")->shortcuts(),
              (QList<QKeySequence>{QKeySequence(QKeySequence::Undo)}));
    EXPECT_TRUE(commands.Action("findAction")->shortcuts().isEmpty());
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::vector<std::string> chosen;
    } cases[] = {
        {Qt::Key_F, Qt::ControlModifier, {"find"}},
        {Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier, {"find"}},
        {Qt::Key_F9, Qt::NoModifier, {"undo"}},
        {Qt::Key_F9, Qt::ShiftModifier, {"undo"}},
        {Qt::Key_Z, Qt::MetaModifier | Qt::AltModifier, {"undo"}},
        {Qt::Key_Z, Qt::AltModifier, {"undo"}},
        {Qt::Key_F, Qt::NoModifier, {}},
        {Qt::Key_Z, Qt::ShiftModifier, {}},
    };
    for (const auto& c : cases) {
        ran.clear();
        const QString before = view.toPlainText();
        QTest::keyClick(&view, c.key, c.modifiers);
        EXPECT_EQ(ran, c.chosen) << QKeySequence(c.key | c.modifiers).toString().toStdString();
        // A key taken by a command does not reach the view as well.
        if (!c.chosen.empty()) {
            EXPECT_EQ(view.toPlainText(), before);
        }
    }
}

// The shell's own commands (New, Open, Close, Quit, Control Panel, About), the
// only ones of a window that shows a kind this version has no view for.
TEST(ShellCommands, AreATableAsEveryWindowsOwnCommands) {
    test_support::OffscreenGuiApp();
    PlaceholderDocument document("ASCdocument");
    document.ShowWindows();
    ASSERT_NE(document.MainWindow(), nullptr);
    test_support::ExpectWindowCommandsFromTable(document.MainWindow(), document.Commands());
}

} // namespace
} // namespace tarvex
