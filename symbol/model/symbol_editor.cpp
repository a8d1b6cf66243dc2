// The symbol view's editing state machine: presses, drags, releases and moves by
// mode, the shapes being drawn, keys and tool commands, the placing of held
// items, and the undo steps.
#include "symbol/model/symbol_editor.h"

#include "engine/core/checked_alloc.h"
#include "schematic/model/schematic_geometry.h"
#include "schematic/model/symbol_table.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace tarvex {

namespace {

// Turns pointer events, keys and sheet answers into changes of the symbol record. m_state holds
// the mode bits, and m_lists holds the indices of the items being held, stretched or drawn. A
// command clears the view state and sets a mode; moves then track m_sprite against m_spriteMark,
// and a press or release commits the result. New items already sit in the symbol's arrays with a
// temporary flag, which a commit clears; ClearViewState deletes those that still have it. The
// indices go stale when items are deleted or the arrays are replaced, so the lists must be emptied
// then. The host may be null, in which case editing goes on without redraws, messages or pointer
// moves.
constexpr std::uint32_t kModesSelecting = kModeDelete | kModeCopy | kModeMove | kModeDrag; // 0x3C
// Function selects the finest grid only for presses and drags; the release mask below leaves it
// out.
constexpr std::uint32_t kPressGridOne = kModShift | kModControl | kModOption | kModCommand | kModFunction;
constexpr std::uint32_t kReleaseGridOne = kModShift | kModControl | kModOption | kModCommand;

bool SamePoint(sPoint a, sPoint b) {
    return a.x == b.x && a.y == b.y;
}

} // namespace

void SymbolSpriteLists::Clear() {
    for (auto* list : {&pins, &attributes, &texts, &lines, &rects, &circles, &arcs, &lineRats, &rectRats,
                       &circleRats, &arcRats})
        list->clear();
}

// The rat lists do not count: they hold shapes being drawn or items stretched by one end, not
// items carried whole.
bool SymbolSpriteLists::AnySprite() const {
    return !pins.empty() || !attributes.empty() || !texts.empty() || !lines.empty() || !rects.empty() ||
           !circles.empty() || !arcs.empty();
}

SymbolEditor::SymbolEditor(sSymbol* symbol, SymbolEditorHost* host, const SymbolTextMeasure* measure)
    : m_sym(symbol), m_host(host), m_measure(measure ? measure : &ShippedSymbolTextMeasure()) {
    for (auto* list : {&m_lists.pins, &m_lists.attributes, &m_lists.texts, &m_lists.lines, &m_lists.rects,
                       &m_lists.circles, &m_lists.arcs, &m_lists.lineRats, &m_lists.rectRats,
                       &m_lists.circleRats, &m_lists.arcRats})
        list->reserve(16);
}

void SymbolEditor::SetMeasure(const SymbolTextMeasure* measure) {
    m_measure = measure ? measure : &ShippedSymbolTextMeasure();
}

void SymbolEditor::Redraw() {
    if (m_host) m_host->Redraw();
}

// ---- sprites ----

sPoint SymbolEditor::SpriteRotatePoint(sPoint p) const {
    // The rotation acts on the offset from m_spriteMark, so the mark itself stays where it is.
    const sPoint d = ApplyRotation(m_spriteRot, {p.x - m_spriteMark.x, p.y - m_spriteMark.y});
    return {m_spriteMark.x + d.x, m_spriteMark.y + d.y};
}

// Rotates p about the mark, then shifts it so that the mark lands on q. With no rotation, mark
// (16,16) and q (48,32), the point (20,16) goes to (52,32).
sPoint SymbolEditor::CalcSpritedCoords(sPoint p, sPoint q) const {
    const sPoint r = SpriteRotatePoint(p);
    return {r.x + q.x - m_spriteMark.x, r.y + q.y - m_spriteMark.y};
}

