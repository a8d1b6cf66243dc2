// The symbol view's mapping, fit and zoom, the orientation of held items, and
// the small symbol operations of the editor.
#include "symbol/model/symbol_view_state.h"

#include "engine/core/checked_alloc.h"
#include "engine/core/string_utils.h"
#include "frontend/base/file_layer.h"
#include "schematic/model/attribute_table.h"
#include "schematic/model/schematic_geometry.h"
#include "schematic/model/symbol_table.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace tarvex {

namespace {

// The counted array of a kind: its record pointer, count and record size.
struct ItemArray {
    void** block;
    std::uint32_t* count;
    std::size_t size;
};

// Returns pointers to the symbol's own fields, so callers that change the block or count through
// them change the symbol. This lets delete and append work on raw bytes for all seven kinds.
ItemArray ArrayOf(sSymbol* s, SymbolItemKind kind) {
    switch (kind) {
    case SymbolItemKind::Line:
        return {reinterpret_cast<void**>(&s->line), &s->nLines, sizeof(sLine)};
    case SymbolItemKind::Rect:
        return {reinterpret_cast<void**>(&s->rect), &s->nRects, sizeof(sRect)};
    case SymbolItemKind::Circle:
        return {reinterpret_cast<void**>(&s->circle), &s->nCircles, sizeof(sCircle)};
    case SymbolItemKind::Arc:
        return {reinterpret_cast<void**>(&s->arc), &s->nArcs, sizeof(sArc)};
    case SymbolItemKind::Pin:
        return {reinterpret_cast<void**>(&s->pin), &s->nPins, sizeof(sPin)};
    case SymbolItemKind::Attribute:
        return {reinterpret_cast<void**>(&s->attribute), &s->nAttributes, sizeof(sAttribute)};
    case SymbolItemKind::Text:
        return {reinterpret_cast<void**>(&s->text), &s->nTexts, sizeof(sText)};
    }
    return {nullptr, nullptr, 0};
}

std::uint32_t FlagsOf(const sSymbol* s, SymbolItemKind kind, std::uint32_t i) {
    switch (kind) {
    case SymbolItemKind::Line:
        return s->line[i].uflags;
    case SymbolItemKind::Rect:
        return s->rect[i].uflags;
    case SymbolItemKind::Circle:
        return s->circle[i].uflags;
    case SymbolItemKind::Arc:
        return s->arc[i].uflags;
    case SymbolItemKind::Pin:
        return s->pin[i].uflags;
    case SymbolItemKind::Attribute:
        return s->attribute[i].window.uflags;
    case SymbolItemKind::Text:
        return s->text[i].uflags;
    }
    return 0;
}

constexpr SymbolItemKind kAllKinds[] = {SymbolItemKind::Line, SymbolItemKind::Rect, SymbolItemKind::Circle,
                                        SymbolItemKind::Arc,  SymbolItemKind::Pin,  SymbolItemKind::Attribute,
                                        SymbolItemKind::Text};

} // namespace

// Applying the product to a point turns it by r first and then by l, so the order of the arguments
// matters.
SpriteRotation Multiply(const SpriteRotation& l, const SpriteRotation& r) {
    return {l.a * r.a + l.b * r.c, l.a * r.b + l.b * r.d, l.c * r.a + l.d * r.c, l.c * r.b + l.d * r.d};
}

sPoint ApplyRotation(const SpriteRotation& r, sPoint p) {
    return {r.a * p.x + r.b * p.y, r.c * p.x + r.d * p.y};
}

std::int32_t UnrotateJustification(std::int32_t code, const SpriteRotation& r) {
    // A held item turned by one of the eight orientations shows its code as a
    // component placed with that orientation does.
    const std::int32_t transform[6] = {r.a, r.b, r.c, r.d, 0, 0};
    return RotateJustification(code, OrientationName(transform));
}

