/*
 * Paints a symbol into a window or onto a printed page. PaintSymbolView fits the editor's mapping
 * to the target, copies it into the canvas's form and has a SymbolPicture draw in layers: settled
 * items first, then in a window the items held by the pointer and the selection box. An item's
 * uflags decide its layer: zero means settled, anything else leaves it to the editor's sprite and
 * rat lists. The symbol itself is only read; the one lasting change is to the editor's mapping.
 */
#include "symbol/editor/symbol_painter.h"

#include "platform/platform_painting.h"
#include "schematic/model/attribute_table.h"
#include "shell/colour_palette.h"
#include "symbol/editor/symbol_canvas.h"
#include "symbol/model/symbol_editor.h"
#include "symbol/model/symbol_view_state.h"

#include <QColor>
#include <QPainter>
#include <QPen>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <string>

namespace tarvex {

namespace {

// Palette roles of the symbol window.
enum : int { kBodyColour = 2, kFillColour = 4, kTextColour = 5, kPinColour = 9, kGridColour = 11, kBackground = 12 };
const QColor kAnchorRed(255, 0, 0);
constexpr std::int32_t kGridStep = 16;

// Looked up at each use, so a changed palette shows at the next paint. The index is not checked
// and must be one of the roles above.
QColor Palette(int index) { return ColorFromRGB(static_cast<std::int32_t>(g_schColor[static_cast<std::size_t>(index)])); }

// A rectangle of a symbol whose Prefix begins with X is filled.
QColor RectFill(const sSymbol& symbol) {
    // A missing prefix, like one with another first letter, gives the invalid QColor(), which
    // DrawRect takes as no fill.
    const wchar_t* prefix = GetSymbolPrefix(&symbol);
    return prefix && (prefix[0] == L'X' || prefix[0] == L'x') ? Palette(kFillColour) : QColor();
}

// Made anew for each paint. It holds references to the painter, the editor and the symbol, so it
// must not outlive them.
class SymbolPicture {
public:
    // Dereferences the editor's symbol, so the editor must have one; PaintSymbolView checks that
    // beforehand.
    SymbolPicture(QPainter& painter, SymbolEditor& editor, const SymbolMapping& mapping)
        : m_canvas(painter, mapping), m_editor(editor), m_sym(*editor.Symbol()),
          m_anchors(SymbolAnchorsShown()) {}

    // The order of the loops is the stacking order. Rectangles come first because they may be
    // filled and would otherwise cover the grid, the texts and the other shapes; the origin mark
    // comes last and stays on top.
    void Settled(const QRectF& frame) {
        for (std::uint32_t i = 0; i < m_sym.nRects; ++i) {
            const sRect& r = m_sym.rect[i];
            if (r.uflags) continue;
            m_canvas.DrawRect(r.pnt[0], r.pnt[1], r.style, Palette(kBodyColour), RectFill(m_sym));
            Anchors(r.pnt, 2);
        }
        Grid(frame);
        for (std::uint32_t i = 0; i < m_sym.nAttributes; ++i) {
            const sAttribute& a = m_sym.attribute[i];
            // A negative justification marks an attribute that is not shown, so it gets neither
            // text nor anchor.
            if (a.window.justify < 0 || a.window.uflags) continue;
            const std::wstring shown = m_editor.AttributeString(a.id);
            m_canvas.DrawText(a.window.pnt, shown.c_str(), a.window.justify, Palette(kTextColour), a.window.font);
            Anchors(&a.window.pnt, 1);
        }
        for (std::uint32_t i = 0; i < m_sym.nLines; ++i) {
            const sLine& l = m_sym.line[i];
            if (l.uflags) continue;
            m_canvas.DrawLine(l.pnt[0], l.pnt[1], l.style, Palette(kBodyColour));
            Anchors(l.pnt, 2);
        }
        for (std::uint32_t i = 0; i < m_sym.nCircles; ++i) {
            const sCircle& c = m_sym.circle[i];
            if (c.uflags) continue;
            m_canvas.DrawCircle(c.pnt[0], c.pnt[1], c.style, Palette(kBodyColour));
            Anchors(c.pnt, 2);
        }
        for (std::uint32_t i = 0; i < m_sym.nArcs; ++i) {
            const sArc& a = m_sym.arc[i];
            if (a.uflags) continue;
            // A settled arc's stored points already describe it as it is drawn, so no mirroring is
            // passed; a held arc passes the state of the current rotation instead.
            m_canvas.DrawArc(a.pnt, a.style, Palette(kBodyColour), false);
            Anchors(a.pnt, 4);
        }
        for (std::uint32_t i = 0; i < m_sym.nTexts; ++i) {
            const sText& t = m_sym.text[i];
            if (t.uflags) continue;
            m_canvas.DrawSymbolText(t, Palette(kTextColour));
            Anchors(&t.pnt, 1);
        }
        for (std::uint32_t i = 0; i < m_sym.nPins; ++i)
            if (!m_sym.pin[i].uflags) m_canvas.DrawPin(m_sym.pin[i], Palette(kPinColour), Palette(kTextColour));
        m_canvas.DrawOrigin();
    }

