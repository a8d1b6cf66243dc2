// Default answers of the notification interface: no window, nothing shown.
#include "engine/core/callbacks.h"

namespace tarvex {

// Gives every slot a neutral answer, so a front end overrides only those it handles: yes-or-no
// questions get false, notices are dropped, and DefaultCallBacks hands out one shared object that
// behaves this way.
CallBacks::~CallBacks() = default;

bool CallBacks::HasWindow() { return false; }
bool CallBacks::AskMissingModel(std::wstring_view, std::wstring_view) { return false; }
bool CallBacks::AskContinueWithNotice(std::wstring_view, std::wstring_view) { return false; }
bool CallBacks::AskTempSweepWarning() { return false; }
void CallBacks::Alert(std::wstring_view) {}
void CallBacks::StepUpdate(std::wstring_view) {}
void CallBacks::StatusChanged() {}
void CallBacks::TranStopTime(double) {}
void CallBacks::FastAccessDone() {}
void CallBacks::AnnotatePinNames(void*, std::FILE*) {}
// Both confirmations answer 1, unlike the questions above, which answer false.
int CallBacks::ConfirmStepRetry() { return 1; }
int CallBacks::ConfirmOther() { return 1; }
void CallBacks::DetachWindow() {}
std::intptr_t CallBacks::MarchInit() { return 0; }
void CallBacks::MarchUpdate(const sMarchUpdateInfo*) {}
void CallBacks::WindowShifted(std::uint32_t, std::uint32_t) {}
void CallBacks::TimedNotice(std::wstring_view, int) {}
void CallBacks::LoadRawTrace(const std::filesystem::path&, std::wstring_view) {}
void CallBacks::PlotFinished() {}

CallBacks* DefaultCallBacks() {
    // Initialised once, even when threads race on the first call; callers must not delete it.
    static CallBacks defaultObject;
    return &defaultObject;
}

} // namespace tarvex
