// The data export sheet: writes chosen waveforms of a waveform window's data set
// to a text file, one column per waveform and one row per point.
#pragma once

#include <functional>

class QWidget;

namespace tarvex {

class WaveformDocument;

// Shows the sheet on `window` for the data set `document` shows; `done` gets 1
// after a file was written, 0 after Cancel.
void OpenDataExportTool(QWidget* window, WaveformDocument& document, std::function<void(int code)> done);

} // namespace tarvex
