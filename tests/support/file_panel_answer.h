// A window's file panel answered as the user answers it: keys given to a
// widget of the active window, and the panel that comes up answered with a
// file.
#pragma once

#include "tests/support/window_test_helpers.h"

#include <QApplication>
#include <QFileDialog>
#include <QMetaObject>
#include <QString>
#include <QTest>
#include <QWidget>

#include <filesystem>

namespace tarvex::test_support {

// The key on the widget, its window made active first; false when the window
// does not become active.
inline bool KeyOnActiveWindow(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QWidget* window = widget->window();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    if (!QTest::qWaitForWindowActive(window)) return false;
    QTest::keyClick(widget, key, modifiers);
    return true;
}

// The window's visible file panel of that object name, or null when none comes.
inline QFileDialog* ShownFilePanel(QWidget* window, const char* objectName) {
    QFileDialog* panel = nullptr;
    SpinEventsUntil([&] {
        panel = window->findChild<QFileDialog*>(QString::fromLatin1(objectName));
        return panel && panel->isVisible();
    }, 5);
    return panel && panel->isVisible() ? panel : nullptr;
}

// The file chosen in the panel and its OK button pressed.
inline void AnswerFilePanel(QFileDialog* panel, const std::filesystem::path& file) {
    panel->selectFile(QString::fromStdString(file.string()));
    QMetaObject::invokeMethod(panel, "accept");
}

} // namespace tarvex::test_support
