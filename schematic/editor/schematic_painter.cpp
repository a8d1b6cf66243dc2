#include "schematic/editor/schematic_painter.h"

#include "schematic/editor/schematic_edit.h"
#include "schematic/model/attribute_table.h"
#include "schematic/model/schematic_geometry.h"
#include "schematic/model/schematic_helpers.h"
#include "schematic/model/sheet_connectivity.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cwchar>

namespace tarvex {

namespace {

const QColor kSheetWireColour(0, 0, 160);
const QColor kSheetSymbolColour(128, 0, 0);
const QColor kSheetTextColour(0, 0, 0);
const QColor kSheetCommentColour(0, 0, 200);
const QColor kSheetMarkedColour(230, 120, 0);
const QColor kSheetHighlightColour(255, 200, 0);
const QColor kSheetGridColour(150, 150, 150);
const QColor kSheetDanglingColour(220, 0, 0);

QPointF SheetPointF(sPoint p) { return QPointF(p.x, p.y); }

bool IsMarked(std::uint32_t uflags) { return (uflags & (kMarkSelected | kMarkPlacing)) != 0; }

QPen SheetPen(const QColor& colour, double scale, double pixels = 1.5) {
    QPen pen(colour);
    pen.setWidthF(pixels / std::max(scale, 1e-6));
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

// Draws one text with a justification code at a sheet point.
void DrawSheetText(QPainter& painter, const wchar_t* text, sPoint at, std::int32_t justify, std::int32_t font) {
    if (!text || !text[0] || justify < 0) return;
    const TextSize size = TextExtentSize(text, font);
    const int lines = 1 + static_cast<int>(std::count(text, text + std::wcslen(text), L'\n'));
    QFont face(QStringLiteral("DejaVu Sans"));
    face.setPixelSize(std::max(1, static_cast<int>(size.height / lines * 0.78)));
    painter.setFont(face);
    const bool vertical = justify >= 32;
    const std::int32_t code = vertical ? justify - 32 : justify;
    QString shown = QString::fromWCharArray(text).remove(QLatin1Char('\r'));
    double x = 0, y = 0;
    const double w = size.width, h = size.height;
    int flags = Qt::AlignVCenter;
    switch (code) {
    case kJustifyRight: x = -w; flags = Qt::AlignRight | Qt::AlignVCenter; y = -h / 2; break;
    case kJustifyCenter: x = -w / 2; flags = Qt::AlignHCenter | Qt::AlignVCenter; y = -h / 2; break;
    case kJustifyTop: x = -w / 2; flags = Qt::AlignHCenter | Qt::AlignTop; y = 0; break;
    case kJustifyBottom: x = -w / 2; flags = Qt::AlignHCenter | Qt::AlignBottom; y = -h; break;
    default: x = 0; flags = Qt::AlignLeft | Qt::AlignVCenter; y = -h / 2; break;
    }
    painter.save();
    painter.translate(at.x, at.y);
    if (vertical) painter.rotate(-90);
    painter.drawText(QRectF(x, y, w * 1.2 + 4, h), flags, shown);
    painter.restore();
}

void DrawArc(QPainter& painter, const sPoint pnt[4], const std::int32_t* transform) {
    sPoint corner0 = pnt[0], corner1 = pnt[1], start = pnt[2], end = pnt[3];
    if (transform) {
        corner0 = TransformPoint(transform, corner0);
        corner1 = TransformPoint(transform, corner1);
        start = TransformPoint(transform, start);
        end = TransformPoint(transform, end);
    }
    const QRectF box = QRectF(SheetPointF(corner0), SheetPointF(corner1)).normalized();
    const QPointF c = box.center();
    auto angle = [&](sPoint p) { return std::atan2(-(p.y - c.y()), p.x - c.x()) * 180.0 / 3.14159265358979; };
    double a0 = angle(start), a1 = angle(end);
    if (transform && IsMirroredTransform(transform)) std::swap(a0, a1);
    double span = a1 - a0;
    if (span <= 0) span += 360;
    QPainterPath path;
    path.arcMoveTo(box, a0);
    path.arcTo(box, a0, span);
    painter.drawPath(path);
}

template <class Shape> QRectF ShapeBox(const Shape& s, const std::int32_t* transform) {
    sPoint a = s.pnt[0], b = s.pnt[1];
    if (transform) {
        a = TransformPoint(transform, a);
        b = TransformPoint(transform, b);
    }
    return QRectF(SheetPointF(a), SheetPointF(b)).normalized();
}

void DrawShapes(QPainter& painter, std::uint32_t nLines, const sLine* lines, std::uint32_t nRects, const sRect* rects,
                std::uint32_t nCircles, const sCircle* circles, std::uint32_t nArcs, const sArc* arcs,
                const std::int32_t* transform) {
    for (std::uint32_t i = 0; i < nLines; ++i) {
        sPoint a = lines[i].pnt[0], b = lines[i].pnt[1];
        if (transform) {
            a = TransformPoint(transform, a);
            b = TransformPoint(transform, b);
        }
        painter.drawLine(SheetPointF(a), SheetPointF(b));
    }
    for (std::uint32_t i = 0; i < nRects; ++i) painter.drawRect(ShapeBox(rects[i], transform));
    for (std::uint32_t i = 0; i < nCircles; ++i) painter.drawEllipse(ShapeBox(circles[i], transform));
    for (std::uint32_t i = 0; i < nArcs; ++i) DrawArc(painter, arcs[i].pnt, transform);
}

void DrawComponent(QPainter& painter, const sComp& comp, const SheetPaintOptions& options) {
    const sSymbol* symbol = SymbolOfComp(&comp);
    const wchar_t* instName = GetCompInstName(&comp);
    const bool highlighted = !options.highlight.empty() && instName && wcscasecmp(instName, options.highlight.c_str()) == 0;
    const QColor colour = IsMarked(comp.uflags) ? kSheetMarkedColour : kSheetSymbolColour;
    if (highlighted) {
        painter.setPen(SheetPen(kSheetHighlightColour, options.scale, 6));
        painter.drawRect(QRectF(SheetPointF(comp.bodyBoundBox[0]), SheetPointF(comp.bodyBoundBox[1])));
    }
    painter.setPen(SheetPen(colour, options.scale));
    painter.setBrush(Qt::NoBrush);
    if (!symbol) {
        painter.drawRect(QRectF(comp.rotation[kTx] - 16, comp.rotation[kTy] - 16, 32, 32));
        return;
    }
    DrawShapes(painter, symbol->nLines, symbol->line, symbol->nRects, symbol->rect, symbol->nCircles, symbol->circle,
               symbol->nArcs, symbol->arc, comp.rotation);
    const double pinBox = 3.0 / std::max(options.scale, 0.05);
    for (std::uint32_t k = 0; k < symbol->nPins; ++k) {
        const sPoint p = PinSheetPoint(comp, symbol->pin[k]);
        painter.drawRect(QRectF(p.x - pinBox / 2, p.y - pinBox / 2, pinBox, pinBox));
    }
    painter.setPen(SheetPen(kSheetTextColour, options.scale, 1));
    for (std::uint32_t k = 0; k < symbol->nTexts; ++k) {
        const sText& t = symbol->text[k];
        DrawSheetText(painter, t.text, TransformPoint(comp.rotation, t.pnt), RotateJustification(t.justify, comp.mirRotStr),
                      t.font);
    }
    for (std::uint32_t k = 0; k < comp.nAttributes; ++k) {
        const sAttribute& a = comp.attribute[k];
        if (a.window.justify < 0 || a.window.justify == kWindowNotPlaced || !IsVisibleAttributeText(a.value)) continue;
        DrawSheetText(painter, a.value, TransformPoint(comp.rotation, a.window.pnt),
                      RotateJustification(a.window.justify, comp.mirRotStr), a.window.font);
    }
}

void DrawFlag(QPainter& painter, const sFlag& flag, const SheetPaintOptions& options) {
    const QColor colour = IsMarked(flag.uflags) ? kSheetMarkedColour : kSheetWireColour;
    painter.setPen(SheetPen(colour, options.scale));
    const double x = flag.pnt.x, y = flag.pnt.y;
    if (IsGroundNetName(flag.name) && flag.name[0] == L'0') {
        painter.drawLine(QPointF(x, y), QPointF(x, y + 8));
        QPolygonF triangle;
        triangle << QPointF(x - 16, y + 8) << QPointF(x + 16, y + 8) << QPointF(x, y + 24) << QPointF(x - 16, y + 8);
        painter.drawPolyline(triangle);
        return;
    }
    painter.drawRect(QRectF(x - 3, y - 3, 6, 6));
    painter.setPen(SheetPen(IsMarked(flag.uflags) ? kSheetMarkedColour : kSheetTextColour, options.scale, 1));
    DrawSheetText(painter, flag.name, {flag.pnt.x, flag.pnt.y - 16}, kJustifyBottom, 2);
}

bool WireHighlighted(const sWire& wire, const SheetPaintOptions& options) {
    return !options.highlight.empty() && wire.net && wcscasecmp(wire.net, options.highlight.c_str()) == 0;
}

} // namespace

void PaintSchematicSheet(QPainter& painter, const sSchematic* sheet, const QRectF& visible,
                         const SheetPaintOptions& options) {
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (options.grid && options.scale * kSchematicGridStep >= 6) {
        painter.setPen(SheetPen(kSheetGridColour, options.scale, 1.5));
        const int step = kSchematicGridStep;
        const double x0 = std::floor(visible.left() / step) * step, y0 = std::floor(visible.top() / step) * step;
        for (double gx = x0; gx <= visible.right(); gx += step)
            for (double gy = y0; gy <= visible.bottom(); gy += step) painter.drawPoint(QPointF(gx, gy));
    }
    if (!sheet) return;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(SheetPen(kSheetSymbolColour, options.scale));
    DrawShapes(painter, sheet->nLines, sheet->line, sheet->nRects, sheet->rect, sheet->nCircles, sheet->circle,
               sheet->nArcs, sheet->arc, nullptr);
    for (std::uint32_t i = 0; i < sheet->nWires; ++i) {
        const sWire& wire = sheet->wire[i];
        if (WireHighlighted(wire, options)) {
            painter.setPen(SheetPen(kSheetHighlightColour, options.scale, 7));
            painter.drawLine(SheetPointF(wire.pnt[0]), SheetPointF(wire.pnt[1]));
        }
        painter.setPen(SheetPen(IsMarked(wire.uflags) ? kSheetMarkedColour : kSheetWireColour, options.scale,
                                wire.isBus ? 4 : 1.5));
        painter.drawLine(SheetPointF(wire.pnt[0]), SheetPointF(wire.pnt[1]));
    }
    painter.setBrush(kSheetWireColour);
    painter.setPen(Qt::NoPen);
    for (std::uint32_t i = 0; i < sheet->nJuncts; ++i) painter.drawEllipse(SheetPointF(sheet->junct[i].pnt), 5, 5);
    painter.setBrush(Qt::NoBrush);
    // A wire end that meets nothing is an open circuit the user may not see: a box marks it.
    painter.setPen(SheetPen(kSheetDanglingColour, options.scale, 2));
    const double endBox = 8.0 / std::max(options.scale, 0.05);
    for (const sPoint& p : DanglingWireEnds(sheet))
        if (visible.contains(SheetPointF(p))) painter.drawRect(QRectF(p.x - endBox / 2, p.y - endBox / 2, endBox, endBox));
    for (std::uint32_t i = 0; i < sheet->nComps; ++i) {
        const sComp& comp = sheet->comp[i];
        const QRectF box(SheetPointF(comp.boundBox[0]), SheetPointF(comp.boundBox[1]));
        if (IsEmptyBox(comp.boundBox) || box.adjusted(-32, -32, 32, 32).intersects(visible))
            DrawComponent(painter, comp, options);
    }
    for (std::uint32_t i = 0; i < sheet->nFlags; ++i) DrawFlag(painter, sheet->flag[i], options);
    for (std::uint32_t i = 0; i < sheet->nTexts; ++i) {
        const sText& t = sheet->text[i];
        const QColor colour = IsMarked(t.uflags) ? kSheetMarkedColour : t.isDirective ? kSheetTextColour : kSheetCommentColour;
        painter.setPen(SheetPen(colour, options.scale, 1));
        DrawSheetText(painter, t.text, t.pnt, t.justify, t.font);
    }
}

} // namespace tarvex
