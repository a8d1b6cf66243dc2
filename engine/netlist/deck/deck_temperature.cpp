// The temperature of a pass that no .step value sets: the first .temp card, or the
// first option card that sets temp, wins.
#include "engine/core/string_utils.h"
#include "engine/core/text_cursor.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/deck/output_requests.h"
#include "engine/netlist/deck/step_deck_rewrite.h"

#include <cwchar>
#include <cwctype>

namespace tarvex {

namespace {

// Both loops stop at the end of the text, so a card that holds only its keyword yields an empty
// rest, which then fails the number test in DeckTemperature.
const wchar_t* SkipWordAndBlanks(const wchar_t* p) {
    while (*p && !IsCardWhite(*p)) ++p;
    while (IsCardWhite(*p)) ++p;
    return p;
}

const wchar_t* SkipBracesAndPlus(const wchar_t* p) {
    while (*p == L'{' || *p == L'+') ++p;
    return p;
}

} // namespace

double DeckTemperature(const Card* deck) {
    // The head card is stepped over and the scan runs in deck order, returning at the first usable
    // value.
    for (const Card* card = deck ? deck->next : nullptr; card; card = card->next) {
        const wchar_t* p = card->text;
        if (!p) continue;
        while (*p == L'\t' || *p == L' ') ++p;
        if (*p != L'.') continue;
        if (StartsWithCStr(L".temp", p)) {
            p = SkipBracesAndPlus(SkipWordAndBlanks(p));
        } else if (StartsWithCStr(L".opt", p)) {
            // For ".options reltol=1e-3 temp={50}" the pointer lands on "temp", passes the '=' and
            // the brace, and 50 is returned.
            p = std::wcsstr(SkipWordAndBlanks(p), L"temp");
            if (!p) continue;
            while (*p && !IsCardWhite(*p) && *p != L'=') ++p;
            while (IsCardWhite(*p) || *p == L'=') ++p;
            p = SkipBracesAndPlus(p);
        } else {
            continue;
        }
        // A value that does not begin like a number, such as a parameter name, is passed over and
        // the search goes on with the next card.
        if (IsMinusChar(*p) || *p == L'.' || (*p >= L'0' && *p <= L'9')) return ParseDouble(p);
    }
    return 27.0;
}

} // namespace tarvex
