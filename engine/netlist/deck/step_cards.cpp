// The .step related rewrites of a read deck: .dc sweeps of parameters and model
// parameters, .temp cards, and the extraction and merging of .step cards.
#include "engine/core/raise_format.h"
#include "engine/core/sized_alloc.h"
#include "engine/core/string_utils.h"
#include "engine/core/text_cursor.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/cards/card_word_lists.h"
#include "engine/netlist/deck/netlist_reader.h"

#include <cwchar>
#include <string>

namespace tarvex {

namespace {

// wcschr also finds the terminating null, so the zero test is what stops the separator loop in
// ConvertTempCard at the end of the text.
bool IsTempSeparator(wchar_t c) {
    static const wchar_t kSet[] = L":`~!@#^&\\'\"?<>()=,\t ";
    return c != 0 && std::wcschr(kSet, c) != nullptr;
}

// The start of the second word decides the form: ".temp 25" becomes ".option temp=25", while
// ".temp 25 50" becomes a ".step temp list" over both values. A card without a value stays as it
// is.
void ConvertTempCard(Card* c) {
    const wchar_t* t = c->text;
    const wchar_t* p = t;
    while (*p && !IsTempSeparator(*p))
        ++p;
    while (IsTempSeparator(*p))
        ++p;
    std::wstring_view w = NextWordView(&p);
    if (w.empty()) return;
    const wchar_t* q = SkipCardWhite(p);
    std::wstring n;
    if ((*q >= L'0' && *q <= L'9') || *q == L'+' || *q == L'-' || *q == L'.')
        n = FormatWide(L".step temp list {:s} {:s}", w, std::wstring_view(p));
    else
        n = FormatWide(L".option temp={:s}", w);
    const std::size_t lf = n.find(L'\n');
    if (lf != std::wstring::npos) {
        Card* extra = NewCard(SizedWcsdup(n.c_str() + lf + 1), 0, 0, 0);
        extra->next = c->next;
        c->next = extra;
        n.resize(lf);
    }
    // `w` and `p` point into the old text, so the new text must be complete before this replaces
    // it.
    ReplaceCardText(c, SizedWcsdup(n.c_str()));
}

} // namespace

void ConvertDcSweepToStep(Card* deck) {
    if (!deck) return;
    for (Card* c = deck->next; c; c = c->next) {
        if (std::wcsncmp(c->text, L".dc ", 4) != 0) continue;
        const wchar_t* p = c->text + 3;
        std::wstring token;
        NextCardToken(&token, &p, false, nullptr);
        if (token == L"lin" || token == L"oct" || token == L"dec") NextCardToken(&token, &p, false, nullptr);
        if (!EqualsNoCaseSV(token.c_str(), token.size(), L"param", 5) && !IsDcSweepModelKeyword(token))
            continue;
        // ".dc param x 1 5 1" becomes ".step param x 1 5 1" followed by an .op card, which gives
        // the steps an analysis to run. Skipping three characters keeps the blank after ".dc".
        ReplaceCardText(c, SizedWcsdup((L".step" + std::wstring(c->text + 3)).c_str()));
        Card* op = NewCard(SizedWcsdup(L".op"), 0, 0, 0);
        op->next = c->next;
        c->next = op;
        c = op;
    }
}

Card* ExtractStepCards(Card* deck) {
    if (!deck) return nullptr;
    int depth = 0;
    return UnlinkCards(deck, [&](Card* c) {
        // Runs before the .step test, so a .temp card that turned into a step list is extracted in
        // the same visit.
        if (std::wcsncmp(c->text, L".temp", 5) == 0) ConvertTempCard(c);
        if (StartsWithNoCase(L".subckt", c->text))
            ++depth;
        else if (StartsWithNoCase(L".ends", c->text))
            --depth;
        return depth == 0 && !c->fromLibrary && StartsWithNoCase(L".step", c->text);
    });
}

void MergeStepCards(Card* steps) {
    if (!steps || !steps->next) return;
    auto tail = [](const wchar_t* t) { return std::wcslen(t) > 5 ? std::wstring(t + 5) : std::wstring(); };
    std::wstring s = tail(steps->text);
    for (Card* c = steps->next; c; c = c->next) {
        if (!c->text) continue;
        // Prepending puts the tails in reverse card order: ".step a", ".step b" and ".step c" give
        // ".step c b a".
        s = tail(c->text) + s;
        SizedFree(c->text);
        // The merged cards stay linked with a null text, so code that walks this list afterwards
        // has to allow for that.
        c->text = nullptr;
    }
    ReplaceCardText(steps, SizedWcsdup((L".step" + s).c_str()));
}

} // namespace tarvex
