// The expansion driver. A level collects its definitions (taking them out of
// the list), expands the bodies of those definitions for the definitions nested
// in them, and then replaces instance cards pass after pass (cards inserted by
// a pass are expanded by the next one, at most 65 passes). Every instance card
// of an inserted copy remembers which definitions produced it, so an instance of
// one of those definitions is stopped as infinite recursion the moment it is
// met; a card budget bounds how far a deck without recursion may grow.
#include "engine/netlist/subckt/subckt_expand.h"

#include "engine/core/platform_shims.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/core/sized_alloc.h"
#include "engine/core/string_utils.h"
#include "engine/core/text_cursor.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/params/param_collect.h"
#include "engine/netlist/solver_globals.h"
#include "engine/netlist/subckt/subckt_instance.h"
#include "engine/netlist/subckt/subckt_messages.h"
#include "engine/netlist/subckt/subckt_models.h"
#include "engine/netlist/subckt/subckt_table.h"

#include <cwchar>
#include <exception>
#include <memory>
#include <unordered_map>
#include <utility>

namespace tarvex {

namespace {

bool StartsWith(const Card* card, const wchar_t* prefix) {
    return card->text && std::wcsncmp(card->text, prefix, std::wcslen(prefix)) == 0;
}

const wchar_t* AfterFirstWord(const wchar_t* t) {
    NextWordView(&t);
    return SkipCardWhite(t);
}

std::int32_t CountPorts(std::wstring_view ports) {
    std::int32_t count = 0;
    while (!NextWordSV(ports).empty())
        ++count;
    return count;
}

// Cards the expansion has added to the deck so far (copies in, instance cards
// out), and the memory they take.
// Besides the estimate of the cards themselves, the heap is sampled every
// kHeapSampleCards inserted cards: the names, pin notes and ancestry records an
// expansion keeps per card take several times the memory of the cards.
struct ExpansionRun {
    std::int64_t growth = 0;
    std::int64_t bytes = 0;
    std::uint64_t heapAtStart = HeapBytesInUse();
    std::int64_t sinceSample = 0;
};

constexpr std::int64_t kHeapSampleCards = 1024;

// Frees what an expansion that stops still holds: the cards of its list and the
// bodies of definitions it had taken out of the state. Cards already handed to
// the state's owned lists (the .subckt and .ends cards, instance cards met) are
// left to them. Allocates nothing: it also runs when an allocation failed.
void FreeExpansionCards(Card* list, std::vector<SubcktDef>& definitions) noexcept {
    FreeUntrackedCards(list);
    for (SubcktDef& def : definitions) {
        FreeUntrackedCards(def.body);
        def.body = nullptr;
    }
}

// Runs `f` when the scope is left by an exception.
template <class F> class OnUnwind {
public:
    explicit OnUnwind(F f) : m_f(std::move(f)) {}
    ~OnUnwind() {
        if (m_armed && std::uncaught_exceptions() > m_count) m_f();
    }
    void Dismiss() { m_armed = false; }
    OnUnwind(const OnUnwind&) = delete;
    OnUnwind& operator=(const OnUnwind&) = delete;

private:
    F m_f;
    int m_count = std::uncaught_exceptions();
    bool m_armed = true;
};

// Makes a table that a level sets aside the nearest of the enclosing ones while
// the levels nested in it run.
class EnclosingTable {
public:
    EnclosingTable(SolverGlobalsCommon& g, const std::vector<SubcktDef>& table) : m_g(g) {
        m_g.EnclosingSubcktTables.push_back(&table);
    }
    ~EnclosingTable() { m_g.EnclosingSubcktTables.pop_back(); }
    EnclosingTable(const EnclosingTable&) = delete;
    EnclosingTable& operator=(const EnclosingTable&) = delete;

private:
    SolverGlobalsCommon& m_g;
};

// Memory of one card: the record, its text, and the allocator's bookkeeping of
// both blocks.
std::int64_t CardBytes(const Card* card) {
    constexpr std::int64_t kBlockOverhead = 32;
    const std::size_t text = card->text ? std::wcslen(card->text) + 1 : 0;
    return static_cast<std::int64_t>(sizeof(Card) + text * sizeof(wchar_t)) + 2 * kBlockOverhead;
}

template <class T> class Level {
public:
    Level(SolverGlobals<T>& g, std::vector<ParamTableElement>& params, ExpansionRun& run)
        : m_g(g), m_params(params), m_run(run) {}

    Card* Expand(Card* list);

private:
    void CollectDefinitions(Card*& list, bool& foundAny);
    void CollectOne(Card*& list, Card* prev, Card* subckt, Card*& resume);
    void ExpandNestedBodies();
    void RecordVisibleModels(Card* list);
    enum class Pass { kNoInstance, kInstanceMet, kCancelled };
    Pass ExpansionPass(Card*& head);
    bool OverMemoryBudget();
    [[noreturn]] void RaiseMemoryBudgetError(const ExpansionAncestry& grown) const;

    SolverGlobals<T>& m_g;
    std::vector<ParamTableElement>& m_params;
    ExpansionRun& m_run;
    std::vector<ParamTableElement> m_scratch;
    std::unordered_map<const Card*, std::shared_ptr<const ExpansionAncestry>> m_ancestry;
};

// Collects the definition that starts at `subckt` (its predecessor `prev`, or
// the list head); `resume` becomes the card after its .ends.
template <class T> void Level<T>::CollectOne(Card*& list, Card* prev, Card* subckt, Card*& resume) {
    std::vector<ParamTableElement>& p = m_scratch;
    p.clear();

    // Parameters on the .subckt line: after " params:", or from the name before the first '='.
    wchar_t* text = subckt->text;
    wchar_t* cut = nullptr;
    const wchar_t* start = nullptr;
    if (wchar_t* keyword = std::wcsstr(text, L" params:")) {
        std::wmemmove(keyword + 1, keyword + 8, std::wcslen(keyword + 8) + 1);
        cut = keyword;
        start = keyword + 1;
        while (*start == L' ')
            ++start;
    } else if (wchar_t* eq = std::wcschr(text, L'=')) {
        wchar_t* q = eq;
        while (q > text && (q[-1] == L' ' || q[-1] == L'\t' || q[-1] == L'='))
            --q;
        while (q > text && q[-1] != L' ' && q[-1] != L'\t' && q[-1] != L',')
            --q;
        cut = q > text ? q - 1 : q;
        start = q;
        while (*start == L' ')
            ++start;
    }
    if (start) {
        WithHiddenText(subckt, [&] {
            for (const wchar_t* q = start; q && *q;) {
                p.emplace_back();
                q = ParseParamLine(m_g, q, &p.back());
                p.back().origin = subckt->origin;
            }
        });
        *cut = 0;
    }

    if (!subckt->next) RaiseTarvexError(L"No \".ENDS\" line.");
    m_g.LocalModels.clear();

    std::uint8_t timeDomain = 0;
    int depth = 0;
    Card* ends = nullptr;
    for (Card* c = subckt->next; c; c = c->next) {
        if (depth == 0 && StartsWith(c, L".par")) {
            WithHiddenText(c, [&] {
                for (const wchar_t* q = AfterFirstWord(c->text); q && *q;) {
                    p.emplace_back();
                    q = ParseParamLine(m_g, q, &p.back());
                    p.back().origin = c->origin;
                }
            });
        } else if (depth == 0 && StartsWith(c, L".func")) {
            p.emplace_back();
            WithHiddenText(c, [&] { ParseFuncLine(AfterFirstWord(c->text), p.back()); });
            p.back().origin = c->origin;
        }
        if (StartsWith(c, L".timedomain")) timeDomain = 1;
        if (StartsWith(c, L".subckt")) {
            ++depth;
        } else if (StartsWith(c, L".ends")) {
            if (depth == 0) {
                ends = c;
                break;
            }
            --depth;
        }
    }
    if (!ends) RaiseTarvexError(L"No \".ENDS\" line.");

    SubcktDef def;
    if (subckt->next != ends) {
        def.body = subckt->next;
        Card* last = def.body;
        while (last->next != ends)
            last = last->next;
        last->next = nullptr;
    }
    (prev ? prev->next : list) = ends->next;
    resume = ends->next;

    std::wstring_view cursor(subckt->text);
    NextTokenSV(cursor);
    def.name.assign(NextTokenSV(cursor));
    def.portText.assign(cursor);
    def.portCount = CountPorts(def.portText);
    def.defaults = p;
    def.timeDomain = timeDomain;
    m_g.SubcktTable.push_back(std::move(def));
}

// Takes the definitions out of the list; the list is kept whole as it goes, so
// that an error leaves every card either in it or in the state's table.
template <class T> void Level<T>::CollectDefinitions(Card*& list, bool& foundAny) {
    Card* prev = nullptr;
    Card* card = list;
    while (card) {
        if (StartsWith(card, L".ends"))
            RaiseTarvexErrorStr(L"Misplaced \".ends\" in line: {:s}", MessageText(card));
        if (!StartsWith(card, L".subckt")) {
            prev = card;
            card = card->next;
            continue;
        }
        foundAny = true;
        Card* resume = nullptr;
        CollectOne(list, prev, card, resume);
        card = resume;
    }
}

// Whether the body defines subcircuits and one of its own instance cards holds a
// brace expression: the value comes from the parameters of an instance of the
// body's definition, so none of the body's instances can be expanded before.
bool InstanceTakesEnclosingValues(const Card* body) {
    bool defines = false;
    bool braced = false;
    int depth = 0;
    for (const Card* c = body; c; c = c->next) {
        if (StartsWith(c, L".subckt")) {
            defines = true;
            ++depth;
        } else if (StartsWith(c, L".ends")) {
            --depth;
        } else if (depth == 0 && c->text && c->text[0] == L'x' && std::wcschr(c->text, L'{')) {
            braced = true;
        }
    }
    return defines && braced;
}

template <class T> void Level<T>::ExpandNestedBodies() {
    std::vector<SubcktDef> table = std::move(m_g.SubcktTable);
    m_g.SubcktTable.clear();
    const OnUnwind release([&] { FreeExpansionCards(nullptr, table); });
    const EnclosingTable around(m_g, table);
    for (SubcktDef& def : table) {
        if (!def.body) continue;
        if (InstanceTakesEnclosingValues(def.body)) {
            def.nestedPerInstance = 1;
            continue;
        }
        Level<T> nested(m_g, m_params, m_run);
        // The nested level owns the body while it expands it (and frees it on an error).
        def.body = nested.Expand(std::exchange(def.body, nullptr));
        if (!def.body)
            LogWrite(m_g, FormatWide(L"WARNING: Trouble expanding subcircuit \"{:s}\"\n", def.name));
    }
    m_g.SubcktTable = std::move(table);
}

template <class T> void Level<T>::RecordVisibleModels(Card* list) {
    for (Card* card = list; card; card = card->next) {
        if (!StartsWith(card, L".model")) continue;
        std::wstring_view cursor(card->text);
        NextTokenSV(cursor);
        const std::wstring name(NextTokenSV(cursor));
        if (cursor.starts_with(L"ako:")) {
            cursor.remove_prefix(4);
            NextTokenSV(cursor);
        }
        m_g.VisibleModels.push_back({name, std::wstring(), ModelTypeLetter(cursor), IsVdmosModelType(cursor)});
    }
}

// One pass over the list, from its head.
template <class T> typename Level<T>::Pass Level<T>::ExpansionPass(Card*& head) {
    // The card text shown by messages is cleared when the pass ends, also by an error.
    struct ClearCurrentCard {
        SolverGlobalsCommon& g;
        ~ClearCurrentCard() { g.currentTextCard = nullptr; }
    } clearOnExit{m_g};
    std::wstring shown;
    bool met = false;
    Card* prev = nullptr;
    Card* card = head;
    while (card) {
        m_g.currentTextCard = card->text;
        if (!card->text || card->text[0] != L'x') {
            m_g.currentTextCard = nullptr;
            prev = card;
            card = card->next;
            continue;
        }
        met = true;
        const auto found = m_ancestry.find(card);
        const std::shared_ptr<const ExpansionAncestry> ancestry =
            found == m_ancestry.end() ? nullptr : found->second;
        if (found != m_ancestry.end()) m_ancestry.erase(found);

        // Messages about a protected card name it by a neutral reference.
        if (card->origin) {
            shown = MessageText(card);
            m_g.currentTextCard = shown.c_str();
        }
        const InstanceExpansion result = ExpandInstance(m_g, head, card, m_params, m_scratch, ancestry.get());
        Card* const successor = card->next;
        switch (result.kind) {
        case InstanceExpansion::kStays:
            if (ancestry) m_ancestry.emplace(card, ancestry);
            prev = card;
            break;
        case InstanceExpansion::kDropped:
            (prev ? prev->next : head) = successor;
            --m_run.growth;
            m_run.bytes -= CardBytes(card);
            break;
        case InstanceExpansion::kReplaced: {
            auto node =
                std::make_shared<const ExpansionAncestry>(ExpansionAncestry{result.definition, ancestry});
            --m_run.growth;
            m_run.bytes -= CardBytes(card);
            for (Card* c = result.first;; c = c->next) {
                ++m_run.growth;
                m_run.bytes += CardBytes(c);
                if (c->text && c->text[0] == L'x') m_ancestry.emplace(c, node);
                if (c == result.last) break;
            }
            (prev ? prev->next : head) = result.first;
            result.last->next = successor;
            prev = result.last;
            if (m_run.growth > static_cast<std::int64_t>(m_g.ExpansionCardBudget))
                RaiseTarvexErrorU64(
                    L"Subcircuit expansion stopped: it would add more than {:d} cards to the deck.",
                    m_g.ExpansionCardBudget);
            if (OverMemoryBudget()) RaiseMemoryBudgetError(*node);
            break;
        }
        case InstanceExpansion::kCancelled:
            m_g.currentTextCard = nullptr;
            return Pass::kCancelled;
        }
        m_g.currentTextCard = nullptr;
        card = successor;
    }
    return met ? Pass::kInstanceMet : Pass::kNoInstance;
}

template <class T> bool Level<T>::OverMemoryBudget() {
    const std::uint64_t budget = m_g.expansionMemoryBudget;
    if (m_run.bytes > 0 && static_cast<std::uint64_t>(m_run.bytes) > budget) return true;
    if (m_run.growth - m_run.sinceSample < kHeapSampleCards) return false;
    m_run.sinceSample = m_run.growth;
    const std::uint64_t heap = HeapBytesInUse();
    return heap > m_run.heapAtStart && heap - m_run.heapAtStart > budget;
}

// Names the outermost subcircuit of the copy that grew: the instance in the deck
// whose expansion took the memory.
template <class T> void Level<T>::RaiseMemoryBudgetError(const ExpansionAncestry& grown) const {
    const ExpansionAncestry* outer = &grown;
    while (outer->parent)
        outer = outer->parent.get();
    const std::size_t index = static_cast<std::size_t>(outer->definition);
    const std::wstring name = index < m_g.SubcktTable.size() ? m_g.SubcktTable[index].name : std::wstring();
    RaiseTarvexErrorArgs(L"Subcircuit expansion stopped: the cards of subcircuit \"{:s}\" would take more than "
                         L"{:d} MB of memory.",
                         name, m_g.expansionMemoryBudget >> 20);
}

template <class T> Card* Level<T>::Expand(Card* list) {
    // A cancelled expansion gives nothing back: the cards it was handed go now.
    if (m_g.cancelRequested.load() & 1) {
        FreeUntrackedCards(list);
        return nullptr;
    }

    std::vector<ModelNameRecord> savedVisible = std::move(m_g.VisibleModels);
    std::vector<ModelNameRecord> savedLocal = std::move(m_g.LocalModels);
    std::vector<SubcktDef> savedTable = std::move(m_g.SubcktTable);
    m_g.VisibleModels.clear();
    m_g.LocalModels.clear();
    m_g.SubcktTable.clear();
    // A body copied for one instance is expanded here while the level that
    // expands the instance waits, its table set aside.
    const EnclosingTable around(m_g, savedTable);

    // An error frees the list as far as it got and the outer level's definitions;
    // this level's stay in the state, which frees them at the next reset.
    const OnUnwind release([&] {
        FreeExpansionCards(list, savedTable);
        list = nullptr;
    });

    bool foundAny = false;
    CollectDefinitions(list, foundAny);
    if (!foundAny) {
        m_g.VisibleModels = std::move(savedVisible);
        m_g.LocalModels = std::move(savedLocal);
        m_g.SubcktTable = std::move(savedTable);
        return list;
    }

    ExpandNestedBodies();
    RecordVisibleModels(list);

    for (int counter = 64;; --counter) {
        const Pass pass = ExpansionPass(list);
        if (pass == Pass::kCancelled) {
            FreeExpansionCards(list, savedTable);
            return nullptr;
        }
        if (counter == 0 || pass == Pass::kNoInstance) break;
    }

    for (const Card* card = list; card; card = card->next) {
        if (!card->text || card->text[0] != L'x') continue;
        std::size_t colons = 0;
        for (const wchar_t* t = card->text; *t && !IsCardWhite(*t); ++t)
            colons += *t == L':';
        if (colons >= static_cast<std::size_t>(kMaxNestLevel))
            RaiseTarvexErrorInt(kRecursionMessage, kMaxNestLevel);
    }

    ClearSubcktTable(m_g);
    m_g.VisibleModels = std::move(savedVisible);
    m_g.LocalModels = std::move(savedLocal);
    m_g.SubcktTable = std::move(savedTable);
    return list;
}

} // namespace

template <class T> Card* doit(SolverGlobals<T>& g, Card* list, std::vector<ParamTableElement>& params) {
    ExpansionRun run;
    return Level<T>(g, params, run).Expand(list);
}

template <class T>
Card* ExpandNestedDefinitions(SolverGlobals<T>& g, Card* body, std::vector<ParamTableElement>& params) {
    // The copy's .subckt and .ends cards leave its list when their definitions
    // are collected; the state owns them from then on, as it owns the deck's.
    for (Card* card = body; card; card = card->next)
        if (StartsWith(card, L".subckt") || StartsWith(card, L".ends")) TrackCard(g, card);
    return doit(g, body, params);
}

template <class T>
Card* ExpandSubcircuits(SolverGlobals<T>& g, Card* list, std::vector<ParamTableElement>& params) {
    // Until the first level takes the list over, an error here frees it.
    OnUnwind release([&] { FreeUntrackedCards(list); });
    // Each level of nested definitions is expanded one level deeper: a deck
    // nested beyond what any instance path may reach is refused here, in one
    // walk, before the expansion descends into it.
    std::int32_t depth = 0;
    for (Card* card = list; card; card = card->next) {
        if (!card->text || card->text[0] == L'*') continue;
        if (StartsWith(card, L".subckt")) {
            if (++depth > kMaxNestLevel)
                RaiseTarvexErrorArgs(L"Subcircuit definitions nested more than {:d} levels deep at:\n   {:s}",
                                     kMaxNestLevel, MessageText(card));
            TrackCard(g, card);
            // Brackets around the port list ("(in out)") become blanks.
            for (;;) {
                wchar_t* text = card->text;
                wchar_t* open = std::wcschr(text, L'(');
                if (!open) break;
                const wchar_t* params_ = std::wcsstr(text, L"params:");
                const wchar_t* eq = std::wcschr(text, L'=');
                if ((params_ && open > params_) || (eq && open > eq)) break;
                wchar_t* close = const_cast<wchar_t*>(MatchClosingBracketIn(open, card));
                *open = L' ';
                *close = L' ';
            }
        } else if (StartsWith(card, L".ends")) {
            if (depth > 0) --depth;
            TrackCard(g, card);
        }
    }

    release.Dismiss();
    ExpansionRun run;
    Card* result = Level<T>(g, params, run).Expand(list);
    if (!result) return nullptr;
    for (const Card* card = result; card; card = card->next) {
        if (!card->text || card->text[0] != L'x') continue;
        const std::wstring message = MessageText(card);
        FreeUntrackedCards(result);
        RaiseTarvexErrorStr(L"Unknown subcircuit called in:\n   {:s}", message);
    }
    return result;
}

template Card* ExpandSubcircuits(SolverGlobals<solver_traits::Binary64T>&, Card*,
                                 std::vector<ParamTableElement>&);
template Card* ExpandSubcircuits(SolverGlobals<solver_traits::Binary80T>&, Card*,
                                 std::vector<ParamTableElement>&);
template Card* ExpandNestedDefinitions(SolverGlobals<solver_traits::Binary64T>&, Card*,
                                       std::vector<ParamTableElement>&);
template Card* ExpandNestedDefinitions(SolverGlobals<solver_traits::Binary80T>&, Card*,
                                       std::vector<ParamTableElement>&);
template Card* doit(SolverGlobals<solver_traits::Binary64T>&, Card*, std::vector<ParamTableElement>&);
template Card* doit(SolverGlobals<solver_traits::Binary80T>&, Card*, std::vector<ParamTableElement>&);

} // namespace tarvex
