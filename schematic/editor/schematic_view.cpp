/*
 * Turns mouse, wheel and key input into edits of the document's sheet and paints the result, with
 * m_mode and a set of flags as the state between events. Objects being placed, carried or dragged
 * already sit in the sheet and are told apart by mark bits; a pointer move shifts the marked ones
 * by the distance from the last grid point. A finished edit rebuilds connectivity with
 * tarvex::GrandUpdate and then calls Changed, which tells the document and asks for a repaint.
 * m_origin and m_scale together map between sheet units and widget pixels, for painting as for hit
 * testing. Methods ask Sheet() afresh and allow for null, because undo and redo replace the sheet.
 */
#include "schematic/editor/schematic_view.h"

#include "schematic/editor/schematic_document.h"
#include "schematic/editor/schematic_edit.h"
#include "schematic/editor/schematic_painter.h"
#include "schematic/model/schematic_sheet.h"
#include "schematic/model/sheet_connectivity.h"
#include "platform/platform_cursors.h"

#include <QAction>
#include <QCursor>
#include <QElapsedTimer>
#include <QMenu>
#include <QTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QShowEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

namespace tarvex {

namespace {

constexpr double kEmptySheetScale = 1.5;
const QColor kSheetBackground(255, 255, 252);

// Whether an object, pin or wire end of the sheet (other than the wires
// carrying `skip`) lies at the point: a wire drawn to it ends there.
bool IsConnectionPoint(const sSchematic* sheet, sPoint p) {
    // Coordinates must match exactly, so a point one unit off does not count.
    for (const sPoint& q : CollectConnectionPoints(sheet, false))
        if (q.x == p.x && q.y == p.y) return true;
    return false;
}

// What Copy and Cut keep for Paste, in every schematic window of the
// application: the objects as the text of a schematic file, and where the last
// paste centred its copies.
struct SheetClipboard {
    std::wstring text;
    // Sheet units; empty after a new copy, so that the first paste aside is measured from the
    // originals instead.
    std::optional<sPoint> lastPaste;
};

// The function-local static is made on first use and is one object for all views, which is what
// lets a copy in one window be pasted in another.
SheetClipboard& Clipboard() {
    static SheetClipboard clipboard;
    return clipboard;
}

// How far down and right a paste sets its copies from the last ones when the
// pointer is not over the sheet or has not moved.
constexpr std::int32_t kPasteAsideStep = 2 * kSchematicGridStep;

} // namespace

SchematicView::SchematicView(SchematicDocument& document, QWidget* parent) : QWidget(parent), m_document(document) {
    setObjectName(QStringLiteral("schematicView"));
    // Without tracking, Qt sends move events only while a button is held, and a sprite, carried
    // objects or the wire's rubber band would not follow the pointer between clicks.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(false);
    setMinimumSize(200, 150);
}

sSchematic* SchematicView::Sheet() const { return m_document.Sheet(); }

// Five pixels expressed in sheet units, but at least 2: at scale 0.5 it gives 10, at scale 20 the
// quotient 0.25 rounds to 0 and 2 is used. The floor of 0.01 lies below the smallest zoom and only
// guards the division.
std::int32_t SchematicView::HitTolerance() const {
    return std::max<std::int32_t>(2, static_cast<std::int32_t>(std::lround(5.0 / std::max(m_scale, 0.01))));
}

QPointF SchematicView::ToScreen(sPoint p) const {
    return QPointF((p.x - m_origin.x()) * m_scale, (p.y - m_origin.y()) * m_scale);
}

void SchematicView::UpdateSheetBox(const sPoint box[2]) {
    // The margin the painter draws a part within (its culling margin), and the
    // widest pen and its smoothing in pixels.
    constexpr double kSheetMargin = 32, kPixelMargin = 6;
    const QRectF screen = QRectF(ToScreen({box[0].x, box[0].y}), ToScreen({box[1].x, box[1].y})).normalized();
    // The sheet margin grows with the zoom while the pen margin does not: at scale 2 it is 32 * 2
    // + 6 = 70 pixels on each side. toAlignedRect then rounds outwards, so no partly covered pixel
    // is left out.
    const double margin = kSheetMargin * m_scale + kPixelMargin;
    update(screen.adjusted(-margin, -margin, margin, margin).toAlignedRect());
}

// Inverse of ToScreen, rounded to the nearest whole unit, so the way back is exact only to half a
// unit: at scale 4 about four neighbouring pixels give the same sheet coordinate.
sPoint SchematicView::ToSheet(QPointF screen) const {
    return {static_cast<std::int32_t>(std::lround(screen.x() / m_scale + m_origin.x())),
            static_cast<std::int32_t>(std::lround(screen.y() / m_scale + m_origin.y()))};
}

sPoint SchematicView::ToGrid(QPointF screen) const { return SnapToGrid(ToSheet(screen)); }

// Neither takes a snapshot nor rebuilds connectivity; callers do both before it.
void SchematicView::Changed() {
    m_document.SheetChanged();
    update();
}

// Has to run before the sheet is altered, since the state stored here is the one an undo goes back
// to.
void SchematicView::HistorySnapShot() { m_document.History().SnapShot(Sheet()); }

void SchematicView::GrandUpdate() {
    // The qualified name picks the free function; unqualified, this method would call itself
    // without end.
    tarvex::GrandUpdate(Sheet());
    update();
}

void SchematicView::SetMode(SchematicMode mode) {
    // Must come first: EndMode sets m_mode to Select and the cursor to the arrow, which would
    // overwrite the new mode's values.
    EndMode();
    m_mode = mode;
    // Deleting and probing show their own pointers, so the mode is seen where the user looks.
    const QCursor* shape = mode == SchematicMode::Delete  ? CursorScissors(g_cursorSize)
                           : mode == SchematicMode::Probe ? CursorXprobe(g_cursorSize)
                                                          : nullptr;
    if (shape) setCursor(*shape);
    else setCursor(mode == SchematicMode::Wire ? Qt::CrossCursor : Qt::ArrowCursor);
}

// Common way out of any mode, also run before a paste, an undo or a redo. It drops the selection
// along with the other editing marks and ends in the select mode.
void SchematicView::EndMode() {
    sSchematic* sheet = Sheet();
    // Only what the mode drew (a sprite, a rubber band or box, marked objects) needs
    // the sheet drawn again; a run's start and end find nothing of it mostly.
    const bool drawn = m_spriteActive || m_carrying || m_dragging || m_wireActive || m_boxing ||
                       (sheet && HasMarks(sheet, kMarkAllEditing));
    // The sprite entered the sheet without a snapshot, so taking it out again leaves nothing in
    // the undo history.
    if (m_spriteActive && sheet) {
        DeleteMarkedObjects(sheet, kMarkPlacing);
        m_spriteActive = false;
    }
    if (m_carrying && sheet) {
        // What was being moved stays where it is now.
        ClearMarks(sheet, kMarkAllEditing);
        tarvex::GrandUpdate(sheet);
        // The snapshot was taken when the objects were picked up, so an undo still returns them to
        // their old place. The repaint is left to the end of the method.
        m_document.SheetChanged();
        m_carrying = false;
    }
    if (m_dragging && sheet) {
        // What was being dragged stays where it is now, its connections kept.
        SettleBridgeWires(sheet);
        tarvex::GrandUpdate(sheet);
        m_document.SheetChanged();
    }
    m_wireActive = false;
    m_dragging = m_boxing = m_pressed = false;
    if (sheet) ClearMarks(sheet, kMarkAllEditing);
    m_mode = SchematicMode::Select;
    setCursor(Qt::ArrowCursor);
    if (drawn) update();
}

void SchematicView::ClearViewState() { EndMode(); }

// Appends the object to the sheet itself, marked kMarkPlacing, so that the ordinary painting and
// MoveMarked serve it too. The document is not told of a change until PlaceSprite makes the object
// permanent. If the component cannot be made, the mode ends.
void SchematicView::StartSprite(sPoint at) {
    sSchematic* sheet = Sheet();
    if (!sheet) return;
    m_spriteAt = at;
    bool made = true;
    if (m_mode == SchematicMode::PlaceComp) {
        const std::wstring context = m_document.SearchContext();
        // Asked for again with each sprite, so that components placed one after another get their
        // own names.
        const std::wstring name = NextInstName(sheet, m_placeSymbol.c_str(), context.c_str());
        made = AppendComponent(sheet, m_placeSymbol.c_str(), at, name.c_str(), context.c_str(), kMarkPlacing);
    } else if (m_mode == SchematicMode::PlaceFlag) {
        AppendFlag(sheet, at, m_placeText.c_str(), kMarkPlacing);
        // AppendFlag is not given the port type, so it is written into the last record of the
        // array, the flag just appended.
        if (sheet->nFlags) sheet->flag[sheet->nFlags - 1].ioKind = m_placeIoKind;
    } else if (m_mode == SchematicMode::PlaceText) {
        AppendText(sheet, at, m_placeText.c_str(), m_placeDirective, kMarkPlacing, m_placeJustify,
                   m_placeFont);
    }
    m_spriteActive = made;
    if (!made) EndMode();
    update();
}

void SchematicView::TakeKeyboard() {
    if (QWidget* top = window(); top && !top->isActiveWindow()) top->activateWindow();
    setFocus(Qt::OtherFocusReason);
}

void SchematicView::BeginPlaceComponent(const std::wstring& symbolName) {
    TakeKeyboard();
    SetMode(SchematicMode::PlaceComp);
    m_placeSymbol = symbolName;
    StartSprite(ToGrid(m_pointer));
}

void SchematicView::BeginPlaceFlag(const std::wstring& name, std::uint32_t ioKind) {
    // Tested before SetMode, so an empty name leaves the present mode and anything being placed as
    // they are.
    if (name.empty()) return;
    TakeKeyboard();
    SetMode(SchematicMode::PlaceFlag);
    m_placeText = name;
    m_placeIoKind = ioKind;
    StartSprite(ToGrid(m_pointer));
}

void SchematicView::BeginPlaceText(const std::wstring& text, bool directive, std::int32_t justify,
                                   std::int32_t font) {
    if (text.empty()) return;
    TakeKeyboard();
    SetMode(SchematicMode::PlaceText);
    m_placeText = text;
    m_placeDirective = directive;
    m_placeJustify = justify;
    m_placeFont = font;
    StartSprite(ToGrid(m_pointer));
}

// The object is already in the sheet at its place; clearing its mark is what makes it permanent.
// Text is placed once and the mode ends, while components and labels go on with a new sprite at
// the same point.
void SchematicView::PlaceSprite() {
    sSchematic* sheet = Sheet();
    if (!sheet || !m_spriteActive) return;
    HistorySnapShot(); // the copy leaves the object being placed out
    ClearMarks(sheet, kMarkPlacing);
    m_spriteActive = false;
    tarvex::GrandUpdate(sheet);
    Changed();
    if (m_mode == SchematicMode::PlaceText) {
        EndMode();
        return;
    }
    StartSprite(m_spriteAt); // the next one of the same kind
}

// A sprite has no undo step yet, and carried or dragged objects had their snapshot when the motion
// began, so those two cases only transform. A resting selection is a complete edit of its own,
// with snapshot, attached wire ends and rebuilt connectivity.
void SchematicView::RotateOrMirror(bool mirror) {
    sSchematic* sheet = Sheet();
    if (!sheet) return;
    if (m_spriteActive) {
        TransformMarked(sheet, kMarkPlacing, mirror);
    } else if (m_carrying || m_dragging) {
        TransformMarked(sheet, kMarkSelected, mirror);
    } else if (HasMarks(sheet, kMarkSelected)) {
        HistorySnapShot();
        MarkAttachedWireEnds(sheet, kMarkSelected);
        TransformMarked(sheet, kMarkSelected, mirror);
        SettleBridgeWires(sheet);
        ClearMarks(sheet, kMarkWireEnd0 | kMarkWireEnd1);
        tarvex::GrandUpdate(sheet);
        Changed();
    }
    update();
}

void SchematicView::DeleteSelection() {
    sSchematic* sheet = Sheet();
    // With nothing selected it returns before the snapshot, so the Delete key then adds no empty
    // undo step.
    if (!sheet || !HasMarks(sheet, kMarkSelected)) return;
    HistorySnapShot();
    DeleteMarkedObjects(sheet, kMarkSelected);
    ClearMarks(sheet, kMarkAllEditing);
    tarvex::GrandUpdate(sheet);
    Changed();
}

void SchematicView::CopySelection() {
    std::wstring text = SelectionText(Sheet());
    // An empty selection leaves the earlier clipboard contents in place.
    if (text.empty()) return;
    Clipboard() = {std::move(text), std::nullopt};
}

void SchematicView::CutSelection() {
    // The copy reads the selection marks of objects that the deletion then removes, so the order
    // matters.
    CopySelection();
    DeleteSelection();
}

void SchematicView::Paste() {
    sSchematic* sheet = Sheet();
    SheetClipboard& clipboard = Clipboard();
    if (!sheet || clipboard.text.empty()) return;
    EndMode();
    const std::wstring context = m_document.SearchContext();
    // The text is read into a sheet of its own before the snapshot, so text that gives no sheet
    // leaves both the sheet and the history alone.
    sSchematic* copies = ReadSheetText(clipboard.text, context.c_str());
    if (!copies) return;
    HistorySnapShot();
    MergeCopies(sheet, copies, kMarkSelected);
    sPoint centre{0, 0};
    if (MarkedCentre(sheet, kMarkSelected, centre)) {
        // Copies never land on the ones pasted before them.
        sPoint target = ToGrid(m_pointer);
        const bool atLast =
            clipboard.lastPaste && clipboard.lastPaste->x == target.x && clipboard.lastPaste->y == target.y;
        if (!m_pointerInside || atLast) {
            // With the pointer off the sheet, pastes walk down a diagonal: for originals centred
            // at (0, 0) and a step of s, the copies are centred at (s, s), then at (2s, 2s).
            const sPoint from = clipboard.lastPaste.value_or(centre);
            target = {from.x + kPasteAsideStep, from.y + kPasteAsideStep};
        }
        clipboard.lastPaste = target;
        MoveMarked(sheet, kMarkSelected, {target.x - centre.x, target.y - centre.y});
    }
    tarvex::GrandUpdate(sheet);
    Changed();
}

void SchematicView::Undo() {
    // Drops a sprite and settles a drag first, so that the history is handed a sheet without
    // half-done work.
    EndMode();
    TakeHistoryStep(m_document.History().Undo(Sheet()));
}

void SchematicView::Redo() {
    EndMode();
    TakeHistoryStep(m_document.History().Redo(Sheet()));
}

void SchematicView::TakeHistoryStep(sSchematic* step) {
    if (!step) return;
    m_document.ReplaceSheet(step);
    // Sheet() is asked again here because ReplaceSheet has just changed what it returns.
    tarvex::GrandUpdate(Sheet());
    Changed();
}

QRectF SheetFitBox(const sSchematic* sheet) {
    const bool blank = !sheet || sheet->nComps + sheet->nWires + sheet->nFlags + sheet->nTexts + sheet->nLines +
                                         sheet->nRects + sheet->nCircles + sheet->nArcs == 0;
    // Bounds without width or height give the same empty rectangle as a blank sheet, so callers
    // need to test only isEmpty.
    if (blank || sheet->bounds[1].x <= sheet->bounds[0].x || sheet->bounds[1].y <= sheet->bounds[0].y) return {};
    QRectF box(QPointF(sheet->bounds[0].x, sheet->bounds[0].y), QPointF(sheet->bounds[1].x, sheet->bounds[1].y));
    // Each side gets a tenth of the size plus 32 units: bounds of 1000 by 500 grow by 132 and 82
    // per side to 1264 by 664.
    box.adjust(-box.width() * 0.1 - 32, -box.height() * 0.1 - 32, box.width() * 0.1 + 32, box.height() * 0.1 + 32);
    return box;
}

SheetViewFit FitSheetToView(const sSchematic* sheet, double width, double height) {
    // Sizes below one pixel are raised to 1, which keeps the scale above zero for a view not laid
    // out yet.
    const double w = std::max(1.0, width), h = std::max(1.0, height);
    const QRectF box = SheetFitBox(sheet);
    // Nothing to fit: the sheet's origin in the middle, a grid step of 24 pixels.
    if (box.isEmpty()) return {kEmptySheetScale, QPointF(-w / 2 / kEmptySheetScale, -h / 2 / kEmptySheetScale)};
    // The tighter direction decides: a box of 1264 by 664 in a view of 632 by 664 gives min(0.5,
    // 1) = 0.5. If the clamp takes hold, the box is still centred but may not fill the view or fit
    // in it.
    const double scale = std::clamp(std::min(w / box.width(), h / box.height()), kSmallestSheetScale, kLargestSheetScale);
    return {scale, QPointF(box.center().x() - w / 2 / scale, box.center().y() - h / 2 / scale)};
}

void SchematicView::ZoomToFit() {
    const SheetViewFit fit = FitSheetToView(Sheet(), width(), height());
    m_scale = fit.scale;
    m_origin = fit.origin;
    update();
}

void SchematicView::ZoomBy(double factor) {
    const QPointF centre(width() / 2.0, height() / 2.0);
    // The sheet point in the middle of the view stays there: 800 pixels wide, scale 1 and origin 0
    // put 400 in the middle, and a factor of 1.25 moves the origin to 400 - 400 / 1.25 = 80. At a
    // zoom limit the scale does not change, and so neither does the origin.
    const QPointF anchor(centre.x() / m_scale + m_origin.x(), centre.y() / m_scale + m_origin.y());
    m_scale = std::clamp(m_scale * factor, kSmallestSheetScale, kLargestSheetScale);
    m_origin = QPointF(anchor.x() - centre.x() / m_scale, anchor.y() - centre.y() / m_scale);
    update();
}

void SchematicView::PanBy(double dx, double dy) {
    // The arguments are the pixels the drawing moves by, so the origin goes the other way: 100
    // pixels to the right at scale 2 lower its x by 50.
    m_origin -= QPointF(dx / m_scale, dy / m_scale);
    update();
}

void SchematicView::SetSearchText(const std::wstring& text) {
    m_searchText = text;
    update();
}

void SchematicView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Later shows keep the zoom and scroll the user has left.
    if (m_fittedOnShow) return;
    m_fittedOnShow = true;
    ZoomToFit();
}

