// The one QApplication of a window test program, made by the first test that
// needs it and kept until the process ends. CTest runs these programs on Qt's
// offscreen platform; a program started by hand gets it too.
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QtGlobal>

namespace tarvex::test_support {

inline QApplication& OffscreenGuiApp() {
    if (auto* running = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *running;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    static int argc = 1;
    static char name[] = "tarvex_window_test";
    static char* argv[] = {name, nullptr};
    return *new QApplication(argc, argv);
}

} // namespace tarvex::test_support
