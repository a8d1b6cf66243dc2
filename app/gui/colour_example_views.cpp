/*
 * Paints three small example pictures (schematic, waveform plot, netlist) in the palettes' current
 * colours and tells which palette entry lies under a point. Each view derives its geometry from
 * its size in one helper that painting and hit testing share, so picture and hot spots stay
 * together. Mouse positions are turned to y upwards by UnflippedPoint, and painting turns y back
 * with the view's height. MousedObject yields a hint and an entry index; a move hands the hint to
 * the owner, a press hands it the point. Without an owner, mouse events do nothing.
 */
#include "app/gui/colour_example_views.h"

#include "app/gui/colour_editor_sheet.h"
#include "engine/core/math_constants.h"
#include "platform/fonts.h"
#include "platform/platform_painting.h"
#include "shell/colour_palette.h"

#include <QColor>
#include <QEvent>
#include <QFont>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QString>
#include <QTimer>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tarvex {

namespace {

QColor EgPaletteColour(std::uint32_t value) {
    return ColorFromRGB(static_cast<std::int32_t>(value));
}

// Example texts are 8-bit; 0xB5 is the micro sign.
QString EgText(const char* text) {
    // Latin-1 maps one byte to one character, so a lone 0xB5 survives; read as UTF-8 it would be
    // an invalid sequence.
    return QString::fromLatin1(text);
}

// The height is the font's line height and does not depend on the text, so measuring "X" or "Axis"
// gives the height of other texts in the same font too.
QSizeF EgTextSize(const QFont& font, const char* text) {
    const QFontMetricsF metrics(font);
    return {metrics.horizontalAdvance(EgText(text)), metrics.height()};
}

// Draws a text whose box has its lower left corner at (x, y), y upwards, in a view
// of the given height.
void EgDrawTextUp(QPainter& painter, const QFont& font, double viewHeight, double x, double y,
                  const char* text) {
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    // drawText takes the baseline, not the box's corner, so the descent lifts it off the bottom of
    // the box: height 200, y 50 and descent 4 put the baseline at 146 from the top.
    painter.drawText(QPointF(x, viewHeight - y - metrics.descent()), EgText(text));
}

// A y-up rectangle as the painter's y-down one.
QRectF EgFlippedRect(double viewHeight, double x, double y, double w, double h) {
    // The painter wants the top left corner: in a view 200 high, a box at y 30 and 20 high starts
    // at 150 from the top.
    return {x, viewHeight - y - h, w, h};
}

// The box is y-up, so box.y() is its bottom edge. Points on an edge do not count, and an empty box
// is never hit.
bool EgStrictlyInside(const QRectF& box, double px, double py) {
    return box.x() < px && px < box.x() + box.width() && box.y() < py && py < box.y() + box.height();
}

// The examples' monospace text, sized in pixels like the windows' own.
QFont EgMonospaceFont(int pixels) {
    QFont font = platform::MonospaceFont(pixels);
    font.setPixelSize(pixels);
    return font;
}
constexpr int kEgWaveExampleFontPixels = 14; // the waveform windows' text size
constexpr int kEgNetlistExampleFontPixels = 14;

// The example schematic, in model units (x to the right, y downwards).
struct EgSchSegment {
    float x1, y1, x2, y2;
};
// An anchor and its text. The anchor is the upper left corner for texts that hang and the lower
// left corner for the net label, so drawing and hit testing must treat a given text the same way.
struct EgSchText {
    float x, y;
    const char* text;
};

// The left and bottom edges of the chip, repeated from the start of kEgBodySegments because the
// hit test takes them as lines, while C1 and R1 are tested as boxes. Change both tables together.
// The 99s lie far outside the 31 units shown, so the edges run out of the picture.
constexpr EgSchSegment kEgChipEdges[] = {{25, -99, 25, 16}, {99, 16, 25, 16}};
constexpr EgSchSegment kEgBodySegments[] = {{25, -99, 25, 16},
                                            {99, 16, 25, 16},
                                            // C1
                                            {5, 13.25f, 5, 15},
                                            {4, 13.25f, 6, 13.25f},
                                            {4, 12.75f, 6, 12.75f},
                                            {5, 12.75f, 5, 11},
                                            // R1
                                            {15, 13, 15, 13.5f},
                                            {16, 14, 15, 13.5f},
                                            {16, 14, 14, 15},
                                            {16, 16, 14, 15},
                                            {16, 16, 14, 17},
                                            {15, 17.5f, 14, 17},
                                            {15, 17.5f, 15, 18}};
constexpr EgSchSegment kEgHighlightSegments[] = {
    {15, 10.25f, 15, 12}, {14, 10.25f, 16, 10.25f}, {14, 9.75f, 16, 9.75f}, {15, 9.75f, 15, 8}};
// Two triangles pointing down, at the lower ends of the wires that finish at (5, 19) and (15, 19).
constexpr EgSchSegment kEgFlagSegments[] = {{3.75f, 19, 6.25f, 19},   {5, 20.25f, 6.25f, 19},
                                            {3.75f, 19, 5, 20.25f},   {13.75f, 19, 16.25f, 19},
                                            {15, 20.25f, 16.25f, 19}, {13.75f, 19, 15, 20.25f}};
// All horizontal or vertical, as HitsThisWire needs. The long wire meets the one to C2 at (15, 7),
// where the junction is painted, and ends on the chip's edge at (25, 7); that is why kEgPinY, the
// open pins, has no 7.
constexpr EgSchSegment kEgWireSegments[] = {{5, 19, 5, 15}, {5, 7, 5, 11},    {5, 7, 25, 7},
                                            {15, 7, 15, 8}, {15, 12, 15, 13}, {15, 19, 15, 18}};
constexpr float kEgPinY[] = {2, 12};
constexpr EgSchText kEgComponentTexts[] = {{6, 10.5f, "C1"}, {6, 13.5f, "100p"}, {17, 14, "R1"},
                                           {17, 16, "5K"},   {26, 1, "LBO"},     {26, 6, "Vc"},
                                           {26, 11, "LBI"}};
// A hex escape takes in all hex digits that follow it, so \xB5 has to be followed by the end of
// the string or by another character, such as the spaces in the netlist lines.
constexpr EgSchText kEgHighlightTexts[] = {{16, 8, "C2"}, {16, 10.5f, ".01\xB5"}};
constexpr EgSchText kEgFlagText = {20, 7, "VC"};
constexpr EgSchText kEgDirectiveText = {21, 19, ".tran 10m"};
constexpr EgSchText kEgCommentText = {2, 2, "Comment Text"};

// The values index g_schColor and are also what EgSchView::MousedObject reports, so their order
// must stay that of the schematic palette.
enum EgSchEntry {
    kEgWires,
    kEgJunctions,
    kEgComponentBody,
    kEgGraphicFlag,
    kEgComponentFill,
    kEgComponentText,
    kEgFlagTextEntry,
    kEgDirectiveEntry,
    kEgCommentEntry,
    kEgUnconnectedPin,
    kEgHighlight,
    kEgSchGrid,
    kEgSchBackground
};

// The example netlist.
constexpr const char* kEgNetlistLines[7] = {"* netlist", "V1 1 0 PULSE(0 1 0", "+ 1\xB5 1\xB5 .5m 1m)",
                                            "R1 1 2 1K", "C1 2 0 .1\xB5",      ".tran 5m",
                                            ".end"};

// The netlist palette entry of a line, by its first character.
int EgNetlistEntryOfLine(const char* line) {
    // An empty line would read its terminating zero here and count as normal text. Entry 4, the
    // background, is never returned.
    switch (line[0]) {
    case '*':
        return 1; // comment
    case '+':
        return 3; // continuation
    case '.':
        return 2; // dot command
    default:
        return 0; // normal text
    }
}

} // namespace