// Chooses the window of symbol coordinates to show and derives the scale and offsets from it.
// Without auto scale the current window is kept and only widened to the minimum span, so this also
// has to run after a zoom to refresh the scale and offsets.
void FitMapping(SymbolViewMapping& m, const sSymbol* symbol, const SymbolViewFrame& frame) {
    sPoint box[2] = {{-20, -20}, {20, 20}};
    if (symbol) {
        sComp comp{};
        sSymbol scratch = *symbol; // a shallow view: the scratch placement never frees it
        comp.tmpSym = &scratch;
        comp.symIdx = -1;
        CopyToField(comp.symbolName, symbol->name);
        std::vector<sAttribute> attributes(symbol->attribute, symbol->attribute + symbol->nAttributes);
        // Sized once up front, since the copied attributes point into these strings and growing
        // the vector could move them. Both vectors must outlive the bounding box call. Only the
        // copies are redirected; the symbol's own attributes keep their pointers.
        std::vector<std::wstring> shown(attributes.size());
        for (std::size_t i = 0; i < attributes.size(); ++i) {
            shown[i] = AttributeDisplayString(symbol, attributes[i].id);
            attributes[i].value = shown[i].data();
            attributes[i].computed = attributes[i].renamed = nullptr;
        }
        comp.attribute = attributes.data();
        comp.nAttributes = static_cast<std::uint32_t>(attributes.size());
        ParseOrientation(L"R0", 0, 0, comp.rotation);
        CopyToField(comp.mirRotStr, L"R0");
        UpdateCompBoundBox(&comp, false);
        if (!IsEmptyBox(comp.boundBox)) {
            // The box can grow but never shrink below -20 to 20 on either axis: bounds of -5 to 30
            // become -20 to 30.
            box[0] = {std::min(comp.boundBox[0].x, -20), std::min(comp.boundBox[0].y, -20)};
            box[1] = {std::max(comp.boundBox[1].x, 20), std::max(comp.boundBox[1].y, 20)};
        }
    }
    // Stored even when auto scale is off, because ZoomMapping limits its window by this box.
    m.lastBox[0] = box[0];
    m.lastBox[1] = box[1];
    if (m.autoScale) {
        // An empty symbol gets a fixed window of 128 units and switches auto scale off, so the
        // view does not refit when the first item is drawn.
        if (IsSymbolEmpty(symbol)) {
            m.autoScale = false;
            m.xMin = m.yMin = -64;
            m.xMax = m.yMax = 64;
        } else {
            m.xMin = box[0].x - 4;
            m.xMax = box[1].x + 7;
            m.yMin = box[0].y - 8;
            m.yMax = box[1].y + 4;
        }
    }
    // Spans under 64 are widened about their centre, which limits the magnification and keeps the
    // divisors below positive: 10 to 40 becomes -7 to 57.
    if (m.xMax - m.xMin < 64) {
        const double c = (m.xMin + m.xMax) / 2;
        m.xMin = c - 32;
        m.xMax = c + 32;
    }
    if (m.yMax - m.yMin < 64) {
        const double c = (m.yMin + m.yMax) / 2;
        m.yMin = c - 32;
        m.yMax = c + 32;
    }
    // The smaller of the two ratios is used for both axes, so the whole window fits and shapes
    // keep their proportions.
    const double s =
        std::min(0.99 * frame.width / (m.xMax - m.xMin), 0.99 * frame.height / (m.yMax - m.yMin));
    m.mx = s;
    // Negative because symbol y grows upward while frame y grows downward. The offsets put the
    // window's centre 2 right of and 5 below the frame's centre.
    m.my = -s;
    m.bx = frame.width / 2 + frame.x + 2 - s * (m.xMin + m.xMax) / 2;
    m.by = frame.height / 2 + frame.y + 5 + s * (m.yMin + m.yMax) / 2;
}

