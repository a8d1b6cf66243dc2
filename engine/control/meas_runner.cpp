// The readers of waveform files that .four and .meas need come later: until then
// a deck that asks for either is told so instead of ending as if it had none.
#include "engine/control/meas_runner.h"

#include "engine/core/solver_traits.h"
#include "engine/core/string_utils.h"
#include "engine/core/tarvex_error.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/deck/circuit_deck.h"
#include "engine/netlist/solver_globals.h"

namespace tarvex {

template <class T> void DoFourierCommands(const std::filesystem::path&, SolverGlobals<T>&) {
    RaiseTarvexError(L"The .four Fourier analysis is not available in this build.");
}

template <class T> void DoMeasureCommands(const std::filesystem::path&, SolverGlobals<T>& g) {
    if (!g.circuitDeck) return;
    for (const Card* c = g.circuitDeck->cards; c; c = c->next)
        if (c->text && StartsWithNoCase(L".meas", c->text))
            RaiseTarvexError(L"The .meas measurements are not available in this build.");
}

#define TARVEX_POST_PROCESSING(T)                                                                            \
    template void DoFourierCommands(const std::filesystem::path&, SolverGlobals<T>&);                        \
    template void DoMeasureCommands(const std::filesystem::path&, SolverGlobals<T>&);
TARVEX_POST_PROCESSING(solver_traits::Binary64T)
TARVEX_POST_PROCESSING(solver_traits::Binary80T)

} // namespace tarvex
