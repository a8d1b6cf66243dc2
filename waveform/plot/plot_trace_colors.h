// Trace colours: the low 16 bits of a trace's flags are its palette index (2 to
// 13; anything else means no colour yet), bit 16 marks a colour the user chose.
// New traces take the least used colours; balancing moves traces off the most
// used colour but never one the user coloured; a label seen before gets its
// colour back. The histogram counts a label repeated under its colour once.
#pragma once

#include "waveform/plot/plot_records.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarvex {

struct sColortable {
    std::uint32_t count = 0;
    std::optional<std::wstring> expression; // the first label counted under the colour
};
using ColorHistogram = std::array<sColortable, kPlotPaletteEntries>;

void BuildColorHistogram(std::vector<sPane>& panes, ColorHistogram& histogram);
int LeastUsedColor(const ColorHistogram& histogram);
int MostUsedColor(const ColorHistogram& histogram);
bool ColorMapIsOk(const ColorHistogram& histogram);
void MapNewTraces(std::vector<sPane>& panes, ColorHistogram& histogram);
void ReducePeakColorUsage(std::vector<sPane>& panes, const ColorHistogram& histogram);
// The whole assignment, once per drawing pass.
void DivyUpColors(std::vector<sPane>& panes, ColorHistogram& histogram);
// Bits 0 to 16 of the first trace whose label equals the given one without
// regard to case; 0 when none.
std::uint32_t FindPreviouslyUsedColor(const std::vector<sPane>& panes, const wchar_t* label);

} // namespace tarvex
