// The symbol view's selection: box marking with the click pick, the pick-up of
// selected items as sprites and partly selected ones as rats, copies, and the
// items carried over from another symbol's view.
#include "symbol/model/symbol_editor.h"

#include "engine/core/checked_alloc.h"
#include "symbol/model/symbol_hit_tests.h"
#include "symbol/model/symbol_view_state.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tarvex {

namespace {

// Edges count as inside. The test needs box[0] to hold the smaller x and y and box[1] the larger;
// with swapped corners it would refuse points that lie between them. FlagSelections sorts its
// corners before calling it.
bool PointInBox(sPoint p, const sPoint box[2]) {
    return p.x >= box[0].x && p.x <= box[1].x && p.y >= box[0].y && p.y <= box[1].y;
}

// Works for item types whose pnt is an array of at least count points: the callers pass 2 for
// lines, rectangles and circles and 4 for arcs.
template <typename Item> std::uint32_t BoxFlags(const Item& item, int count, const sPoint box[2], bool drag) {
    return FlagPointsInBox(box[0].x, box[0].y, box[1].x, box[1].y, item.pnt, count, drag);
}

// Rounds toward minus infinity where integer division rounds toward zero: a sum of -3 gives -2
// here, but -1 with / 2. The sum of two 32-bit coordinates is exact in a double, and its half fits
// 32 bits again.
std::int32_t FloorHalf(std::int64_t sum) {
    return static_cast<std::int32_t>(std::floor(sum / 2.0));
}

} // namespace

// Rewrites the flags of every item from the box, so an earlier selection does not survive the
// call. Returns the number of items marked, 1 when the click pick below found one, or 0 when
// nothing was hit or there is no symbol.
std::uint32_t SymbolEditor::FlagSelections() {
    if (!m_sym) return 0;
    sSymbol* s = m_sym;
    // The two corners may come in any order, as a box can be drawn in any direction; the tests
    // below need minimum and maximum.
    sPoint box[2] = {{std::min(m_box[0].x, m_box[1].x), std::min(m_box[0].y, m_box[1].y)},
                     {std::max(m_box[0].x, m_box[1].x), std::max(m_box[0].y, m_box[1].y)}};
    const bool drag = m_state & kModeDrag;
    std::uint32_t marked = 0;
    // Assigns the flags instead of adding to them, which also clears marks from an earlier box. An
    // item counts once, however many of its bits are set.
    const auto mark = [&](std::uint32_t& flags, std::uint32_t value) {
        flags = value;
        marked += (value & kItemMarked) != 0;
    };
    for (std::uint32_t i = 0; i < s->nLines; ++i)
        mark(s->line[i].uflags, BoxFlags(s->line[i], 2, box, drag));
    for (std::uint32_t i = 0; i < s->nRects; ++i)
        mark(s->rect[i].uflags, BoxFlags(s->rect[i], 2, box, drag));
    for (std::uint32_t i = 0; i < s->nCircles; ++i)
        mark(s->circle[i].uflags, BoxFlags(s->circle[i], 2, box, drag));
    for (std::uint32_t i = 0; i < s->nArcs; ++i)
        mark(s->arc[i].uflags, BoxFlags(s->arc[i], 4, box, drag));
    // Texts, pins and attribute windows have one anchor point, so they are selected or not, with
    // no partly selected state. The anchor decides, even if the drawn letters reach into the box.
    for (std::uint32_t i = 0; i < s->nTexts; ++i)
        mark(s->text[i].uflags, PointInBox(s->text[i].pnt, box) ? kItemSelected : 0);
    for (std::uint32_t i = 0; i < s->nPins; ++i)
        mark(s->pin[i].uflags, PointInBox(s->pin[i].pnt, box) ? kItemSelected : 0);
    for (std::uint32_t i = 0; i < s->nAttributes; ++i)
        mark(s->attribute[i].window.uflags, PointInBox(s->attribute[i].window.pnt, box) ? kItemSelected : 0);
    // From here on no item carries a mark, since each flag word was just overwritten; the pick
    // below can therefore add its bit and leave exactly one item selected.
    if (marked) return marked;
    // Nothing in the box: the item at its centre.
    const std::int64_t sx = static_cast<std::int64_t>(m_box[0].x) + m_box[1].x;
    // Summed in 64 bits, as two large 32-bit coordinates could overflow.
    const std::int64_t sy = static_cast<std::int64_t>(m_box[0].y) + m_box[1].y;
    // Two centres are kept because the hit tests below differ in rounding. For corners at 0 and -3
    // the sum is -3: floored gives -2, truncated gives -1. They agree when the sum is even or not
    // negative.
    const sPoint floored{FloorHalf(sx), FloorHalf(sy)};
    const sPoint truncated{static_cast<std::int32_t>(sx / 2), static_cast<std::int32_t>(sy / 2)};
    std::int32_t i;
    // The first hit ends the chain, so its order is the priority where items overlap: line, arc,
    // circle, pin, text, attribute window, rectangle. A rectangle comes last and gives way to
    // anything else found at the point.
    if ((i = FindLineAt(s, floored)) >= 0)
        s->line[i].uflags |= kItemSelected;
    else if ((i = FindArcAt(s, floored)) >= 0)
        s->arc[i].uflags |= kItemSelected;
    else if ((i = FindCircleAt(s, floored)) >= 0)
        s->circle[i].uflags |= kItemSelected;
    else if ((i = FindPinAt(s, truncated, *m_measure)) >= 0)
        s->pin[i].uflags |= kItemSelected;
    else if ((i = FindTextAt(s, truncated, *m_measure)) >= 0)
        s->text[i].uflags |= kItemSelected;
    else if ((i = FindAttributeWindowAt(s, truncated, *m_measure)) >= 0)
        s->attribute[i].window.uflags |= kItemSelected;
    else if ((i = FindRectAt(s, truncated)) >= 0)
        s->rect[i].uflags |= kItemSelected;
    else
        return 0;
    return 1;
}

