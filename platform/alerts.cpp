/*
 * Delivers a warning to a replaceable sink, a modal box or standard error. The sink is shared
 * state behind a mutex, and ShowAlert copies it before choosing a route. With an application
 * present, delivery is handed to the main thread.
 */
#include "platform/alerts.h"

#include "platform/gui_application.h"
#include "platform/main_thread.h"

#include <QMessageBox>
#include <QString>

#include <cstdio>
#include <mutex>
#include <string>

namespace tarvex::platform {

namespace {

std::mutex g_alertSinkMutex;
AlertSink g_alertSink;

// Returns a copy so that the lock is released before the sink runs; a sink may then call
// SetAlertSink without deadlocking.
AlertSink CurrentAlertSink() {
    std::lock_guard<std::mutex> lock(g_alertSinkMutex);
    return g_alertSink;
}

void ShowAlertBox(const std::wstring& text) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Tarvex"), QString::fromStdWString(text), QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

} // namespace

AlertSink SetAlertSink(AlertSink sink) {
    std::lock_guard<std::mutex> lock(g_alertSinkMutex);
    std::swap(g_alertSink, sink);
    return sink;
}

void ShowAlert(std::wstring_view text) {
    if (text.empty()) return;
    const std::wstring copy(text);
    const AlertSink sink = CurrentAlertSink();
    if (!HasGuiApplication()) {
        if (sink) {
            sink(copy);
        } else {
            const std::string bytes = QString::fromStdWString(copy).toStdString() + "\n";
            std::fwrite(bytes.data(), 1, bytes.size(), stderr);
        }
        return;
    }
    // The lambda borrows copy and sink from this stack frame, so it must finish before ShowAlert
    // returns.
    RunOnMainThread([&] {
        if (sink) sink(copy);
        else ShowAlertBox(copy);
    });
}

} // namespace tarvex::platform