// Writes the transform shown on screen into the record for every listed item. It leaves flags and
// lists alone, so the caller must clear them afterwards; a second call with the same lists would
// move the items again. PressPlacingPin and PressSelecting take their history snapshot before
// calling it.
void SymbolEditor::AdoptThisSpritePosition(sPoint q) {
    if (!m_sym) return;
    sSymbol* s = m_sym;
    for (std::uint32_t i : m_lists.texts) {
        s->text[i].justify = UnrotateJustification(s->text[i].justify, m_spriteRot);
        s->text[i].pnt = CalcSpritedCoords(s->text[i].pnt, q);
    }
    const auto moveSegments = [&](sLine* items, const std::vector<std::uint32_t>& list) {
        for (std::uint32_t i : list)
            for (sPoint& p : items[i].pnt)
                p = CalcSpritedCoords(p, q);
    };
    moveSegments(s->line, m_lists.lines);
    moveSegments(s->rect, m_lists.rects);
    moveSegments(s->circle, m_lists.circles);
    for (std::uint32_t i : m_lists.arcs) {
        for (sPoint& p : s->arc[i].pnt)
            p = CalcSpritedCoords(p, q);
        // A mirrored arc keeps its side when its start and end trade places.
        if (m_spriteRot.IsMirror()) std::swap(s->arc[i].pnt[2], s->arc[i].pnt[3]);
    }
    for (std::uint32_t i : m_lists.pins) {
        sPin& pin = s->pin[i];
        pin.pnt = CalcSpritedCoords(pin.pnt, q);
        pin.justify = UnrotateJustification(pin.justify, m_spriteRot);
        bool orderTaken = false;
        // Only an order that another pin also has is replaced, so a pin that is merely moved keeps
        // its own.
        for (std::uint32_t k = 0; k < s->nPins && !orderTaken; ++k)
            orderTaken = k != i && s->pin[k].spiceOrder == pin.spiceOrder;
        if (orderTaken) pin.spiceOrder = NextFreeSpiceOrder(s);
        // The name is stepped until it is unique, with a limit of 1000 steps so that the loop ends
        // even if no free name turns up.
        for (int tries = 0; tries < 1000 && !IsPinNameUnique(s, pin.name); ++tries)
            CopyToField(pin.name, NextPinName(pin.name).c_str());
    }
    for (std::uint32_t i : m_lists.attributes) {
        sTextWindow& w = s->attribute[i].window;
        if (w.justify < 0) continue;
        w.pnt = CalcSpritedCoords(w.pnt, q);
        w.justify = UnrotateJustification(w.justify, m_spriteRot);
    }
    // The items in the rat lists follow with only some of their points, and that happens in drag
    // mode alone.
    if (!(m_state & kModeDrag)) return;
    const auto moveRats = [&](sLine* items, const std::vector<std::uint32_t>& list) {
        for (std::uint32_t i : list) {
            // One end at most moves here; an item with both ends flagged would have only its first
            // end shifted.
            if (items[i].uflags & kItemPoint0)
                items[i].pnt[0] = CalcSpritedCoords(items[i].pnt[0], q);
            else if (items[i].uflags & (kItemPoint0 << 1))
                items[i].pnt[1] = CalcSpritedCoords(items[i].pnt[1], q);
        }
    };
    moveRats(s->line, m_lists.lineRats);
    moveRats(s->rect, m_lists.rectRats);
    moveRats(s->circle, m_lists.circleRats);
    for (std::uint32_t i : m_lists.arcRats)
        for (int k = 0; k < 4; ++k)
            if (s->arc[i].uflags & (kItemPoint0 << k))
                s->arc[i].pnt[k] = CalcSpritedCoords(s->arc[i].pnt[k], q);
}

// Cancels whatever is under way and returns to the idle state 0. The commands that enter a mode
// call it before they set their own state, since it wipes the mode, cursor, marks and rotation. It
// must read m_state and the lists before resetting them, because they tell which unfinished shape
// to delete.
void SymbolEditor::ClearViewState() {
    if (m_sym) {
        // The shape being drawn goes first; it is the first entry of its rat list.
        const auto dropFirst = [&](std::uint32_t mode, const std::vector<std::uint32_t>& rats,
                                   SymbolItemKind kind) {
            // The mode test matters: in drag mode the same rat lists hold finished items, which
            // must survive a cancel.
            if ((m_state & mode) && !rats.empty()) DeleteSymbolItem(m_sym, {kind, rats.front()});
        };
        dropFirst(kModeLines, m_lists.lineRats, SymbolItemKind::Line);
        dropFirst(kModeCircles, m_lists.circleRats, SymbolItemKind::Circle);
        dropFirst(kModeRects, m_lists.rectRats, SymbolItemKind::Rect);
        dropFirst(kModeArcs, m_lists.arcRats, SymbolItemKind::Arc);
        // This removes uncommitted items such as a new pin or text, while items flagged only as
        // selected stay in the symbol.
        DeleteFlaggedItems(m_sym, kItemTemporary);
        ClearItemFlags(m_sym);
    }
    m_lists.Clear();
    m_hasCursor = false;
    if (m_host) m_host->SetCursor(SymbolCursor::Arrow);
    m_spriteMark = m_sprite = {0, 0};
    m_spriteRot = SpriteRotation();
    m_state = 0;
    Redraw();
}

bool SymbolEditor::AlreadyGotAPinHere(sPoint p) const {
    if (!m_sym) return false;
    for (std::uint32_t i = 0; i < m_sym->nPins; ++i) {
        // The pin being placed is already in the array, so without this skip it would be found at
        // its own starting point.
        if (!m_lists.pins.empty() && m_lists.pins.front() == i) continue;
        if (SamePoint(m_sym->pin[i].pnt, p)) return true;
    }
    return false;
}