    // The items the pointer holds, at the editor's sprite point.
    void Sprites() {
        const SymbolSpriteLists& lists = m_editor.Sprites();
        const SpriteRotation& rot = m_editor.Rotation();
        const sPoint q = m_editor.SpritePoint();
        // Takes a stored point to where the pointer currently holds it. Every held item goes
        // through this, so they move, turn and mirror together while the symbol keeps its old
        // coordinates.
        auto at = [&](sPoint p) { return m_editor.CalcSpritedCoords(p, q); };
        for (std::uint32_t i : lists.rects) {
            const sRect& r = m_sym.rect[i];
            m_canvas.DrawRect(at(r.pnt[0]), at(r.pnt[1]), r.style, Palette(kBodyColour), RectFill(m_sym));
        }
        for (std::uint32_t i : lists.pins) {
            // A copy is changed, not the symbol's pin, since painting must leave the symbol as it
            // is; texts below are handled in the same way.
            sPin pin = m_sym.pin[i];
            pin.pnt = at(pin.pnt);
            pin.justify = UnrotateJustification(pin.justify, rot);
            m_canvas.DrawPin(pin, Palette(kPinColour), Palette(kTextColour));
        }
        for (std::uint32_t i : lists.texts) {
            sText text = m_sym.text[i];
            text.pnt = at(text.pnt);
            text.justify = UnrotateJustification(text.justify, rot);
            m_canvas.DrawSymbolText(text, Palette(kTextColour));
            m_canvas.DrawAnchor(text.pnt, kAnchorRed);
        }
        for (std::uint32_t i : lists.attributes) {
            const sAttribute& a = m_sym.attribute[i];
            const sPoint p = at(a.window.pnt);
            const std::int32_t justify = UnrotateJustification(a.window.justify, rot);
            // Tested after the rotation is applied, because the resulting code is the one DrawText
            // would get.
            if (justify < 0) continue;
            const std::wstring shown = m_editor.AttributeString(a.id);
            m_canvas.DrawText(p, shown.c_str(), justify, Palette(kTextColour), a.window.font);
            m_canvas.DrawAnchor(p, kAnchorRed);
        }
        for (std::uint32_t i : lists.lines) {
            const sPoint ends[2] = {at(m_sym.line[i].pnt[0]), at(m_sym.line[i].pnt[1])};
            m_canvas.DrawLine(ends[0], ends[1], m_sym.line[i].style, Palette(kBodyColour));
            // Held items show their anchors even when the anchors of settled items are switched
            // off.
            RedAnchors(ends, 2);
        }
        for (std::uint32_t i : lists.circles) {
            const sPoint corners[2] = {at(m_sym.circle[i].pnt[0]), at(m_sym.circle[i].pnt[1])};
            m_canvas.DrawCircle(corners[0], corners[1], m_sym.circle[i].style, Palette(kBodyColour));
            RedAnchors(corners, 2);
        }
        for (std::uint32_t i : lists.arcs) {
            sPoint pnt[4];
            for (int k = 0; k < 4; ++k) pnt[k] = at(m_sym.arc[i].pnt[k]);
            // Mirroring reverses the sense in which an arc runs from its start to its end. The
            // points keep their stored order here, so the canvas has to be told.
            m_canvas.DrawArc(pnt, m_sym.arc[i].style, Palette(kBodyColour), rot.IsMirror());
            RedAnchors(pnt, 4);
        }
        // Partly held items are drawn only while dragging or drawing a shape; in other modes the
        // rat lists are ignored.
        if (m_editor.State() & (kModeDrag | kModeShapes)) Rats(q);
    }

