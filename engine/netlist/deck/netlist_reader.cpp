// ReadNetlist: the once-per-run reading of a deck file into the card list and
// the lists of extracted cards.
#include "engine/netlist/deck/netlist_reader.h"
#include "engine/core/sized_alloc.h"
#include "engine/core/string_utils.h"
#include "engine/core/tarvex_error.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/deck/deck_reader.h"
#include "engine/netlist/deck/dot_card_extract.h"
#include "engine/netlist/deck/netlist_status.h"
#include "engine/netlist/params/text_params.h"
#include "engine/netlist/solver_globals.h"

namespace tarvex {

// Works in stages whose order matters: inp_readall builds the card list under a temporary status
// text, the cards after the title are lower-cased, text parameters are resolved, each card is
// rewritten, and then the extracted lists are taken out. The extraction looks for lower-case
// keywords such as .par, so it relies on the lower-casing before it. If a stage after the reading
// throws, the deck and the four lists are freed before the exception goes on.
template <class T>
Card* ReadNetlist(SolverGlobals<T>& g, std::FILE* file, const wchar_t* path, Card** params, Card** funcs,
                  Card** steps, Card** aliases) {
    *params = *funcs = *steps = *aliases = nullptr;
    Card* deck = nullptr;
    wchar_t* error = nullptr;
    {
        std::function<std::wstring()> kept =
            ExchangeStatusText(g, [] { return std::wstring(L"Reading netlist..."); });
        g.callBacks->StatusChanged();
        try {
            error = inp_readall(g, file, path, &deck, false, nullptr, std::wstring(), true);
        } catch (...) {
            // The earlier status text is put back on failure as well, or the reading text would
            // outlive the reading.
            ExchangeStatusText(g, std::move(kept));
            throw;
        }
        ExchangeStatusText(g, std::move(kept));
    }
    if (error) {
        // Copied first, because the exception must outlive the sized block freed next.
        std::wstring message(error);
        SizedFree(error);
        throw TarvexError(std::move(message));
    }
    if (!deck) return nullptr;

    try {
        if (deck->next) {
            for (Card* c = deck->next; c; c = c->next)
                ToLowerInPlace(c->text);
            ResolveTextParams(deck, g);
            for (Card* c = deck->next; c; c = c->next)
                RewriteNetlistCard(g, c);
            // Has to come before ExtractStepCards, which then collects the .step cards made here.
            ConvertDcSweepToStep(deck);
        }
        *params = ExtractDotCards(g, deck, L".par");
        *funcs = ExtractDotCards(g, deck, L".fun");
        *aliases = ExtractDotCards(g, deck, L".nodealias");
        *steps = ExtractStepCards(deck);
        if (*steps && (*steps)->next) MergeStepCards(*steps);
    } catch (...) {
        FreeCardList(deck);
        // Extracted cards are no longer part of the deck, so freeing the deck does not cover them.
        for (Card** list : {params, funcs, steps, aliases}) {
            FreeCardList(*list);
            *list = nullptr;
        }
        throw;
    }
    return deck;
}

template Card* ReadNetlist(SolverGlobals<solver_traits::Binary64T>&, std::FILE*, const wchar_t*, Card**,
                           Card**, Card**, Card**);
template Card* ReadNetlist(SolverGlobals<solver_traits::Binary80T>&, std::FILE*, const wchar_t*, Card**,
                           Card**, Card**, Card**);

} // namespace tarvex