ColourExampleView::ColourExampleView(QWidget* parent) : QWidget(parent) {
    // Without tracking, Qt sends move events only while a button is held, and the hints would not
    // follow a hovering pointer.
    setMouseTracking(true);
}

// In a view 200 high, a pointer 30 below the top becomes y 170. The top row becomes y = height(),
// which is why WithinView accepts its upper limits too.
QPointF ColourExampleView::UnflippedPoint(const QPointF& position) const {
    return {position.x(), height() - position.y()};
}

bool ColourExampleView::WithinView(double px, double py) const {
    return px >= 0 && px <= width() && py >= 0 && py <= height();
}

void ColourExampleView::mouseMoveEvent(QMouseEvent* event) {
    if (!m_owner) return;
    const QPointF point = UnflippedPoint(event->position());
    // MousedObject needs somewhere to put the entry, but a move uses just the text. A null answer,
    // given outside the view, is passed on and clears the hint.
    std::int32_t index = -1;
    m_owner->ShowHint(MousedObject(point.x(), point.y(), &index));
}

void ColourExampleView::leaveEvent(QEvent*) {
    if (m_owner) m_owner->ShowHint(nullptr);
}

// The example schematic.

EgSchView::EgSchView(QWidget* parent) : ColourExampleView(parent) {}