namespace {

// Appends a shape with every point at p and makes it the only entry of its rat list. The press and
// release handlers and ClearViewState rely on this, as they take the list's front as the shape
// being drawn.
std::uint32_t StartShape(sSymbol* s, SymbolItemKind kind, sPoint p, std::vector<std::uint32_t>& rats) {
    const std::uint32_t i = AppendSymbolItem(s, kind);
    if (kind == SymbolItemKind::Arc) {
        // The three bits stand for the points still to be set. PressArc clears 0x40 once the
        // second box corner is fixed and 0x80 once the start is, and the last point clears all
        // flags.
        s->arc[i].uflags = kItemTemporary | 0x40 | 0x80 | 0x100;
        s->arc[i].style = CurrentDrawingLineStyle();
        for (sPoint& q : s->arc[i].pnt)
            q = p;
    } else {
        sLine* items = kind == SymbolItemKind::Line   ? s->line
                       : kind == SymbolItemKind::Rect ? s->rect
                                                      : s->circle;
        items[i].uflags = kItemTemporary | 0x40;
        items[i].style = CurrentDrawingLineStyle();
        items[i].pnt[0] = items[i].pnt[1] = p;
    }
    rats.assign(1, i);
    return i;
}

} // namespace

std::uint32_t SymbolEditor::StartLine(sPoint p) {
    if (!m_sym) return 0;
    m_spriteMark = p;
    return StartShape(m_sym, SymbolItemKind::Line, p, m_lists.lineRats);
}

std::uint32_t SymbolEditor::StartRect(sPoint p) {
    if (!m_sym) return 0;
    m_spriteMark = p;
    return StartShape(m_sym, SymbolItemKind::Rect, p, m_lists.rectRats);
}

std::uint32_t SymbolEditor::StartCircle(sPoint p) {
    if (!m_sym) return 0;
    m_spriteMark = p;
    return StartShape(m_sym, SymbolItemKind::Circle, p, m_lists.circleRats);
}

std::uint32_t SymbolEditor::StartArc(sPoint p) {
    if (!m_sym) return 0;
    m_spriteMark = p;
    return StartShape(m_sym, SymbolItemKind::Arc, p, m_lists.arcRats);
}

// ---- pointer ----

std::int32_t SymbolEditor::GridFor(std::uint32_t modifiers, bool onRelease) const {
    // A held pin forces the grid of 16, and the modifiers cannot make it finer.
    if (!m_lists.pins.empty()) return 16;
    return modifiers & (onRelease ? kReleaseGridOne : kPressGridOne) ? 1 : 4;
}

sPoint SymbolEditor::Snap(const SymbolPointerEvent& e, bool onRelease) const {
    return SnapToGrid(e.at, GridFor(e.modifiers, onRelease));
}

// Expects a single mode bit; a combination of bits matches no case and gives false.
bool SymbolEditor::ShapeInProgress(std::uint32_t mode) const {
    switch (mode) {
    case kModeLines:
        return !m_lists.lineRats.empty();
    case kModeRects:
        return !m_lists.rectRats.empty();
    case kModeCircles:
        return !m_lists.circleRats.empty();
    case kModeArcs:
        return !m_lists.arcRats.empty();
    default:
        return false;
    }
}

void SymbolEditor::MouseDown(const SymbolPointerEvent& e) {
    // The press position is kept in view coordinates, even without a symbol, because MouseDragged
    // measures its panning from it.
    m_dragViewX = m_map.ViewX(e.at.x);
    m_dragViewY = m_map.ViewY(e.at.y);
    // Both corners start at the press, so a box released without a drag has no size.
    m_box[0] = m_box[1] = TruncateToSymbol(e.at);
    if (!m_sym) return;
    if (!m_lists.pins.empty() && (m_state & kModePlacePin)) return PressPlacingPin(e);
    // With no pin in the list there is nothing to place, and the press is ignored.
    if (m_state & kModePlacePin) return;
    const sPoint p = Snap(e, false);
    if (m_state & kModePlaceText) {
        if (!m_lists.texts.empty()) {
            HistorySnapShot();
            sText& t = m_sym->text[m_lists.texts.front()];
            t.pnt = p;
            // Clearing the flags is what keeps the text: while it is flagged temporary, the next
            // ClearViewState would delete it.
            t.uflags = 0;
            m_lists.texts.clear();
        }
        m_state = 0;
        Redraw();
        return;
    }
    // The raw event is passed on because a press that opens a selection box needs no snapped
    // point.
    if (m_state & kModesSelecting) return PressSelecting(e);
    if (m_state & kModeLines) return PressLines(p);
    if (m_state & kModeRects) return PressBoxShape(p, false);
    if (m_state & kModeCircles) return PressBoxShape(p, true);
    if (m_state & kModeArcs) return PressArc(p);
}

void SymbolEditor::PressPlacingPin(const SymbolPointerEvent& e) {
    m_sprite = SnapToGrid(e.at, 16);
    // A refused position leaves the pin held, so the user can click somewhere else.
    if (AlreadyGotAPinHere(m_sprite)) {
        if (m_host) m_host->ShowMessage(L"There's already a pin at that location.");
        return;
    }
    HistorySnapShot();
    AdoptThisSpritePosition(m_sprite);
    // The flag has to go before ClearViewState runs, or the pin just placed would be deleted as
    // temporary.
    m_sym->pin[m_lists.pins.front()].uflags = 0;
    m_lists.pins.clear();
    // The next new pin starts with the same orientation.
    const SpriteRotation rotation = m_spriteRot;
    ClearViewState();
    m_spriteRot = rotation;
    m_state = 0;
    Redraw();
}

