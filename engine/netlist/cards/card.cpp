// Cards of a deck: creation, text replacement and list release.
#include "engine/netlist/cards/card.h"

#include "engine/circuit/solver_state.h"

#include "engine/core/raise_format.h"
#include "engine/core/sized_alloc.h"
#include "engine/core/tarvex_error.h"
#include "engine/core/text_cursor.h"

namespace tarvex {

Card::~Card() = default;

Card* NewCard(wchar_t* text, std::int32_t lineNumber, std::int32_t origin, std::uint8_t fromLibrary) {
    Card* c = new Card;
    c->text = text;
    c->lineNumber = lineNumber;
    c->origin = origin;
    c->fromLibrary = fromLibrary;
    return c;
}

void FreeCardList(Card* list) {
    FreeSizedTextList(list, &Card::text);
}

// `prev` must not be null. It stays in place, so a loop that deletes several cards in a row can
// keep calling with the same `prev`; null comes back both when nothing followed and when the
// deleted card was the last.
Card* DeleteCardAfter(Card* prev) {
    Card* victim = prev->next;
    if (!victim) return nullptr;
    prev->next = victim->next;
    SizedFree(victim->text);
    delete victim;
    return prev->next;
}

void ReplaceCardText(Card* card, wchar_t* text) {
    // Handing a card its own text must change nothing; without this test the block would be freed
    // and then kept.
    if (card->text == text) return;
    SizedFree(card->text);
    card->text = text;
}

std::wstring MessageText(std::int32_t origin, const wchar_t* text) {
    if (origin != 0) return L"<protected library text>";
    return QuotedForMessage(text ? text : L"");
}

std::wstring MessagePath(std::int32_t origin, const wchar_t* path) {
    if (origin != 0) return MessageText(origin, nullptr);
    return path ? path : L"";
}

const wchar_t* MatchClosingBracketIn(const wchar_t* p, const Card* card) {
    if (!card || card->origin == 0) return MatchClosingBracket(p);
    // A protected card uses the search that reports failure as null, so the error raised here can
    // name the bracket without quoting the text.
    if (const wchar_t* q = FindClosingBracket(p)) return q;
    RaiseTarvexErrorArgs(L"Missing closing '{:c}' in \"{:s}\"", ClosingBracketOf(*p), MessageText(card));
}

void TrackCard(CircuitCommonState& g, Card* card) {
    RegisterObject(g.objectRegistry, card);
    RegisterBlock(g.objectRegistry, card->text);
    card->ownedByState = 1;
}

void FreeUntrackedCards(Card* list) noexcept {
    while (list) {
        // The link is read first, since the card may be gone after the delete.
        Card* next = list->next;
        if (!list->ownedByState) {
            SizedFree(list->text);
            delete list;
        }
        list = next;
    }
}

} // namespace tarvex

namespace tarvex {

void CommentOutCard(Card* card) {
    // Overwriting in place needs no new block: "r1 a b 5" becomes "*1 a b 5".
    if (card->text && card->text[0])
        card->text[0] = L'*';
    else
        ReplaceCardText(card, SizedWcsdup(L"*"));
}

} // namespace tarvex
