// The application object of a windowed test program, made on first use (listing
// the tests needs none) and kept until the process ends, set up as the program's
// own (C numeric locale, the shipped fonts, Qt's own file panels).
#pragma once

#include "platform/document.h"
#include "platform/gui_application.h"
#include "tests/support/build_facts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QString>
#include <QWidget>

#include <chrono>
#include <string>
#include <thread>

namespace tarvex::test_support {

inline void EnsureGuiTestApplication() {
    static int argc = 1;
    static char name[] = "tarvex_gui_test";
    static char* argv[] = {name, nullptr};
    static platform::GuiApplication* application = [] {
        auto* made = new platform::GuiApplication(argc, argv);
        // A test that leaves an edited window behind must not stop at a message box
        // nobody answers: unless it says otherwise, its edits are not saved.
        platform::SetCloseQuestion([](const std::wstring&) { return platform::CloseAnswer::DontSave; });
        return made;
    }();
    (void)application;
}

// Lets the event loop run until `done` holds or two seconds of an idle machine
// (stretched by TimeLimitScale) have passed.
template <class Predicate> bool ProcessEventsUntil(Predicate done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(2 * TimeLimitScale());
    while (!done() && std::chrono::steady_clock::now() < until) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

// The window's picture: grabbed from the screen in a real X server (after the
// server has mapped and painted it), rendered by the widget elsewhere.
inline QImage WindowPicture(QWidget& window) {
    if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
        ProcessEventsUntil([] { return false; });
        return window.screen()->grabWindow(window.winId()).toImage();
    }
    return window.grab().toImage();
}

} // namespace tarvex::test_support
