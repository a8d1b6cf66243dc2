/*
 * Draws a symbol's lines, shapes, pins and texts with a QPainter, taking symbol coordinates
 * through m_map to pixels. SetStroke prepares the pen and keeps the colour in m_colour, so an
 * invalid colour given to it means the last one used. A text passes from DrawSymbolText, which
 * picks out two logo strings, to DrawText, which finds its start and direction, and on to
 * TypeText, which places the characters one by one. Text positions are worked out in view points
 * with y up and become pixels only when drawn.
 */
#include "symbol/editor/symbol_canvas.h"

#include "platform/fonts.h"
#include "platform/platform_painting.h"
#include "schematic/model/attribute_table.h"
#include "schematic/model/schematic_geometry.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <vector>

namespace tarvex {

namespace {

constexpr double kPi = 3.14159265358979323846;
// The base text height the overbar offsets use whatever the size index.
constexpr double kBaseTextHeight = 22.0;

enum TypingDirection { kLeftToRight, kRightToLeft, kUpwards, kDownwards };

// The maker's logo outline: 41 pairs of points read as a strip of 40
// quadrilaterals, x from -1.9 to 0.07 and y from -1 to 1 in logo units: a wedge
// that narrows to its tip, which the second, half-turned copy meets.
const std::vector<QPointF>& MakerLogoOutline() {
    // Built once, on the first call, and shared by later ones.
    static const std::vector<QPointF> outline = [] {
        std::vector<QPointF> points;
        for (int k = 0; k <= 40; ++k) {
            const double t = k / 40.0;
            const double x = -1.9 + 1.97 * t;
            const double half = 1.0 - 0.92 * t;
            points.emplace_back(x, half);
            // The lower edge closes in faster than the upper one: at t = 0 the pair is 1 and -1,
            // at t = 0.5 it is 0.54 and about -0.3, at t = 1 it is 0.08 and -0.008.
            points.emplace_back(x, -half * (0.55 + 0.45 * std::cos(kPi * t)));
        }
        return points;
    }();
    return outline;
}

QFont SymbolFont(double pixels) {
    QFont font(QString::fromLatin1(platform::kProportionalFontFamily));
    // QFont takes whole pixel sizes above 0, and a view zoomed far out would round to 0.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QString CharText(wchar_t c) { return QString::fromWCharArray(&c, 1); }

} // namespace

// Returns how many entries it wrote; 0 means a solid line and leaves the pattern untouched. The
// entries alternate dash and gap, so style 3 is 8 on, 3 off, 3 on, 3 off. Qt counts them in pen
// widths, which are 1 here.
int SymbolDashPattern(std::int32_t style, double pattern[6]) {
    static const double kDash[] = {8, 3}, kDot[] = {3, 3}, kDashDot[] = {8, 3, 3, 3}, kDashDotDot[] = {8, 3, 3, 3, 3, 3};
    const double* from = nullptr;
    int n = 0;
    switch (style) {
    case 1: from = kDash, n = 2; break;
    case 2: from = kDot, n = 2; break;
    case 3: from = kDashDot, n = 4; break;
    case 4: from = kDashDotDot, n = 6; break;
    default: return 0;
    }
    std::copy(from, from + n, pattern);
    return n;
}

// A scale of 1.5 gives back the base height: 22 * 1.5 * 2 / 3 = 22.
double SymbolTextHeight(std::int32_t font) { return kBaseTextHeight * TextSizeScale(font) * 2.0 / 3.0; }

void SymbolCanvas::SetStroke(std::int32_t style, const QColor& colour) {
    if (colour.isValid()) m_colour = colour;
    // The width does not depend on the map's scale, so outlines stay equally thin at any zoom.
    QPen pen(m_colour, 1.0);
    // Flat caps keep the dashes at their length; square or round ones would reach into the gaps.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    double pattern[6];
    const int n = SymbolDashPattern(style, pattern);
    if (n > 0) {
        QVector<qreal> dashes;
        for (int i = 0; i < n; ++i) dashes << pattern[i];
        pen.setDashPattern(dashes);
        pen.setDashOffset(0);
    }
    m_painter.setPen(pen);
    // Without this a brush left on the painter would fill the rectangles and ellipses drawn next.
    m_painter.setBrush(Qt::NoBrush);
}

void SymbolCanvas::DrawLine(sPoint a, sPoint b, std::int32_t style, const QColor& colour) {
    SetStroke(style, colour);
    m_painter.drawLine(m_map.ToPixel(a), m_map.ToPixel(b));
}

void SymbolCanvas::DrawRect(sPoint a, sPoint b, std::int32_t style, const QColor& body, const QColor& fill) {
    // The corners may come in any order and the map may flip an axis, so the size can be negative
    // until it is normalized.
    const QRectF box = QRectF(m_map.ToPixel(a), m_map.ToPixel(b)).normalized();
    // The fill goes first so that the outline lies on top of it. Here an invalid body colour means
    // no outline, not the last colour used.
    if (fill.isValid()) m_painter.fillRect(box, fill);
    if (!body.isValid()) return;
    SetStroke(style, body);
    m_painter.drawRect(box);
}

void SymbolCanvas::DrawCircle(sPoint a, sPoint b, std::int32_t style, const QColor& colour) {
    SetStroke(style, colour);
    m_painter.drawEllipse(QRectF(m_map.ToPixel(a), m_map.ToPixel(b)).normalized());
}

// The first two points are opposite corners of the ellipse's box; the last two give the
// directions, seen from its centre, in which the arc starts and ends.
void SymbolCanvas::DrawArc(const sPoint pnt[4], std::int32_t style, const QColor& colour, bool mirrored) {
    const double cx = (pnt[0].x + pnt[1].x) / 2.0, cy = (pnt[0].y + pnt[1].y) / 2.0;
    const double a = std::abs(pnt[1].x - pnt[0].x) / 2.0, b = std::abs(pnt[1].y - pnt[0].y) / 2.0;
    const double startAngle = std::atan2(pnt[2].y - cy, pnt[2].x - cx);
    const double endAngle = std::atan2(pnt[3].y - cy, pnt[3].x - cx);
    // Mirroring reverses the sense of rotation, so start and end change places to keep the same
    // part of the ellipse.
    const double t0 = mirrored ? startAngle : endAngle;
    double t1 = mirrored ? endAngle : startAngle;
    // The sweep runs towards growing angles: from 170 to -170 degrees, the end becomes 190 and the
    // arc spans 20. Equal angles give the whole ellipse.
    if (t1 <= t0) t1 += 2 * kPi;
    QPolygonF line;
    for (int k = 0; k <= 32; ++k) {
        const double t = t0 + k * (t1 - t0) / 32;
        line << m_map.ToPixel(cx + a * std::cos(t), cy + b * std::sin(t));
    }
    SetStroke(style, colour);
    m_painter.drawPolyline(line);
}

void SymbolCanvas::DrawAnchor(sPoint p, const QColor& colour) {
    SetStroke(0, colour.isValid() ? colour : QColor(Qt::black));
    // The radius is 2.2 symbol units and grows with the zoom; the scale's sign is dropped because
    // a radius cannot be negative.
    const double r = 0.1 * kBaseTextHeight * std::abs(m_map.mx);
    m_painter.drawEllipse(m_map.ToPixel(p), r, r);
}

void SymbolCanvas::DrawOrigin() {
    SetStroke(0, Qt::black);
    m_painter.drawLine(m_map.ToPixel(-10, 0), m_map.ToPixel(10, 0));
    m_painter.drawLine(m_map.ToPixel(0, -10), m_map.ToPixel(0, 10));
    const double r = 5 * std::abs(m_map.mx);
    m_painter.drawEllipse(m_map.ToPixel(0, 0), r, r);
}

void SymbolCanvas::DrawPin(const sPin& pin, const QColor& squareColour, const QColor& textColour) {
    SetStroke(0, Qt::white);
    // The dot keeps a radius of one pixel at any zoom, while the square around it is 8 symbol
    // units wide.
    m_painter.drawEllipse(m_map.ToPixel(pin.pnt), 1.0, 1.0);
    DrawRect({pin.pnt.x - 4, pin.pnt.y - 4}, {pin.pnt.x + 4, pin.pnt.y + 4}, 0, squareColour, QColor());
    // A pin with justification 0 shows no name.
    if (pin.justify == 0) return;
    DrawText(OffsetByJustification(pin.pnt, pin.offset, pin.justify), pin.name, pin.justify, textColour, 2);
}

// Each character has a flag: 0 leaves it out, 1 draws it, 2 draws it with an overbar. The flags
// must cover the whole text. A reversed direction does not reverse the reading order; it means
// that the text ends at the start point instead of beginning there.
void SymbolCanvas::TypeText(const wchar_t* text, const std::uint8_t* flags, QPointF start, int direction,
                            double fontPixels) {
    const QFont font = SymbolFont(fontPixels);
    const QFontMetricsF metrics(font);
    m_painter.setFont(font);
    const std::size_t n = std::wcslen(text);
    const bool vertical = direction == kUpwards || direction == kDownwards;
    const bool reversed = direction == kRightToLeft || direction == kDownwards;
    QPen overbar(m_colour, std::abs(m_map.mx) * kBaseTextHeight / 13);
    overbar.setCapStyle(Qt::FlatCap);
    QPointF at = start;  // the running point, in view points (y up)
    for (std::size_t step = 0; step < n; ++step) {
        const std::size_t i = reversed ? n - 1 - step : step;
        if (flags[i] == 0) continue;
        const QString glyph = CharText(text[i]);
        const double w = metrics.horizontalAdvance(glyph);
        // Reversed text goes from the last character to the first and steps back before drawing.
        // "AB" with widths 10 and 8 from x = 100 puts B at 92 and A at 82, so it reads normally
        // and ends at 100.
        if (direction == kRightToLeft) at.rx() -= w;
        if (direction == kDownwards) at.ry() -= w;
        // The running point is the lower left corner of the character's box in
        // its own reading direction; the painter draws from its baseline.
        const QPointF pixel = m_map.ViewToPixel(at);
        m_painter.save();
        m_painter.translate(pixel);
        // Both vertical directions turn the characters a quarter counterclockwise, so the text
        // reads from bottom to top either way.
        if (vertical) m_painter.rotate(-90);
        m_painter.setPen(QPen(m_colour));
        m_painter.drawText(QPointF(0, -metrics.descent()), glyph);
        m_painter.restore();
        if (flags[i] == 2) {
            m_painter.setPen(overbar);
            const double mx = std::abs(m_map.mx);
            if (vertical) {
                // The tops of turned characters point left, so their overbar lies left of the
                // running point, along the y axis.
                const double x = at.x() - (kBaseTextHeight - 2) * mx;
                m_painter.drawLine(m_map.ViewToPixel({x, at.y()}), m_map.ViewToPixel({x, at.y() + w}));
            } else {
                const double y = at.y() + (kBaseTextHeight + 3) * mx;
                m_painter.drawLine(m_map.ViewToPixel({at.x(), y}), m_map.ViewToPixel({at.x() + w, y}));
            }
        }
        if (direction == kLeftToRight) at.rx() += w;
        if (direction == kUpwards) at.ry() += w;
    }
}

void SymbolCanvas::DrawText(sPoint p, const wchar_t* text, std::int32_t justify, const QColor& colour,
                            std::int32_t font) {
    if (!text || !*text) return;
    if (colour.isValid()) m_colour = colour;
    const QPointF anchor = m_map.ToView(p.x, p.y);
    const double X = anchor.x(), Y = anchor.y();
    const double fontPixels = SymbolTextHeight(font) * std::abs(m_map.mx);
    const std::size_t n = std::wcslen(text);
    // The mask starts with every character shown plain, before the overbar pass sets its own
    // flags.
    std::vector<std::uint8_t> flags(n + 1, 1);
    ComputeOverbarMask(text, flags.data());
    const QFontMetricsF metrics(SymbolFont(fontPixels));
    const double hX = metrics.height();
    double W = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (flags[i] != 0) W += metrics.horizontalAdvance(CharText(text[i]));
    const double hm = fontPixels;
    QPointF start;
    int direction = kLeftToRight;
    // Horizontal text starts at its lower left corner, so half the line height is taken off to
    // centre it on the anchor. In vertical text x is the characters' lower edge, with their tops
    // to the left, hence the shifts to the right. Centred vertically at (100, 100) with size 20
    // and width 60, it starts at (110, 70) and runs up to y = 130. An unlisted justification draws
    // nothing.
    switch (justify) {
    case kJustifyLeft: start = {X, Y - hX / 2}; break;
    case kJustifyRight: start = {X, Y - hX / 2}, direction = kRightToLeft; break;
    case kJustifyTop: start = {X - W / 2, Y - hX}; break;
    case kJustifyBottom: start = {X - W / 2, Y}; break;
    case kJustifyCenter: start = {X - W / 2, Y - hX / 2}; break;
    case kJustifyVLeft: start = {X + hm / 2, Y}, direction = kUpwards; break;
    case kJustifyVRight: start = {X + hm / 2, Y}, direction = kDownwards; break;
    case kJustifyVTop: start = {X + hm, Y - W / 2}, direction = kUpwards; break;
    case kJustifyVBottom: start = {X, Y - W / 2}, direction = kUpwards; break;
    case kJustifyVCenter: start = {X + hm / 2, Y - W / 2}, direction = kUpwards; break;
    default: return;
    }
    TypeText(text, flags.data(), start, direction, fontPixels);
}

void SymbolCanvas::DrawMakerLogo(sPoint p, std::int32_t font) {
    SetStroke(0, QColor(255, 0, 0));
    const double s = TextSizeScale(font) * 32.0 / 3.0;
    // The number of strokes per quadrilateral follows the zoom so that the filling stays dense: a
    // scale of 2.5 gives m = 3, hence four strokes.
    const int m = std::max(1, static_cast<int>(std::abs(m_map.mx)) + 1);
    const std::vector<QPointF>& outline = MakerLogoOutline();
    // Changing the sign of both coordinates is a half turn about p.
    for (const double turn : {1.0, -1.0}) {
        auto map = [&](const QPointF& q) { return m_map.ToPixel(p.x + turn * s * q.x(), p.y - turn * s * q.y()); };
        for (std::size_t k = 0; k + 3 < outline.size(); k += 2) {
            const QPointF P0 = map(outline[k]), P1 = map(outline[k + 1]), P2 = map(outline[k + 2]),
                          P3 = map(outline[k + 3]);
            for (int i = 0; i <= m; ++i) {
                const double t = static_cast<double>(i) / m;
                // Each stroke joins the upper edge to the lower one, moving from the far end of
                // the quadrilateral at i = 0 to the near end at i = m.
                m_painter.drawLine(t * P0 + (1 - t) * P2, t * P1 + (1 - t) * P3);
            }
        }
    }
}

// Only an exact match becomes a logo, which ignores the text's justification and the given colour.
// A null text falls through to DrawText, which draws nothing.
void SymbolCanvas::DrawSymbolText(const sText& text, const QColor& colour) {
    if (text.text && std::wcscmp(text.text, L"TV") == 0) return DrawMakerLogo(text.pnt, text.font);
    if (text.text && std::wcscmp(text.text, L"VLM") == 0) {
        const QPointF at = m_map.ToPixel(text.pnt);
        DrawLogoPicture(m_painter, at.x(), at.y(), std::abs(m_map.mx) * 0.09 * TextSizeScale(text.font) * 2.0 / 3.0);
        return;
    }
    DrawText(text.pnt, text.text, text.justify, colour, text.font);
}

void SymbolCanvas::DrawSelectionBox(sPoint a, sPoint b, const QColor& colour) {
    if (colour.isValid()) m_colour = colour;
    QPen pen(m_colour, 1.0);
    // One on, one off is a finer pattern than the line styles offer, so the pen is made here and
    // not by SetStroke.
    pen.setDashPattern({1, 1});
    m_painter.setPen(pen);
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawRect(QRectF(m_map.ToPixel(a), m_map.ToPixel(b)).normalized());
}

} // namespace tarvex
