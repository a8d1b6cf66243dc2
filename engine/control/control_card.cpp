// Stand-in until the control-card parser is built: `.model` cards, which the
// model pass has already read, are passed over; any other control card stops
// the run with a message naming its keyword.
#include "engine/core/raise_format.h"
#include "engine/core/solver_traits.h"
#include "engine/core/string_utils.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/elements/element_dispatch_readers.h"

namespace tarvex {

template <class T>
void ParseControlCard(CKTcircuit<T>*, ParseTables<T>&, Card* card, std::shared_ptr<TSKtask>, CKTnode<T>*) {
    const wchar_t* text = card->text ? card->text : L"";
    if (StartsWithCStr(L".model", text)) return;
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
