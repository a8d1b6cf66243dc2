// The symbol view's state as plain data: its mode bits and item flags, the
// mapping between symbol units and view points (view = m symbol + b per axis,
// my = -mx after every fit, so the view's y grows upward) with its fit and
// zoom, the orientation of held items, and the small symbol operations the
// editor uses. Symbol coordinates are signed integers with y growing downward.
#pragma once

#include "schematic/model/schematic_records.h"

#include <cstdint>
#include <string>

namespace tarvex {

// Mode bits of the view.
enum SymbolMode : std::uint32_t {
    kModePlacePin = 0x1,
    kModeDelete = 0x4,
    kModeCopy = 0x8,
    kModeMove = 0x10,
    kModeDrag = 0x20,
    kModeSelectBox = 0x40,
    kModeSpritesHeld = 0x80,
    kModePlaceText = 0x100,
    kModeArcs = 0x200,
    kModeCircles = 0x400,
    kModeRects = 0x800,
    kModeLines = 0x1000,
    kModeDraggedWhileDrawing = 0x2000,
    kModeShapes = kModeArcs | kModeCircles | kModeRects | kModeLines,
};

// Flags of items (for an attribute, of its window).
inline constexpr std::uint32_t kItemSelected = 0x2;
inline constexpr std::uint32_t kItemTemporary = 0x4;
inline constexpr std::uint32_t kItemPoint0 = 0x20; // point k follows the pointer: kItemPoint0 << k
inline constexpr std::uint32_t kItemMarked = 0x1E2;

// Modifier masks of pointer and key events.
inline constexpr std::uint32_t kModShift = 0x20000;
inline constexpr std::uint32_t kModControl = 0x40000;
inline constexpr std::uint32_t kModOption = 0x80000;
inline constexpr std::uint32_t kModCommand = 0x100000;
inline constexpr std::uint32_t kModFunction = 0x800000;

// A 2x2 integer orientation matrix, row-major: (x, y) -> (a x + b y, c x + d y).
struct SpriteRotation {
    std::int32_t a = 1, b = 0, c = 0, d = 1;
    bool IsMirror() const { return a * d - b * c < 0; }
};
inline constexpr SpriteRotation kRotateR90{0, -1, 1, 0};
inline constexpr SpriteRotation kMirrorM0{-1, 0, 0, 1};
SpriteRotation Multiply(const SpriteRotation& left, const SpriteRotation& right);
sPoint ApplyRotation(const SpriteRotation& r, sPoint p);
// The justification code under the orientation: quarter turns map 1->36, 2->40,
// 4->34, 8->33, 16->48, 33->4, 34->8, 36->2, 40->1, 48->16; a mirror maps 1<->2 and
// 33<->34; R90 ... M270 apply them in turn; other matrices and codes are unchanged.
std::int32_t UnrotateJustification(std::int32_t code, const SpriteRotation& r);

// A point in symbol units before any rounding (pointer positions).
struct SymbolPointF {
    double x = 0;
    double y = 0;
};

struct SymbolViewMapping {
    double mx = 1, my = -1, bx = 0, by = 0;
    double xMin = -64, xMax = 64, yMin = -64, yMax = 64;
    bool autoScale = true;
    sPoint lastBox[2] = {{-20, -20}, {20, 20}}; // the symbol's box of the last fit, bounds the zoom

    double ViewX(double x) const { return mx * x + bx; }
    double ViewY(double y) const { return my * y + by; }
    SymbolPointF ToSymbol(double viewX, double viewY) const { return {(viewX - bx) / mx, (viewY - by) / my}; }
};

// The view frame (or, printing, the printable area) a fit maps into.
struct SymbolViewFrame {
    double x = 0, y = 0, width = 0, height = 0;
};

// Fits the mapping to the frame: the symbol's box (laid at the origin, attribute
// windows showing AttributeDisplayString) widened to +-20, with margins 4, 7, 8, 4
// while autoScale is set (an empty symbol: -64..64 and autoScale off), each span
// at least 64, the scale 0.99 of the tighter axis, the window's centre 2 right of
// and 5 above the frame's centre.
void FitMapping(SymbolViewMapping& mapping, const sSymbol* symbol, const SymbolViewFrame& frame);
// Zooms by the factor about a view point (f < 0 zooms in); autoScale goes off.
// False when the zoom limits (spans below 64.0000064 or above 10000) stopped it.
bool ZoomMapping(SymbolViewMapping& mapping, double factor, double viewX, double viewY,
                 const SymbolViewFrame& frame);
// The zoom factor of a wheel step (its vertical delta) and of a magnify gesture at the mapping's scale.
inline double WheelZoomFactor(double deltaY, const SymbolViewMapping& m) {
    return deltaY * 0.01 / m.mx;
}
inline double MagnifyZoomFactor(double magnification, const SymbolViewMapping& m) {
    return -magnification / m.mx;
}
// A symbol point truncated toward zero (hit points).
sPoint TruncateToSymbol(SymbolPointF p);
// A symbol point rounded to the grid (halves away from zero).
sPoint SnapToGrid(SymbolPointF p, std::int32_t grid);

// Process-wide settings of every symbol view: the anchors mark (on at start) and
// the line style new shapes take (2, dot, at start; the line-style sheet sets it).
bool& SymbolAnchorsShown();
std::int32_t& CurrentDrawingLineStyle();

// The text shown for an attribute of the symbol: its value, or "<Name>" when it
// has none; for InstName "<InstName>" with an empty Prefix, else the Prefix and
// "nnn" (a Prefix beginning with X or x shows "Unnn").
std::wstring AttributeDisplayString(const sSymbol* symbol, std::int32_t id);

// Item kinds of a symbol, in the order DeleteSymbolItem searches them.
enum class SymbolItemKind { Line, Rect, Circle, Arc, Pin, Attribute, Text };
struct SymbolItemRef {
    SymbolItemKind kind = SymbolItemKind::Line;
    std::uint32_t index = 0;
};
void DeleteSymbolItem(sSymbol* symbol, SymbolItemRef item);
// Deletes every item (attribute: by its window's flags) whose flags share a bit with the mask.
void DeleteFlaggedItems(sSymbol* symbol, std::uint32_t mask);
void ClearItemFlags(sSymbol* symbol);
bool IsSymbolEmpty(const sSymbol* symbol);
// The smallest order from 1 to the pin count + 1 no pin uses; all bits set when all are taken.
std::uint32_t NextFreeSpiceOrder(const sSymbol* symbol);
bool IsSpiceOrderUnique(const sSymbol* symbol, std::uint32_t order);
bool IsPinNameUnique(const sSymbol* symbol, const wchar_t* name);
// The name with its trailing number plus one ("A1" -> "A2", "A" -> "A1"), cut at
// the front to 31 characters.
std::wstring NextPinName(const wchar_t* name);
bool HasVisibleAttributeWindow(const sSymbol* symbol);
bool HasFlaggedPin(const sSymbol* symbol);
// Appends a zeroed record to the symbol's array of that kind; returns its index.
std::uint32_t AppendSymbolItem(sSymbol* symbol, SymbolItemKind kind);

} // namespace tarvex
