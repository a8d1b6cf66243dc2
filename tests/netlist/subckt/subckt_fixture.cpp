#include "tests/netlist/subckt/subckt_fixture.h"

#include "engine/core/sized_alloc.h"
#include "engine/core/tarvex_error.h"
#include "engine/netlist/params/param_collect.h"
#include "engine/netlist/params/param_substitute.h"
#include "engine/netlist/subckt/subckt_expand.h"

#include <fstream>
#include <sstream>

namespace tarvex::testing {

Card* DeckFromTexts(const std::vector<std::wstring>& texts) {
    Card* head = nullptr;
    Card** link = &head;
    std::int32_t line = 1;
    for (const std::wstring& t : texts) {
        *link = NewCard(SizedWcsdup(t.c_str()), line++, 0, 0);
        link = &(*link)->next;
    }
    return head;
}

Card* ReadFixtureDeck(const std::string& name) {
    std::ifstream in(std::string(TARVEX_TEST_DATA_DIR) + "/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::vector<std::wstring> lines;
    std::string line;
    std::istringstream split(bytes.str());
    while (std::getline(split, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(Utf8ToWide(line));
    }
    return DeckFromTexts(lines);
}

std::vector<std::wstring> Texts(const Card* list) {
    std::vector<std::wstring> out;
    for (const Card* c = list; c; c = c->next)
        out.emplace_back(c->text ? c->text : L"");
    return out;
}

std::vector<std::wstring> Expander::Flatten(Card* d) {
    deck = d;
    Card* paramCards = nullptr;
    Card* funcCards = nullptr;
    Card** paramLink = &paramCards;
    Card** funcLink = &funcCards;
    int depth = 0;
    for (Card* prev = deck; prev->next;) {
        Card* c = prev->next;
        const std::wstring_view t(c->text);
        if (t.starts_with(L".subckt")) ++depth;
        if (t.starts_with(L".ends")) --depth;
        const bool param = depth == 0 && t.starts_with(L".param");
        const bool func = depth == 0 && t.starts_with(L".func");
        if (!param && !func) {
            prev = c;
            continue;
        }
        prev->next = c->next;
        c->next = nullptr;
        Card**& link = param ? paramLink : funcLink;
        *link = c;
        link = &c->next;
    }
    CollectParams(params, g, paramCards, funcCards);
    FreeCardList(paramCards);
    FreeCardList(funcCards);
    ResolveParams(g, params);
    SubstituteParams(g, deck->next, params);
    deck->next = ExpandSubcircuits(g, deck->next, params);
    flattened = true;
    return Texts(deck->next);
}

std::wstring Expander::ErrorOf(Card* d) {
    try {
        Flatten(d);
    } catch (const TarvexError& e) {
        return e.message();
    }
    return L"<no error>";
}

} // namespace tarvex::testing