    // The items of which only the flagged points follow the pointer.
    void Rats(sPoint q) {
        const SymbolSpriteLists& lists = m_editor.Sprites();
        auto follow = [&](sPoint p) { return m_editor.CalcSpritedCoords(p, q); };
        // Exactly one end follows the pointer: point 0 if its flag is set, otherwise point 1. A
        // line from (0,0) to (32,0) with kItemPoint0 set, whose first point is carried to (16,16),
        // is drawn from (16,16) to (32,0). Rectangles and circles use it too, so their records
        // must stay usable as an sLine.
        auto twoPoints = [&](const sLine& item, sPoint out[2]) {
            out[0] = item.pnt[0], out[1] = item.pnt[1];
            if (item.uflags & kItemPoint0) out[0] = follow(out[0]);
            else out[1] = follow(out[1]);
        };
        sPoint ends[2];
        for (std::uint32_t i : lists.lineRats) {
            twoPoints(m_sym.line[i], ends);
            RedAnchors(ends, 2);
            m_canvas.DrawLine(ends[0], ends[1], m_sym.line[i].style, Palette(kBodyColour));
        }
        for (std::uint32_t i : lists.rectRats) {
            twoPoints(m_sym.rect[i], ends);
            RedAnchors(ends, 2);
            // Drawn as an outline even for a symbol whose rectangles are filled, so what lies
            // beneath stays visible while a corner moves.
            m_canvas.DrawRect(ends[0], ends[1], m_sym.rect[i].style, Palette(kBodyColour), QColor());
        }
        for (std::uint32_t i : lists.circleRats) {
            twoPoints(m_sym.circle[i], ends);
            RedAnchors(ends, 2);
            m_canvas.DrawCircle(ends[0], ends[1], m_sym.circle[i].style, Palette(kBodyColour));
        }
        for (std::uint32_t i : lists.arcRats) {
            const sArc& arc = m_sym.arc[i];
            sPoint pnt[4];
            // Each of the four points has its own flag bit, kItemPoint0 shifted by its index, so
            // any combination can follow. With only the bit for k = 3 set, the end point moves
            // while the box corners and the start point stay.
            for (int k = 0; k < 4; ++k) pnt[k] = (arc.uflags & (kItemPoint0 << k)) ? follow(arc.pnt[k]) : arc.pnt[k];
            RedAnchors(pnt, 4);
            m_canvas.DrawArc(pnt, arc.style, Palette(kBodyColour), m_editor.Rotation().IsMirror());
        }
    }

    void SelectionBox() {
        const sPoint* box = m_editor.SelectionBox();
        m_canvas.DrawSelectionBox(box[0], box[1], Palette(kTextColour));
    }

private:
    // For settled items, which show anchors only when the view setting asks for them.
    void Anchors(const sPoint* points, int n) {
        if (m_anchors) RedAnchors(points, n);
    }
    void RedAnchors(const sPoint* points, int n) {
        for (int k = 0; k < n; ++k) m_canvas.DrawAnchor(points[k], kAnchorRed);
    }

