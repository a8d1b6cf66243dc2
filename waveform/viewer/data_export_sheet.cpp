#include "waveform/viewer/data_export_sheet.h"

#include "platform/alerts.h"

namespace tarvex {

// Until the sheet exists, opening it says so and writes nothing.
void OpenDataExportTool(QWidget*, WaveformDocument&, std::function<void(int code)> done) {
    platform::ShowAlert(L"The data export tool is not available in this build.");
    if (done) done(0);
}

} // namespace tarvex
