// The metrics of the two fonts the front end ships (DejaVu Sans for proportional
// text, DejaVu Sans Mono for monospace text), taken from their font files at build
// time. The Qt-free models measure text with these, so a bounding box or a tick
// label's width is the same in a window, offscreen and in a headless test.
#pragma once

#include <cstdint>
#include <string_view>

namespace tarvex {

enum class ShippedFont { Proportional, Monospace };

namespace font_metrics_detail {
struct FontTable {
    int unitsPerEm;
    int ascent;   // above the baseline, font units
    int descent;  // below the baseline, font units, positive
    int lineGap;
    std::uint16_t advance[256];  // per Latin-1 code; codes without a glyph get the missing glyph's
};
extern const FontTable kProportionalTable;
extern const FontTable kMonospaceTable;
} // namespace font_metrics_detail

// Advance width of one Latin-1 character code set alone, for a font size of 1
// (multiply by the size in pixels).
double ShippedFontAdvance(ShippedFont font, std::uint8_t code);
// Ascent and descent (positive, below the baseline) for a font size of 1.
double ShippedFontAscent(ShippedFont font);
double ShippedFontDescent(ShippedFont font);
// Width of a Latin-1 text at the given size: the sum of its characters' advances
// (the front end sets text without kerning, so a window measures the same).
double ShippedFontTextWidth(ShippedFont font, std::string_view latin1, double size);

} // namespace tarvex