// Fits 31 model units to the width and keeps the scale equal on both axes; m_my is negative
// because model y runs downwards and view y upwards. At a width of 310 a unit is 10 pixels. The
// origin stays 270 pixels above the bottom whatever the height, so a taller view gains room at the
// top.
void EgSchView::SetMapping() {
    m_mx = width() / 31.0;
    m_my = -m_mx;
    m_bx = 0;
    m_by = 270;
}

void EgSchView::resizeEvent(QResizeEvent*) {
    SetMapping();
}

QFont EgSchView::TextFont() const {
    QFont font(QString::fromLatin1(g_schFontName));
    // Text scales with the drawing: at 10 pixels a unit, a font size of 24 gives 10 * 24 / 16 = 15
    // pixels. The lower limit of 1 is there because Qt accepts only pixel sizes above zero.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(m_mx * g_schFontSize / 16))));
    return font;
}

double EgSchView::TextHeight() const {
    // Painting and HitsThisText both take the height from here, so a text's hot spot matches where
    // it hangs.
    return std::floor(EgTextSize(TextFont(), "X").height());
}

void EgSchView::paintEvent(QPaintEvent* event) {
    // The order of painting below matters: background and grid first, then the chip's fill, then
    // lines and texts, and last the junction, the pins and the frame, which must lie on top of the
    // wires.
    SetMapping();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double H = height();
    // Model point to painter point: the mapping gives y upwards, and H turns it over.
    auto P = [&](float x, float y) { return QPointF(XmapToPixel(x), H - YmapToPixel(y)); };
    auto stroke = [&](const EgSchSegment* begin, const EgSchSegment* end, std::uint32_t colour) {
        painter.setPen(QPen(EgPaletteColour(colour), 1));
        for (const EgSchSegment* s = begin; s != end; ++s)
            painter.drawLine(P(s->x1, s->y1), P(s->x2, s->y2));
    };

    painter.fillRect(event->rect(), EgPaletteColour(g_schColor[kEgSchBackground]));

    // The y range covers the model rows between the top and bottom of the view: at 10 pixels a
    // unit and a height of 300 it runs from (270 - 300) / 10 = -3 to 27 + 1 = 28. The test inside
    // drops dots that fall on or beyond the border.
    painter.setPen(QPen(EgPaletteColour(g_schColor[kEgSchGrid]), 1));
    for (int x = 0; XmapToPixel(static_cast<float>(x)) < width(); ++x)
        for (int y = static_cast<int>(std::floor((m_by - H) / m_mx)); y <= static_cast<int>(m_by / m_mx) + 1;
             ++y) {
            const double X = XmapToPixel(static_cast<float>(x)), Y = YmapToPixel(static_cast<float>(y));
            if (X > 0 && X < width() && Y > 0 && Y < H)
                painter.drawRect(QRectF(X - 0.2, H - Y - 0.2, 0.4, 0.4));
        }

    // From the chip's lower left corner, 10 units to the right and 17 up. Filled before the body
    // strokes, it leaves the chip's edges visible; the part beyond 31 units is clipped by the
    // widget.
    painter.fillRect(EgFlippedRect(H, XmapToPixel(25), YmapToPixel(16), 10 * m_mx, 17 * m_mx),
                     EgPaletteColour(g_schColor[kEgComponentFill]));

    stroke(std::begin(kEgBodySegments), std::end(kEgBodySegments), g_schColor[kEgComponentBody]);
    stroke(std::begin(kEgHighlightSegments), std::end(kEgHighlightSegments), g_schColor[kEgHighlight]);
    stroke(std::begin(kEgFlagSegments), std::end(kEgFlagSegments), g_schColor[kEgGraphicFlag]);

    // Texts hang below their anchors, except the net label, which stands on it.
    const QFont font = TextFont();
    const double h = TextHeight();
    // EgDrawTextUp wants the lower left corner, so the text height is taken off the anchor.
    auto hanging = [&](const EgSchText& t, std::uint32_t colour) {
        painter.setPen(EgPaletteColour(colour));
        EgDrawTextUp(painter, font, H, XmapToPixel(t.x), YmapToPixel(t.y) - h, t.text);
    };
    for (const EgSchText& t : kEgComponentTexts)
        hanging(t, g_schColor[kEgComponentText]);
    for (const EgSchText& t : kEgHighlightTexts)
        hanging(t, g_schColor[kEgHighlight]);
    hanging(kEgDirectiveText, g_schColor[kEgDirectiveEntry]);
    hanging(kEgCommentText, g_schColor[kEgCommentEntry]);
    painter.setPen(EgPaletteColour(g_schColor[kEgFlagTextEntry]));
    EgDrawTextUp(painter, font, H, XmapToPixel(kEgFlagText.x), YmapToPixel(kEgFlagText.y), kEgFlagText.text);

    stroke(std::begin(kEgWireSegments), std::end(kEgWireSegments), g_schColor[kEgWires]);

    const double junction = 0.75 * m_mx;
    const QPointF centre = P(15, 7);
    painter.fillRect(QRectF(centre.x() - junction / 2, centre.y() - junction / 2, junction, junction),
                     EgPaletteColour(g_schColor[kEgJunctions]));

    // The square is 0.8 units wide, matching the 0.4 to either side that MousedObject tests. Its
    // inside is white whatever the palette holds; the entry colours the outline.
    const double pin = 0.8 * m_mx;
    painter.setPen(QPen(EgPaletteColour(g_schColor[kEgUnconnectedPin]), 1));
    painter.setBrush(EgPaletteColour(0xFFFFFF));
    for (float y : kEgPinY) {
        const QPointF at = P(25, y);
        painter.drawRect(QRectF(at.x() - pin / 2, at.y() - pin / 2, pin, pin));
    }
    // With the pins' white brush still set, the frame's drawRect below would paint over the whole
    // picture.
    painter.setBrush(Qt::NoBrush);

    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::black, 1));
    // A one pixel outline reaches one pixel past the rectangle's width and height, so it is drawn
    // one smaller to keep its right and bottom sides in view.
    painter.drawRect(QRectF(rect()).adjusted(0, 0, -1, -1));
}

