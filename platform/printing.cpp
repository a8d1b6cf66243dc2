/*
 * Writes Letter pages to a PDF file through Qt's PDF writer. BeginPrintToPdf opens the save panel
 * and hands the chosen path to the caller's print function, which can use PrintToPdf for several
 * pages or PrintPageToPdf for one. Failures travel back as false, and the panel's handler turns
 * them into an alert.
 */
#include "platform/printing.h"

#include "platform/alerts.h"
#include "platform/file_panels.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPoint>
#include <QRect>
#include <QString>

#include <cstdio>
#include <utility>

namespace tarvex::platform {

namespace {

// Whether the file can be written, found without changing it: a writer that
// cannot open its file draws nothing and says so only to a painter.
bool CanWrite(const std::filesystem::path& path) {
    // Append mode leaves an existing file's contents alone, where "wb" would empty it; a missing
    // file is created empty.
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (!file) return false;
    std::fclose(file);
    return true;
}

} // namespace

bool PrintToPdf(const std::filesystem::path& path, PageOrientation orientation,
                const std::function<bool(QPagedPaintDevice& pages)>& print) {
    if (!CanWrite(path)) return false;
    QPdfWriter writer(QString::fromStdString(path.string()));
    // One device unit is now one point, so a portrait page of 612 x 792 leaves 540 x 720 inside
    // the margins.
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setPageOrientation(orientation == PageOrientation::Landscape ? QPageLayout::Landscape
                                                                        : QPageLayout::Portrait);
    writer.setPageMargins(QMarginsF(36, 36, 36, 36), QPageLayout::Point);
    return print(writer);
}

bool PrintPageToPdf(const std::filesystem::path& path, PageOrientation orientation,
                    const std::function<void(QPainter& painter, const QRect& page)>& paint) {
    // Capturing `paint` by reference is sound because PrintToPdf runs the callback before it
    // returns.
    return PrintToPdf(path, orientation, [&paint](QPagedPaintDevice& pages) {
        QPainter painter;
        if (!painter.begin(&pages)) return false;
        // The device's origin is the top left corner inside the margins.
        paint(painter, QRect(QPoint(0, 0), pages.pageLayout().paintRectPixels(pages.logicalDpiX()).size()));
        return painter.end();
    });
}

void BeginPrintToPdf(QWidget* window, const std::filesystem::path& suggested,
                     std::function<bool(const std::filesystem::path& path)> print) {
    // `print` is moved into the handler, which may run after this function has returned.
    BeginSavePanel(
        window, L"Print to PDF", suggested, L"PDF", "pdf",
        [print = std::move(print)](const std::filesystem::path& path) {
            if (print && !print(path)) ShowAlert(L"Trouble printing that file.");
        },
        kPrintPanelName);
}

} // namespace tarvex::platform
