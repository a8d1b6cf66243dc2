#include "frontend/base/font_metrics.h"

namespace tarvex {

namespace {
const font_metrics_detail::FontTable& TableOf(ShippedFont font)
{
    return font == ShippedFont::Monospace ? font_metrics_detail::kMonospaceTable
                                          : font_metrics_detail::kProportionalTable;
}
} // namespace

double ShippedFontAdvance(ShippedFont font, std::uint8_t code)
{
    const auto& t = TableOf(font);
    return static_cast<double>(t.advance[code]) / t.unitsPerEm;
}

double ShippedFontAscent(ShippedFont font)
{
    const auto& t = TableOf(font);
    return static_cast<double>(t.ascent) / t.unitsPerEm;
}

double ShippedFontDescent(ShippedFont font)
{
    const auto& t = TableOf(font);
    return static_cast<double>(t.descent) / t.unitsPerEm;
}

double ShippedFontTextWidth(ShippedFont font, std::string_view latin1, double size)
{
    const auto& t = TableOf(font);
    long units = 0;
    for (char c : latin1)
        units += t.advance[static_cast<unsigned char>(c)];
    return size * static_cast<double>(units) / t.unitsPerEm;
}

} // namespace tarvex