// Corners may come in any order, and since y turns over, the smaller model y gives the upper edge.
// One pixel of slack is added all round: at 10 pixels a unit, x from 4 to 6 is hit from 39 to 61.
bool EgSchView::HitBox(double px, double py, float x1, float y1, float x2, float y2) const {
    const double left = std::min(XmapToPixel(x1), XmapToPixel(x2)) - 1;
    const double right = std::max(XmapToPixel(x1), XmapToPixel(x2)) + 1;
    const double bottom = std::min(YmapToPixel(y1), YmapToPixel(y2)) - 1;
    const double top = std::max(YmapToPixel(y1), YmapToPixel(y2)) + 1;
    return left <= px && px <= right && bottom <= py && py <= top;
}

// For segments along an axis only: when the x values differ, the wire is taken as horizontal at
// y1, otherwise as vertical at x1. A point hits when it is less than 3 pixels to the side and
// between the ends, with no slack beyond them.
bool EgSchView::HitsThisWire(double px, double py, float x1, float y1, float x2, float y2) const {
    if (x1 != x2) {
        const double a = XmapToPixel(x1), b = XmapToPixel(x2);
        return std::min(a, b) <= px && px <= std::max(a, b) && std::fabs(YmapToPixel(y1) - py) < 3;
    }
    const double a = YmapToPixel(y1), b = YmapToPixel(y2);
    return std::min(a, b) <= py && py <= std::max(a, b) && std::fabs(XmapToPixel(x1) - px) < 3;
}

bool EgSchView::HitsThisText(double px, double py, float x, float y, const char* text) const {
    const QSizeF size = EgTextSize(TextFont(), text);
    const double X = XmapToPixel(x), Y = YmapToPixel(y);
    // The box reaches down from the anchor, as the hanging texts are painted.
    return X <= px && px <= X + size.width() && Y - TextHeight() <= py && py <= Y;
}

