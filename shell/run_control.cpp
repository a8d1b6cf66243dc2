/*
 * Lets each document window drive the one simulation that can run at a time. Start fills the
 * engine's shared variables and hands the deck to the server; the other calls read or change those
 * same variables, or ask the server whether this window's client owns the run. A list of the live
 * objects lets one plain function carry the server's notices of a start or an end to each window.
 */
#include "shell/run_control.h"

#include "engine/core/interface_vars.h"
#include "engine/netlist/solver_globals.h"

#include <algorithm>
#include <vector>

namespace tarvex {

namespace {

std::vector<RunControl*>& LiveRunControls() {
    static std::vector<RunControl*> controls;
    return controls;
}

// The server's walk over the windows when a run starts or ends.
void TellRunControls(bool ended) {
    // The walk goes over a copy, since a callback may create or destroy a window and so change the
    // live list. The second lookup skips a control destroyed earlier in the same walk.
    const std::vector<RunControl*> controls = LiveRunControls();
    for (RunControl* control : controls) {
        const std::vector<RunControl*>& live = LiveRunControls();
        if (std::find(live.begin(), live.end(), control) != live.end()) control->RunsChanged(ended);
    }
}

} // namespace

RunControl::RunControl(EngineClient& client, std::function<void()> runsChanged)
    : m_client(client), m_runsChanged(std::move(runsChanged)) {
    LiveRunControls().push_back(this);
    // AddToolBarWalk ignores a function it already holds, so registering from each constructor
    // still leaves one walk.
    AddToolBarWalk(&TellRunControls);
}

RunControl::~RunControl() {
    Detach();
    std::vector<RunControl*>& live = LiveRunControls();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

bool RunControl::Start(const std::wstring& deck, const std::wstring& raw, std::FILE* log) {
    // The state below is the running run's while one goes.
    if (AnyRunGoing()) {
        if (log) std::fclose(log);
        return false;
    }
    InterfaceVars& vars = *g_interfaceVars;
    vars.outputFile = log;
    vars.cancelRequested.store(0);
    vars.paused.store(0);
    vars.errorText.clear();
    g_runOutcome.store(0);
    g_engineWindow.store(EngineHandleOf(&m_client));
    if (StartSpice(&m_client, deck, raw)) return true;
    // No run thread took the log over, so it is closed here, and the shared pointer is cleared
    // first so that nothing finds a closed stream.
    vars.outputFile = nullptr;
    if (log) std::fclose(log);
    g_engineWindow.store(0);
    return false;
}

void RunControl::Halt() {
    if (Going()) HaltSpice();
}

void RunControl::Detach() { DetachSpiceDocument(&m_client); }

bool RunControl::Going() const { return IsSpiceRunningFor(&m_client); }

bool RunControl::HaltRequested() const { return (g_interfaceVars->cancelRequested.load() & 1) != 0; }

bool RunControl::Paused() const { return g_interfaceVars->paused.load() != 0; }

void RunControl::Unpause() { g_interfaceVars->paused.store(0); }

RunProgress RunControl::Progress() const {
    InterfaceVars& vars = *g_interfaceVars;
    return {vars.passCount, vars.stepPassTotal, ReadStatusText(vars)};
}

RunEnd RunControl::End() {
    g_engineWindow.store(0);
    return {g_runOutcome.load(), HaltRequested(), g_interfaceVars->errorText};
}

SolverGlobalsCommon& RunControl::EngineState() const { return *g_interfaceVars; }

void RunControl::RunsChanged(bool ended) {
    m_ended = ended;
    if (m_runsChanged) m_runsChanged();
}

bool RunControl::CanStart() const { return m_ended || !IsSpiceRunning(); }

bool RunControl::CanHalt() const { return !m_ended && Going(); }

bool AnyRunGoing() { return IsSpiceRunning(); }

void HoldRunAtNextMessage() { ++g_guiPauseCount; }

void ReleaseRunHold() {
    // Another window (or the start of a run) may have cleared every hold already.
    std::uint32_t count = g_guiPauseCount.load();
    // A failed exchange reloads `count`, so the loop tries again with the current value and stops
    // at 0. A plain decrement after another window cleared the count would wrap it from 0 to
    // 4294967295 and stall the engine.
    while (count > 0 && !g_guiPauseCount.compare_exchange_weak(count, count - 1)) {
    }
}

InterfaceVars* SharedRunSettings() { return g_interfaceVars; }

} // namespace tarvex
