// One logical netlist line. A deck is a singly linked list of cards whose head
// is the title card. `text` is a sized block owned by the list, not by the card:
// whoever unlinks a card frees its text with SizedFree and then deletes it.
#pragma once

#include "engine/circuit/solver_state_fwd.h"
#include "engine/core/owned_objects.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tarvex {

class Card : public MemTracker {
public:
    Card() = default;
    Card(const Card&) = delete;
    Card& operator=(const Card&) = delete;
    ~Card() override;

    std::int32_t lineNumber = 0;  // ordinal as read; nested files continue the numbering
    std::int32_t origin = 0;      // 0 plain text, 1 signature-protected, 2 block-protected library
    std::uint8_t fromLibrary = 0; // read from a file reached through .lib
    std::uint8_t ownedByState = 0; // handed to the state's owned lists, which free it at the next reset
    wchar_t* text = nullptr;      // NUL-terminated, sized block
    std::wstring message;         // errors that later stages attach
    Card* next = nullptr;
};

// A new card holding `text` (taken over, may be null).
Card* NewCard(wchar_t* text, std::int32_t lineNumber, std::int32_t origin, std::uint8_t fromLibrary);
// Frees every card of a list, its text first; null is accepted.
void FreeCardList(Card* list);

// Hands a card and its text to the state's owned lists (freed once at the next
// reset, however often handed) and marks it so.
void TrackCard(CircuitCommonState& g, Card* card);
// Frees the cards of a list that were not handed to the owned lists; allocates
// nothing, so it may run while an allocation failure unwinds.
void FreeUntrackedCards(Card* list) noexcept;

// A card list owned by one holder, freed whole when the holder goes: card lists
// taken out of a deck or handed between stages stay owned on every error path.
struct CardListRelease {
    void operator()(Card* list) const noexcept { FreeCardList(list); }
};
using CardListOwner = std::unique_ptr<Card, CardListRelease>;
// Unlinks and frees the card after `prev`; returns the card that follows it.
Card* DeleteCardAfter(Card* prev);
// Unlinks every card after `head` that `take` picks (it sees each card once, in
// deck order, and may change it) and returns them in reverse deck order, null
// when none.
template <class Take> Card* UnlinkCards(Card* head, Take take) {
    Card* result = nullptr;
    for (Card* prev = head; prev->next;) {
        Card* c = prev->next;
        if (take(c)) {
            prev->next = c->next;
            c->next = result;
            result = c;
            continue;
        }
        prev = c;
    }
    return result;
}
// Replaces a card's text by `text` (taken over) and frees the old one.
void ReplaceCardText(Card* card, wchar_t* text);
// Takes a card out of further reading: its first character becomes '*' (an
// empty text, which has no character to overwrite, becomes "*").
void CommentOutCard(Card* card);

// The text to show in a message about a card: the text itself for plain cards
// (cut as QuotedForMessage cuts it), a neutral reference for cards of a
// protected library, whose text is never shown.
std::wstring MessageText(std::int32_t origin, const wchar_t* text);
inline std::wstring MessageText(const Card* card) {
    return MessageText(card->origin, card->text);
}
// A file name taken from a card, for a message: whole (a path is short and must
// stay usable), or the neutral reference when it comes from a protected library.
std::wstring MessagePath(std::int32_t origin, const wchar_t* path);

// The same for a bracket in a card's text; for a card of a protected library the
// error names no text.
const wchar_t* MatchClosingBracketIn(const wchar_t* p, const Card* card);

} // namespace tarvex
