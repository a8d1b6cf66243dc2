#include "schematic/editor/schematic_painter.h"

#include "engine/core/math_constants.h"
#include "platform/platform_painting.h"
#include "schematic/editor/schematic_edit.h"
#include "schematic/model/attribute_table.h"
#include "schematic/model/schematic_geometry.h"
#include "schematic/model/schematic_helpers.h"
#include "schematic/model/sheet_connectivity.h"
#include "schematic/model/view_clipping.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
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

// Where shapes may reach the painter: the visible part of the sheet widened by
// the widest pen with its smoothing, so that what is cut off never shows; and
// the view's scale, which sets how finely a large curve is followed.
struct SheetClip {
    PlaneBox box;
    double scale = 1;
};

// Curves up to this radius in pixels go to the painter whole; a larger one is
// drawn only where it can show, its chords within a tenth of a pixel of it.
constexpr double kLargestWholeCurvePixels = 4096;
constexpr double kCurveTolerancePixels = 0.1;

SheetClip ClipOf(const QRectF& visible, double scale) {
    const double margin = 16 / std::max(scale, 1e-6);
    return {{visible.left() - margin, visible.top() - margin, visible.right() + margin, visible.bottom() + margin},
            std::max(scale, 1e-6)};
}

// A smoothed stroke costs time along its whole length, off the view too: only
// the part of a line that can show is drawn.
void DrawClippedLine(QPainter& painter, QPointF a, QPointF b, const SheetClip& clip) {
    PlanePoint from{a.x(), a.y()}, to{b.x(), b.y()};
    if (ClipSegmentToBox(from, to, clip.box)) painter.drawLine(QPointF(from.x, from.y), QPointF(to.x, to.y));
}

// An arc of the ellipse in the box from `startDegrees` over `spanDegrees`
// (counter-clockwise as the sheet shows it; 360 for the whole ellipse).
void DrawEllipseArc(QPainter& painter, const QRectF& box, double startDegrees, double spanDegrees,
                    const SheetClip& clip) {
    if (std::max(box.width(), box.height()) / 2 * clip.scale <= kLargestWholeCurvePixels) {
        if (spanDegrees >= 360) {
            painter.drawEllipse(box);
            return;
        }
        QPainterPath path;
        path.arcMoveTo(box, startDegrees);
        path.arcTo(box, startDegrees, spanDegrees);
        painter.drawPath(path);
        return;
    }
    constexpr double kRadians = kPi / 180;
    const std::vector<std::vector<PlanePoint>> runs =
        EllipseArcNearBox({box.center().x(), box.center().y()}, box.width() / 2, box.height() / 2,
                          startDegrees * kRadians, spanDegrees * kRadians, clip.box,
                          kCurveTolerancePixels / clip.scale);
    for (const std::vector<PlanePoint>& run : runs) {
        // Consecutive chords that stay whole inside the clip go as one polyline, with the pen's joins.
        QPolygonF line;
        const auto flush = [&] {
            if (line.size() > 1) painter.drawPolyline(line);
            line.clear();
        };
        for (std::size_t k = 1; k < run.size(); ++k) {
            PlanePoint a = run[k - 1], b = run[k];
            if (!ClipSegmentToBox(a, b, clip.box)) {
                flush();
                continue;
            }
            if (line.isEmpty() || line.back() != QPointF(a.x, a.y)) {
                flush();
                line << QPointF(a.x, a.y);
            }
            line << QPointF(b.x, b.y);
        }
        flush();
    }
}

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

void DrawArc(QPainter& painter, const sPoint pnt[4], const std::int32_t* transform, const SheetClip& clip) {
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
    DrawEllipseArc(painter, box, a0, span, clip);
}

template <class Shape> QRectF ShapeBox(const Shape& s, const std::int32_t* transform) {
    sPoint a = s.pnt[0], b = s.pnt[1];
    if (transform) {
        a = TransformPoint(transform, a);
        b = TransformPoint(transform, b);
    }
    return QRectF(SheetPointF(a), SheetPointF(b)).normalized();
}

// A rectangle larger than a curve drawn whole goes as its four sides, each cut to the clip.
void DrawRectangle(QPainter& painter, const QRectF& box, const SheetClip& clip) {
    if (std::max(box.width(), box.height()) / 2 * clip.scale <= kLargestWholeCurvePixels) {
        painter.drawRect(box);
        return;
    }
    const QPointF corners[5] = {box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft(), box.topLeft()};
    for (int k = 0; k < 4; ++k) DrawClippedLine(painter, corners[k], corners[k + 1], clip);
}

void DrawShapes(QPainter& painter, std::uint32_t nLines, const sLine* lines, std::uint32_t nRects, const sRect* rects,
                std::uint32_t nCircles, const sCircle* circles, std::uint32_t nArcs, const sArc* arcs,
                const std::int32_t* transform, const SheetClip& clip) {
    for (std::uint32_t i = 0; i < nLines; ++i) {
        sPoint a = lines[i].pnt[0], b = lines[i].pnt[1];
        if (transform) {
            a = TransformPoint(transform, a);
            b = TransformPoint(transform, b);
        }
        DrawClippedLine(painter, SheetPointF(a), SheetPointF(b), clip);
    }
    for (std::uint32_t i = 0; i < nRects; ++i) DrawRectangle(painter, ShapeBox(rects[i], transform), clip);
    for (std::uint32_t i = 0; i < nCircles; ++i) DrawEllipseArc(painter, ShapeBox(circles[i], transform), 0, 360, clip);
    for (std::uint32_t i = 0; i < nArcs; ++i) DrawArc(painter, arcs[i].pnt, transform, clip);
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

void DrawComponent(QPainter& painter, const sComp& comp, const SheetPaintOptions& options, const SheetClip& clip) {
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
               symbol->nArcs, symbol->arc, comp.rotation, clip);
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
    const SheetClip clip = ClipOf(visible, options.scale);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(SheetPen(kSheetSymbolColour, options.scale));
    DrawShapes(painter, sheet->nLines, sheet->line, sheet->nRects, sheet->rect, sheet->nCircles, sheet->circle,
               sheet->nArcs, sheet->arc, nullptr, clip);
    for (std::uint32_t i = 0; i < sheet->nWires; ++i) {
        const sWire& wire = sheet->wire[i];
        if (WireHighlighted(wire, options)) {
            painter.setPen(SheetPen(kSheetHighlightColour, options.scale, 7));
            DrawClippedLine(painter, SheetPointF(wire.pnt[0]), SheetPointF(wire.pnt[1]), clip);
        }
        painter.setPen(SheetPen(IsMarked(wire.uflags) ? kSheetMarkedColour : kSheetWireColour, options.scale,
                                wire.isBus ? 4 : 1.5));
        DrawClippedLine(painter, SheetPointF(wire.pnt[0]), SheetPointF(wire.pnt[1]), clip);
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
            DrawComponent(painter, comp, options, clip);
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