// Acts by stage: the first press opens a selection box, and once MouseUp has picked items up, the
// next press puts them down. A press that comes while a box is still open cancels the mode.
void SymbolEditor::PressSelecting(const SymbolPointerEvent& e) {
    if (m_state & kModeSelectBox) {
        ClearViewState();
    } else if (!(m_state & kModeSpritesHeld)) {
        m_state |= kModeSelectBox;
    } else if (!(m_state & 0x3A)) {
        ClearViewState();
    } else {
        if (OneIsMarkedByMask(~0u)) HistorySnapShot();
        AdoptThisSpritePosition(Snap(e, false));
        // Dropping the flags makes new items permanent, such as an attribute that
        // EndAttributeTable added as temporary.
        ClearItemFlags(m_sym);
        m_lists.Clear();
        // Only the held bit is removed, so the mode goes on and the next press opens another box.
        m_state &= ~kModeSpritesHeld;
        Redraw();
    }
}

// Only forgets the shape being drawn. The caller must clear the shape's uflags first, or it would
// later be deleted as temporary.
void SymbolEditor::EndShape() {
    m_lists.lineRats.clear();
    m_lists.rectRats.clear();
    m_lists.circleRats.clear();
    m_lists.arcRats.clear();
}

void SymbolEditor::PressLines(sPoint p) {
    m_sprite = p;
    if (!m_lists.lineRats.empty()) {
        sLine& line = m_sym->line[m_lists.lineRats.front()];
        // A line of no length is refused and stays in progress, so the list is not empty below and
        // no new line starts.
        if (SamePoint(line.pnt[0], p)) {
            if (m_host) m_host->Beep();
        } else {
            HistorySnapShot();
            line.pnt[1] = p;
            line.uflags = 0;
            EndShape();
            Redraw();
        }
    }
    // Clicks draw a chain: the segment just ended starts the next one.
    if (m_lists.lineRats.empty()) StartLine(p);
    if (m_host) m_host->DrawSprites();
}

void SymbolEditor::PressBoxShape(sPoint p, bool circle) {
    m_sprite = p;
    std::vector<std::uint32_t>& rats = circle ? m_lists.circleRats : m_lists.rectRats;
    // The first press fixes one corner and the second the opposite one.
    if (rats.empty()) {
        circle ? StartCircle(p) : StartRect(p);
        if (m_host) m_host->DrawSprites();
        return;
    }
    sLine& shape = (circle ? m_sym->circle : m_sym->rect)[rats.front()];
    // Both width and height must differ from zero: from (0,0), a press at (8,0) beeps while one at
    // (8,4) finishes the shape.
    if (p.x != shape.pnt[0].x && p.y != shape.pnt[0].y) {
        HistorySnapShot();
        shape.pnt[1] = p;
        shape.uflags = 0;
        EndShape();
        Redraw();
    } else if (m_host) {
        m_host->Beep();
    }
}

// Builds an arc in four presses: two opposite corners of its box, then its start and its end. The
// flag bits left in the arc tell which point comes next, and a refused press beeps without moving
// on to the next stage.
void SymbolEditor::PressArc(sPoint p) {
    m_sprite = p;
    if (m_lists.arcRats.empty()) {
        StartArc(p);
        if (m_host) m_host->DrawSprites();
        return;
    }
    sArc& arc = m_sym->arc[m_lists.arcRats.front()];
    const sPoint c0 = arc.pnt[0], c1 = arc.pnt[1];
    // Comparing doubled coordinates avoids halves: corners at 0 and 5 sum to 5, which no whole p.x
    // can match when doubled. The 64-bit casts keep the sums from overflowing.
    const bool atCentre = 2 * static_cast<std::int64_t>(p.x) == static_cast<std::int64_t>(c0.x) + c1.x &&
                          2 * static_cast<std::int64_t>(p.y) == static_cast<std::int64_t>(c0.y) + c1.y;
    bool refused = false;
    if (arc.uflags & 0x40) {
        // A box without width or height is refused.
        refused = p.x == c0.x || p.y == c0.y;
        if (!refused) {
            arc.pnt[1] = p;
            arc.uflags &= ~0x40u;
        }
    } else if (arc.uflags & 0x80) {
        // A point at the centre gives no direction for the arc's start.
        refused = atCentre;
        if (!refused) {
            arc.pnt[2] = p;
            arc.uflags &= ~0x80u;
        }
    } else {
        refused = atCentre || SamePoint(p, arc.pnt[2]);
        if (!refused) {
            // History is taken only at the last press, so the three presses before it add no undo
            // steps.
            HistorySnapShot();
            arc.pnt[3] = p;
            arc.uflags = 0;
            EndShape();
            Redraw();
            return;
        }
    }
    if (refused && m_host) m_host->Beep();
    if (!refused && m_host) m_host->DrawSprites();
}

