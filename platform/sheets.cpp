#include "platform/sheets.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

namespace tarvex::platform {

void BeginSheet(QDialog* sheet, QWidget* window, std::function<void(int code)> completion) {
    if (window && sheet->parentWidget() != window) sheet->setParent(window, sheet->windowFlags() | Qt::Dialog);
    sheet->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    QObject::connect(
        sheet, &QDialog::finished, sheet,
        [completion = std::move(completion), owner = QPointer<QWidget>(window)](int code) {
            // The window the sheet belonged to has the keyboard again, as it had
            // before the sheet (a desktop without a window manager would leave none).
            if (owner && owner->isVisible() && !owner->isActiveWindow()) owner->activateWindow();
            if (completion) completion(code);
        },
        Qt::SingleShotConnection);
    sheet->open();
}

void EndSheet(QDialog* sheet, int code) { sheet->done(code); }

} // namespace tarvex::platform
