// The front end's drawing colours: one process-wide palette of 0xBBGGRR values
// (red in the low byte) for schematics, waveforms and netlist text, holding its
// initial values until the preferences are read. Main thread only.
#pragma once

#include <array>
#include <cstdint>

namespace tarvex {

inline constexpr int g_waveColorCount = 14;
extern std::array<std::uint32_t, 13> g_schColor;
extern std::array<std::uint32_t, g_waveColorCount> g_waveColor;
extern std::uint32_t g_gridColor;
extern std::uint32_t g_inActiveAxisColor;
extern std::int32_t g_netColorCount;
extern std::array<std::uint32_t, 5> g_netColor;

// What the colour editor's Defaults button copies back, one table per palette of
// the same shape. Two entries differ from the values the program starts with: the
// component body (dark blue) and the waveform grid (a darker grey).
extern const std::array<std::uint32_t, 13> g_schColorDefault;
extern const std::array<std::uint32_t, g_waveColorCount> g_waveColorDefault;
extern const std::uint32_t g_gridColorDefault;
extern const std::uint32_t g_inActiveAxisColorDefault;
extern const std::array<std::uint32_t, 5> g_netColorDefault;

// The waveform colours one drawing uses: the fourteen entries (background,
// axis, twelve traces), the grid and the inactive axis.
struct WavePalette {
    std::array<std::uint32_t, g_waveColorCount> wave{};
    std::uint32_t grid = 0;
    std::uint32_t inActiveAxis = 0;
};

// The colours a window draws with: the palette as it stands. A colour the user
// chose is drawn as chosen even when it gives less than 4.5:1 against the
// background: the colour editor shows it live over its example plot, so it is
// the user's own decision and nothing here overrides it.
WavePalette ScreenWavePalette();
// The colours of a printed page, whose paper is white: every entry still at its
// built-in value takes its counterpart of the print table (each at least 4.5:1
// against white); an entry the user changed is printed as chosen, for the same
// reason as on screen.
WavePalette PrintWavePalette();
extern const WavePalette g_wavePrintPalette;

// The contrast ratio of two 0xBBGGRR colours, 1 to 21, from their relative
// luminances (sRGB channels linearised, weighted 0.2126, 0.7152, 0.0722).
double ContrastRatio(std::uint32_t a, std::uint32_t b);

} // namespace tarvex