bool SchematicView::PaintGridLayer(QPainter& painter, const QRectF& visible, const SheetPaintOptions& options) {
    // The layer is drawn with the very transform the view's painter maps the sheet with,
    // window offset included, so that its dots fall on the same pixels with the same
    // smoothing; a scaled device (a high-density screen) draws its dots directly.
    const QTransform device = painter.deviceTransform();
    QPaintDevice* target = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    // The image check also makes the cast below valid, and any transform beyond a plain shift is
    // turned down.
    if (!target || target->devType() != QInternal::Image || device.type() > QTransform::TxTranslate) return false;
    const double dx = device.dx(), dy = device.dy();
    // The offset serves as a pixel position inside the layer image, so it has to be whole and not
    // negative.
    if (dx < 0 || dy < 0 || dx != std::floor(dx) || dy != std::floor(dy)) return false;
    const QImage::Format format = static_cast<QImage*>(target)->format();
    QTransform sheet = device;
    sheet.scale(m_scale, m_scale);
    sheet.translate(-m_origin.x(), -m_origin.y());
    const QRect area(static_cast<int>(dx), static_cast<int>(dy), width(), height());
    // The layer starts at the device's corner, not the widget's: a view of 400 by 300 at (10, 20)
    // needs an image of 410 by 320. Only the part inside area is filled, and only that part is
    // copied out. Zoom, scroll and window offset are all contained in the compared transform.
    if (m_gridLayer.format() != format || m_gridLayer.size() != QSize(area.right() + 1, area.bottom() + 1) ||
        m_gridLayerTransform != sheet || m_gridLayerGrid != options.grid) {
        m_gridLayer = QImage(area.right() + 1, area.bottom() + 1, format);
        m_gridLayerTransform = sheet;
        m_gridLayerGrid = options.grid;
        QPainter layer(&m_gridLayer);
        layer.fillRect(area, kSheetBackground);
        layer.setTransform(sheet);
        PaintSheetGrid(layer, visible, options);
    }
    painter.drawImage(QPointF(0, 0), m_gridLayer, area);
    return true;
}

