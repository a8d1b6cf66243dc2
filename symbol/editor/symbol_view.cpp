/*
 * Connects a Qt widget to the symbol editor in both directions. Mouse, wheel, gesture and key
 * events are turned into symbol coordinates and character codes for the editor, while the editor
 * calls back for cursors, messages, sheets, text sizes and pointer moves. Both directions use the
 * editor's mapping, whose y axis runs upward, so y is flipped against the widget's height on the
 * way in and out. Panning and zooming change that mapping directly and only repaint. The last
 * pointer position is kept, as the context menu and PointerPosition rely on it.
 */
#include "symbol/editor/symbol_view.h"

#include "platform/fonts.h"
#include "platform/key_table.h"
#include "platform/platform_cursors.h"
#include "platform/platform_painting.h"
#include "platform/sheets.h"
#include "symbol/editor/symbol_canvas.h"
#include "symbol/editor/symbol_painter.h"
#include "symbol/editor/symbol_sheet_dialogs.h"

#include <QApplication>
#include <QCursor>
#include <QFont>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QString>
#include <QWheelEvent>

#include <cmath>
#include <cwchar>

namespace tarvex {

namespace {

// A wheel notch counts as this much scrolling: it zooms by a fifth of the span shown.
constexpr double kWheelNotchDelta = 20.0;
// Texts are measured at this many pixels per unit of their height, then scaled back.
constexpr double kMeasurePixels = 100.0;

QFont MeasureFont() {
    QFont font(QString::fromLatin1(platform::kProportionalFontFamily));
    font.setPixelSize(static_cast<int>(kMeasurePixels));
    // Hinting would round glyph widths to whole pixels at the measuring size, and that error would
    // be scaled along with the result.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// The view's message sheet: its button, any key or a press of a modifier key dismisses it.
class SymbolMessage : public QMessageBox {
public:
    SymbolMessage(const std::wstring& text, QWidget* parent)
        : QMessageBox(QMessageBox::Information, QStringLiteral("Tarvex"), QString::fromStdWString(text),
                      QMessageBox::Ok, parent) {
        setObjectName(QStringLiteral("symbolMessage"));
        setAttribute(Qt::WA_DeleteOnClose);
    }

protected:
    // Takes every key itself, so Return and Escape do not reach QMessageBox's own handling; the
    // result is 0 in each case.
    void keyPressEvent(QKeyEvent*) override { done(0); }
};

} // namespace

SymbolView::SymbolView(sSymbol* symbol, QWidget* parent) : QWidget(parent), m_editor(symbol, this, this) {
    setObjectName(QStringLiteral("symbolView"));
    // Qt no longer clears the widget before painting, so each paint has to cover the whole area.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt sends move events only while a button is down, and the editor's
    // MouseMoved would not be called.
    setMouseTracking(true);
    // Qt's own context menu event is left to the parent; the view's menu opens through
    // ShowContextMenu.
    setContextMenuPolicy(Qt::NoContextMenu);
}

SymbolView::~SymbolView() = default;

QPointF SymbolView::ToPixel(sPoint p) const {
    const SymbolViewMapping& map = m_editor.Mapping();
    // The widget's y grows downward and the mapping's upward: in a view 600 pixels high, a mapped
    // y of 100 is drawn at pixel 500. ToSymbol does the reverse.
    return QPointF(map.ViewX(p.x), height() - map.ViewY(p.y));
}

SymbolPointF SymbolView::ToSymbol(QPointF pixel) const {
    return m_editor.Mapping().ToSymbol(pixel.x(), height() - pixel.y());
}

// A sheet that exists but is no longer visible counts as closed.
QDialog* SymbolView::OpenSheet() const { return m_sheet && m_sheet->isVisible() ? m_sheet : nullptr; }

// For changes to the symbol or its state, as listeners are told too. Panning and zooming call
// update() alone and do not trigger onChanged.
void SymbolView::Redraw() {
    update();
    if (onChanged) onChanged();
}

void SymbolView::Beep() { QApplication::beep(); }

void SymbolView::ShowMessage(const std::wstring& text) {
    auto* box = new SymbolMessage(text, this);
    m_sheet = box;
    platform::BeginSheet(box, window(), nullptr);
}

void SymbolView::SetCursor(SymbolCursor cursor) {
    const QCursor* shape = nullptr;
    switch (cursor) {
    case SymbolCursor::Pencil: shape = CursorPencil(g_cursorSize); break;
    case SymbolCursor::PencilRectangle: shape = CursorPencilRectangle(g_cursorSize); break;
    case SymbolCursor::PencilCircle: shape = CursorPencilCircle(g_cursorSize); break;
    case SymbolCursor::PencilArc: shape = CursorPencilArc(g_cursorSize); break;
    case SymbolCursor::Scissors: shape = CursorScissors(g_cursorSize); break;
    case SymbolCursor::PointingHand: shape = CursorManicule(g_cursorSize); break;
    case SymbolCursor::IBeam: shape = CursorIBeam(g_cursorSize); break;
    case SymbolCursor::DragCopy: setCursor(Qt::DragCopyCursor); return;
    case SymbolCursor::OpenHand: setCursor(Qt::OpenHandCursor); return;
    case SymbolCursor::ClosedHand: setCursor(Qt::ClosedHandCursor); return;
    case SymbolCursor::Arrow: unsetCursor(); return;
    }
    // The drawn cursors end up here, the Qt ones have returned above. A null shape falls back to
    // the cursor inherited from the parent.
    if (shape) setCursor(*shape);
    else unsetCursor();
}

void SymbolView::MovePointer(sPoint symbolPoint) {
    const QPointF pixel = ToPixel(symbolPoint);
    // Recorded even when the real pointer stays put, so PointerPosition reports the requested
    // point until the next pointer event replaces it.
    m_lastPointer = pixel;
    // Only the RoboMouse preference lets the program move the user's pointer.
    if (g_roboMouse) QCursor::setPos(mapToGlobal(pixel.toPoint()));
}

SymbolPointF SymbolView::PointerPosition() { return ToSymbol(m_lastPointer); }

void SymbolView::OpenSheet(const SymbolSheetRequest& request) {
    m_sheet = OpenSymbolSheet(*this, request);
}

void SymbolView::ShowContextMenu() {
    // Opens at the last recorded position, which for a right click is the one mousePressEvent
    // stored just before calling the editor.
    if (onContextMenu) onContextMenu(mapToGlobal(m_lastPointer.toPoint()));
}

TextSize SymbolView::Extent(const wchar_t* text, std::int32_t fontIndex) const {
    static const QFont font = MeasureFont();
    const QFontMetricsF metrics(font);
    const double unitsPerPixel = SymbolTextHeight(fontIndex) / kMeasurePixels;
    const QString shown = QString::fromWCharArray(text && *text ? text : L" ");
    return {static_cast<std::int32_t>(std::lround(metrics.horizontalAdvance(shown) * unitsPerPixel)),
            static_cast<std::int32_t>(std::lround(metrics.height() * unitsPerPixel))};
}

// Besides building the event it stores the pixel position in m_lastPointer, so it must run before
// the editor asks for the pointer.
SymbolPointerEvent SymbolView::PointerEvent(QPointF pixel, Qt::KeyboardModifiers modifiers) {
    m_lastPointer = pixel;
    SymbolPointerEvent e;
    e.at = ToSymbol(pixel);
    e.modifiers = platform::EventModifierBits(static_cast<int>(modifiers));
    return e;
}

bool SymbolView::event(QEvent* event) {
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            const QPointF at = gesture->position();
            // Zooms about the point under the gesture, with y flipped to the mapping's direction.
            // Other gestures go on to QWidget.
            ZoomMapping(m_editor.Mapping(), MagnifyZoomFactor(gesture->value(), m_editor.Mapping()), at.x(),
                        height() - at.y(), SymbolViewFrame{0, 0, double(width()), double(height())});
            update();
            return true;
        }
    }
    return QWidget::event(event);
}