// Turns the flags left by a selection into lists of indices into the symbol's own arrays; nothing
// is copied. The lists hold good while those arrays keep their order. The rotation and the lists
// are reset before the symbol is checked, so old entries go even when there is none.
std::uint32_t SymbolEditor::SpriteSelections() {
    m_spriteRot = SpriteRotation();
    m_lists.Clear();
    if (!m_sym) return 0;
    sSymbol* s = m_sym;
    const bool drag = m_state & kModeDrag;
    // Sorts one item into its kind's lists: a fully selected one becomes a sprite, a partly
    // selected one a rat. Kinds with a single anchor pass no rat list. An item cannot land in both
    // lists.
    const auto take = [&](std::uint32_t& flags, std::uint32_t i, std::vector<std::uint32_t>& sprites,
                          std::vector<std::uint32_t>* rats, std::uint32_t ratBits) {
        if (flags & kItemSelected) {
            // Drops bits 0x20 to 0x100, so an item that moves as a whole keeps no mark of single
            // points.
            flags &= ~0x1E0u;
            if (sprites.size() < kMaxSpritesPerKind) sprites.push_back(i);
        } else if (rats && drag && (flags & ratBits)) {
            // Rats are collected in drag mode alone, and sprites and rats are each capped at
            // kMaxSpritesPerKind on their own.
            if (rats->size() < kMaxSpritesPerKind) rats->push_back(i);
        }
    };
    for (std::uint32_t i = 0; i < s->nPins; ++i)
        take(s->pin[i].uflags, i, m_lists.pins, nullptr, 0);
    for (std::uint32_t i = 0; i < s->nAttributes; ++i)
        take(s->attribute[i].window.uflags, i, m_lists.attributes, nullptr, 0);
    for (std::uint32_t i = 0; i < s->nTexts; ++i)
        take(s->text[i].uflags, i, m_lists.texts, nullptr, 0);
    // The last argument names the bits that make an item a rat: 0x60 is the two lower bits of
    // 0x1E0, used for lines and circles, while rectangles and arcs test all four.
    for (std::uint32_t i = 0; i < s->nLines; ++i)
        take(s->line[i].uflags, i, m_lists.lines, &m_lists.lineRats, 0x60);
    for (std::uint32_t i = 0; i < s->nRects; ++i)
        take(s->rect[i].uflags, i, m_lists.rects, &m_lists.rectRats, 0x1E0);
    for (std::uint32_t i = 0; i < s->nCircles; ++i)
        take(s->circle[i].uflags, i, m_lists.circles, &m_lists.circleRats, 0x60);
    for (std::uint32_t i = 0; i < s->nArcs; ++i)
        take(s->arc[i].uflags, i, m_lists.arcs, &m_lists.arcRats, 0x1E0);
    // Rats count too, so a drag that holds nothing but partly selected items still gives a result
    // above zero.
    const auto n = m_lists.pins.size() + m_lists.attributes.size() + m_lists.texts.size() +
                   m_lists.lines.size() + m_lists.rects.size() + m_lists.circles.size() +
                   m_lists.arcs.size() + m_lists.lineRats.size() + m_lists.rectRats.size() +
                   m_lists.circleRats.size() + m_lists.arcRats.size();
    return static_cast<std::uint32_t>(n);
}

