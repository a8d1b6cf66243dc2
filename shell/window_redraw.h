// The windows that draw with the shared colours and line widths register how
// they are redrawn, so that a change of those settings (the Control Panel, the
// colour editor) reaches every open window without the shell knowing their
// classes. A registration ends with its window.
#pragma once

#include <functional>

class QObject;

namespace tarvex {

enum class RedrawKind { Schematic, Waveform, NetlistEditor };

// `redraw` runs for every walk of `kind` until `window` is destroyed.
void RegisterWindowRedraw(RedrawKind kind, QObject* window, std::function<void()> redraw);

void RedrawAllSchematics();
void RedrawAllWaveforms();
// Netlist editors recolour their whole text from the netlist palette.
void UpdateNetlistEditorColors();

} // namespace tarvex
