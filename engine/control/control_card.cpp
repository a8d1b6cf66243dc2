// Stand-in until the control-card parser is built: `.model` cards, which the
// model pass has already read, are passed over; an analysis card only names the
// circuit's analysis (the run stops with a clear message when it would start);
// any other control card stops the run with a message naming its keyword.
#include "engine/circuit/circuit.h"
#include "engine/core/raise_format.h"
#include "engine/core/solver_traits.h"
#include "engine/core/string_utils.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/elements/element_dispatch_readers.h"

#include <cwchar>

namespace tarvex {

template <class T>
void ParseControlCard(CKTcircuit<T>* ckt, ParseTables<T>&, Card* card, std::shared_ptr<TSKtask>, CKTnode<T>*) {
    const wchar_t* text = card->text ? card->text : L"";
    if (StartsWithCStr(L".model", text)) return;
    static constexpr const wchar_t* kAnalysisCards[] = {L".op",    L".tran", L".ac", L".dc",
                                                        L".noise", L".tf",   L".net", L".fra"};
    for (const wchar_t* name : kAnalysisCards) {
        const std::size_t n = std::wcslen(name);
        if (std::wcsncmp(text, name, n) != 0) continue;
        const wchar_t after = text[n];
        if (after != 0 && after != L' ' && after != L'\t' && after != 0x2028) continue;
        if (ckt && ckt->analysisName.empty()) ckt->analysisName = name;
        return;
    }
    std::wstring keyword;
    for (const wchar_t* p = text; *p && *p != L' ' && *p != L'\t' && *p != L'(' && keyword.size() < 32; ++p)
        keyword.push_back(*p);
    if (card->origin != 0) keyword = MessageText(card);
    RaiseTarvexErrorStr(
        L"The control card \"{:s}\" cannot be read yet: the control-card parser is not available.", keyword);
}

template void ParseControlCard(CKTcircuit<solver_traits::Binary64T>*, ParseTables<solver_traits::Binary64T>&,
                               Card*, std::shared_ptr<TSKtask>, CKTnode<solver_traits::Binary64T>*);
template void ParseControlCard(CKTcircuit<solver_traits::Binary80T>*, ParseTables<solver_traits::Binary80T>&,
                               Card*, std::shared_ptr<TSKtask>, CKTnode<solver_traits::Binary80T>*);

} // namespace tarvex
