// Card lists in tests: an owner that frees its chain however the test ends, and
// decks made from lines of text (the first line is the title).
#pragma once

#include "engine/netlist/cards/card.h"

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace tarvex::test_support {

// Owns a chain of cards and frees it when it goes, also when an assertion
// returns early or a call raises. Read it through get() (or the implicit
// conversion of a named list); hand it to code that takes it over with release().
class CardList {
public:
    CardList() = default;
    explicit CardList(Card* head) noexcept : m_head(head) {}
    ~CardList() { FreeCardList(m_head); }
    CardList(CardList&& other) noexcept : m_head(other.release()) {}
    CardList& operator=(CardList&& other) noexcept {
        reset(other.release());
        return *this;
    }
    CardList(const CardList&) = delete;
    CardList& operator=(const CardList&) = delete;

    Card* get() const noexcept { return m_head; }
    Card* operator->() const noexcept { return m_head; }
    Card& operator*() const noexcept { return *m_head; }
    explicit operator bool() const noexcept { return m_head != nullptr; }
    // A named list reads as its first card; a temporary one must be released
    // (or kept in a name), so that nothing frees a chain that code took over.
    operator Card*() const& noexcept { return m_head; }
    operator Card*() const&& = delete;

    [[nodiscard]] Card* release() noexcept { return std::exchange(m_head, nullptr); }
    void reset(Card* head = nullptr) {
        Card* old = std::exchange(m_head, head);
        FreeCardList(old);
    }
    // For a call that hands back a list through a Card** argument.
    Card** out() {
        reset();
        return &m_head;
    }

private:
    Card* m_head = nullptr;
};

// A list held by a CardList is freed by its owner only.
void FreeCardList(const CardList&) = delete;

// A card list of these texts; line numbers count from 1. Cards of an origin other than 0 are protected.
CardList MakeDeck(const std::vector<std::wstring>& texts, std::int32_t origin = 0);
CardList MakeDeck(std::initializer_list<const wchar_t*> texts, std::int32_t origin = 0);
// The lines of a UTF-8 text file as a deck (empty lines left out, line ends of either kind).
CardList DeckFromFile(const std::filesystem::path& file);

// The texts of a list's cards; a card without text reads "<null>".
std::vector<std::wstring> Texts(const Card* list);

} // namespace tarvex::test_support
