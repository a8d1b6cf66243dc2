#include "dialogs/line_editors.h"

#include "platform/alerts.h"

namespace tarvex {

// Until the editors exist, opening one says so and changes nothing.
void OpenSimulationCommandEditor(QWidget*, ActiveLineOwner&, std::function<void(int code)> done) {
    platform::ShowAlert(L"The simulation command editor is not available in this build.");
    if (done) done(0);
}

void OpenDotStepEditor(QWidget*, ActiveLineOwner&, std::function<void(int code)> done) {
    platform::ShowAlert(L"The .step editor is not available in this build.");
    if (done) done(0);
}

} // namespace tarvex