namespace {

// Appends to s a temporary copy of the items at the given places of source (s's own list or
// another symbol's), then holds the copies as sprites. The original is read before the append,
// which may move s's list.
template <typename Item, typename Duplicate>
void AppendTemporaryCopies(sSymbol* s, SymbolItemKind kind, Item*& items, Item* const& source,
                           const std::vector<std::uint32_t>& places, std::vector<std::uint32_t>& sprites,
                           Duplicate duplicate) {
    // Both items and source are references to the array pointers, so they are read afresh after an
    // append has moved the list. A pointer passed by value would be left on the old memory.
    for (std::uint32_t from : places) {
        const Item original = source[from];
        const std::uint32_t to = AppendSymbolItem(s, kind);
        items[to] = original;
        // Replaces the copied flags, so the copy does not inherit the original's selection.
        items[to].uflags = kItemTemporary;
        // The assignment above copied any string pointer as it was; duplicate must give the copy
        // its own string, or two items would own the same memory.
        duplicate(items[to]);
        sprites.push_back(to);
    }
}

// Expects a text just copied from another one. The netlist string is dropped, not duplicated, so
// the pointer is not shared with the original.
void DuplicateText(sText& t) {
    t.text = SafeWcsdup(t.text);
    t.netlistText = nullptr;
}

// For kinds that a plain assignment copies completely.
const auto kNoDuplicate = [](auto&) {};

// Appends a temporary copy of every selected item of one kind; the copies become the sprites.
template <typename Item, typename Duplicate>
std::uint32_t CopySelected(sSymbol* s, SymbolItemKind kind, Item*& items, std::uint32_t& count,
                           std::vector<std::uint32_t>& sprites, Duplicate duplicate) {
    // The places are gathered before anything is appended, because count refers to the symbol's
    // own counter, which grows with each append.
    std::vector<std::uint32_t> chosen;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (items[i].uflags & kItemSelected) {
            // The original is released and stays behind; the copy is what gets held. This also
            // happens to items beyond the cap applied below.
            items[i].uflags &= ~kItemSelected;
            chosen.push_back(i);
        }
    }
    if (chosen.size() > kMaxSpritesPerKind) chosen.resize(kMaxSpritesPerKind);
    sprites.clear();
    AppendTemporaryCopies(s, kind, items, items, chosen, sprites, duplicate);
    return static_cast<std::uint32_t>(chosen.size());
}

} // namespace

// The counterpart of SpriteSelections for copying: the lists end up naming new temporary items at
// the ends of the arrays, and the originals lose their selection. Returns the number of copies
// made.
std::uint32_t SymbolEditor::CopyAndSpriteSelections() {
    m_lists.Clear();
    if (!m_sym) return 0;
    sSymbol* s = m_sym;
    std::uint32_t n = 0;
    n += CopySelected(s, SymbolItemKind::Line, s->line, s->nLines, m_lists.lines, kNoDuplicate);
    n += CopySelected(s, SymbolItemKind::Rect, s->rect, s->nRects, m_lists.rects, kNoDuplicate);
    n += CopySelected(s, SymbolItemKind::Circle, s->circle, s->nCircles, m_lists.circles, kNoDuplicate);
    n += CopySelected(s, SymbolItemKind::Arc, s->arc, s->nArcs, m_lists.arcs, kNoDuplicate);
    n += CopySelected(s, SymbolItemKind::Pin, s->pin, s->nPins, m_lists.pins, kNoDuplicate);
    n += CopySelected(s, SymbolItemKind::Text, s->text, s->nTexts, m_lists.texts, DuplicateText);
    // Attributes are not copied.
    for (std::uint32_t i = 0; i < s->nAttributes; ++i)
        s->attribute[i].window.uflags = 0;
    m_lists.attributes.clear();
    return n;
}

// One bit in common with mask is enough; a mask of 0 matches nothing.
bool SymbolEditor::OneIsMarkedByMask(std::uint32_t mask) const {
    const sSymbol* s = m_sym;
    if (!s) return false;
    const auto marked = [mask](const auto* items, std::uint32_t n) {
        return std::any_of(items, items + n, [mask](const auto& item) { return (item.uflags & mask) != 0; });
    };
    if (marked(s->line, s->nLines) || marked(s->rect, s->nRects) || marked(s->circle, s->nCircles) ||
        marked(s->arc, s->nArcs) || marked(s->text, s->nTexts) || marked(s->pin, s->nPins))
        return true;
    // Checked apart from the other kinds because an attribute keeps its flags in its window.
    for (std::uint32_t i = 0; i < s->nAttributes; ++i)
        if (s->attribute[i].window.uflags & mask) return true;
    return false;
}