void SymbolEditor::MouseDragged(const SymbolPointerEvent& e) {
    if (m_state & kModeSelectBox) {
        m_box[1] = TruncateToSymbol(e.at);
        if (m_host) m_host->DrawSprites();
        return;
    }
    // Outside the drawing modes and the selection box, a drag pans the view.
    if (!(m_state & kModeShapes)) {
        const double vx = m_map.ViewX(e.at.x), vy = m_map.ViewY(e.at.y);
        // The step is divided by the scale to get symbol units. With mx 2 and a move from view x
        // 100 to 110, dx is -5, so both x limits drop by 5 and the drawing follows the pointer.
        const double dx = (m_dragViewX - vx) / m_map.mx, dy = (m_dragViewY - vy) / m_map.my;
        m_map.xMin += dx;
        m_map.xMax += dx;
        m_map.yMin += dy;
        m_map.yMax += dy;
        // The view keeps its own limits from here on, until OnZoomToFit turns autoscaling back on.
        m_map.autoScale = false;
        Redraw();
        // The current position becomes the new base, so each event pans only by its own step.
        m_dragViewX = vx;
        m_dragViewY = vy;
        return;
    }
    // This bit tells MouseUp that a drag took place; after a plain click the release does nothing
    // and the press alone counts.
    m_state |= kModeDraggedWhileDrawing;
    m_sprite = Snap(e, false);
    if (m_host) m_host->DrawSprites();
}

void SymbolEditor::MouseUp(const SymbolPointerEvent& e) {
    if (m_state & kModeSelectBox) {
        m_box[1] = TruncateToSymbol(e.at);
        // The bit must be gone before the next press, which PressSelecting would otherwise take as
        // a cancel.
        m_state &= ~kModeSelectBox;
        ReleaseBox(e);
        Redraw();
        return;
    }
    if (m_state & kModeDraggedWhileDrawing) {
        m_state &= ~kModeDraggedWhileDrawing;
        m_sprite = SnapToGrid(e.at, e.modifiers & kReleaseGridOne ? 1 : 4);
        ReleaseShape(m_sprite);
    }
}

// Applies the mode to what the finished box encloses: delete mode removes the items at once, while
// copy, move and drag pick them up for the next press to put down.
void SymbolEditor::ReleaseBox(const SymbolPointerEvent& e) {
    if (!m_sym) return;
    if (!(m_state & (kModeCopy | kModeMove | kModeDrag))) {
        if (FlagSelections() && OneIsMarkedByMask(kItemSelected)) {
            HistorySnapShot();
            DeleteFlaggedItems(m_sym, kItemSelected);
            ClearViewState();
            // ClearViewState has reset the mode, so it is set again to let the user go on
            // deleting.
            m_state = kModeDelete;
        }
        return;
    }
    // With nothing to pick up the mode stays as it is, and the next press opens a new box.
    if (!FlagSelections() || !SelectionFitsSprites()) return;
    // One pin in the selection puts the whole group on the grid of 16.
    const std::int32_t g = HasFlaggedPin(m_sym) ? 16 : (e.modifiers & kReleaseGridOne ? 1 : 4);
    const auto centre = [g](std::int32_t a, std::int32_t b) {
        // For box edges 10 and 31 on grid 4 the middle is 20.5, which is 5.125 steps, rounds to 5
        // and gives 20. The cast makes the sum a double, so large coordinates cannot overflow it.
        return RoundAway(0.5 * (static_cast<double>(a) + b) / g) * g;
    };
    // Mark and sprite start equal, so the held items show no offset until the pointer moves.
    m_sprite = m_spriteMark = {centre(m_box[0].x, m_box[1].x), centre(m_box[0].y, m_box[1].y)};
    const std::uint32_t n = (m_state & kModeCopy) ? CopyAndSpriteSelections() : SpriteSelections();
    if (n > 0) {
        // The pointer is brought to the mark, or the items would jump by the difference at the
        // next move.
        if (m_host) m_host->MovePointer(m_sprite);
        m_state |= kModeSpritesHeld;
    }
}

