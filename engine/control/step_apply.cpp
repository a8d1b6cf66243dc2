// Rewriting a pass's copy of the deck for the .step values. A card is extended
// by replacing its text with a new block holding the old text and the addition.
// The walks count every card that begins with ".subckt" (one level deeper) or
// ".ends" (one level out): only cards at level 0 are candidates.
#include "engine/control/step_apply.h"

#include "engine/core/raise_format.h"
#include "engine/core/sized_alloc.h"
#include "engine/core/string_utils.h"
#include "engine/core/text_cursor.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/deck/step_deck_rewrite.h"
#include "engine/netlist/solver_globals.h"

#include <string>
#include <string_view>

namespace tarvex {

namespace {

template <class T> double CurrentValue(const StepJob<T>& job, std::size_t d) {
    return job.STEPvalues[d].at(static_cast<std::size_t>(job.STEPindex[d]));
}

template <class T> std::size_t DimensionsInUse(const StepJob<T>& job) {
    return job.STEPnestLevel < 0
               ? 0
               : static_cast<std::size_t>(job.STEPnestLevel > 2 ? 2 : job.STEPnestLevel) + 1;
}

// Calls visit(card) for every card after the title that stands outside subcircuit bodies.
template <class Visit> void ForTopLevelCards(Card* deck, Visit visit) {
    int depth = 0;
    for (Card* card = deck ? deck->next : nullptr; card; card = card->next) {
        const wchar_t* text = card->text ? card->text : L"";
        if (StartsWithCStr(L".subckt", text))
            ++depth;
        else if (StartsWithCStr(L".ends", text))
            --depth;
        else if (depth == 0)
            visit(card, text);
    }
}

void AppendToCard(Card* card, const std::wstring& addition) {
    std::wstring text(card->text ? card->text : L"");
    text += addition;
    ReplaceCardText(card, SizedWcsdup(text.c_str()));
}

// The source card: the name followed by white space.
bool IsCardOf(const wchar_t* text, const std::wstring& name) {
    return std::wstring_view(text).starts_with(name) && IsCardWhite(text[name.size()]);
}

// A .model card of `model` whose type (after an "ako:" reference, when there is
// one; without its parameter list) is `type`.
bool IsModelCardOf(const wchar_t* text, const std::wstring& model, const std::wstring& type) {
    if (!StartsWithCStr(L".model", text) || !IsCardWhite(text[6])) return false;
    const wchar_t* p = text + 6;
    if (NextWordView(&p) != model) return false;
    std::wstring_view word = NextWordView(&p);
    if (word.starts_with(L"ako:")) word = NextWordView(&p);
    return word.substr(0, word.find(L'(')) == type;
}

} // namespace

template <class T>
void StepApplyParams(SolverGlobals<T>&, StepJob<T>* job, std::vector<ParamTableElement>& table) {
    for (std::size_t d = 0; d < DimensionsInUse(*job); ++d) {
        if (job->STEPname[d] != L"param") continue;
        const double value = CurrentValue(*job, d);
        std::wstring text = FormatWide(L"{:.15g}", value);
        ParamTableElement* entry = nullptr;
        for (ParamTableElement& e : table)
            if (e.name == job->STEPparam[d]) {
                entry = &e;
                break;
            }
        if (!entry) {
            entry = &table.emplace_back();
            entry->name = job->STEPparam[d];
        }
        // A plain parameter now, whatever the deck made of the name.
        entry->expression = std::move(text);
        entry->value = value;
        entry->isFunction = 0;
        entry->arguments.clear();
    }
}

template <class T> double StepApplyTemperature(StepJob<T>* job, Card* deck) {
    for (std::size_t d = 0; d < DimensionsInUse(*job); ++d) {
        if (job->STEPname[d] != L"temp") continue;
        const double value = CurrentValue(*job, d);
        if (deck) {
            Card* card = NewCard(SizedWcsdup(FormatWide(L".options temp={:.15g}", value).c_str()), 0, 0, 0);
            card->next = deck->next;
            deck->next = card;
        }
        return value;
    }
    return DeckTemperature(deck);
}

template <class T> void StepApplySources(SolverGlobals<T>&, StepJob<T>* job, Card* deck) {
    for (std::size_t d = 0; d < DimensionsInUse(*job); ++d) {
        const std::wstring& name = job->STEPname[d];
        if (!job->STEPmodel[d].empty() || name.empty() || (name[0] != L'v' && name[0] != L'i')) continue;
        Card* source = nullptr;
        ForTopLevelCards(deck, [&](Card* card, const wchar_t* text) {
            if (!source && IsCardOf(text, name)) source = card;
        });
        if (!source) RaiseTarvexErrorStr(L"Couldn't find .STEP source: {:s}", name);
        AppendToCard(source, FormatWide(L" dc={:.15g}", CurrentValue(*job, d)));
    }
}

template <class T> void StepApplyModelParams(SolverGlobals<T>&, StepJob<T>* job, Card* deck) {
    for (std::size_t d = 0; d < DimensionsInUse(*job); ++d) {
        const std::wstring& type = job->STEPname[d];
        const std::wstring& model = job->STEPmodel[d];
        const std::wstring& param = job->STEPparam[d];
        if (type.empty() || model.empty() || param.empty()) continue;
        const std::wstring addition = FormatWide(L" {:s}={:.15g}", param, CurrentValue(*job, d));
        bool found = false;
        ForTopLevelCards(deck, [&](Card* card, const wchar_t* text) {
            if (!IsModelCardOf(text, model, type)) return;
            AppendToCard(card, addition);
            found = true;
        });
        if (!found)
            RaiseTarvexErrorStrStrStr(L"Couldn't .STEP \".model {:s} {:s}({:s})\"\n   No such model.", type,
                                      model, param);
    }
}

#define TARVEX_STEP_APPLY(T)                                                                                 \
    template void StepApplyParams(SolverGlobals<T>&, StepJob<T>*, std::vector<ParamTableElement>&);          \
    template double StepApplyTemperature(StepJob<T>*, Card*);                                                \
    template void StepApplySources(SolverGlobals<T>&, StepJob<T>*, Card*);                                   \
    template void StepApplyModelParams(SolverGlobals<T>&, StepJob<T>*, Card*);
TARVEX_STEP_APPLY(solver_traits::Binary64T)
TARVEX_STEP_APPLY(solver_traits::Binary80T)

} // namespace tarvex
