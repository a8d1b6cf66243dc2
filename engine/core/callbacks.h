// The engine's notification interface to the front end. The engine calls these
// slots from the simulation thread only; a front end's implementation blocks
// until its main thread has handled the message. The default object answers
// as if no window were attached, so the engine runs without a front end.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string_view>

namespace tarvex {

struct sMarchUpdateInfo;

class CallBacks {
public:
    virtual ~CallBacks();

    virtual bool HasWindow();
    virtual bool AskMissingModel(std::wstring_view title, std::wstring_view modelName);
    virtual bool AskContinueWithNotice(std::wstring_view notice, std::wstring_view analysisName);
    virtual bool AskTempSweepWarning();
    virtual void Alert(std::wstring_view text);
    virtual void StepUpdate(std::wstring_view stepText);
    virtual void StatusChanged();
    virtual void TranStopTime(double stopTime);
    virtual void FastAccessDone();
    virtual void AnnotatePinNames(void* logRecord, std::FILE* log);
    virtual int ConfirmStepRetry();
    virtual int ConfirmOther();
    virtual void DetachWindow();
    virtual std::intptr_t MarchInit();
    virtual void MarchUpdate(const sMarchUpdateInfo* info);
    virtual void WindowShifted(std::uint32_t shrunk, std::uint32_t final);
    virtual void TimedNotice(std::wstring_view text, int milliseconds);
    virtual void LoadRawTrace(const std::filesystem::path& file, std::wstring_view trace);
    virtual void PlotFinished();
};

// The engine's own object, created on first use and kept for the process.
CallBacks* DefaultCallBacks();

} // namespace tarvex
