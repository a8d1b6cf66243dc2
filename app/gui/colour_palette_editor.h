// The colour editor: a sheet with one tab per palette (waveform, schematic,
// netlist) that edits the process-wide palette live.
#pragma once

#include <functional>

class QWidget;

namespace tarvex {

// Shows the editor as a sheet on `window` with the tab `initialPane` first
// (1 waveform, 2 schematic, 3 netlist); `done` gets 1 after OK, 0 after Cancel
// (the palette then holds what it held before the sheet opened).
void OpenColourPaletteEditor(QWidget* window, int initialPane, std::function<void(int code)> done);

} // namespace tarvex
