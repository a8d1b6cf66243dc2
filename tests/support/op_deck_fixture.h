// Whole decks run with the real operating-point analysis, keeping the voltage
// of every node; a test may look at the circuit once more after the analysis.
#pragma once

#include "tests/support/deck_run_fixture.h"

#include <functional>
#include <map>
#include <string>

namespace tarvex::test_support {

// volts[node name] := the node's voltage of the last solution.
void KeepNodeVoltages(CKTcircuit<B64>* ckt, std::map<std::wstring, double>& volts);

class OpDeckFixture : public DeckRunFixture {
protected:
    std::map<std::wstring, double> volts;

    // SpiceMain's result for the deck text; `after` sees the circuit after the analysis.
    int RunOp(const std::string& text, const std::function<void(CKTcircuit<B64>*)>& after = {});
};

} // namespace tarvex::test_support
