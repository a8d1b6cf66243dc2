// The one QApplication of a window test program, made by the first test that
// needs it and kept until the process ends. CTest runs these programs on Qt's
// offscreen platform; a program started by hand gets it too. It is the same
// application object the other window tests make (EnsureGuiTestApplication):
// two in one process would leave the later tests of the program with a
// second, broken one.
#pragma once

#include "tests/support/gui_test_application.h"

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QtGlobal>

namespace tarvex::test_support {

inline QApplication& OffscreenGuiApp() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !QCoreApplication::instance())
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    EnsureGuiTestApplication();
    return *qobject_cast<QApplication*>(QCoreApplication::instance());
}

} // namespace tarvex::test_support
