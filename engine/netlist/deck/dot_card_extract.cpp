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
    Card* result = nullptr;
    int depth = 0;
    for (Card* prev = head; prev->next;) {
        Card* c = prev->next;
        if (StartsWithNoCase(L".subckt", c->text)) {
            ++depth;
        } else if (StartsWithNoCase(L".ends", c->text)) {
            if (depth == 0) {
                LogWrite(g, FormatWide(L"Stray \".ends\" card: {:s}\n", MessageText(c)));
                c->text[0] = L'*';
            } else {
                --depth;
            }
        } else if (depth == 0 && StartsWithNoCase(keyword, c->text)) {
            prev->next = c->next;
            c->next = result;
            result = c;
            continue;
        }
        prev = c;
    }
    return result;
}

} // namespace tarvex
