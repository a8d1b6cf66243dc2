// The engine's notifications turned into the front end's message codes: each
// slot hands its code and parameters to SendEngineMessage for the document that
// claimed the run, and gives the engine the answer it expects. Every slot runs on
// the simulation thread; texts are copied into NUL-terminated strings that live
// until SendEngineMessage returns.
#include "shell/spice_server.h"

#include "engine/core/callbacks.h"
#include "engine/core/interface_vars.h"
#include "engine/netlist/solver_globals.h"
#include "platform/alerts.h"

#include <QString>

#include <cstdint>
#include <string>

namespace tarvex {

namespace {

// The copy's characters, or null for an empty text.
std::int64_t TextParam(const std::wstring& copy) {
    return copy.empty() ? 0 : static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(copy.c_str()));
}

std::int64_t Send(std::uint32_t code, std::int64_t wparam = 0, std::int64_t lparam = 0) {
    return SendEngineMessage(g_engineWindow.load(), code, wparam, lparam);
}

class FrontEndCallBacks final : public CallBacks {
public:
    bool HasWindow() override { return g_engineWindow.load() != 0; }
    bool AskMissingModel(std::wstring_view title, std::wstring_view modelName) override {
        const std::wstring message(title), model(modelName);
        return Send(kMsgMissingModel, TextParam(model), TextParam(message)) != kAnswerNo;
    }
    bool AskContinueWithNotice(std::wstring_view notice, std::wstring_view analysisName) override {
        const std::wstring a(notice), b(analysisName);
        return Send(kMsgTextPair, TextParam(a), TextParam(b)) != kAnswerNo;
    }
    bool AskTempSweepWarning() override { return Send(kMsgTempVar) != kAnswerNo; }
    void Alert(std::wstring_view text) override {
        // Raised on the GUI thread; this thread goes on once it is dismissed.
        platform::ShowAlert(text);
    }
    void StepUpdate(std::wstring_view stepText) override {
        const std::wstring text(stepText);
        Send(kMsgStepUpdate, 0, TextParam(text));
    }
    void StatusChanged() override { Send(kMsgUpdateStatus); }
    void TranStopTime(double stopTime) override {
        double copy = stopTime;
        Send(kMsgMaxTranTime, static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(&copy)));
    }
    void FastAccessDone() override { Send(kMsgFastAccess); }
    void AnnotatePinNames(void* logRecord, std::FILE* log) override {
        if (g_engineWindow.load() == 0) return;
        Send(kMsgAnnotatePins, static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(logRecord)),
             static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(log)));
    }
    void DetachWindow() override {
        Send(kMsgDetachWindow);
        g_engineWindow.store(0);
    }
    std::intptr_t MarchInit() override { return static_cast<std::intptr_t>(Send(kMsgMarchInit)); }
    void MarchUpdate(const sMarchUpdateInfo* info) override {
        Send(kMsgMarchUpdate, static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(info)));
    }
    void WindowShifted(std::uint32_t shrunk, std::uint32_t final) override {
        Send(kMsgNumberPair, static_cast<std::int64_t>(shrunk), static_cast<std::int64_t>(final));
    }
    void TimedNotice(std::wstring_view text, int milliseconds) override {
        const std::wstring copy(text);
        Send(kMsgTextNumber, TextParam(copy), static_cast<std::int64_t>(milliseconds));
    }
    void LoadRawTrace(const std::filesystem::path& file, std::wstring_view trace) override {
        const std::wstring path = QString::fromStdString(file.string()).toStdWString();
        const std::wstring names(trace);
        const wchar_t* list[2] = {names.c_str(), nullptr};
        Send(kMsgLoadRawTrace, TextParam(path), static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(list)));
    }
    void PlotFinished() override { Send(kMsgPlotEnd); }
};

} // namespace

void InstallFrontEndCallBacks() {
    static FrontEndCallBacks callBacks;
    if (g_interfaceVars) SetCallBacks(*g_interfaceVars, &callBacks);
}

} // namespace tarvex