// Lets a shape be drawn by press, drag and release as well as by separate clicks. An end point
// that does not suit is ignored without a beep and the shape stays in progress, so a later press
// can still finish it. Unlike PressLines, it does not start another line.
void SymbolEditor::ReleaseShape(sPoint p) {
    if ((m_state & kModeLines) && !m_lists.lineRats.empty()) {
        sLine& line = m_sym->line[m_lists.lineRats.front()];
        if (!SamePoint(line.pnt[0], p)) {
            HistorySnapShot();
            line.pnt[1] = p;
            line.uflags = 0;
            EndShape();
            Redraw();
        }
    } else if ((m_state & (kModeRects | kModeCircles)) &&
               !(m_state & kModeRects ? m_lists.rectRats : m_lists.circleRats).empty()) {
        const bool circle = !(m_state & kModeRects);
        sLine& shape =
            (circle ? m_sym->circle : m_sym->rect)[(circle ? m_lists.circleRats : m_lists.rectRats)[0]];
        if (p.x != shape.pnt[0].x && p.y != shape.pnt[0].y) {
            HistorySnapShot();
            shape.pnt[1] = p;
            shape.uflags = 0;
            EndShape();
            Redraw();
        }
    } else if ((m_state & kModeArcs) && !m_lists.arcRats.empty()) {
        sArc& arc = m_sym->arc[m_lists.arcRats.front()];
        const sPoint c0 = arc.pnt[0], c1 = arc.pnt[1];
        const bool centreX = 2 * static_cast<std::int64_t>(p.x) == static_cast<std::int64_t>(c0.x) + c1.x;
        const bool centreY = 2 * static_cast<std::int64_t>(p.y) == static_cast<std::int64_t>(c0.y) + c1.y;
        // One release settles at most one stage of the arc, in the order of box corner, start and
        // end.
        if (arc.uflags & 0x40) {
            if (p.x != c0.x && p.y != c0.y) {
                arc.pnt[1] = p;
                arc.uflags &= ~0x40u;
            }
        } else if (arc.uflags & 0x80) {
            if (!(centreX && centreY)) {
                arc.pnt[2] = p;
                arc.uflags &= ~0x80u;
            }
        } else if (!centreX && !centreY && p.x != arc.pnt[2].x && p.y != arc.pnt[2].y) {
            HistorySnapShot();
            arc.pnt[3] = p;
            arc.uflags = 0;
            EndShape();
            Redraw();
        }
    }
}

void SymbolEditor::MouseMoved(const SymbolPointerEvent& e) {
    if (m_host) m_host->SetCursor(m_hasCursor ? m_cursor : SymbolCursor::Arrow);
    if (m_state == 0) {
        const sPoint p = TruncateToSymbol(e.at);
        SymbolCursor cursor = SymbolCursor::Arrow;
        bool over = true;
        // Pins are tried first, so a pin lying under a text still shows the pointing hand.
        if (FindPinAt(m_sym, p, *m_measure) >= 0)
            cursor = SymbolCursor::PointingHand;
        else if (FindAttributeWindowAt(m_sym, p, *m_measure) >= 0 || FindTextAt(m_sym, p, *m_measure) >= 0)
            cursor = SymbolCursor::IBeam;
        else
            over = false;
        // The result is remembered because the next move sets this cursor first, before testing
        // again.
        m_cursor = cursor;
        m_hasCursor = over;
        if (m_host) m_host->SetCursor(cursor);
        return;
    }
    // In a selecting mode with nothing held there is no sprite to track, so the move ends here.
    if (m_state & (kModeShapes | kModeSpritesHeld)) {
        m_sprite = Snap(e, true);
        if (m_host) m_host->DrawSprites();
    }
}

void SymbolEditor::SpoofMouseMoved() {
    if (m_host) MouseMoved({m_host->PointerPosition(), 0});
}

void SymbolEditor::RightMouseDown(const SymbolPointerEvent& e) {
    // During any mode the right button only cancels; a sheet needs a second press in the idle
    // state.
    if (m_state != 0) {
        ClearViewState();
        return;
    }
    if (!m_host) return;
    const sPoint p = TruncateToSymbol(e.at);
    std::int32_t i;
    // The first hit wins, so the order of these tests decides between overlapping items. The
    // context menu opens only when all of them miss.
    if ((i = FindPinAt(m_sym, p, *m_measure)) >= 0) return m_host->OpenSheet({SymbolSheet::PinEditor, i});
    if ((i = FindAttributeWindowAt(m_sym, p, *m_measure)) >= 0)
        return m_host->OpenSheet({SymbolSheet::AttributeEditor, i});
    if ((i = FindTextAt(m_sym, p, *m_measure)) >= 0) return m_host->OpenSheet({SymbolSheet::TextEditor, i});
    if ((i = FindLineAt(m_sym, p)) >= 0)
        return m_host->OpenSheet({SymbolSheet::LineStyleEditor, i, SymbolItemKind::Line});
    if ((i = FindCircleAt(m_sym, p)) >= 0)
        return m_host->OpenSheet({SymbolSheet::LineStyleEditor, i, SymbolItemKind::Circle});
    if ((i = FindArcAt(m_sym, p)) >= 0)
        return m_host->OpenSheet({SymbolSheet::LineStyleEditor, i, SymbolItemKind::Arc});
    if ((i = FindRectEdgeAt(m_sym, p)) >= 0)
        return m_host->OpenSheet({SymbolSheet::LineStyleEditor, i, SymbolItemKind::Rect});
    m_host->ShowContextMenu();
}

// ---- keys and commands ----

