// Text extents from the shipped font's tables: characters beyond Latin-1 are
// measured as the font's missing glyph, as the tables give them.
#include "waveform/plot/plot_text_measurer.h"

#include "frontend/base/font_metrics.h"

#include <string>

namespace tarvex {

PlotSize ShippedFontPlotMeasurer::TextExtent(std::wstring_view text) const {
    std::string latin1;
    latin1.reserve(text.size());
    for (wchar_t c : text)
        latin1.push_back(static_cast<char>(static_cast<unsigned>(c) < 256 ? c : 0x7F));
    const double width = ShippedFontTextWidth(ShippedFont::Monospace, latin1, kPlotFontSize);
    const double height =
        (ShippedFontAscent(ShippedFont::Monospace) + ShippedFontDescent(ShippedFont::Monospace)) * kPlotFontSize;
    return {width, height};
}

} // namespace tarvex
