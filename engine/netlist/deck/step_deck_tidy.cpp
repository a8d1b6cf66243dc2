// Tidying of one step's deck copy before subcircuit expansion: statements read
// from library files that are neither .model cards nor inside a subcircuit
// definition are commented out, and then every comment card is removed.
#include "engine/core/string_utils.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/deck/step_deck_rewrite.h"

#include <cwchar>

namespace tarvex {

void CommentOutLibraryStatements(Card* deck) {
    int depth = 0; // open .subckt definitions of library files
    for (Card* card = deck; card; card = card->next) {
        if (!card->fromLibrary || !card->text || StartsWithCStr(L".model", card->text)) continue;
        const bool ends = StartsWithCStr(L".ends", card->text);
        if (StartsWithCStr(L".subckt", card->text))
            ++depth;
        else if (ends && depth > 0)
            --depth;
        if (depth == 0 && !ends) CommentOutCard(card);
    }
}

void DeleteCommentCards(Card* deck) {
    if (!deck) return;
    for (Card* prev = deck; prev->next;) {
        if (prev->next->text && prev->next->text[0] == L'*')
            DeleteCardAfter(prev);
        else
            prev = prev->next;
    }
}

} // namespace tarvex