void SchematicView::paintEvent(QPaintEvent*) {
    QElapsedTimer timer;
    timer.start();
    ++m_paintCount;
    QPainter painter(this);
    const QRectF visible(m_origin, QSizeF(width() / m_scale, height() / m_scale));
    SheetPaintOptions options;
    options.scale = m_scale;
    options.highlight = m_searchText;
    const bool layered = PaintGridLayer(painter, visible, options);
    if (!layered) painter.fillRect(rect(), kSheetBackground);
    painter.save();
    painter.scale(m_scale, m_scale);
    painter.translate(-m_origin);
    // The layer already holds the dots, so the sheet painter must not draw them a second time.
    options.grid = options.grid && !layered;
    PaintSchematicSheet(painter, Sheet(), visible, options);
    // From here on the painter works in widget pixels again, so the rubber band and the box keep
    // their pen widths at any zoom.
    painter.restore();
    if (m_wireActive) {
        const sPoint end = ToGrid(m_pointer);
        painter.setPen(QPen(QColor(0, 0, 160), 1.5, Qt::DashLine));
        // The band bends as ClickInMode lays the wires: horizontally from the start, then
        // vertically to the end.
        const QPointF a = ToScreen(m_wireStart), corner = ToScreen({end.x, m_wireStart.y}), b = ToScreen(end);
        painter.drawLine(a, corner);
        painter.drawLine(corner, b);
    }
    if (m_boxing) {
        painter.setPen(QPen(QColor(80, 80, 80), 1, Qt::DashLine));
        painter.drawRect(QRectF(m_pressScreen, m_pointer).normalized());
    }
    m_lastPaintSeconds = timer.nsecsElapsed() * 1e-9;
}

