// The drawing pieces of the symbol window: lines, rectangles, ellipses and arcs
// in the five line styles, anchors, pins, the origin mark, texts placed by their
// justification (overbars, vertical writing) and the logo texts. Points are
// symbol units (y downward) mapped to view points as (mx·x + bx, my·y + by) with
// the view's y upward; the canvas turns that into the painter's y-down pixels
// once, so the placement rules keep their y-up form.
#pragma once

#include "schematic/model/schematic_records.h"

#include <QColor>
#include <QPointF>

#include <cstdint>

class QPainter;

namespace tarvex {

// The dash pattern of a line style in view points, 0 entries for solid (every
// style but 1-4 is solid): dash 8 3, dot 3 3, dash-dot 8 3 3 3, dash-dot-dot 8 3 3 3 3 3.
int SymbolDashPattern(std::int32_t style, double pattern[6]);

// The height of a text of the size index in symbol units: 22 × scale × 2/3.
double SymbolTextHeight(std::int32_t font);

struct SymbolMapping {
    double mx = 1, my = -1, bx = 0, by = 0;
    double frameHeight = 0;  // the height of the painted area, which turns y-up points into pixels

    // The view point (y up) of a symbol point.
    QPointF ToView(double x, double y) const { return QPointF(mx * x + bx, my * y + by); }
    // The painter's point (y down) of a view point, and of a symbol point.
    QPointF ViewToPixel(QPointF v) const { return QPointF(v.x(), frameHeight - v.y()); }
    QPointF ToPixel(double x, double y) const { return ViewToPixel(ToView(x, y)); }
    QPointF ToPixel(sPoint p) const { return ToPixel(p.x, p.y); }
};

class SymbolCanvas {
public:
    SymbolCanvas(QPainter& painter, const SymbolMapping& mapping) : m_painter(painter), m_map(mapping) {}

    const SymbolMapping& Mapping() const { return m_map; }
    QPainter& Painter() { return m_painter; }

    // A null colour (QColor()) keeps the colour set last; these set it for what follows.
    void DrawLine(sPoint a, sPoint b, std::int32_t style, const QColor& colour);
    // Filled first (no dash) when `fill` is valid, then stroked when `body` is valid.
    void DrawRect(sPoint a, sPoint b, std::int32_t style, const QColor& body, const QColor& fill);
    void DrawCircle(sPoint a, sPoint b, std::int32_t style, const QColor& colour);
    // pnt: the two corners of the ellipse's box, the start point, the end point.
    void DrawArc(const sPoint pnt[4], std::int32_t style, const QColor& colour, bool mirrored);
    // A circle of 2.2 units about the point (black without a colour).
    void DrawAnchor(sPoint p, const QColor& colour);
    void DrawOrigin();
    // The pin's dot and square, and its name when the label is shown.
    void DrawPin(const sPin& pin, const QColor& squareColour, const QColor& textColour);
    // The text placed by its justification; nothing for codes that draw nothing.
    void DrawText(sPoint p, const wchar_t* text, std::int32_t justify, const QColor& colour, std::int32_t font);
    // The maker's logo at the point for a text "TV".
    void DrawMakerLogo(sPoint p, std::int32_t font);
    // A symbol text: "TV" and "VLM" as the logos, any other through DrawText.
    void DrawSymbolText(const sText& text, const QColor& colour);
    // The dashed selection box between two symbol points.
    void DrawSelectionBox(sPoint a, sPoint b, const QColor& colour);

private:
    void SetStroke(std::int32_t style, const QColor& colour);
    void TypeText(const wchar_t* text, const std::uint8_t* flags, QPointF start, int direction, double fontPixels);

    QPainter& m_painter;
    SymbolMapping m_map;
    QColor m_colour = Qt::black;
};

} // namespace tarvex
