/*
 * Sets up the process-wide Qt state in the constructor and routes a quit either to a replaceable
 * function or to the event loop. The free functions look up the application instance themselves,
 * so they also work when none exists.
 */
#include "platform/gui_application.h"

#include "platform/fonts.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>

#include <clocale>
#include <cstdlib>
#include <utility>

namespace tarvex::platform {

namespace {

// A function-local static is built on first use, so it is ready even for a caller that runs during
// static initialisation.
ApplicationExit& ApplicationExitHook() {
    static ApplicationExit exit;
    return exit;
}

bool EnvironmentSet(const char* name) {
    const char* value = std::getenv(name);
    // A variable that is set but empty counts as unset.
    return value && *value;
}

} // namespace

bool DisplayAvailable() {
    return EnvironmentSet("QT_QPA_PLATFORM") || EnvironmentSet("DISPLAY") || EnvironmentSet("WAYLAND_DISPLAY");
}

GuiApplication::GuiApplication(int& argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    m_app = std::make_unique<QApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tarvex"));
    QCoreApplication::setOrganizationName(QStringLiteral("Tarvex"));
    // Qt took the locale from the environment; a decimal comma must never reach
    // a waveform file, a log or a netlist.
    std::setlocale(LC_NUMERIC, "C");
    // setlocale covers the C library only; QLocale objects made without a locale follow this
    // default instead.
    QLocale::setDefault(QLocale::c());
    InstallApplicationFonts();
}

GuiApplication::~GuiApplication() = default;

int GuiApplication::Exec() { return QApplication::exec(); }

ApplicationExit SetApplicationExit(ApplicationExit exit) {
    // Returns the old function in the same step, so a caller can later hand it back to restore it.
    return std::exchange(ApplicationExitHook(), std::move(exit));
}

void QuitApplication(int status) {
    if (const ApplicationExit& exit = ApplicationExitHook()) {
        exit(status);
        return;
    }
    // Queued rather than called directly, since an exit asked for before the loop runs would be
    // lost. Without an application nothing happens.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [status] { QCoreApplication::exit(status); }, Qt::QueuedConnection);
}

bool HasGuiApplication() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

ScreenSize MainScreenSize() {
    if (!HasGuiApplication()) return {};
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty()) return {};
    const QRect frame = screens.front()->geometry();
    return {frame.width(), frame.height()};
}

} // namespace tarvex::platform
