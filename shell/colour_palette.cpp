#include "shell/colour_palette.h"

namespace tarvex {

// Wires, junctions, component body, graphic flag, component fill-in, component
// text, flag text, directive text, comment text, unconnected pin, highlight, grid,
// background.
std::array<std::uint32_t, 13> g_schColor = {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000, 0xC0FFFF, 0x000000, 0x000000,
                                            0x000000, 0xC80000, 0xFF0000, 0x00FFFF, 0x000000, 0xC0C0C0};
// Background, axis, then the traces V(1) ... V(12).
std::array<std::uint32_t, g_waveColorCount> g_waveColor = {0x000000, 0xAFAFAF, 0x00FF00, 0xFF0000, 0x0000FF,
                                                           0xAFAF00, 0xFF00FF, 0x808080, 0x008000, 0xAF0000,
                                                           0x0080AF, 0x800080, 0x000080, 0x00AFAF};
std::uint32_t g_gridColor = 0x969696;
std::uint32_t g_inActiveAxisColor = 0x969696;
std::int32_t g_netColorCount = 5;
// Normal text, comment text, dot command, continuation text, background.
std::array<std::uint32_t, 5> g_netColor = {0x000000, 0x007F00, 0xFF0000, 0x00009B, 0xFFFFFF};

const std::array<std::uint32_t, 13> g_schColorDefault = {0xFF0000, 0xFF0000, 0x7F0000, 0xFF0000, 0xC0FFFF,
                                                         0x000000, 0x000000, 0x000000, 0xC80000, 0xFF0000,
                                                         0x00FFFF, 0x000000, 0xC0C0C0};
const std::array<std::uint32_t, g_waveColorCount> g_waveColorDefault = {
    0x000000, 0xAFAFAF, 0x00FF00, 0xFF0000, 0x0000FF, 0xAFAF00, 0xFF00FF,
    0x808080, 0x008000, 0xAF0000, 0x0080AF, 0x800080, 0x000080, 0x00AFAF};
const std::uint32_t g_gridColorDefault = 0x646464;
const std::uint32_t g_inActiveAxisColorDefault = 0x969696;
const std::array<std::uint32_t, 5> g_netColorDefault = {0x000000, 0x007F00, 0xFF0000, 0x00009B, 0xFFFFFF};

} // namespace tarvex