bool SymbolEditor::KeyDown(std::uint32_t key, std::uint32_t modifiers) {
    const bool optionOrCommand = modifiers & (kModOption | kModCommand);
    switch (key) {
    case L'L':
    case L'l':
        OnDrawLines();
        return true;
    case L'W':
    case L'w':
        OnDrawRects();
        return true;
    case L'C':
    case L'c':
        OnDrawCircles();
        return true;
    case L'A':
    case L'a':
        OnDrawArcs();
        return true;
    case L'P':
    case L'p':
        OnPlacePin();
        return true;
    case L'T':
    case L't':
        OnPlaceText();
        return true;
    case kKeyControlR:
        OnRotate();
        return true;
    case kKeyControlE:
        OnMirror();
        return true;
    // The lower-case r and e act only with Option or Command; a plain one returns false to tell
    // the caller that the key was not used.
    case L'r':
        if (!optionOrCommand) return false;
        OnRotate();
        return true;
    case L'e':
        if (!optionOrCommand) return false;
        OnMirror();
        return true;
    case L' ':
        OnZoomToFit();
        return true;
    case kKeyEscape:
        ClearViewState();
        return true;
    case kKeyF2:
        OnAttrEditor();
        return true;
    case kKeyF4:
        OnPinTable();
        return true;
    case kKeyF5:
        OnDeleteStuff();
        return true;
    case kKeyF6:
        OnCopyStuff();
        return true;
    case kKeyF7:
        OnMoveStuff();
        return true;
    case kKeyF8:
        OnDragStuff();
        return true;
    case kKeyF9:
        if (modifiers & kModShift)
            OnRedoStep();
        else
            OnUndoStep();
        return true;
    default:
        return false;
    }
}

void SymbolEditor::EnterDrawingMode(std::uint32_t mode, SymbolCursor cursor) {
    // This has to come first, as it resets the cursor and mode set below.
    ClearViewState();
    if (m_host) {
        m_sprite = SnapToGrid(m_host->PointerPosition(), 4);
        // The pointer is moved onto the grid of 4 so that it starts where the sprite does.
        m_host->MovePointer(m_sprite);
        m_host->SetCursor(cursor);
    }
    m_cursor = cursor;
    m_hasCursor = true;
    m_state = mode;
    Redraw();
}

// Unlike EnterDrawingMode, it leaves the pointer where it is, as the selecting modes begin with a
// free box.
void SymbolEditor::EnterMode(std::uint32_t mode, SymbolCursor cursor) {
    ClearViewState();
    m_state = mode;
    m_cursor = cursor;
    m_hasCursor = true;
    if (m_host) m_host->SetCursor(cursor);
}

void SymbolEditor::OnDrawLines() {
    EnterDrawingMode(kModeLines, SymbolCursor::Pencil);
}
void SymbolEditor::OnDrawRects() {
    EnterDrawingMode(kModeRects, SymbolCursor::PencilRectangle);
}
void SymbolEditor::OnDrawCircles() {
    EnterDrawingMode(kModeCircles, SymbolCursor::PencilCircle);
}
void SymbolEditor::OnDrawArcs() {
    EnterDrawingMode(kModeArcs, SymbolCursor::PencilArc);
}
void SymbolEditor::OnDeleteStuff() {
    EnterMode(kModeDelete, SymbolCursor::Scissors);
}
void SymbolEditor::OnCopyStuff() {
    EnterMode(kModeCopy, SymbolCursor::DragCopy);
}
void SymbolEditor::OnMoveStuff() {
    EnterMode(kModeMove, SymbolCursor::OpenHand);
}
void SymbolEditor::OnDragStuff() {
    EnterMode(kModeDrag, SymbolCursor::ClosedHand);
}

// Adds a turn to the rotation of the held items. The record is not changed until
// AdoptThisSpritePosition applies the rotation, so a cancel needs no turning back.
void SymbolEditor::TurnSprites(const SpriteRotation& turn) {
    if (!(m_state & kModeSpritesHeld)) {
        if (m_host) m_host->Beep();
        return;
    }
    // The order of the factors matters, since a rotation and a mirror give different results when
    // swapped.
    m_spriteRot = Multiply(turn, m_spriteRot);
    Redraw();
}

void SymbolEditor::OnRotate() {
    TurnSprites(kRotateR90);
}

void SymbolEditor::OnMirror() {
    TurnSprites(kMirrorM0);
}

void SymbolEditor::OnQuitMode() {
    ClearViewState();
}

void SymbolEditor::OnZoomToFit() {
    m_map.autoScale = true;
    Redraw();
}

void SymbolEditor::OnViewAnchor() {
    SymbolAnchorsShown() = !SymbolAnchorsShown();
    Redraw();
}

void SymbolEditor::OnPlacePin() {
    ClearViewState();
    m_newPin.spiceOrder = NextFreeSpiceOrder(m_sym);
    // The index -1 asks for a new item, where RightMouseDown passes the index of an existing one.
    // The answer comes back through EndPlacePin.
    if (m_host) m_host->OpenSheet({SymbolSheet::PinEditor, -1});
}

