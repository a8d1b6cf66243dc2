// How a run ends on an error: every stage reports by throwing, and the run of a
// deck turns what was thrown into the one message it stores (errorText) and logs.
// Running out of memory is such an error too: it ends the run, not the process.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

#include <functional>
#include <string>
#include <string_view>

namespace tarvex {

// The message that ends a run for the exception in flight; call it inside a
// catch block. A TarvexError gives its own message, a failed allocation the
// engine's out-of-memory message, any other standard exception the report of an
// unexpected exception with its text.
std::wstring RunErrorText();
// The same, with `during` naming the stage in the report of an unexpected
// exception ("simulation", "netlist loading").
std::wstring RunErrorText(std::wstring_view during);

// The engine's message for an allocation that failed during a run.
extern const wchar_t* const kOutOfMemoryMessage;

// The reason a run gives when a cancel request ended it (the front end's halt,
// or a stop signal of the batch program).
extern const wchar_t* const kRunInterruptedMessage;

// The reason of a run that a cancel request did not end and that stopped
// without a message of its own: a failing run always says why.
extern const wchar_t* const kStoppedWithoutMessage;

// Runs one stage of a run. When it throws a TarvexError or a standard exception,
// the message goes to errorText and the result is false; the stage must leave
// what it owns released (everything on an error path is owned).
bool RunStage(SolverGlobalsCommon& g, const std::function<void()>& stage);

} // namespace tarvex