// Compares the marked lines, rectangles, circles, arcs and texts with the per-list cap that
// SpriteSelections applies. Each kind has its own limit, not a shared total. No symbol counts as
// fitting.
bool SymbolEditor::SelectionFitsSprites() const {
    const sSymbol* s = m_sym;
    if (!s) return true;
    const auto fits = [](const auto* items, std::uint32_t n) {
        std::size_t marked = 0;
        for (std::uint32_t i = 0; i < n; ++i)
            marked += (items[i].uflags & kItemMarked) != 0;
        return marked <= kMaxSpritesPerKind;
    };
    return fits(s->line, s->nLines) && fits(s->rect, s->nRects) && fits(s->circle, s->nCircles) &&
           fits(s->arc, s->nArcs) && fits(s->text, s->nTexts);
}

// Needs both the mode bit and a held sprite, so lists left over after the mode has ended do not
// count.
bool SymbolEditor::GotSomethingForADifferentSymbol() const {
    return (m_state & kModeSpritesHeld) && m_lists.AnySprite();
}

// Copies what source holds into this symbol as temporary sprites, then takes over its mode and
// cursor. The held lists index source's arrays, so all copying comes before source is changed.
void SymbolEditor::PasteFromDifferentEditor(SymbolEditor* source) {
    if (!source || source == this || !m_sym || !source->m_sym) return;
    ClearViewState();
    m_spriteMark = source->m_spriteMark;
    m_spriteRot = source->m_spriteRot;
    const sSymbol* from = source->m_sym;
    const SymbolSpriteLists& held = source->m_lists;
    AppendTemporaryCopies(m_sym, SymbolItemKind::Pin, m_sym->pin, from->pin, held.pins, m_lists.pins,
                          kNoDuplicate);
    // Handled by hand because the flags sit inside the window and the value string needs its own
    // copy. The reference is taken after the append, which may move the array.
    for (std::uint32_t i : held.attributes) {
        const std::uint32_t to = AppendSymbolItem(m_sym, SymbolItemKind::Attribute);
        sAttribute& a = m_sym->attribute[to];
        a.id = from->attribute[i].id;
        a.value = SafeWcsdup(from->attribute[i].value);
        a.window = from->attribute[i].window;
        a.window.uflags = kItemTemporary;
        m_lists.attributes.push_back(to);
    }
    AppendTemporaryCopies(m_sym, SymbolItemKind::Text, m_sym->text, from->text, held.texts, m_lists.texts,
                          DuplicateText);
    AppendTemporaryCopies(m_sym, SymbolItemKind::Line, m_sym->line, from->line, held.lines, m_lists.lines,
                          kNoDuplicate);
    AppendTemporaryCopies(m_sym, SymbolItemKind::Rect, m_sym->rect, from->rect, held.rects, m_lists.rects,
                          kNoDuplicate);
    AppendTemporaryCopies(m_sym, SymbolItemKind::Circle, m_sym->circle, from->circle, held.circles,
                          m_lists.circles, kNoDuplicate);
    AppendTemporaryCopies(m_sym, SymbolItemKind::Arc, m_sym->arc, from->arc, held.arcs, m_lists.arcs,
                          kNoDuplicate);
    const std::size_t copied = m_lists.pins.size() + m_lists.attributes.size() + m_lists.texts.size() +
                               m_lists.lines.size() + m_lists.rects.size() + m_lists.circles.size() +
                               m_lists.arcs.size();
    // The mode is taken over only when something arrived, so an empty paste does not leave this
    // view in a move or copy with nothing held.
    if (copied) {
        m_state = source->m_state;
        m_cursor = source->m_cursor;
        m_hasCursor = source->m_hasCursor;
    }
    // A move takes the items out of the source symbol, where the originals still carry
    // kItemSelected; a copy leaves them. The snapshot comes first, so undo in the source brings
    // them back.
    if (source->m_state & kModeMove) {
        source->HistorySnapShot();
        DeleteFlaggedItems(source->m_sym, kItemSelected);
    }
    // Comes after the mode test above, which still reads source's state.
    source->ClearViewState();
    SpoofMouseMoved();
}

} // namespace tarvex
