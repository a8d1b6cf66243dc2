// Status texts of the netlist reader's passes (ExchangeStatusText in the solver
// state installs them).
#pragma once

#include <string>

namespace tarvex {

class SolverGlobalsCommon;

// The text of the deck reader's current pass (readStep 0 to 5).
std::wstring DeckReadStatusText(const SolverGlobalsCommon& g);

} // namespace tarvex