// A negative f zooms in and a positive one zooms out. Returns false with the mapping untouched
// once both spans have reached the limit for that direction; one axis at its limit is not enough
// to stop it.
bool ZoomMapping(SymbolViewMapping& m, double f, double px, double py, const SymbolViewFrame& frame) {
    const double spanX = m.xMax - m.xMin, spanY = m.yMax - m.yMin;
    if (f < 0 && spanX < 64.0000064 && spanY < 64.0000064) return false;
    if (f >= 0 && spanX > 10000 && spanY > 10000) return false;
    f = std::clamp(f, -0.25, 0.25);
    const double ox = frame.x, oy = frame.y, w = frame.width, h = frame.height;
    // Each edge moves in proportion to the pointer's distance from it, so the side nearer the
    // pointer changes less. The top distance goes to yMax because y is flipped.
    m.xMax += f * (ox + w - px);
    m.xMin -= f * (px - ox);
    m.yMax += f * (py - oy);
    m.yMin -= f * (oy + h - py);
    const double x1 = m.lastBox[0].x, y1 = m.lastBox[0].y, x2 = m.lastBox[1].x, y2 = m.lastBox[1].y;
    // The window may reach at most two box sizes beyond the last fitted box: for -20 to 20 the
    // limits are -100 and 100.
    m.xMin = std::max(m.xMin, x1 - 2 * (x2 - x1));
    m.xMax = std::min(m.xMax, x2 + 2 * (x2 - x1));
    m.yMin = std::max(m.yMin, y1 - 2 * (y2 - y1));
    m.yMax = std::min(m.yMax, y2 + 2 * (y2 - y1));
    // A strong zoom in can carry the edges past each other, so they are put back in order.
    if (m.xMin > m.xMax) std::swap(m.xMin, m.xMax);
    if (m.yMin > m.yMax) std::swap(m.yMin, m.yMax);
    // Otherwise the next FitMapping would replace the zoomed window with the fitted one.
    m.autoScale = false;
    return true;
}

// The cast drops the fraction toward zero, so 3.7 gives 3 and -3.7 gives -3.
sPoint TruncateToSymbol(SymbolPointF p) {
    return {static_cast<std::int32_t>(p.x), static_cast<std::int32_t>(p.y)};
}

// The grid is a divisor and must not be 0. With a grid of 10, 17 becomes 1.7, then 2, then 20.
sPoint SnapToGrid(SymbolPointF p, std::int32_t grid) {
    return {RoundAway(p.x / grid) * grid, RoundAway(p.y / grid) * grid};
}

// One setting shared by all callers, who read and change it through the returned reference.
bool& SymbolAnchorsShown() {
    static bool shown = true;
    return shown;
}

std::int32_t& CurrentDrawingLineStyle() {
    static std::int32_t style = 2;
    return style;
}

// An attribute without a value shows its name in angle brackets. The instance name is built from
// the prefix instead: R gives Rnnn, while X in either case gives Unnn.
std::wstring AttributeDisplayString(const sSymbol* symbol, std::int32_t id) {
    if (id != kAttrInstName) {
        const wchar_t* value = GetSymbolAttribute(symbol, id);
        if (value && value[0]) return value;
        const wchar_t* name = AttributeNameById(id);
        return std::wstring(L"<") + (name ? name : L"") + L">";
    }
    const wchar_t* prefix = GetSymbolPrefix(symbol);
    if (!prefix[0]) return L"<InstName>";
    if (ToUpperLatin1(prefix[0]) == L'X') return L"Unnn";
    return std::wstring(prefix) + L"nnn";
}

void DeleteSymbolItem(sSymbol* s, SymbolItemRef item) {
    if (!s) return;
    const ItemArray a = ArrayOf(s, item.kind);
    if (item.index >= *a.count) return;
    // Strings owned by the record are freed first, since the move below overwrites their pointers.
    if (item.kind == SymbolItemKind::Attribute) FreeAttributeStrings(&s->attribute[item.index]);
    if (item.kind == SymbolItemKind::Text) {
        std::free(s->text[item.index].text);
        std::free(s->text[item.index].netlistText);
    }
    auto* bytes = static_cast<char*>(*a.block);
    // Later records shift down one, so indices above the deleted one change. Deleting index 1 of 5
    // moves three records.
    std::memmove(bytes + item.index * a.size, bytes + (item.index + 1) * a.size,
                 (*a.count - item.index - 1) * a.size);
    if (--*a.count == 0) {
        std::free(*a.block);
        *a.block = nullptr;
    }
}

void DeleteFlaggedItems(sSymbol* s, std::uint32_t mask) {
    if (!s) return;
    for (SymbolItemKind kind : kAllKinds) {
        const ItemArray a = ArrayOf(s, kind);
        // Runs from the end because each deletion shifts the later records down; counting upward
        // would skip the record after a deleted one.
        for (std::uint32_t i = *a.count; i-- > 0;)
            if (FlagsOf(s, kind, i) & mask) DeleteSymbolItem(s, {kind, i});
    }
}