void SymbolView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintSymbolView(painter, m_editor, SymbolPaintTarget{QRectF(rect()), false});
}

void SymbolView::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    const SymbolPointerEvent e = PointerEvent(event->position(), event->modifiers());
    switch (event->button()) {
    case Qt::LeftButton: m_editor.MouseDown(e); break;
    case Qt::RightButton: m_editor.RightMouseDown(e); break;
    case Qt::MiddleButton:
        m_panning = true;
        m_panFrom = event->position();
        break;
    default: break;
    }
}

void SymbolView::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double click is two presses to the editor, as the desktop counts them.
    mousePressEvent(event);
}

void SymbolView::mouseMoveEvent(QMouseEvent* event) {
    if (m_panning) {
        // The view follows the pointer: the window shown moves against its motion.
        SymbolViewMapping& map = m_editor.Mapping();
        const QPointF now = event->position();
        // At 2 pixels per unit, a move of 10 pixels to the right gives dx = -5: both x limits drop
        // by 5 and the picture moves right with the pointer. Both limits shift equally, so the
        // scale is unchanged.
        const double dx = (m_panFrom.x() - now.x()) / map.mx;
        const double dy = (now.y() - m_panFrom.y()) / map.my;
        map.xMin += dx, map.xMax += dx, map.yMin += dy, map.yMax += dy;
        map.autoScale = false;
        // Each event shifts by the step since the last one, so the start point has to advance with
        // it.
        m_panFrom = now;
        update();
        return;
    }
    const SymbolPointerEvent e = PointerEvent(event->position(), event->modifiers());
    if (event->buttons() & Qt::LeftButton) m_editor.MouseDragged(e);
    else m_editor.MouseMoved(e);
}

void SymbolView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton) {
        m_panning = false;
        return;
    }
    if (event->button() == Qt::LeftButton) m_editor.MouseUp(PointerEvent(event->position(), event->modifiers()));
}

void SymbolView::wheelEvent(QWheelEvent* event) {
    // Qt reports 120 for one notch of a common wheel, and finer devices send fractions: 30 is a
    // quarter notch and passes -5 to WheelZoomFactor. A purely horizontal scroll gives 0 and is
    // ignored.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0) return;
    const QPointF at = event->position();
    // Turning the wheel away from the user zooms in, as in the other windows.
    const double factor = WheelZoomFactor(-notches * kWheelNotchDelta, m_editor.Mapping());
    ZoomMapping(m_editor.Mapping(), factor, at.x(), height() - at.y(), SymbolViewFrame{0, 0, double(width()), double(height())});
    update();
}

void SymbolView::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    std::uint32_t code = platform::EventCharacterCode(key, event->text().toStdWString());
    // Control (the Meta key here) with a letter stands for that letter's control character.
    if ((event->modifiers() & Qt::MetaModifier) && key >= Qt::Key_A && key <= Qt::Key_Z)
        code = static_cast<std::uint32_t>(key - Qt::Key_A + 1);
    const std::uint32_t modifiers = platform::EventModifierBits(static_cast<int>(event->modifiers()));
    // A key without a code, or one the editor does not take, goes to QWidget, which lets it pass
    // on to the parent.
    if (code == 0 || !m_editor.KeyDown(code, modifiers)) QWidget::keyPressEvent(event);
}

} // namespace tarvex