// The first match wins, so the order of tests decides overlaps: the small junction and pins come
// before the wires they lie on, and the background takes what is left. The grid dots are never
// reported. Outside the view the answer is null and *index is left as it was.
const char* EgSchView::MousedObject(double px, double py, std::int32_t* index) {
    if (!WithinView(px, py)) return nullptr;
    auto answer = [index](int entry, const char* text) {
        *index = entry;
        return text;
    };
    auto anyWire = [&](const EgSchSegment* begin, const EgSchSegment* end) {
        return std::any_of(
            begin, end, [&](const EgSchSegment& s) { return HitsThisWire(px, py, s.x1, s.y1, s.x2, s.y2); });
    };
    auto anyText = [&](const EgSchText* begin, const EgSchText* end) {
        return std::any_of(begin, end,
                           [&](const EgSchText& t) { return HitsThisText(px, py, t.x, t.y, t.text); });
    };

    // The junction's square around (15, 7). The larger model y, 7.4, gives the lower limit in view
    // coordinates.
    if (XmapToPixel(14.6f) <= px && px <= XmapToPixel(15.4f) && YmapToPixel(7.4f) <= py &&
        py <= YmapToPixel(6.6f))
        return answer(kEgJunctions, "Click to edit junction color");
    for (float y : kEgPinY)
        if (HitBox(px, py, 24.6f, y - 0.4f, 25.4f, y + 0.4f))
            return answer(kEgUnconnectedPin, "Click to edit unconnected Pin color");
    if (anyWire(std::begin(kEgWireSegments), std::end(kEgWireSegments)))
        return answer(kEgWires, "Click to edit wire color");
    // C1 and R1 count as boxes, so the gaps between their strokes are hit too.
    if (HitBox(px, py, 4, 11, 6, 13.25f) || HitBox(px, py, 14, 13, 16, 18) ||
        anyWire(std::begin(kEgChipEdges), std::end(kEgChipEdges)))
        return answer(kEgComponentBody, "Click to edit component Body color");
    if (HitBox(px, py, 3.75f, 19, 6.25f, 20.25f) || HitBox(px, py, 13.75f, 19, 16.25f, 20.25f))
        return answer(kEgGraphicFlag, "Click to edit graphic flag color");
    if (anyText(std::begin(kEgComponentTexts), std::end(kEgComponentTexts)))
        return answer(kEgComponentText, "Click to edit component Text color");
    // Has to follow the component texts: LBO, Vc and LBI stand at x 26, inside the fill, and could
    // not be picked if this came first.
    if (px > XmapToPixel(25) && py > YmapToPixel(16))
        return answer(kEgComponentFill, "Click to edit component Fill-in color");
    // The net label stands on its anchor, so its box goes up from there and HitsThisText, which
    // goes down, does not fit.
    const QSizeF label = EgTextSize(TextFont(), kEgFlagText.text);
    const double lx = XmapToPixel(kEgFlagText.x), ly = YmapToPixel(kEgFlagText.y);
    if (lx <= px && px <= lx + label.width() && ly <= py && py <= ly + label.height())
        return answer(kEgFlagTextEntry, "Click to edit text flag color");
    if (HitsThisText(px, py, kEgDirectiveText.x, kEgDirectiveText.y, kEgDirectiveText.text))
        return answer(kEgDirectiveEntry, "Click to edit SPICE directive color");
    if (HitsThisText(px, py, kEgCommentText.x, kEgCommentText.y, kEgCommentText.text))
        return answer(kEgCommentEntry, "Click to edit comment text color");
    if (HitBox(px, py, 14, 8, 16, 12) || anyText(std::begin(kEgHighlightTexts), std::end(kEgHighlightTexts)))
        return answer(kEgHighlight, "Click to edit highlight color");
    return answer(kEgSchBackground, "Click to edit background color");
}

void EgSchView::mousePressEvent(QMouseEvent* event) {
    if (m_owner) m_owner->DoSchMouseDown(UnflippedPoint(event->position()));
}

// The example waveform plot.

EgRawView::EgRawView(QWidget* parent) : ColourExampleView(parent) {}

void EgRawView::resizeEvent(QResizeEvent*) {
    SetGeometry();
}

