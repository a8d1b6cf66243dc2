// Definition table release, card-list copies and the expansion status text.
// The progress name is read by the front end's thread while the status text is
// shown, so it is written and read only under the status spin flag.
#include "engine/netlist/subckt/subckt_table.h"

#include "engine/core/callbacks.h"
#include "engine/core/sized_alloc.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/solver_globals.h"

#include <atomic>

namespace tarvex {

namespace {

class StatusFlagHold {
public:
    explicit StatusFlagHold(InterfaceVars& vars) : m_flag(vars.statusTextBusy) {
        while (m_flag.exchange(1, std::memory_order_acquire) != 0) {
        }
    }
    ~StatusFlagHold() { m_flag.store(0, std::memory_order_release); }
    StatusFlagHold(const StatusFlagHold&) = delete;
    StatusFlagHold& operator=(const StatusFlagHold&) = delete;

private:
    std::atomic<std::uint8_t>& m_flag;
};

} // namespace

void ClearSubcktTable(SolverGlobalsCommon& g) {
    for (SubcktDef& def : g.SubcktTable) {
        // Cards handed to the owned lists (instance cards met, the .subckt and
        // .ends cards of nested definitions) are left to them.
        FreeUntrackedCards(def.body);
        def.body = nullptr;
    }
    g.SubcktTable.clear();
    g.VisibleModels.clear();
    g.LocalModels.clear();
}

Card* CopyCardList(const Card* list) {
    Card* head = nullptr;
    Card** link = &head;
    for (const Card* c = list; c; c = c->next) {
        Card* copy = NewCard(SizedWcsdupOrNull(c->text), c->lineNumber, c->origin, c->fromLibrary);
        copy->message = c->message;
        *link = copy;
        link = &copy->next;
    }
    return head;
}

std::wstring ExpansionStatusText(SolverGlobalsCommon& g) {
    std::wstring name;
    {
        StatusFlagHold hold(g);
        name = g.ExpansionProgressName;
    }
    if (name.empty()) return L"Expanding subcircuits......";
    return L"Expanding subcircuit " + name;
}

void SetExpansionProgressName(SolverGlobalsCommon& g, std::wstring_view name) {
    std::wstring shown(name.substr(0, 100));
    if (name.size() > 100) shown += L"...";
    StatusFlagHold hold(g);
    g.ExpansionProgressName.swap(shown);
}

void NoteExpansionProgress(SolverGlobalsCommon& g, std::wstring_view instanceName) {
    SolverGlobalsCommon* state = &g;
    StatusTextFunctionAssign(g, [state] { return ExpansionStatusText(*state); });
    const std::uint32_t before = g.expandStatusCount++;
    if (before >= 25) {
        SetExpansionProgressName(g, instanceName);
        g.callBacks->StatusChanged();
        g.expandStatusCount = 0;
    }
}

} // namespace tarvex
