/*
 * Builds card chains from lines of text or from a file, and reads the texts of a chain back. The
 * initializer-list and file forms both pass their lines to the vector form, which makes the cards;
 * the caller owns the result.
 */
#include "tests/support/card_list.h"

#include "engine/core/sized_alloc.h"
#include "engine/core/tarvex_error.h"

#include <fstream>
#include <sstream>

namespace tarvex::test_support {

CardList MakeDeck(const std::vector<std::wstring>& texts, std::int32_t origin) {
    CardList list;
    // link is the slot for the next card: first the list's head, then the last card's next. The
    // list therefore owns even a partly built chain.
    Card** link = list.out();
    std::int32_t line = 0;
    for (const std::wstring& t : texts) {
        *link = NewCard(SizedWcsdup(t.c_str()), ++line, origin, 0);
        link = &(*link)->next;
    }
    return list;
}

CardList MakeDeck(std::initializer_list<const wchar_t*> texts, std::int32_t origin) {
    return MakeDeck(std::vector<std::wstring>(texts.begin(), texts.end()), origin);
}

CardList DeckFromFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::vector<std::wstring> lines;
    std::string line;
    std::istringstream split(bytes.str());
    while (std::getline(split, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(Utf8ToWide(line));
    }
    return MakeDeck(lines);
}

std::vector<std::wstring> Texts(const Card* list) {
    std::vector<std::wstring> out;
    for (const Card* c = list; c; c = c->next)
        out.emplace_back(c->text ? c->text : L"<null>");
    return out;
}

} // namespace tarvex::test_support
