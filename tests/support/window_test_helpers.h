// What the window tests share: running the GUI's events until a condition
// holds or a run has ended, a window's picture (saved as NAME.png in
// TARVEX_SCREENSHOT_DIR when that is set, for the tests in a real X server),
// counting a colour's pixels, a window's menus, and a file's bytes.
#pragma once

#include "shell/spice_server.h"
#include "tests/support/build_facts.h"

#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QAction>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace tarvex::test_support {

// Runs the GUI's events until the condition holds, for at most `seconds` of an idle
// machine (stretched by TimeLimitScale); whether it holds.
inline bool SpinEventsUntil(const std::function<bool()>& condition, double seconds) {
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds * TimeLimitScale());
    while (!condition() && std::chrono::steady_clock::now() < until)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

// Runs the GUI's events until the simulation thread has ended, as SpinEventsUntil
// does; then takes in what the thread posted on its way out (the toolbars of every
// window), so that all the end of the run changes is there. False when it still runs.
inline bool SpinEventsUntilRunEnds(double seconds) {
    if (!SpinEventsUntil([] { return !IsSpiceRunning(); }, seconds)) return false;
    if (g_spiceServer) g_spiceServer->WaitForEnd(); // the thread is done with its posts once it is joined
    QCoreApplication::processEvents();
    return true;
}

// The pointer moved over the widget to `at` with no button held, as the widget sees it. The motion
// is sent to the widget rather than made by warping the X server's pointer (what QTest::mouseMove
// does), whose motion event can reach the window late, after the click that follows it.
inline void HoverTo(QWidget* widget, QPoint at) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(widget->mapToGlobal(at)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    QCoreApplication::processEvents();
}

// The titles of the window's menu bar in order, mnemonics left out.
inline QStringList MenuTitles(QMainWindow* window) {
    QStringList titles;
    for (QAction* entry : window->menuBar()->actions())
        if (entry->menu()) titles << entry->text().remove(QLatin1Char('&'));
    return titles;
}

// The menu of that title (mnemonics left out), or null.
inline QMenu* MenuTitled(QMainWindow* window, const QString& title) {
    for (QAction* entry : window->menuBar()->actions())
        if (entry->menu() && entry->text().remove(QLatin1Char('&')) == title) return entry->menu();
    return nullptr;
}

// The commands of that menu in order, separators left out.
inline QStringList MenuCommands(QMainWindow* window, const QString& title) {
    QStringList commands;
    if (QMenu* menu = MenuTitled(window, title))
        for (QAction* entry : menu->actions())
            if (!entry->isSeparator()) commands << entry->text();
    return commands;
}

// The window's picture, after the events waiting to be taken in unless `takeEventsFirst` is false: a
// test that has just sent the window an event of its own keeps a late event of the X server (the motion
// of a pointer warped before) from undoing it.
inline QImage GrabWindowScreenshot(QWidget* window, const char* name, bool takeEventsFirst = true) {
    if (takeEventsFirst) QCoreApplication::processEvents();
    const QImage image = window->grab().toImage();
    if (const char* dir = std::getenv("TARVEX_SCREENSHOT_DIR"))
        image.save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
    return image;
}

inline int CountPixelsOfColour(const QImage& image, const QColor& colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (QColor(image.pixel(x, y)).rgb() == colour.rgb()) ++n;
    return n;
}

inline std::string ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace tarvex::test_support
