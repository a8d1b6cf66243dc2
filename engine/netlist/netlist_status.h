// Status texts of the netlist reader's passes and the exchange of the status
// text function under its spin flag (the front end's timer reads it).
#pragma once

#include <functional>
#include <string>

namespace tarvex {

class InterfaceVars;
class SolverGlobalsCommon;

// Installs `fn` as the status text and returns the function it replaces. The
// old function is handed back, not destroyed, so that the caller can put it back.
std::function<std::wstring()> ExchangeStatusText(InterfaceVars& vars, std::function<std::wstring()> fn);

// The text of the deck reader's current pass (readStep 0 to 5).
std::wstring DeckReadStatusText(const SolverGlobalsCommon& g);

} // namespace tarvex
