// Construction of the whole solver state and the two process-wide pointers to it.
#include "engine/netlist/solver_globals.h"

#include "engine/netlist/cards/card.h"
#include "engine/netlist/deck/circuit_deck.h"

namespace tarvex {

NetlistCommonState::~NetlistCommonState() {
    // The table's entries do not free their bodies here by themselves, so each is released and its
    // pointer cleared.
    for (SubcktDef& def : SubcktTable) {
        FreeUntrackedCards(def.body);
        def.body = nullptr;
    }
}

template <class T> SolverGlobals<T>::SolverGlobals() = default;

template <class T> SolverGlobals<T>::~SolverGlobals() {
    // The destructor body runs before members and bases are destroyed, so the deck goes while the
    // rest of the state still exists.
    circuitDeck.reset();
    FreeWaveRequests(*this);
}

TARVEX_INSTANTIATE_CLASS(SolverGlobals)

SolverGlobalsUnion::~SolverGlobalsUnion() = default;

SolverGlobalsUnion* g_solverGlobals = nullptr;
SolverGlobalsCommon* g_interfaceVars = nullptr;

SolverGlobalsUnion* CreateSolverGlobals() {
    if (!g_solverGlobals) {
        g_solverGlobals = new SolverGlobalsUnion();
        // SolverGlobalsCommon is a virtual base, so the Binary64T path reaches the one copy both
        // number types share.
        g_interfaceVars = static_cast<SolverGlobalsCommon*>(
            static_cast<SolverGlobals<solver_traits::Binary64T>*>(g_solverGlobals));
    }
    return g_solverGlobals;
}

} // namespace tarvex
