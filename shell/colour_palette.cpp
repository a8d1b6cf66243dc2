#include "shell/colour_palette.h"

#include <algorithm>
#include <cmath>

namespace tarvex {

// Wires, junctions, component body, graphic flag, component fill-in, component
// text, flag text, directive text, comment text, unconnected pin, highlight, grid,
// background.
std::array<std::uint32_t, 13> g_schColor = {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000, 0xC0FFFF, 0x000000, 0x000000,
                                            0x000000, 0xC80000, 0xFF0000, 0x00FFFF, 0x000000, 0xC0C0C0};
// Background, axis, then the traces V(1) ... V(12): green, sky blue, red, cyan,
// magenta, grey, mid green, periwinkle, brown, orchid, salmon, olive. Every trace
// colour gives at least 4.5:1 against the black background, so no trace is lost
// on it (dark blue, dark red and purple would not).
std::array<std::uint32_t, g_waveColorCount> g_waveColor = {0x000000, 0xAFAFAF, 0x00FF00, 0xFFA000, 0x0000FF,
                                                           0xAFAF00, 0xFF00FF, 0x808080, 0x00AA00, 0xFF8282,
                                                           0x0080AF, 0xE664C8, 0x5A6EFF, 0x00AFAF};
// The grid starts lighter than its default (the value Defaults gives it).
constexpr std::uint32_t kGridColorInitial = 0x969696;
std::uint32_t g_gridColor = kGridColorInitial;
std::uint32_t g_inActiveAxisColor = 0x969696;
std::int32_t g_netColorCount = 5;
// Normal text, comment text, dot command, continuation text, background.
std::array<std::uint32_t, 5> g_netColor = {0x000000, 0x007F00, 0xFF0000, 0x00009B, 0xFFFFFF};

const std::array<std::uint32_t, 13> g_schColorDefault = {0xFF0000, 0xFF0000, 0x7F0000, 0xFF0000, 0xC0FFFF,
                                                         0x000000, 0x000000, 0x000000, 0xC80000, 0xFF0000,
                                                         0x00FFFF, 0x000000, 0xC0C0C0};
const std::array<std::uint32_t, g_waveColorCount> g_waveColorDefault = {
    0x000000, 0xAFAFAF, 0x00FF00, 0xFFA000, 0x0000FF, 0xAFAF00, 0xFF00FF,
    0x808080, 0x00AA00, 0xFF8282, 0x0080AF, 0xE664C8, 0x5A6EFF, 0x00AFAF};
const std::uint32_t g_gridColorDefault = 0x646464;
const std::uint32_t g_inActiveAxisColorDefault = 0x969696;
const std::array<std::uint32_t, 5> g_netColorDefault = {0x000000, 0x007F00, 0xFF0000, 0x00009B, 0xFFFFFF};

// White paper, black axes, and the traces in darker kin of the screen colours
// (dark green, blue, red, teal, purple-magenta, dark grey, olive green, navy,
// brown, violet, maroon, dark olive), each at least 4.5:1 against white.
const WavePalette g_wavePrintPalette = {{0xFFFFFF, 0x000000, 0x008000, 0xFF0000, 0x0000C8, 0x787800, 0xAA00AA,
                                         0x5A5A5A, 0x006446, 0x800000, 0x005096, 0x8C0078, 0x000080,
                                         0x006E6E},
                                        0x767676,
                                        0x555555};

WavePalette ScreenWavePalette() { return {g_waveColor, g_gridColor, g_inActiveAxisColor}; }

WavePalette PrintWavePalette() {
    WavePalette print = ScreenWavePalette();
    for (std::size_t k = 0; k < print.wave.size(); ++k)
        if (print.wave[k] == g_waveColorDefault[k]) print.wave[k] = g_wavePrintPalette.wave[k];
    if (print.grid == g_gridColorDefault || print.grid == kGridColorInitial)
        print.grid = g_wavePrintPalette.grid;
    if (print.inActiveAxis == g_inActiveAxisColorDefault)
        print.inActiveAxis = g_wavePrintPalette.inActiveAxis;
    return print;
}

namespace {

double RelativeLuminance(std::uint32_t colour) {
    const auto channel = [colour](int shift) {
        const double c = static_cast<double>((colour >> shift) & 0xFF) / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(0) + 0.7152 * channel(8) + 0.0722 * channel(16);
}

} // namespace

double ContrastRatio(std::uint32_t a, std::uint32_t b) {
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace tarvex