// Lays the plot out in y-up pixels. With a text height of 16 in a view of 300 by 200, the frame is
// at (8, 26), 260 wide and 122 high; "Axis" sits below it at y 2, and the two label rows above its
// top of 148, at 168 and 152. Painting and hit testing both read these values.
void EgRawView::SetGeometry() {
    const QFont font = EgMonospaceFont(kEgWaveExampleFontPixels);
    const QSizeF axis = EgTextSize(font, "Axis");
    const double W = width(), H = height();
    m_r = QRectF(8, axis.height() + 10, W - 40, H - 3 * axis.height() - 30);
    m_label[0] = QRectF(m_r.x() + m_r.width() / 2 - axis.width() / 2, m_r.y() - 1.5 * axis.height(),
                        axis.width(), axis.height());
    const QSizeF widest = EgTextSize(font, "V(12)");
    const double y1 = m_r.y() + m_r.height() + 1.25 * axis.height(), y2 = y1 - widest.height();
    // V(7) to V(12) form the lower row, each in the column of the label six lower: 1 - 0.13 and 7
    // - 6.13 are both 0.87 of a column. Every box is as wide as "V(12)". The first row's boxes
    // start 5 further left, which painting adds back.
    for (int n = 1; n <= 12; ++n) {
        char text[8];
        std::snprintf(text, sizeof text, "V(%d)", n);
        const double tw = EgTextSize(font, text).width();
        if (n <= 6)
            m_label[n] =
                QRectF((m_r.width() / 6) * (n - 0.13) - tw / 2 - 5, y1, widest.width(), widest.height());
        else
            m_label[n] = QRectF((m_r.width() / 6) * (n - 6.13) - tw / 2, y2, widest.width(), widest.height());
    }
    m_nx = 6;
    m_ny = 4;
    m_dx = m_r.width() / m_nx;
    m_dy = m_r.height() / m_ny;
    m_amp = 0.35 * m_r.height();
    m_ave = m_r.y() + m_r.height() / 2;
    // Three full periods across the frame, so the trace starts and would end on the middle line
    // m_ave.
    m_omega = 3 * kTwoPi / m_r.width();
}

void EgRawView::paintEvent(QPaintEvent* event) {
    SetGeometry();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double H = height();
    auto P = [H](double x, double y) { return QPointF(x, H - y); };
    // Pop-up positions here are 0 to 11 for the traces, 12 axis, 13 inactive axis, 14 grid and 15
    // background. With no owner, -1 selects nothing.
    const int selected = m_owner ? m_owner->IndexOfSelectedItem() : -1;
    const QFont font = EgMonospaceFont(kEgWaveExampleFontPixels);

    painter.fillRect(event->rect(), EgPaletteColour(g_waveColor[0]));

    // While the inactive axis entry is chosen, its colour stands in for the axis colour on the
    // label, frame and ticks, which is how that entry gets a preview.
    const QColor axis = EgPaletteColour(selected == 13 ? g_inActiveAxisColor : g_waveColor[1]);
    painter.setPen(axis);
    EgDrawTextUp(painter, font, H, m_label[0].x(), m_label[0].y(), "Axis");
    for (int n = 1; n <= 12; ++n) {
        char text[8];
        std::snprintf(text, sizeof text, "V(%d)", n);
        // g_waveColor starts with background and axis, so the colour of V(n) is at n + 1, while
        // its pop-up position is n - 1: V(1) is colour 2 and position 0.
        painter.setPen(EgPaletteColour(g_waveColor[static_cast<std::size_t>(n + 1)]));
        // The first row's boxes reach five points left of their texts.
        EgDrawTextUp(painter, font, H, m_label[n].x() + (n <= 6 ? 5 : 0), m_label[n].y(), text);
    }

    QPen grid(EgPaletteColour(g_gridColor), 1);
    // Dash lengths are multiples of the pen width, here 1, so they are 3 pixels on and 3 off.
    grid.setDashPattern({3, 3});
    grid.setDashOffset(0);
    painter.setPen(grid);
    const QRectF& r = m_r;
    // Starts at 1 and stops before m_ny because the frame is drawn on the outer lines.
    for (int j = 1; j < m_ny; ++j)
        painter.drawLine(P(r.x(), r.y() + j * m_dy), P(r.x() + r.width(), r.y() + j * m_dy));
    for (int i = 1; i < m_nx; ++i)
        painter.drawLine(P(r.x() + i * m_dx, r.y()), P(r.x() + i * m_dx, r.y() + r.height()));

    painter.setPen(QPen(axis, 1));
    painter.drawRect(EgFlippedRect(H, r.x(), r.y(), r.width(), r.height()));
    const double left = r.x(), right = r.x() + r.width(), bottom = r.y(), top = r.y() + r.height();
    // Ticks point outwards, 10 pixels long at the corners and 5 at the grid lines; the top edge
    // has none pointing up. IsNearAxis allows for the same 10 pixels.
    for (double y : {bottom, top}) {
        painter.drawLine(P(left, y), P(left - 10, y));
        painter.drawLine(P(right, y), P(right + 10, y));
    }
    painter.drawLine(P(left, bottom), P(left, bottom - 10));
    painter.drawLine(P(right, bottom), P(right, bottom - 10));
    for (int j = 1; j < m_ny; ++j) {
        const double y = r.y() + j * m_dy;
        painter.drawLine(P(left, y), P(left - 5, y));
        painter.drawLine(P(right, y), P(right + 5, y));
    }
    for (int i = 1; i < m_nx; ++i)
        painter.drawLine(P(left + i * m_dx, bottom), P(left + i * m_dx, bottom - 5));

    // The trace keeps the colour of the trace chosen last when an axis, the grid or
    // the background is chosen.
    if (selected >= 0 && selected <= 11) m_drawnlabelColor = selected + 1;
    // m_drawnlabelColor holds the number in the label, not the pop-up position: position 4 makes
    // it 5, V(5), whose colour is at 6. MousedObject uses it to name the trace that is hit.
    painter.setPen(QPen(EgPaletteColour(g_waveColor[static_cast<std::size_t>(m_drawnlabelColor + 1)]), 1));
    QPolygonF trace;
    trace << P(r.x(), m_ave);
    // The extra 0.1 admits a step that lands on the right edge in spite of rounding, and the min
    // keeps that point from passing the frame.
    for (double x = r.x(); x < right + 0.1; x += 2.5) {
        const double at = std::min(x, right);
        trace << P(at, m_ave + m_amp * std::sin((at - r.x()) * m_omega));
    }
    painter.drawPolyline(trace);
}

