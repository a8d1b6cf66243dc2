// The schematic and symbol targets of a build with windows: what they read is
// also painted as the windows paint it, offscreen, so that an input that a
// window would take seconds to draw is found like one that crashes the reader.
// A schematic is painted fitted to a view and at the largest zoom about its
// middle; a symbol in the symbol window (fitted, then zoomed in) and placed on
// a sheet as a component.
#include "fuzz/targets/fuzz_sheet_readers.h"
#include "fuzz/targets/fuzz_targets.h"

#include "platform/alerts.h"
#include "schematic/editor/schematic_edit.h"
#include "schematic/editor/schematic_painter.h"
#include "schematic/editor/schematic_view.h"
#include "schematic/model/schematic_settings.h"
#include "schematic/model/schematic_sheet.h"
#include "symbol/editor/symbol_view.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QWheelEvent>

#include <cstdlib>
#include <string>

namespace tarvex::fuzz {

namespace {

const QSize kViewSize(640, 480);

// One application for the process, on the offscreen platform whatever the
// environment says; alerts go nowhere.
void EnsureOffscreenApplication() {
    if (QCoreApplication::instance()) return;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "tarvex-fuzz";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    platform::SetAlertSink([](const std::wstring&) {});
    SetModelAlertSink([](const std::wstring&) {});
}

// The sheet as the schematic view paints it with that scale and top left.
void PaintSheetAt(const sSchematic& sheet, double scale, QPointF origin) {
    QImage image(kViewSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    SheetPaintOptions options;
    options.scale = scale;
    painter.scale(scale, scale);
    painter.translate(-origin);
    PaintSchematicSheet(painter, &sheet,
                        QRectF(origin, QSizeF(kViewSize.width() / scale, kViewSize.height() / scale)),
                        options);
}

void PaintSheet(const sSchematic& sheet) {
    EnsureOffscreenApplication();
    const SheetViewFit fit = FitSheetToView(&sheet, kViewSize.width(), kViewSize.height());
    PaintSheetAt(sheet, fit.scale, fit.origin);
    const QPointF half(kViewSize.width() / 2.0, kViewSize.height() / 2.0);
    const QPointF middle = fit.origin + half / fit.scale;
    PaintSheetAt(sheet, kLargestSheetScale, middle - half / kLargestSheetScale);
}

void PaintSymbolWindow(sSymbol& symbol) {
    EnsureOffscreenApplication();
    SymbolView view(&symbol, nullptr);
    view.resize(kViewSize);
    QImage image(kViewSize, QImage::Format_ARGB32_Premultiplied);
    view.render(&image);
    // A dozen notches of the wheel towards the user zoom in at the middle.
    const QPointF middle(kViewSize.width() / 2.0, kViewSize.height() / 2.0);
    for (int notch = 0; notch < 12; ++notch) {
        QWheelEvent wheel(middle, middle, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&view, &wheel);
    }
    view.render(&image);
}

void PaintPlacedSymbol(const std::wstring& name) {
    EnsureOffscreenApplication();
    sSchematic* sheet = NewSchematic();
    if (AppendComponent(sheet, name.c_str(), {0, 0}, L"X1", L"", 0)) {
        GrandUpdate(sheet);
        PaintSheet(*sheet);
    }
    FreeSchematic(sheet, true);
}

} // namespace

int FuzzSchematicFile(const std::uint8_t* data, std::size_t size) {
    ReadFuzzedSchematic(data, size, PaintSheet);
    return 0;
}

int FuzzSymbolFile(const std::uint8_t* data, std::size_t size) {
    ReadFuzzedSymbol(data, size, PaintSymbolWindow, PaintPlacedSymbol);
    return 0;
}

} // namespace tarvex::fuzz
