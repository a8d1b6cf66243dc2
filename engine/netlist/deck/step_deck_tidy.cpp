// Tidying of one step's deck copy before subcircuit expansion: statements read
// from library files that are neither .model cards nor inside a subcircuit
// definition are commented out, and then every comment card is removed.
#include "engine/core/sized_alloc.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/deck/step_deck_rewrite.h"

#include <cwchar>

namespace tarvex {

namespace {

bool StartsWith(const wchar_t* text, const wchar_t* prefix) {
    return std::wcsncmp(text, prefix, std::wcslen(prefix)) == 0;
}

// Overwriting the first character needs one: an empty text gets a new "*".
void CommentOut(Card* card) {
    if (card->text[0])
        card->text[0] = L'*';
    else
        ReplaceCardText(card, SizedWcsdup(L"*"));
}

} // namespace

void CommentOutLibraryStatements(Card* deck) {
    int depth = 0; // open .subckt definitions of library files
    for (Card* card = deck; card; card = card->next) {
        if (!card->fromLibrary || !card->text || StartsWith(card->text, L".model")) continue;
        const bool ends = StartsWith(card->text, L".ends");
        if (StartsWith(card->text, L".subckt"))
            ++depth;
        else if (ends && depth > 0)
            --depth;
        if (depth == 0 && !ends) CommentOut(card);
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