// Returns 0 for "Axis", 1 to 12 for V(1) to V(12), and 13 when no label is hit. Where boxes
// overlap, the lower number wins.
int EgRawView::HitLabel(double px, double py) const {
    for (int k = 0; k < 13; ++k)
        if (EgStrictlyInside(m_label[static_cast<std::size_t>(k)], px, py)) return k;
    return 13;
}

bool EgRawView::IsNearGrid(double px, double py) const {
    if (!EgStrictlyInside(m_r, px, py)) return false;
    for (int j = 1; j < m_ny; ++j)
        if (std::fabs(py - (m_r.y() + j * m_dy)) < 3) return true;
    for (int i = 1; i < m_nx; ++i)
        if (std::fabs(px - (m_r.x() + i * m_dx)) < 3) return true;
    return false;
}

bool EgRawView::IsNearAxis(double px, double py) const {
    const double left = m_r.x(), right = m_r.x() + m_r.width(), bottom = m_r.y(),
                 top = m_r.y() + m_r.height();
    // The left and right sides count down to the ends of the 10 pixel ticks below the frame; the
    // top and bottom sides count 10 pixels out to the left and right.
    if (std::min(std::fabs(px - left), std::fabs(px - right)) < 2 && bottom - 10 < py && py <= top)
        return true;
    return std::min(std::fabs(py - bottom), std::fabs(py - top)) < 2 && left - 10 < px && px < right + 10;
}

const char* EgRawView::MousedObject(double px, double py, std::int32_t* index) {
    static const char* const kTraceHints[12] = {
        "Click to edit trace V(1) color",  "Click to edit trace V(2) color",
        "Click to edit trace V(3) color",  "Click to edit trace V(4) color",
        "Click to edit trace V(5) color",  "Click to edit trace V(6) color",
        "Click to edit trace V(7) color",  "Click to edit trace V(8) color",
        "Click to edit trace V(9) color",  "Click to edit trace V(10) color",
        "Click to edit trace V(11) color", "Click to edit trace V(12) color"};
    if (!WithinView(px, py)) return nullptr;
    int k = 13;
    // The same sine as in paintEvent, so the hot spot follows the painted trace. The distance is
    // measured vertically and must be under 5 pixels. The trace is tested before labels, grid and
    // axis, and so wins where it crosses a grid line.
    if (m_r.x() < px && px < m_r.x() + m_r.width() &&
        std::fabs(m_ave + m_amp * std::sin((px - m_r.x()) * m_omega) - py) < 5)
        k = m_drawnlabelColor;
    else
        k = HitLabel(px, py);
    if (k == 0) {
        *index = 12;
        return "Click to edit Axis color";
    }
    if (k >= 1 && k <= 12) {
        *index = k - 1;
        return kTraceHints[k - 1];
    }
    // The grid goes before the axis, so a point close to both counts as grid. The inactive axis,
    // position 13, is never reported; it has no place of its own in the picture.
    if (IsNearGrid(px, py)) {
        *index = 14;
        return "Click to edit grid color";
    }
    if (IsNearAxis(px, py)) {
        *index = 12;
        return "Click to edit axis color";
    }
    *index = 15;
    return "Click to edit background color";
}

