// Which item of a symbol lies under a point: the distance functions shared with
// the schematic editor, the boxes of pin names, texts and attribute windows, and
// the eight hit tests. Text sizes come through SymbolTextMeasure, which the
// window fills with its font's metrics; the default measures with the shipped
// schematic font's width table. All coordinates are symbol units.
#pragma once

#include "schematic/model/schematic_geometry.h"
#include "schematic/model/schematic_records.h"

#include <cstdint>

namespace tarvex {

class SymbolTextMeasure {
public:
    virtual ~SymbolTextMeasure() = default;
    // Width and height in symbol units of a text at a font-size index.
    virtual TextSize Extent(const wchar_t* text, std::int32_t fontIndex) const = 0;
};
// The shipped font's width table (TextExtentSize of the schematic model).
const SymbolTextMeasure& ShippedSymbolTextMeasure();

// The value distance functions give a point far from an item.
inline constexpr std::int64_t kFarDistanceSquared = 536870911;
std::int64_t SegmentDistanceSquared(const sPoint seg[2], sPoint p);
std::int64_t EllipseDistanceSquared(const sPoint corners[2], sPoint p);
std::int64_t ArcDistanceSquared(const sPoint pts[4], sPoint p);
// An item's flags by the box rule: kItemSelected when every point (or no point)
// lies in the box, edges included; else the point bits when drag is set; else 0.
std::uint32_t FlagPointsInBox(std::int32_t xmin, std::int32_t ymin, std::int32_t xmax, std::int32_t ymax,
                              const sPoint* points, int count, bool drag);

// A text's box at an anchor: the table of the symbol view's label boxes (d is a
// pin name's offset, 0 for texts and windows; Center and VCenter only when
// centred is allowed). False for codes that give no box.
bool LabelBox(sPoint anchor, TextSize size, std::int32_t distance, std::int32_t code, bool centredAllowed,
              sPoint box[2]);
// Strictly inside both ranges.
bool PointInsideBox(const sPoint box[2], sPoint p);

// The hit tests: the index of the first matching item, -1 for none.
std::int32_t FindPinAt(const sSymbol* symbol, sPoint p, const SymbolTextMeasure& measure);
std::int32_t FindAttributeWindowAt(const sSymbol* symbol, sPoint p, const SymbolTextMeasure& measure);
std::int32_t FindTextAt(const sSymbol* symbol, sPoint p, const SymbolTextMeasure& measure);
std::int32_t FindLineAt(const sSymbol* symbol, sPoint p);
std::int32_t FindCircleAt(const sSymbol* symbol, sPoint p);
std::int32_t FindArcAt(const sSymbol* symbol, sPoint p);
std::int32_t FindRectAt(const sSymbol* symbol, sPoint p);
std::int32_t FindRectEdgeAt(const sSymbol* symbol, sPoint p);

} // namespace tarvex
