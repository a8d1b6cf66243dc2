#include "platform/sheets.h"

#include <QDialog>
#include <QWidget>

namespace tarvex::platform {

void BeginSheet(QDialog* sheet, QWidget* window, std::function<void(int code)> completion) {
    if (window && sheet->parentWidget() != window) sheet->setParent(window, sheet->windowFlags() | Qt::Dialog);
    sheet->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    QObject::connect(
        sheet, &QDialog::finished, sheet,
        [completion = std::move(completion)](int code) {
            if (completion) completion(code);
        },
        Qt::SingleShotConnection);
    sheet->open();
}

void EndSheet(QDialog* sheet, int code) { sheet->done(code); }

} // namespace tarvex::platform
