// What a window owes its command table (shell/command_table.h): every entry of
// its menu bar (the lists of documents aside), of its toolbars and of the
// context menus given is made from a row of the table, and choosing it runs
// that row: from the menu, from the toolbar button and by each of the row's
// keys, the window's shortcuts and the keys of its view's key table alike. The
// rows' handlers are replaced by a record of what was chosen for the check and
// put back after it; the window must be shown and may be made active.
#pragma once

#include "shell/command_table.h"
#include "shell/document_menus.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QList>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tarvex::test_support {

class CommandTableCheck {
public:
    explicit CommandTableCheck(CommandSet& commands) : m_commands(commands) {
        for (Command& row : m_commands.Rows()) {
            m_handlers.push_back(row.run);
            row.run = [this, name = std::string(row.name)] { m_chosen.push_back(name); };
        }
        EXPECT_TRUE(m_commands.UnknownNames().isEmpty()) << m_commands.UnknownNames().join(u' ').toStdString();
    }
    ~CommandTableCheck() {
        std::vector<Command>& rows = m_commands.Rows();
        for (std::size_t i = 0; i < rows.size() && i < m_handlers.size(); ++i) rows[i].run = m_handlers[i];
    }
    CommandTableCheck(const CommandTableCheck&) = delete;
    CommandTableCheck& operator=(const CommandTableCheck&) = delete;

    // Every command of the menu and its submenus, chosen from there.
    void ExpectMenu(QMenu* menu) {
        ASSERT_NE(menu, nullptr);
        if (IsDocumentList(*menu)) return;
        for (QAction* entry : menu->actions()) {
            if (entry->isSeparator()) continue;
            if (entry->menu()) {
                ExpectMenu(entry->menu());
                continue;
            }
            ExpectChooses(entry, [entry] { entry->trigger(); }, "menu " + menu->title().toStdString());
        }
    }

    void ExpectMenuBar(QMainWindow* window) {
        for (QAction* entry : window->menuBar()->actions()) {
            ASSERT_NE(entry->menu(), nullptr) << entry->text().toStdString();
            ExpectMenu(entry->menu());
        }
    }

    // Every button of the window's toolbars, clicked.
    void ExpectToolBars(QMainWindow* window) {
        for (QToolBar* bar : window->findChildren<QToolBar*>())
            for (QAction* entry : bar->actions()) {
                auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(entry));
                if (entry->isSeparator() || !button) continue;
                ExpectChooses(entry, [button] { button->click(); }, "toolbar " + bar->objectName().toStdString());
            }
    }

    // Each shortcut of every row, typed to the active window with no widget
    // holding the keyboard (a text field takes some keys before any shortcut).
    void ExpectShortcuts(QMainWindow* window) {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
        for (const Command& row : m_commands.Rows()) {
            if (row.keys.shortcuts.isEmpty()) continue;
            QAction* action = m_commands.Action(row.name);
            ASSERT_NE(action, nullptr) << row.name << " has keys but stands nowhere";
            for (const QKeySequence& key : row.keys.shortcuts)
                ExpectChooses(action, [window, key] { QTest::keySequence(window, key); },
                              "key " + key.toString().toStdString());
        }
    }

    // Each key of the view's key table, typed to the view.
    void ExpectViewKeys(QWidget* view) {
        for (const Command& row : m_commands.Rows())
            for (const QKeySequence& key : row.keys.viewKeys) {
                QAction* action = m_commands.Action(row.name);
                ASSERT_NE(action, nullptr) << row.name << " has keys but stands nowhere";
                const QKeyCombination combination = key[0];
                ExpectChooses(action, [view, combination] {
                    QTest::keyClick(view, combination.key(), combination.keyboardModifiers());
                }, "view key " + key.toString().toStdString());
            }
    }

    // A row whose key the view reads itself shows it after the menu text.
    void ExpectShownKeys() {
        for (const Command& row : m_commands.Rows()) {
            QAction* action = m_commands.Action(row.name);
            if (row.keys.shown.isEmpty() || !action) continue;
            EXPECT_TRUE(action->text().endsWith(QLatin1Char('\t') + row.keys.shown)) << row.name;
        }
    }

private:
    // The entry is made from a row, and `choose` runs that row alone.
    void ExpectChooses(QAction* entry, const std::function<void()>& choose, const std::string& where) {
        const Command* row = m_commands.CommandOf(entry);
        ASSERT_NE(row, nullptr) << where << ": \"" << entry->text().toStdString() << "\" is not from the table";
        // The check is about where a command is reached, not when it can be chosen.
        entry->setEnabled(true);
        m_chosen.clear();
        choose();
        EXPECT_EQ(m_chosen, std::vector<std::string>{row->name}) << where << ": \"" << entry->text().toStdString()
                                                                 << "\"";
    }

    CommandSet& m_commands;
    std::vector<std::function<void()>> m_handlers;
    std::vector<std::string> m_chosen;
};

// The whole check of a document window: its menu bar, toolbars, shortcuts and
// shown keys, the context menus given, and the view's key table when given.
inline void ExpectWindowCommandsFromTable(QMainWindow* window, CommandSet& commands,
                                          const QList<QMenu*>& contextMenus = {}, QWidget* viewKeys = nullptr) {
    ASSERT_NE(window, nullptr);
    CommandTableCheck check(commands);
    check.ExpectMenuBar(window);
    check.ExpectToolBars(window);
    for (QMenu* menu : contextMenus) check.ExpectMenu(menu);
    check.ExpectShownKeys();
    check.ExpectShortcuts(window);
    if (viewKeys) check.ExpectViewKeys(viewKeys);
}

} // namespace tarvex::test_support
