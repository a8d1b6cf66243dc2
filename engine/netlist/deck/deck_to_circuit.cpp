// The deck-to-circuit step and its companions. Status texts are replaced under
// the status spin flag and announced to the front end afterwards.
#include "engine/devices/registry/circuit_store.h"
#include "engine/netlist/deck/deck_to_circuit.h"

#include "engine/circuit/circuit.h"
#include "engine/circuit/task_job.h"
#include "engine/core/callbacks.h"
#include "engine/core/raise_format.h"
#include "engine/core/string_utils.h"
#include "engine/core/text_cursor.h"
#include "engine/devices/registry/analysis_descriptor.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/deck/circuit_deck.h"
#include "engine/netlist/elements/element_dispatch.h"
#include "engine/netlist/models/model_lookup.h"
#include "engine/netlist/models/model_pass.h"
#include "engine/netlist/nodes/node_name_table.h"
#include "engine/netlist/solver_globals.h"
#include "engine/netlist/subckt/hier_names.h"

#include <variant>

namespace tarvex {

// Runs in a fixed order: state and circuit first, then the model cards, then the element cards,
// then the marking of unused models, which can only be judged once the elements have been read. A
// null deck returns before anything in g is touched.
template <class T> void if_inpdeck(SolverGlobals<T>& g, Card* deck) {
    if (!deck) return;
    // ParseFlatDeck has already stored a CircuitDeck with the title and cards, and that one is
    // kept. A new one is made only for a caller that has set none.
    if (!g.circuitDeck) g.circuitDeck = std::make_unique<CircuitDeck<T>>();
    CircuitDeck<T>& cd = *g.circuitDeck;

    // Each call starts with fresh parse tables, so node names from an earlier parse are gone. The
    // reference taken below stays valid because cd owns the tables.
    cd.parseTables = std::make_unique<ParseTables<T>>();
    cd.parseTables->nodeNames.max_load_factor(1.0f);
    ParseTables<T>& tables = *cd.parseTables;

    CKTcircuit<T>* ckt = CKTcreate<T>();
    // From here circuit and state point at each other, so code that is handed just one of them can
    // reach the other.
    ckt->owner = &g;
    g.currentCircuit = ckt;
    cd.circuit = ckt;

    const std::wstring taskName = LookupHierName(g, L"", L"default");
    cd.defaultTask = MakeTask(ckt, taskName.c_str(), taskName.size());
    const std::wstring optionsName = LookupHierName(g, L"", L"options");
    // The options job gets its own shared reference to the default task, so the task lives at
    // least as long as either holder needs it.
    cd.defaultOptions = MakeOptionsJob(std::shared_ptr<TSKtask>(cd.defaultTask), optionsName);
    cd.currentOptions = cd.defaultOptions;
    cd.currentTask = cd.defaultTask;

    ShowStatusText(g, [] { return std::wstring(L"Parsing .model cards..."); });
    // Definitions left by a parse that ended in an error point into that parse's cards.
    g.modelDefinitions.Clear();
    ProcessModelAndSaveBiasCards(ckt, deck, tables);

    // The count is cleared before the status function below is handed over, or the text could show
    // the total of an earlier parse.
    g.elementCount = 0;
    SolverGlobalsCommon* common = &g;
    // The function captures a pointer to the state, not a count, so it reads the current number
    // whenever it is called: 0 gives "Parsing circuit elements", 42 gives "Parsed 42 circuit
    // elements". It refers to no local by reference, so it may outlive this call.
    ShowStatusText(g, [common] {
        const std::uint32_t n = common->elementCount.load(std::memory_order_relaxed);
        return n == 0 ? std::wstring(L"Parsing circuit elements") : FormatWide(L"Parsed {:d} circuit elements", n);
    });
    // Elements are read from the card after the head. The address of currentTask is passed, so the
    // dispatcher can make another task current.
    DispatchElementCards(ckt, deck->next, tables, &cd.currentTask);

    MarkUnusedModelCards(g, deck);
    g.modelDefinitions.Clear();
    ShowStatusText(g, [] { return std::wstring(L"Done parsing deck."); });
}

// The card stays linked and only its first character changes. PrintCardList recognises the
// resulting ",model" and leaves the card out of listings.
void MarkUnusedModelCards(SolverGlobalsCommon& g, Card* deck) {
    for (Card* c = deck; c; c = c->next) {
        wchar_t* text = c->text;
        if (!text || text[0] != L'.' || !StartsWithNoCase(L".model", text)) continue;
        const wchar_t* p = SkipCardWhite(text + 6);
        const wchar_t* start = p;
        // The name ends at a blank, a tab or a parenthesis, so ".model m1(vto=1)" and ".model m1
        // nmos" both give "m1". A card without a name gives an empty view and is marked as unused.
        while (*p && *p != L' ' && *p != L'\t' && *p != L'(' && *p != L')')
            ++p;
        const std::wstring_view name(start, static_cast<std::size_t>(p - start));
        if (name.empty() || !IsModelUsed(g, name)) text[0] = L',';
    }
}

// The row's declared type, not the content of the variant, selects the kind and the conversion.
// The entry comes back unlinked, and the caller sets its next.
template <class T> std::unique_ptr<OptionEntry> MakeOptionEntry(const ParamVariant<T>& value, const ParameterRow& row) {
    auto e = std::make_unique<OptionEntry>();
    e->name = row.name;
    switch (row.valueType) {
    case kParamFlag:
        e->value.kind = kOptionFlag;
        e->value.flag = AsInteger(value) != 0;
        break;
    case kParamInteger:
        e->value.kind = kOptionInteger;
        e->value.integer = AsInteger(value);
        break;
    case kParamReal:
    case 8:
        e->value.kind = kOptionReal;
        // Entries store plain doubles, whatever real type T computes with.
        e->value.real = static_cast<double>(AsReal(value));
        break;
    case kParamString:
        e->value.kind = kOptionText;
        e->value.text = AsText(value);
        break;
    case kParamRealList: {
        e->value.kind = kOptionList;
        // The elements are appended through a raw pointer to the tail, because ownership has moved
        // into the chain. Values 1, 2, 3 keep that order, and an empty list leaves value.list
        // null.
        OptionEntry* last = nullptr;
        for (const auto& x : AsRealList(value)) {
            auto element = std::make_unique<OptionEntry>();
            element->value.kind = kOptionReal;
            element->value.real = static_cast<double>(x);
            OptionEntry* raw = element.get();
            if (last)
                last->next = std::move(element);
            else
                e->value.list = std::move(element);
            last = raw;
        }
        break;
    }
    default:
        RaiseInternalError(116);
    }
    return e;
}

// The rows come from the options descriptor at index 0, but the query function is that of the
// current task's own type. Without a task, or with a type that has no query, the result is null,
// just as when no row is answered.
template <class T> std::unique_ptr<OptionEntry> ListOptionValues(CKTcircuit<T>* ckt, const wchar_t* name) {
    SolverGlobals<T>& g = OwnerOf(ckt);
    const AnalysisDescriptor<T>* options = AnalysisTable<T>()[0];
    JOB* task = g.circuitDeck ? g.circuitDeck->currentTask.get() : nullptr;
    if (!task) return nullptr;
    const AnalysisDescriptor<T>* querying = AnalysisTable<T>()[task->type];
    if (!querying || !querying->queryParam) return nullptr;

    std::unique_ptr<OptionEntry> head;
    OptionEntry* last = nullptr;
    for (std::uint64_t i = 0; i < options->paramCount; ++i) {
        const ParameterRow& row = options->params[i];
        if (name && std::wstring_view(row.name) != std::wstring_view(name)) continue;
        ParamVariant<T> value;
        // A query result of 0 means the value was filled in. Rows with another result are left out
        // of the list without an error.
        if (querying->queryParam(ckt, task, static_cast<std::int32_t>(row.id), &value) == 0) {
            auto e = MakeOptionEntry<T>(value, row);
            OptionEntry* raw = e.get();
            if (last)
                last->next = std::move(e);
            else
                head = std::move(e);
            last = raw;
        }
        // Only the named row gets this far when a name is given, so the loop ends at the first
        // match even if the query declined it.
        if (name) break;
    }
    return head;
}

#define TARVEX_DECK_TO_CIRCUIT(T)                                                                            \
    template void if_inpdeck(SolverGlobals<T>&, Card*);                                                      \
    template std::unique_ptr<OptionEntry> ListOptionValues(CKTcircuit<T>*, const wchar_t*);                  \
    template std::unique_ptr<OptionEntry> MakeOptionEntry<T>(const ParamVariant<T>&, const ParameterRow&);
TARVEX_DECK_TO_CIRCUIT(solver_traits::Binary64T)
TARVEX_DECK_TO_CIRCUIT(solver_traits::Binary80T)

} // namespace tarvex
