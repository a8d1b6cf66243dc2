// A window's runs, through the one simulation server: it starts its deck (the
// log it opened handed over), halts it, follows its progress, reads how it
// ended, and asks whether Run and Halt can be chosen. The engine's shared run
// state (its interface variables, the outcome of the run, the window its
// messages go to) is written here and in the server, never by the windows.
#pragma once

#include "shell/spice_server.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace tarvex {

class InterfaceVars;
class SolverGlobalsCommon;

// Where a run is: the engine's status text, and in a stepped run the pass it
// is in (counted from 0) of how many (0 when the run is not stepped).
struct RunProgress {
    std::uint64_t pass = 0;
    std::uint32_t passes = 0;
    std::wstring text;
};

// How a run ended, read once it has.
struct RunEnd {
    std::int32_t outcome = 0; // 1 ended, -1 failed quietly
    bool halted = false;      // the user halted it
    std::wstring errorText;   // the engine's error, empty when it gave none
    // Ran to its end without an error: its waveform file holds the results.
    bool Completed() const { return outcome == 1 && errorText.empty(); }
};

class RunControl {
public:
    // `client` is the window's document, to which the engine's messages go;
    // `runsChanged` runs whenever the runs change (RunsChanged).
    RunControl(EngineClient& client, std::function<void()> runsChanged);
    ~RunControl();
    RunControl(const RunControl&) = delete;
    RunControl& operator=(const RunControl&) = delete;

    // Starts the deck's run, its results written to `raw` and its log to `log`
    // (null for none), which the engine closes at the end. False when a run goes
    // already; the log is closed then.
    bool Start(const std::wstring& deck, const std::wstring& raw, std::FILE* log);
    // Asks this window's run, when one goes, to stop at its next check.
    void Halt();
    // From now on no message of a run reaches the window.
    void Detach();

    bool Going() const;
    bool HaltRequested() const;
    bool Paused() const;
    void Unpause();
    RunProgress Progress() const;
    // How the run ended; the engine's messages have no window from now on.
    RunEnd End();
    // The engine's state the run left, its results (the power of each component).
    SolverGlobalsCommon& EngineState() const;

    // A run started (`ended` false) or ended, as the server tells every window,
    // or as a window tells itself when it halted its run or wants Run and Halt
    // shown anew. Run can be chosen while no run goes or once one is seen
    // ending; Halt while this window's run goes and is not seen ending (it may
    // still be winding down after a halt).
    void RunsChanged(bool ended);
    bool CanStart() const;
    bool CanHalt() const;

private:
    EngineClient& m_client;
    std::function<void()> m_runsChanged;
    bool m_ended = true;
};

// Whether any window's run goes.
bool AnyRunGoing();
// A window that holds the display stalls the running engine at its next
// message until every hold is released (or the run is halted).
void HoldRunAtNextMessage();
void ReleaseRunHold();
// The settings every run reads and the readers of its files share (null
// before the engine is set up).
InterfaceVars* SharedRunSettings();

} // namespace tarvex