    // A 0.4-point square stroked with the default one-point line at every
    // multiple of 16 units strictly inside the frame, once the grid is at least
    // half a point apart per unit.
    void Grid(const QRectF& frame) {
        const SymbolMapping& map = m_canvas.Mapping();
        // At 0.5 points per unit neighbouring marks are 16 × 0.5 = 8 points apart; below that the
        // grid is left out.
        if (map.mx < 0.5) return;
        QPainter& painter = m_canvas.Painter();
        // Pen and brush are changed directly on the shared painter, so they are saved here and
        // restored after the loops for the drawing that follows.
        painter.save();
        const QColor colour = Palette(kGridColour);
        painter.setPen(QPen(colour, 1.0));
        painter.setBrush(Qt::NoBrush);
        // The frame in symbol units: pixel x = mx·x + bx, pixel y = frameHeight − (my·y + by).
        auto symX = [&](double px) { return (px - map.bx) / map.mx; };
        // Inverts ToPixel. With frameHeight 640, my -1 and by 600, pixel y 100 gives (640 - 100 -
        // 600) / -1 = 60, and unit 60 maps back to 640 - (-60 + 600) = 100.
        auto symY = [&](double py) { return (map.frameHeight - py - map.by) / map.my; };
        const double x0 = symX(frame.left()), x1 = symX(frame.right());
        // The sign of my decides which frame edge has the smaller symbol y, so both are compared;
        // a reversed range would leave the inner loop empty.
        const double y0 = std::min(symY(frame.top()), symY(frame.bottom())),
                     y1 = std::max(symY(frame.top()), symY(frame.bottom()));
        // Rounding outward makes sure no mark at the edge is missed, at the price of some outside.
        // For x0 = -5, floor(-5 / 16) is -1, so the loop starts at unit -16, which the frame test
        // below drops.
        for (double gx = std::floor(x0 / kGridStep); gx <= std::ceil(x1 / kGridStep); ++gx)
            for (double gy = std::floor(y0 / kGridStep); gy <= std::ceil(y1 / kGridStep); ++gy) {
                const QPointF p = map.ToPixel(gx * kGridStep, gy * kGridStep);
                if (p.x() <= frame.left() || p.x() >= frame.right() || p.y() <= frame.top() || p.y() >= frame.bottom())
                    continue;
                // Offset by half its side, so the square is centred on the grid point.
                painter.drawRect(QRectF(p.x() - 0.2, p.y() - 0.2, 0.4, 0.4));
            }
        painter.restore();
    }

    SymbolCanvas m_canvas;
    SymbolEditor& m_editor;
    const sSymbol& m_sym;
    // Read once at construction, so one paint treats the anchors of all settled items alike.
    bool m_anchors;
};

} // namespace

// Draws nothing at all, not even the background, when the editor has no symbol.
void PaintSymbolView(QPainter& painter, SymbolEditor& editor, const SymbolPaintTarget& target) {
    if (!editor.Symbol()) return;
    // A reference, so the fit below changes the editor's own mapping, and the window's events then
    // work with the mapping just painted. A caller painting for another target has to put the old
    // mapping back, as PrintToPdf does.
    SymbolViewMapping& fit = editor.Mapping();
    // The fit works in y-up view points over the area; pixels come back through the canvas.
    FitMapping(fit, editor.Symbol(), SymbolViewFrame{0, 0, target.frame.width(), target.frame.height()});
    painter.save();
    // The fit uses only the frame's size, so the origin is moved to its top left corner and
    // everything below is drawn in an area starting at (0, 0).
    painter.translate(target.frame.topLeft());
    // Shapes are drawn crisp, one pixel wide as the dash patterns count them; texts are smoothed.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const QRectF area(0, 0, target.frame.width(), target.frame.height());
    if (!target.printing) painter.fillRect(area, Palette(kBackground));
    SymbolMapping mapping;
    mapping.mx = fit.mx, mapping.my = fit.my, mapping.bx = fit.bx, mapping.by = fit.by;
    mapping.frameHeight = target.frame.height();
    SymbolPicture picture(painter, editor, mapping);
    picture.Settled(area);
    if (!target.printing) {
        const std::uint32_t state = editor.State();
        // Held items follow the pointer, and so does the shape being drawn.
        if (state & (kModeSpritesHeld | kModeShapes)) picture.Sprites();
        if (state & kModeSelectBox) picture.SelectionBox();
    }
    painter.restore();
}

} // namespace tarvex
