/*
 * Draws the cursor pictures with QPainter and keeps one picture and one cursor for each kind in a
 * slot. A public function passes its slot and a size to MakeCursor, which makes, returns, replaces
 * or frees the cursor. Each drawing function works in 32 x 32 units, and DrawCursorImage scales
 * the painter to the pixel size. A picture and the hot spot fractions in its slot belong together:
 * moving the point in one means changing the other.
 */
#include "platform/platform_cursors.h"

#include <QColor>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPixmap>
#include <QPointF>
#include <QRectF>

namespace tarvex {

std::int32_t g_cursorSize = 0;

namespace {

// The pictures are drawn on a 32 x 32 grid (their own size), scaled to the size
// asked for, in black on a white halo so that they show on any background.
constexpr int kCursorImageSize = 32;

// The order matters: the wide white stroke goes down first, the fill covers its inner half, and
// the black outline lies on top. That leaves (3.0 - 1.2) / 2 = 0.9 units of white outside the
// outline. An invalid colour leaves the shape unfilled.
void CursorInk(QPainter& p, const QPainterPath& path, const QColor& fill) {
    p.strokePath(path, QPen(Qt::white, 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (fill.isValid())
        p.fillPath(path, fill);
    p.strokePath(path, QPen(Qt::black, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

// For open lines, which have no inside to fill. The white stroke is 2 units wider, so one unit of
// halo shows on each side whatever the width.
void CursorStroke(QPainter& p, const QPainterPath& path, const QColor& colour, double width) {
    p.strokePath(path, QPen(Qt::white, width + 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.strokePath(path, QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

// A line from `from` to `to` with an arrow head at `to`, and one at `from` too
// when asked.
QPainterPath CursorArrowPath(QPointF from, QPointF to, bool bothEnds) {
    QPainterPath path(from);
    path.lineTo(to);
    // Each barb ends 4 units back along the line and 4 to the side. For a tip at (23, 21.5) and a
    // tail at (4, 21.5), `along` is (-4, 0), and the barbs start at (19, 17.5) and (19, 25.5). The
    // two points must differ, as the direction comes from the line between them.
    const auto head = [&path](QPointF tip, QPointF tail) {
        const QLineF back(tip, tail);
        const QLineF unit = back.unitVector();
        const QPointF along = (unit.p2() - unit.p1()) * 4.0;
        const QPointF across(-along.y(), along.x());
        path.moveTo(tip + along + across);
        path.lineTo(tip);
        path.lineTo(tip + along - across);
    };
    head(to, from);
    if (bothEnds)
        head(from, to);
    return path;
}

QPainterPath CursorLinePath(QPointF from, QPointF to) {
    QPainterPath path(from);
    path.lineTo(to);
    return path;
}

// Later parts cover the edges of earlier ones, so the finger is drawn over the hand. It points
// left at mid-height, where the slot puts the hot spot: (0, 16) at size 32.
void DrawManiculeImage(QPainter& p) {
    QPainterPath hand;
    hand.addRoundedRect(QRectF(12, 10, 15, 15), 3, 3);
    CursorInk(p, hand, Qt::white);
    QPainterPath thumb;
    thumb.addRoundedRect(QRectF(14, 6.5, 8, 5), 2.5, 2.5);
    CursorInk(p, thumb, Qt::white);
    QPainterPath finger;
    finger.addRoundedRect(QRectF(0.5, 13, 15, 5), 2.5, 2.5);
    CursorInk(p, finger, Qt::white);
    QPainterPath cuff;
    cuff.addRect(QRectF(26.5, 9, 5, 17));
    CursorInk(p, cuff, QColor(90, 90, 90));
}

QPainterPath CursorIBeamPath() {
    QPainterPath path = CursorLinePath({12, 4}, {20, 4});
    // addPath keeps the pieces as separate subpaths, so no line joins the bar to the stem. They
    // still share one stroke, so no halo cuts across another piece.
    path.addPath(CursorLinePath({16, 4}, {16, 28}));
    path.addPath(CursorLinePath({12, 28}, {20, 28}));
    return path;
}

void DrawIBeamImage(QPainter& p) { CursorStroke(p, CursorIBeamPath(), Qt::black, 1.5); }

void DrawIBeam2Image(QPainter& p) {
    QPainterPath path = CursorIBeamPath();
    path.addPath(CursorLinePath({12.5, 16}, {19.5, 16}));
    CursorStroke(p, path, Qt::black, 1.5);
}

void DrawAxisLeftImage(QPainter& p) {
    QPainterPath path = CursorArrowPath({22, 4}, {22, 28}, true);
    // The tick ends at the edge the hot spot lies on: 1 * 32 - 1 = 31 across and 16 down. The
    // other two axis pictures follow the same rule at the left and top edges.
    path.addPath(CursorLinePath({22, 16}, {31.5, 16}));
    CursorStroke(p, path, Qt::black, 1.5);
}

void DrawAxisRightImage(QPainter& p) {
    QPainterPath path = CursorArrowPath({10, 4}, {10, 28}, true);
    path.addPath(CursorLinePath({0.5, 16}, {10, 16}));
    CursorStroke(p, path, Qt::black, 1.5);
}

void DrawAxisBottomImage(QPainter& p) {
    QPainterPath path = CursorArrowPath({4, 10}, {28, 10}, true);
    path.addPath(CursorLinePath({16, 0.5}, {16, 10}));
    CursorStroke(p, path, Qt::black, 1.5);
}

void DrawMagnifyImage(QPainter& p) {
    // The handle goes first so that the lens, with its halo, lies over the handle's rounded end.
    CursorStroke(p, CursorLinePath({16.5, 16.5}, {29, 29}), Qt::black, 4.0);
    QPainterPath lens;
    lens.addEllipse(QPointF(10.5, 10.5), 8, 8);
    CursorInk(p, lens, QColor(205, 230, 255));
}

// A pencil lying on the diagonal with its point on the bottom-left corner.
void DrawCursorPencil(QPainter& p) {
    p.save();
    // The origin moves to the point of the pencil and the x axis turns to run up and to the right,
    // so the parts below are laid out as if the pencil were flat. Its far end, (29, 0), lands near
    // (21, 11).
    p.translate(0.5, 31.5);
    p.rotate(-45);
    QPainterPath wood;
    wood.moveTo(0, 0);
    wood.lineTo(7, -3.5);
    wood.lineTo(7, 3.5);
    wood.closeSubpath();
    CursorInk(p, wood, QColor(240, 210, 160));
    // The lead keeps the slope of the wood, 1.25 / 2.5 = 3.5 / 7, so its edges run along the
    // wood's edges.
    QPainterPath lead;
    lead.moveTo(0, 0);
    lead.lineTo(2.5, -1.25);
    lead.lineTo(2.5, 1.25);
    lead.closeSubpath();
    p.fillPath(lead, Qt::black);
    QPainterPath body;
    body.addRect(QRectF(7, -3.5, 17, 7));
    CursorInk(p, body, QColor(250, 200, 40));
    QPainterPath eraser;
    eraser.addRect(QRectF(24, -3.5, 5, 7));
    CursorInk(p, eraser, QColor(240, 150, 160));
    // Callers go on to draw small shapes in upright coordinates, which needs the turn undone.
    p.restore();
}

void DrawPencilImage(QPainter& p) { DrawCursorPencil(p); }

void DrawPencilRectangleImage(QPainter& p) {
    DrawCursorPencil(p);
    QPainterPath shape;
    shape.addRect(QRectF(19.5, 20.5, 10, 8));
    CursorStroke(p, shape, Qt::black, 1.2);
}

void DrawPencilCircleImage(QPainter& p) {
    DrawCursorPencil(p);
    QPainterPath shape;
    shape.addEllipse(QPointF(25, 25), 5, 5);
    CursorStroke(p, shape, Qt::black, 1.2);
}

void DrawPencilArcImage(QPainter& p) {
    DrawCursorPencil(p);
    const QRectF box(19, 20, 11, 11);
    QPainterPath shape;
    // Starts the path on the arc itself; otherwise arcTo would first draw a line from (0, 0).
    // Angles run counter-clockwise from the right, so 0 to 180 is the upper half, from (30, 25.5)
    // over the top to (19, 25.5).
    shape.arcMoveTo(box, 0);
    shape.arcTo(box, 0, 180);
    CursorStroke(p, shape, Qt::black, 1.2);
}

// A test probe lying on the diagonal with its needle on the bottom-left corner.
void DrawCursorProbe(QPainter& p, const QColor& body, const QColor& band) {
    // Uses the same turned axes as the pencil, with the needle's tip at the origin. An invalid
    // `band` colour means a handle without a band.
    p.save();
    p.translate(0.5, 31.5);
    p.rotate(-45);
    CursorStroke(p, CursorLinePath({0, 0}, {9, 0}), QColor(60, 60, 60), 1.5);
    QPainterPath handle;
    handle.addRoundedRect(QRectF(9, -3.5, 20, 7), 2, 2);
    CursorInk(p, handle, body);
    if (band.isValid())
        p.fillRect(QRectF(12, -3, 3, 6), band);
    p.restore();
}

void DrawXprobeImage(QPainter& p) { DrawCursorProbe(p, QColor(220, 30, 30), QColor()); }
void DrawPassiveReferenceImage(QPainter& p) { DrawCursorProbe(p, QColor(40, 40, 40), QColor()); }
void DrawActiveReferenceImage(QPainter& p) { DrawCursorProbe(p, QColor(40, 40, 40), QColor(220, 30, 30)); }

void DrawThermometerImage(QPainter& p) {
    QPainterPath tube;
    tube.addRoundedRect(QRectF(13.5, 3, 5, 20), 2.5, 2.5);
    CursorInk(p, tube, Qt::white);
    QPainterPath bulb;
    bulb.addEllipse(QPointF(16, 25), 5, 5);
    CursorInk(p, bulb, QColor(220, 30, 30));
    // Drawn last so that the column runs through the outlines where tube and bulb overlap and
    // joins the red of the bulb.
    p.fillRect(QRectF(15, 12, 2, 12), QColor(220, 30, 30));
}

// A current clamp: an open jaw round the point with its handle towards the top
// right corner.
void DrawCursorClamp(QPainter& p, QPointF centre, double radius) {
    // 0.7 approximates the cosine of 45 degrees, which puts the handle's start on the jaw's
    // circle: for centre (13.5, 21.5) and radius 7 it is (18.4, 16.6).
    const QPointF corner = centre + QPointF(radius, -radius) * 0.7;
    CursorStroke(p, CursorLinePath(corner, {28, 4}), Qt::black, 3.0);
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    QPainterPath jaw;
    jaw.arcMoveTo(box, 120);
    // Sweeping 300 degrees from 120 ends at 420, the same as 60, so the jaw is open from 60 to 120
    // degrees, at the top.
    jaw.arcTo(box, 120, 300);
    CursorStroke(p, jaw, Qt::black, 2.5);
}

void DrawCursorCurrentArrow(QPainter& p, QPointF from, QPointF to) {
    CursorStroke(p, CursorArrowPath(from, to, false), QColor(220, 30, 30), 1.5);
}

void DrawCurrentLeftImage(QPainter& p) {
    DrawCursorClamp(p, {13.5, 21.5}, 7);
    DrawCursorCurrentArrow(p, {23, 21.5}, {4, 21.5});
}

void DrawCurrentRightImage(QPainter& p) {
    DrawCursorClamp(p, {13.5, 21.5}, 7);
    DrawCursorCurrentArrow(p, {4, 21.5}, {23, 21.5});
}

void DrawCurrentUpImage(QPainter& p) {
    DrawCursorClamp(p, {10.5, 21.5}, 7);
    DrawCursorCurrentArrow(p, {10.5, 31}, {10.5, 12});
}

void DrawCurrentDownImage(QPainter& p) {
    DrawCursorClamp(p, {10.5, 21.5}, 7);
    DrawCursorCurrentArrow(p, {10.5, 12}, {10.5, 31});
}

void DrawCurrentImage(QPainter& p) {
    // The smaller clamp sits in the bottom-left corner, round the hot spot: 0.1 * 32 and 0.85 * 32
    // truncate to (3, 27).
    DrawCursorClamp(p, {3.5, 27.5}, 3.5);
    DrawCursorCurrentArrow(p, {13, 30}, {27, 16});
}

void DrawCurrentPinImage(QPainter& p) {
    DrawCurrentImage(p);
    QPainterPath pin;
    pin.addEllipse(QPointF(3.5, 27.5), 1.5, 1.5);
    p.fillPath(pin, QColor(220, 30, 30));
}

void DrawCursorScissors(QPainter& p, const QColor& handles) {
    const QPointF pivot(14.5, 14.5);
    QPainterPath blades = CursorLinePath(pivot, {3, 6});
    blades.addPath(CursorLinePath(pivot, {6, 3}));
    blades.addPath(CursorLinePath(pivot, {20, 24}));
    blades.addPath(CursorLinePath(pivot, {24, 20}));
    CursorStroke(p, blades, Qt::black, 2.0);
    // The rings come after the blades and cover their lower ends: (20, 24) lies about 3.4 units
    // from the centre (21.5, 27), inside the radius of 4.
    QPainterPath rings;
    rings.addEllipse(QPointF(21.5, 27), 4, 4);
    rings.addEllipse(QPointF(27, 21.5), 4, 4);
    CursorInk(p, rings, handles);
}

void DrawScissorsImage(QPainter& p) { DrawCursorScissors(p, QColor(150, 150, 150)); }
void DrawYellowScissorsImage(QPainter& p) { DrawCursorScissors(p, QColor(250, 220, 0)); }

// One member of the family: its picture, its hot spot (fx·w + dx, fy·h + dy,
// truncated to whole pixels, from the top-left corner with y downwards) and the
// two slots it owns.
struct CursorMember {
    void (*draw)(QPainter&);
    double fx, fy;
    int dx, dy;
    // Both stay null until the first request that can draw, and MakeCursor alone creates, replaces
    // and deletes them.
    QPixmap* image = nullptr;
    QCursor* cursor = nullptr;
};

QPixmap DrawCursorImage(const CursorMember& member, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be cleared before the picture is drawn.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Line widths and halos scale with the shapes: at size 48 everything grows by 1.5.
    painter.scale(double(size) / kCursorImageSize, double(size) / kCursorImageSize);
    member.draw(painter);
    // The painter must let go of the image before it is converted.
    painter.end();
    return QPixmap::fromImage(image);
}

// One shared arrow that is not stored in a slot, so no slot deletes it, and a later request tries
// to draw the real picture again.
const QCursor* ArrowCursorForMissingImage() {
    static const QCursor* const arrow = new QCursor(Qt::ArrowCursor);
    return arrow;
}

// A negative size frees the slot and returns null; 0 returns the present cursor, made at 32 pixels
// if there is none; a positive size draws the picture anew and returns a new cursor. A negative or
// positive size therefore ends the life of a cursor this slot returned earlier, and callers must
// not keep using that pointer.
const QCursor* MakeCursor(CursorMember& member, std::int32_t size) {
    if (size < 0) {
        delete member.cursor;
        delete member.image;
        member.cursor = nullptr;
        member.image = nullptr;
        return nullptr;
    }
    if (!member.image) {
        // A QPixmap needs a running QGuiApplication, so without one nothing is drawn or stored.
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return ArrowCursorForMissingImage();
        QPixmap image = DrawCursorImage(member, kCursorImageSize);
        if (image.isNull())
            return ArrowCursorForMissingImage();
        member.image = new QPixmap(image);
    }
    // A cursor dropped for a new size goes only after its successor exists, so the
    // caller never gets the same object back for a changed picture.
    QCursor* stale = nullptr;
    if (size > 0) {
        *member.image = DrawCursorImage(member, size);
        stale = member.cursor;
        member.cursor = nullptr;
    }
    if (!member.cursor) {
        // The hot spot is worked out from the picture's actual size, so it moves with it: the left
        // axis cursor has 31 across at size 32 and 47 at size 48, the last column each time.
        const int w = member.image->width(), h = member.image->height();
        member.cursor = new QCursor(*member.image, static_cast<int>(member.fx * w) + member.dx,
                                    static_cast<int>(member.fy * h) + member.dy);
    }
    delete stale;
    return member.cursor;
}

// Slots live for the process: the cursors outlive every window that sets them.
namespace cursor_slots {
// The values after each function are fx, fy, dx and dy. An fx or fy of 1 falls just outside the
// picture, so -1 pulls it back: the pencils get (0, 32 - 1) = (0, 31), the bottom-left pixel.
CursorMember g_manicule{DrawManiculeImage, 0, 0.5, 0, 0};
CursorMember g_iBeam{DrawIBeamImage, 0.5, 0.5, 0, 0};
CursorMember g_iBeam2{DrawIBeam2Image, 0.5, 0.5, 0, 0};
CursorMember g_axisLeft{DrawAxisLeftImage, 1, 0.5, -1, 0};
CursorMember g_axisRight{DrawAxisRightImage, 0, 0.5, 0, 0};
CursorMember g_axisBottom{DrawAxisBottomImage, 0.5, 0, 0, 0};
CursorMember g_magnify{DrawMagnifyImage, 0.33, 0.33, 0, 0};
CursorMember g_pencil{DrawPencilImage, 0, 1, 0, -1};
CursorMember g_pencilRectangle{DrawPencilRectangleImage, 0, 1, 0, -1};
CursorMember g_pencilCircle{DrawPencilCircleImage, 0, 1, 0, -1};
CursorMember g_pencilArc{DrawPencilArcImage, 0, 1, 0, -1};
CursorMember g_xprobe{DrawXprobeImage, 0, 1, 0, -1};
CursorMember g_passiveReference{DrawPassiveReferenceImage, 0, 1, 0, -1};
CursorMember g_activeReference{DrawActiveReferenceImage, 0, 1, 0, -1};
CursorMember g_thermometer{DrawThermometerImage, 0.5, 0.5, 0, 0};
// The fractions aim at the clamp's centre, (13.5, 21.5) here: 0.42 * 32 = 13.44 and 0.67 * 32 =
// 21.44 truncate to (13, 21).
CursorMember g_currentLeft{DrawCurrentLeftImage, 0.42, 0.67, 0, 0};
CursorMember g_currentRight{DrawCurrentRightImage, 0.42, 0.67, 0, 0};
CursorMember g_currentUp{DrawCurrentUpImage, 0.33, 0.67, 0, 0};
CursorMember g_currentDown{DrawCurrentDownImage, 0.33, 0.67, 0, 0};
CursorMember g_current{DrawCurrentImage, 0.1, 0.85, 0, 0};
CursorMember g_currentPin{DrawCurrentPinImage, 0.1, 0.85, 0, 0};
// 0.45 * 32 = 14.4 gives 14 both ways, the pixel that holds the pivot at (14.5, 14.5).
CursorMember g_scissors{DrawScissorsImage, 0.45, 0.45, 0, 0};
CursorMember g_yellowScissors{DrawYellowScissorsImage, 0.45, 0.45, 0, 0};
} // namespace cursor_slots

} // namespace

// This and the functions below differ only in their slot, so resizing or freeing one cursor leaves
// the others as they are.
const QCursor* CursorManicule(std::int32_t size) { return MakeCursor(cursor_slots::g_manicule, size); }
const QCursor* CursorIBeam(std::int32_t size) { return MakeCursor(cursor_slots::g_iBeam, size); }
const QCursor* CursorIBeam2(std::int32_t size) { return MakeCursor(cursor_slots::g_iBeam2, size); }
const QCursor* CursorAxisLeft(std::int32_t size) { return MakeCursor(cursor_slots::g_axisLeft, size); }
const QCursor* CursorAxisRight(std::int32_t size) { return MakeCursor(cursor_slots::g_axisRight, size); }
const QCursor* CursorAxisBottom(std::int32_t size) { return MakeCursor(cursor_slots::g_axisBottom, size); }
const QCursor* CursorMagnify(std::int32_t size) { return MakeCursor(cursor_slots::g_magnify, size); }
const QCursor* CursorPencil(std::int32_t size) { return MakeCursor(cursor_slots::g_pencil, size); }
const QCursor* CursorPencilRectangle(std::int32_t size) { return MakeCursor(cursor_slots::g_pencilRectangle, size); }
const QCursor* CursorPencilCircle(std::int32_t size) { return MakeCursor(cursor_slots::g_pencilCircle, size); }
const QCursor* CursorPencilArc(std::int32_t size) { return MakeCursor(cursor_slots::g_pencilArc, size); }
const QCursor* CursorXprobe(std::int32_t size) { return MakeCursor(cursor_slots::g_xprobe, size); }
const QCursor* CursorPassiveReference(std::int32_t size) { return MakeCursor(cursor_slots::g_passiveReference, size); }
const QCursor* CursorActiveReference(std::int32_t size) { return MakeCursor(cursor_slots::g_activeReference, size); }
const QCursor* CursorThermometer(std::int32_t size) { return MakeCursor(cursor_slots::g_thermometer, size); }
const QCursor* CursorCurrentLeft(std::int32_t size) { return MakeCursor(cursor_slots::g_currentLeft, size); }
const QCursor* CursorCurrentRight(std::int32_t size) { return MakeCursor(cursor_slots::g_currentRight, size); }
const QCursor* CursorCurrentUp(std::int32_t size) { return MakeCursor(cursor_slots::g_currentUp, size); }
const QCursor* CursorCurrentDown(std::int32_t size) { return MakeCursor(cursor_slots::g_currentDown, size); }
const QCursor* CursorCurrent(std::int32_t size) { return MakeCursor(cursor_slots::g_current, size); }
const QCursor* CursorCurrentPin(std::int32_t size) { return MakeCursor(cursor_slots::g_currentPin, size); }
const QCursor* CursorScissors(std::int32_t size) { return MakeCursor(cursor_slots::g_scissors, size); }
const QCursor* CursorYellowScissors(std::int32_t size) { return MakeCursor(cursor_slots::g_yellowScissors, size); }

} // namespace tarvex
