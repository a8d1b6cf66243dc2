// The status text of the deck reader's passes (the reader installs it through
// ExchangeStatusText of the shared settings record while the passes run).
#pragma once

#include <string>

namespace tarvex {

class SolverGlobalsCommon;

// The text of the deck reader's current pass (readStep 0 to 5).
std::wstring DeckReadStatusText(const SolverGlobalsCommon& g);

} // namespace tarvex