void EgRawView::mousePressEvent(QMouseEvent* event) {
    if (m_owner) m_owner->DoRawMouseDown(UnflippedPoint(event->position()));
}

// The example netlist.

EgCirView::EgCirView(QWidget* parent) : ColourExampleView(parent), m_repeatingTimer(new QTimer(this)) {
    // The caret changes state every 500 ms, so a full blink takes a second. The timer is a child
    // of the view and the connection names the view as context, so neither outlives it.
    m_repeatingTimer->setInterval(500);
    QObject::connect(m_repeatingTimer, &QTimer::timeout, this, [this] { serviceCaret(); });
    m_repeatingTimer->start();
}

void EgCirView::serviceCaret() {
    // The timer keeps running while the sheet is hidden; the caret just holds its state and no
    // repaint is asked for.
    if (!window()->isVisible()) return;
    m_caret = !m_caret;
    update();
}

void EgCirView::resizeEvent(QResizeEvent*) {
    SetLineBoxes();
}

// Stacks the lines down from the top, the first with 0.6 of a line as margin. At height 200 and 16
// a line, the first text is at 200 - 25.6 = 174.4 and the next at 158.4; the boxes lie 3 higher,
// which paintEvent takes off again. m_lineBox must not have more entries than kEgNetlistLines.
void EgCirView::SetLineBoxes() {
    const QFont font = EgMonospaceFont(kEgNetlistExampleFontPixels);
    double y = height();
    for (std::size_t i = 0; i < m_lineBox.size(); ++i) {
        const QSizeF size = EgTextSize(font, kEgNetlistLines[i]);
        y -= (i == 0 ? 1.6 : 1.0) * size.height();
        m_lineBox[i] = QRectF(5, y + 3, size.width(), size.height());
    }
}

void EgCirView::paintEvent(QPaintEvent* event) {
    SetLineBoxes();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double H = height();
    painter.fillRect(event->rect(), EgPaletteColour(g_netColor[4]));
    const QFont font = EgMonospaceFont(kEgNetlistExampleFontPixels);
    for (std::size_t i = 0; i < m_lineBox.size(); ++i) {
        painter.setPen(
            EgPaletteColour(g_netColor[static_cast<std::size_t>(EgNetlistEntryOfLine(kEgNetlistLines[i]))]));
        EgDrawTextUp(painter, font, H, 5, m_lineBox[i].y() - 3, kEgNetlistLines[i]);
    }
    if (m_caret) {
        const QRectF& last = m_lineBox.back();
        // One pixel wide, just after the last line's text, and black whatever the palette holds.
        painter.fillRect(EgFlippedRect(H, last.x() + last.width(), last.y() - 2, 1, last.height() - 2),
                         Qt::black);
    }
}

const char* EgCirView::MousedObject(double px, double py, std::int32_t* index) {
    if (!WithinView(px, py)) return nullptr;
    // A box is only as wide as its text, so a point to the right of a short line falls through to
    // the background, entry 4.
    for (std::size_t i = 0; i < m_lineBox.size(); ++i) {
        if (!EgStrictlyInside(m_lineBox[i], px, py)) continue;
        *index = EgNetlistEntryOfLine(kEgNetlistLines[i]);
        switch (*index) {
        case 1:
            return "Click to edit comment color";
        case 3:
            return "Click to edit continuation text color";
        case 2:
            return "Click to edit dot command color";
        default:
            return "Click to edit normal text color";
        }
    }
    *index = 4;
    return "Click to edit background color";
}

void EgCirView::mousePressEvent(QMouseEvent* event) {
    if (m_owner) m_owner->DoCirMouseDown(UnflippedPoint(event->position()));
}

} // namespace tarvex