// Ends only the rubber band; the wires laid stay and so does the wire mode, so the next click
// starts a new run.
void SchematicView::FinishWire() { m_wireActive = false; update(); }

// Acts on a left press. The snapped point is for placing and moving; the hit test uses the
// unsnapped one, so that objects off the grid can be picked precisely.
void SchematicView::ClickInMode(sPoint grid, QPointF screen, Qt::KeyboardModifiers modifiers) {
    sSchematic* sheet = Sheet();
    if (!sheet) return;
    const SheetHit hit = HitTestSheet(sheet, ToSheet(screen), HitTolerance());
    switch (m_mode) {
    case SchematicMode::Select:
        if (hit.kind == SheetHitKind::None) {
            if (!(modifiers & Qt::ShiftModifier)) ClearMarks(sheet, kMarkAllEditing);
            // Keeps the move handler from starting a drag; the box is evaluated on release.
            m_boxing = true;
        } else {
            const bool selected = [&] {
                switch (hit.kind) {
                case SheetHitKind::Comp: return (sheet->comp[hit.index].uflags & kMarkSelected) != 0;
                case SheetHitKind::Wire: return (sheet->wire[hit.index].uflags & kMarkSelected) != 0;
                case SheetHitKind::Flag: return (sheet->flag[hit.index].uflags & kMarkSelected) != 0;
                case SheetHitKind::Text: return (sheet->text[hit.index].uflags & kMarkSelected) != 0;
                default: return false;
                }
            }();
            // Pressing an object that is already selected keeps the others selected, so that the
            // whole group can be dragged by one of its members.
            if (!selected && !(modifiers & Qt::ShiftModifier)) ClearMarks(sheet, kMarkAllEditing);
            MarkHit(sheet, hit, kMarkSelected);
        }
        break;
    case SchematicMode::Move:
    case SchematicMode::Copy:
        // The first click picks up, the second puts down. Connectivity is rebuilt only at the
        // second, while the snapshot belongs to the first, so the whole motion is one undo step.
        if (m_carrying) {
            m_carrying = false;
            ClearMarks(sheet, kMarkAllEditing);
            tarvex::GrandUpdate(sheet);
            Changed();
        } else if (hit.kind != SheetHitKind::None || HasMarks(sheet, kMarkSelected)) {
            HistorySnapShot();
            // An existing selection wins over the object under the pointer, which is then not
            // added to it.
            if (hit.kind != SheetHitKind::None && !HasMarks(sheet, kMarkSelected)) MarkHit(sheet, hit, kMarkSelected);
            if (m_mode == SchematicMode::Copy) DuplicateSelection(sheet, kMarkSelected);
            m_carrying = true;
            m_lastGrid = grid;
        }
        break;
    case SchematicMode::Delete:
        if (hit.kind != SheetHitKind::None) {
            HistorySnapShot();
            // Clears the old selection so that only the object clicked is deleted.
            ClearMarks(sheet, kMarkAllEditing);
            MarkHit(sheet, hit, kMarkSelected);
            DeleteMarkedObjects(sheet, kMarkSelected);
            tarvex::GrandUpdate(sheet);
            Changed();
        }
        break;
    case SchematicMode::Wire:
        if (!m_wireActive) {
            m_wireActive = true;
            m_wireStart = grid;
        } else if (grid.x != m_wireStart.x || grid.y != m_wireStart.y) {
            HistorySnapShot();
            const sPoint corner{grid.x, m_wireStart.y};
            // Must be asked before the wires are appended, or the end of the new wire would itself
            // be found as a connection point.
            const bool ends = IsConnectionPoint(sheet, grid);
            AppendWire(sheet, m_wireStart, corner);
            AppendWire(sheet, corner, grid);
            tarvex::GrandUpdate(sheet);
            Changed();
            m_wireStart = grid;
            if (ends) FinishWire();
        }
        break;
    case SchematicMode::PlaceComp:
    case SchematicMode::PlaceFlag:
    // The grid point is not needed here, because mousePressEvent has already moved the sprite to
    // it.
    case SchematicMode::PlaceText: PlaceSprite(); break;
    case SchematicMode::Probe:
        m_document.ProbeAt(ProbeTraceAt(sheet, ToSheet(screen), HitTolerance()));
        break;
    }
    update();
}