// Clears every flag bit, including the temporary mark, so such items then survive
// DeleteFlaggedItems and stay in snapshots.
void ClearItemFlags(sSymbol* s) {
    if (!s) return;
    for (std::uint32_t i = 0; i < s->nLines; ++i)
        s->line[i].uflags = 0;
    for (std::uint32_t i = 0; i < s->nRects; ++i)
        s->rect[i].uflags = 0;
    for (std::uint32_t i = 0; i < s->nCircles; ++i)
        s->circle[i].uflags = 0;
    for (std::uint32_t i = 0; i < s->nArcs; ++i)
        s->arc[i].uflags = 0;
    for (std::uint32_t i = 0; i < s->nPins; ++i)
        s->pin[i].uflags = 0;
    for (std::uint32_t i = 0; i < s->nAttributes; ++i)
        s->attribute[i].window.uflags = 0;
    for (std::uint32_t i = 0; i < s->nTexts; ++i)
        s->text[i].uflags = 0;
}

bool HasVisibleAttributeWindow(const sSymbol* s) {
    if (!s) return false;
    // A negative justification means the window is hidden.
    for (std::uint32_t i = 0; i < s->nAttributes; ++i)
        if (s->attribute[i].window.justify >= 0) return true;
    return false;
}

// Attributes with hidden windows do not count, so a symbol that holds only those is still empty.
bool IsSymbolEmpty(const sSymbol* s) {
    if (!s) return true;
    if (s->nLines || s->nRects || s->nCircles || s->nArcs || s->nTexts || s->nPins) return false;
    return !HasVisibleAttributeWindow(s);
}

std::uint32_t NextFreeSpiceOrder(const sSymbol* s) {
    if (!s || s->nPins == 0) return 1;
    // With n pins at most n of the orders 1 to n + 1 can be taken, so the loop finds a gap: orders
    // 1, 2 and 4 give 3.
    for (std::uint32_t order = 1; order <= s->nPins + 1; ++order) {
        bool used = false;
        for (std::uint32_t i = 0; i < s->nPins && !used; ++i)
            used = s->pin[i].spiceOrder == order;
        if (!used) return order;
    }
    return ~0u;
}

bool IsSpiceOrderUnique(const sSymbol* s, std::uint32_t order) {
    int n = 0;
    for (std::uint32_t i = 0; s && i < s->nPins; ++i)
        n += s->pin[i].spiceOrder == order;
    // The pin being checked is itself in the symbol and counts once, so only a second match is a
    // clash.
    return n < 2;
}

bool IsPinNameUnique(const sSymbol* s, const wchar_t* name) {
    int n = 0;
    for (std::uint32_t i = 0; s && i < s->nPins; ++i)
        n += wcsicmp(s->pin[i].name, name) == 0;
    return n < 2;
}

// Raises the trailing number by one or appends 1: D7 gives D8 and IN gives IN1. Leading zeros are
// lost, so A007 gives A8.
std::wstring NextPinName(const wchar_t* name) {
    const std::wstring text = name ? name : L"";
    std::size_t digits = text.size();
    while (digits > 0 && text[digits - 1] >= L'0' && text[digits - 1] <= L'9')
        --digits;
    long long number = 0;
    // Stopping once the number reaches a billion keeps a long run of digits from overflowing.
    for (std::size_t i = digits; i < text.size() && number < 1000000000LL; ++i)
        number = number * 10 + (text[i] - L'0');
    std::wstring next = text.substr(0, digits) + std::to_wstring(digits < text.size() ? number + 1 : 1);
    // Cuts from the front so that the new number survives, leaving room for the terminating null.
    if (next.size() >= kPinNameChars) next.erase(0, next.size() - (kPinNameChars - 1));
    return next;
}

bool HasFlaggedPin(const sSymbol* s) {
    for (std::uint32_t i = 0; s && i < s->nPins; ++i)
        if (s->pin[i].uflags) return true;
    return false;
}

// Growing the array may move it, so pointers to its records become invalid; hence the index is
// returned.
std::uint32_t AppendSymbolItem(sSymbol* s, SymbolItemKind kind) {
    const ItemArray a = ArrayOf(s, kind);
    const std::uint32_t index = *a.count;
    *a.block = xrealloc(*a.block, (index + 1) * a.size);
    // Zeroing gives the new record null strings and no flags, which deletion relies on. A new
    // attribute's justification of 0 counts as visible until the caller changes it.
    std::memset(static_cast<char*>(*a.block) + index * a.size, 0, a.size);
    ++*a.count;
    return index;
}

} // namespace tarvex
