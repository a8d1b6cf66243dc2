// Status texts of deck reading.
#include "engine/netlist/deck/netlist_status.h"

#include "engine/netlist/solver_globals.h"

namespace tarvex {

// Turns the pass number in readStep into display text; a relaxed load is enough because nothing
// but the number itself is read, and a value outside 0 to 5 gives an empty text.
std::wstring DeckReadStatusText(const SolverGlobalsCommon& g) {
    switch (g.readStep.load(std::memory_order_relaxed)) {
    case 0:
        return L"busy...";
    case 1:
        return L"Making logical lines...";
    case 2:
        return L"Removing Comments...";
    case 3:
        return L"Translating single quoted syntax...";
    case 4:
        return L"Finding inline comments...";
    case 5:
        return L"Finding model parameterizations...";
    default:
        return {};
    }
}

} // namespace tarvex
