#include "schematic/editor/schematic_painter.h"

#include "platform/platform_painting.h"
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
#include <cstdint>
#include <cwchar>
#include <deque>
#include <vector>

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

// The face of a text of font index `font`: every paint draws every text of the
// sheet again, and a face depends on nothing but its size, of which there are a
// few, so each is made once and kept.
const QFont& SheetFont(std::int32_t font) {
    struct Face {
        int pixels;
        QFont face;
    };
    // Drawn on the GUI thread only. Never destroyed: a face must not outlive the
    // application's font system; a deque keeps the faces handed out in place.
    static auto* faces = new std::deque<Face>;
    const int pixels = std::max(1, RoundAway(FontScaleOf(font) * kSchematicFontSize / 1.5));
    for (const Face& made : *faces)
        if (made.pixels == pixels) return made.face;
    QFont face(QStringLiteral("DejaVu Sans"));
    face.setPixelSize(pixels);
    face.setHintingPreference(QFont::PreferNoHinting);
    return faces->emplace_back(Face{pixels, face}).face;
}

// Draws placed text lines: each upright in its box, a vertical line turned a
// quarter turn counter-clockwise so that it reads from bottom to top, and held
// to the box's side its justification names.
void DrawPlacedTexts(QPainter& painter, const std::vector<PlacedText>& lines) {
    for (const PlacedText& line : lines) {
        const bool vertical = line.justify > kJustifyCenter;
        const double boxWidth = line.box[1].x - line.box[0].x, boxHeight = line.box[1].y - line.box[0].y;
        const double along = vertical ? boxHeight : boxWidth, across = vertical ? boxWidth : boxHeight;
        // The side in the line's own reading direction: VLeft is the start of a vertical line, VRight its end.
        int side = Qt::AlignHCenter;
        if (line.justify == kJustifyLeft || line.justify == kJustifyVLeft) side = Qt::AlignLeft;
        if (line.justify == kJustifyRight || line.justify == kJustifyVRight) side = Qt::AlignRight;
        painter.setFont(SheetFont(line.font));
        painter.save();
        painter.translate((line.box[0].x + line.box[1].x) / 2.0, (line.box[0].y + line.box[1].y) / 2.0);
        if (vertical) painter.rotate(-90);
        painter.drawText(QRectF(-along / 2, -across / 2, along, across), side | Qt::AlignVCenter | Qt::TextDontClip,
                         QString::fromStdWString(line.text));
        painter.restore();
    }
}

void DrawSheetText(QPainter& painter, const wchar_t* text, sPoint at, std::int32_t justify, std::int32_t font) {
    std::vector<PlacedText> lines;
    PlaceTextLines(text, at, justify, font, lines);
    DrawPlacedTexts(painter, lines);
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

// A symbol text "VLM" stands for the logo picture: drawn upright at the text's
// anchor on the sheet, 0.09 sheet units per picture unit, in place of the text.
// The anchors it was drawn at.
std::vector<sPoint> DrawLogoTexts(QPainter& painter, const sComp& comp, const sSymbol& symbol) {
    std::vector<sPoint> anchors;
    for (std::uint32_t k = 0; k < symbol.nTexts; ++k) {
        const sText& t = symbol.text[k];
        if (!t.text || std::wcscmp(t.text, L"VLM") != 0) continue;
        const sPoint at = TransformPoint(comp.rotation, t.pnt);
        DrawLogoPicture(painter, at.x, at.y, 0.09);
        anchors.push_back(at);
    }
    return anchors;
}

bool IsLogoLine(const PlacedText& line, const std::vector<sPoint>& anchors) {
    if (!line.ofBody || line.text != L"VLM") return false;
    for (const sPoint& at : anchors)
        if (at.x == line.anchor.x && at.y == line.anchor.y) return true;
    return false;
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
    const std::vector<sPoint> logos = DrawLogoTexts(painter, comp, *symbol);
    std::vector<PlacedText> texts = ComponentTexts(comp);
    if (!logos.empty())
        texts.erase(std::remove_if(texts.begin(), texts.end(),
                                   [&logos](const PlacedText& line) { return IsLogoLine(line, logos); }),
                    texts.end());
    painter.setPen(SheetPen(kSheetTextColour, options.scale, 1));
    DrawPlacedTexts(painter, texts);
}

void DrawFlag(QPainter& painter, const sSchematic& sheet, const sFlag& flag, const SheetPaintOptions& options) {
    const QColor colour = IsMarked(flag.uflags) ? kSheetMarkedColour : kSheetWireColour;
    painter.setPen(SheetPen(colour, options.scale));
    const double x = flag.pnt.x, y = flag.pnt.y;
    if (IsGroundSymbolFlag(flag)) {
        painter.drawLine(QPointF(x, y), QPointF(x, y + 8));
        QPolygonF triangle;
        triangle << QPointF(x - 16, y + 8) << QPointF(x + 16, y + 8) << QPointF(x, y + 24) << QPointF(x - 16, y + 8);
        painter.drawPolyline(triangle);
        return;
    }
    painter.drawRect(QRectF(x - 3, y - 3, 6, 6));
    painter.setPen(SheetPen(IsMarked(flag.uflags) ? kSheetMarkedColour : kSheetTextColour, options.scale, 1));
    DrawPlacedTexts(painter, FlagTexts(sheet, flag));
}

bool WireHighlighted(const sWire& wire, const SheetPaintOptions& options) {
    return !options.highlight.empty() && wire.net && wcscasecmp(wire.net, options.highlight.c_str()) == 0;
}

} // namespace

void PaintSheetGrid(QPainter& painter, const QRectF& visible, const SheetPaintOptions& options) {
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (!options.grid || options.scale * kSchematicGridStep < 6) return;
    painter.setPen(SheetPen(kSheetGridColour, options.scale, 1.5));
    const int step = kSchematicGridStep;
    const double x0 = std::floor(visible.left() / step) * step, y0 = std::floor(visible.top() / step) * step;
    for (double gx = x0; gx <= visible.right(); gx += step)
        for (double gy = y0; gy <= visible.bottom(); gy += step) painter.drawPoint(QPointF(gx, gy));
}

void PaintSchematicSheet(QPainter& painter, const sSchematic* sheet, const QRectF& visible,
                         const SheetPaintOptions& options) {
    PaintSheetGrid(painter, visible, options);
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
    // A label's name looks for a clear place around its point: only the labels near the view are worth it.
    const QRectF nearby = visible.adjusted(-256, -256, 256, 256);
    for (std::uint32_t i = 0; i < sheet->nFlags; ++i)
        if (nearby.contains(SheetPointF(sheet->flag[i].pnt))) DrawFlag(painter, *sheet, sheet->flag[i], options);
    for (std::uint32_t i = 0; i < sheet->nTexts; ++i) {
        const sText& t = sheet->text[i];
        const QColor colour = IsMarked(t.uflags) ? kSheetMarkedColour : t.isDirective ? kSheetTextColour : kSheetCommentColour;
        painter.setPen(SheetPen(colour, options.scale, 1));
        DrawSheetText(painter, t.text, t.pnt, t.justify, t.font);
    }
}

} // namespace tarvex
