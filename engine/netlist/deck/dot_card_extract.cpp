// Extraction of top-level dot cards (.param, .func, .nodealias, .option ...).
#include "engine/netlist/deck/dot_card_extract.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/core/string_utils.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/solver_globals.h"

namespace tarvex {

Card* ExtractDotCards(SolverGlobalsCommon& g, Card* head, const wchar_t* keyword) {
    if (!head) return nullptr;
    // Number of .subckt cards still open. A .param between .subckt and its .ends is seen at depth
    // 1 and stays in the deck.
    int depth = 0;
    return UnlinkCards(head, [&](Card* c) {
        if (StartsWithNoCase(L".subckt", c->text)) {
            ++depth;
            return false;
        }
        if (StartsWithNoCase(L".ends", c->text)) {
            if (depth == 0) {
                // The message is built before the first character is overwritten, so it shows the
                // card as it was read. The depth stays at 0, which keeps the cards that follow at
                // top level.
                LogWrite(g, FormatWide(L"Stray \".ends\" card: {:s}\n", MessageText(c)));
                c->text[0] = L'*';
            } else {
                --depth;
            }
            return false;
        }
        return depth == 0 && StartsWithNoCase(keyword, c->text);
    });
}

} // namespace tarvex