void SymbolEditor::EndPlacePin(int returnCode, const sPin& pinData) {
    if (returnCode == 1) SpriteUpNewPin(pinData);
}

void SymbolEditor::SpriteUpNewPin(const sPin& pin) {
    if (!m_sym) return;
    m_newPin = pin;
    const sPoint p = SnapToGrid(m_host ? m_host->PointerPosition() : SymbolPointF{}, 16);
    m_sprite = m_spriteMark = p;
    if (m_host) m_host->MovePointer(p);
    const std::uint32_t i = AppendSymbolItem(m_sym, SymbolItemKind::Pin);
    // The copy also brings in the source's flags and position, so both must be set after it.
    m_sym->pin[i] = pin;
    m_sym->pin[i].uflags = kItemTemporary;
    m_sym->pin[i].pnt = p;
    m_state = kModePlacePin | kModeSpritesHeld;
    m_lists.pins.assign(1, i);
    Redraw();
}

void SymbolEditor::OnPlaceText() {
    ClearViewState();
    if (m_host) m_host->OpenSheet({SymbolSheet::TextEditor, -1});
}

void SymbolEditor::EndPlaceText(int returnCode, const std::wstring& text, std::int32_t justify,
                                std::int32_t font) {
    if (returnCode != 1 || text.empty() || !m_sym) return;
    HistorySnapShot();
    const sPoint p = SnapToGrid(m_host ? m_host->PointerPosition() : SymbolPointF{}, 4);
    m_sprite = m_spriteMark = p;
    if (m_host) m_host->MovePointer(p);
    const std::uint32_t i = AppendSymbolItem(m_sym, SymbolItemKind::Text);
    sText& t = m_sym->text[i];
    t.uflags = kItemTemporary;
    t.pnt = p;
    t.justify = justify;
    t.font = font;
    // The item gets its own copy, because the caller's string need not outlive this call.
    t.text = SafeWcsdup(text.c_str());
    m_state = kModePlaceText | kModeSpritesHeld;
    m_lists.texts.assign(1, i);
    Redraw();
}

void SymbolEditor::OnPinTable() {
    ClearViewState();
    if (m_host) m_host->OpenSheet({SymbolSheet::PinTable, -1});
}

void SymbolEditor::OnAttrEditor() {
    ClearViewState();
    if (m_host) m_host->OpenSheet({SymbolSheet::AttributeTable, -1});
}

void SymbolEditor::EndAttributeTable(int returnCode, std::int32_t id) {
    if (returnCode == 0 || !m_sym) return;
    std::uint32_t i = 0;
    while (i < m_sym->nAttributes && m_sym->attribute[i].id != id)
        ++i;
    // An attribute with this id is reused and flagged only as selected, so a cancel leaves it in
    // the symbol. A new one is flagged temporary, so ClearViewState deletes it if it is never put
    // down.
    if (i < m_sym->nAttributes) {
        m_sym->attribute[i].window.justify = kJustifyCenter;
        m_sym->attribute[i].window.uflags = kItemSelected;
    } else {
        i = AppendSymbolItem(m_sym, SymbolItemKind::Attribute);
        sAttribute& a = m_sym->attribute[i];
        a.id = id;
        a.window.justify = kJustifyCenter;
        a.window.font = 0;
        a.window.uflags = kItemTemporary;
    }
    m_lists.attributes.assign(1, i);
    const sPoint p = SnapToGrid(m_host ? m_host->PointerPosition() : SymbolPointF{}, 4);
    m_sprite = m_spriteMark = m_sym->attribute[i].window.pnt = p;
    // Move mode hands the next press to PressSelecting, which puts the attribute down.
    m_state = kModeMove | kModeSpritesHeld;
    Redraw();
}

// ---- undo ----

void SymbolEditor::HistorySnapShot() {
    if (!m_sym) return;
    m_isModified = true;
    m_history.SnapShot(*m_sym);
}

void SymbolEditor::OnUndoStep() {
    if (!m_sym) return;
    if (!m_history.Undo(*m_sym)) {
        // A failed undo leaves the current mode and held items untouched.
        if (m_host) m_host->ShowMessage(kNothingToUndo);
        return;
    }
    // The lists pointed into the arrays just replaced.
    m_lists.Clear();
    // The lists must be empty by now, or a drawing mode would delete whatever item has the old
    // index in the restored arrays.
    ClearViewState();
    // An undo counts as a change too, even when it leads back to the state last saved.
    m_isModified = true;
}

void SymbolEditor::OnRedoStep() {
    if (!m_sym) return;
    if (!m_history.Redo(*m_sym)) {
        if (m_host) m_host->ShowMessage(kNothingToRedo);
        return;
    }
    // As in undo, the old indices go before ClearViewState can use them on the replaced arrays.
    m_lists.Clear();
    ClearViewState();
    m_isModified = true;
}

} // namespace tarvex
