// What a waveform window gives the shell: its redraw, for changes of colours and
// line widths, and the Control Panel's link to its data export sheet and to the
// conversion of its file to the fast-access layout.
#pragma once

class QMainWindow;

namespace tarvex {

class WaveformDocument;

// Registers the window of the document; both registrations end with the window.
void RegisterWaveformWindowWithShell(WaveformDocument& document, QMainWindow& window);

} // namespace tarvex
