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

} // namespace tarvex