void SchematicView::mousePressEvent(QMouseEvent* event) {
    m_pointer = event->position();
    m_pointerInside = true;
    const sPoint grid = ToGrid(m_pointer);
    if (event->button() == Qt::MiddleButton) {
        // Panning works in any mode and leaves it running.
        m_panning = true;
        m_panFrom = m_pointer;
        return;
    }
    if (event->button() == Qt::RightButton) {
        if (m_mode == SchematicMode::Select) {
            const SheetHit hit = HitTestSheet(Sheet(), ToSheet(m_pointer), HitTolerance());
            const bool withKeys =
                (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
            std::uint32_t graphic = 0, attribute = 0;
            if (hit.kind != SheetHitKind::None && editObject)
                editObject(static_cast<int>(hit.kind), hit.index, withKeys);
            else if (HitTestAttributeText(Sheet(), ToSheet(m_pointer), HitTolerance(), graphic, attribute)) {
                if (editAttribute) editAttribute(graphic, attribute);
            } else if (const char kind =
                           HitTestGraphic(Sheet(), ToSheet(m_pointer), HitTolerance(), graphic)) {
                if (editGraphic) editGraphic(kind, graphic);
            } else if (hit.kind == SheetHitKind::None) {
                ShowSheetMenu(event->globalPosition().toPoint());
            }
        } else if (m_mode == SchematicMode::Wire && m_wireActive) {
            FinishWire();
        } else {
            EndMode();
        }
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    if (m_spriteActive && Sheet()) {
        // The press may come at a point no move event reported, so the sprite catches up before
        // the click fixes it there.
        MoveMarked(Sheet(), kMarkPlacing, {grid.x - m_spriteAt.x, grid.y - m_spriteAt.y});
        m_spriteAt = grid;
    }
    m_pressed = true;
    m_pressGrid = m_lastGrid = grid;
    m_pressScreen = m_pointer;
    ClickInMode(grid, m_pointer, event->modifiers());
}

void SchematicView::ShowSheetMenu(QPoint global) {
    if (!sheetCommands) return;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("sheetMenu"));
    for (QAction* command : sheetCommands()) {
        if (command)
            menu->addAction(command);
        else
            menu->addSeparator();
    }
    // Set before the menu pops up, since leaveEvent looks at it to tell a real departure from the
    // menu taking the pointer.
    m_sheetMenu = menu;
    connect(menu, &QMenu::aboutToHide, this, [this, menu] {
        // The menu is still sending its signal here, so deletion waits for the event loop;
        // m_sheetMenu, a QPointer, then turns null by itself.
        menu->deleteLater();
        // After the command chosen has run: the pointer is wherever it went meanwhile.
        QTimer::singleShot(0, this,
                           [this] { m_pointerInside = rect().contains(mapFromGlobal(QCursor::pos())); });
    });
    menu->popup(global);
}

void SchematicView::mouseMoveEvent(QMouseEvent* event) {
    const QPointF previous = m_pointer;
    m_pointer = event->position();
    m_pointerInside = true;
    sSchematic* sheet = Sheet();
    if (m_panning) {
        PanBy(m_pointer.x() - previous.x(), m_pointer.y() - previous.y());
        return;
    }
    const sPoint grid = ToGrid(m_pointer);
    if (sheet && m_spriteActive) {
        // Differences are taken between snapped points, so movement within one grid step adds up
        // to zero and no rounding error builds up.
        MoveMarked(sheet, kMarkPlacing, {grid.x - m_spriteAt.x, grid.y - m_spriteAt.y});
        m_spriteAt = grid;
    } else if (sheet && m_carrying) {
        MoveMarked(sheet, kMarkSelected, {grid.x - m_lastGrid.x, grid.y - m_lastGrid.y});
        m_lastGrid = grid;
    } else if (sheet && m_mode == SchematicMode::Select && m_pressed && !m_boxing) {
        // Up to 3 pixels of movement still count as a click, which spares a plain selection an
        // undo step. The distance covered before the threshold is not lost, as m_lastGrid still
        // holds the press point.
        if (!m_dragging && (std::abs(m_pointer.x() - m_pressScreen.x()) > 3 || std::abs(m_pointer.y() - m_pressScreen.y()) > 3)) {
            HistorySnapShot();
            MarkAttachedWireEnds(sheet, kMarkSelected);
            m_dragging = true;
        }
        if (m_dragging) {
            MoveMarked(sheet, kMarkSelected, {grid.x - m_lastGrid.x, grid.y - m_lastGrid.y});
            m_lastGrid = grid;
        }
    }
    update();
}

void SchematicView::mouseReleaseEvent(QMouseEvent* event) {
    m_pointer = event->position();
    sSchematic* sheet = Sheet();
    if (event->button() == Qt::MiddleButton) {
        m_panning = false;
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    m_pressed = false;
    if (sheet && m_boxing) {
        // Both corners are converted only now, with the present zoom and scroll.
        SelectInBox(sheet, ToSheet(m_pressScreen), ToSheet(m_pointer));
        m_boxing = false;
    }
    if (sheet && m_dragging) {
        m_dragging = false;
        SettleBridgeWires(sheet);
        // Only the wire-end marks go; the dragged objects stay selected for the next action.
        ClearMarks(sheet, kMarkWireEnd0 | kMarkWireEnd1);
        tarvex::GrandUpdate(sheet);
        Changed();
    }
    update();
}

void SchematicView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (m_mode == SchematicMode::Wire) {
        // The first press of the double click has already laid the wire up to this point, so only
        // the band is left to end.
        FinishWire();
        return;
    }
    // Qt's default handler passes the event to mousePressEvent, so quick second clicks count as
    // presses in the other modes.
    QWidget::mouseDoubleClickEvent(event);
}

void SchematicView::wheelEvent(QWheelEvent* event) {
    // One usual wheel notch reports 120, giving a zoom factor of 1.2; two give 1.44, and notches
    // the other way divide. Purely horizontal scrolling gives 0 and is left alone.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps == 0) return;
    const QPointF at = event->position();
    const QPointF anchor(at.x() / m_scale + m_origin.x(), at.y() / m_scale + m_origin.y());
    m_scale = std::clamp(m_scale * std::pow(1.2, steps), kSmallestSheetScale, kLargestSheetScale);
    // Same sum as in ZoomBy, but the fixed point is the one under the pointer.
    m_origin = QPointF(anchor.x() - at.x() / m_scale, anchor.y() - at.y() / m_scale);
    update();
}

void SchematicView::leaveEvent(QEvent* event) {
    // Opening the sheet's menu can itself cause a leave event; the pointer then still counts as
    // inside, so that Paste from the menu goes to the place clicked.
    if (!m_sheetMenu) m_pointerInside = false;
    QWidget::leaveEvent(event);
}

void SchematicView::keyPressEvent(QKeyEvent* event) {
    const double step = std::max(width(), height()) / 8.0;
    switch (event->key()) {
    case Qt::Key_Escape: EndMode(); break;
    // The arrow names the way the view travels, so the drawing moves the opposite way, by an
    // eighth of the view's longer side.
    case Qt::Key_Left: PanBy(step, 0); break;
    case Qt::Key_Right: PanBy(-step, 0); break;
    case Qt::Key_Up: PanBy(0, step); break;
    case Qt::Key_Down: PanBy(0, -step); break;
    case Qt::Key_Plus:
    case Qt::Key_Equal: ZoomBy(1.25); break;
    // 0.8 is the inverse of 1.25, so a step in and a step out cancel unless a zoom limit was met.
    case Qt::Key_Minus: ZoomBy(0.8); break;
    case Qt::Key_Delete:
    case Qt::Key_Backspace: DeleteSelection(); break;
    // Unhandled keys go to the base class, which ignores them so that parent widgets can take
    // them.
    default: QWidget::keyPressEvent(event); return;
    }
}

} // namespace tarvex
