// Reading a K card: name, the two coupled inductors, then the coefficient as a
// leading value or as k=/coefficient=. Cards naming more than two inductors were
// split into pairs by the deck reader, so exactly two names stand here. All K
// cards share one default model "K" per parse.
#include "engine/circuit/circuit.h"
#include "engine/core/text_cursor.h"
#include "engine/devices/passive/mut/mut_device.h"
#include "engine/devices/registry/param_by_name.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/cards/card_value_helpers.h"
#include "engine/netlist/elements/element_dispatch_readers.h"
#include "engine/netlist/elements/instance_params.h"
#include "engine/netlist/nodes/node_name_table.h"
#include "engine/netlist/solver_globals.h"
#include "engine/netlist/subckt/hier_names.h"

#include <string>

namespace tarvex {

template <class T> void ParseMutualInductanceCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card) {
    SolverGlobals<T>& g = OwnerOf(ckt);
    const wchar_t* cur = card->text;
    std::wstring name;
    NextCardToken(&name, &cur, true, nullptr);
    RememberInstanceName(name, tables.elementNames);
    if (card->origin != 0) AddToSaveList(g, name.data(), name.size());

    std::uint64_t& slot = tables.defaultModels[kMutualDefaultModelSlot];
    if (slot == ~std::uint64_t{0}) {
        std::wstring modelName = LookupHierName(g, L"", L"K");
        slot = CKTmodCrt(ckt, kMutualInductanceType, modelName, kNoModel);
    }
    GENinstance* instance = CKTcrtElt(ckt, static_cast<ModelHandle>(slot), name.data(), name.size()).first;

    static constexpr const wchar_t* kInductorParams[2] = {L"inductor1", L"inductor2"};
    for (const wchar_t* param : kInductorParams) {
        std::wstring inductor;
        NextCardToken(&inductor, &cur, true, nullptr);
        ParamVariant<T> value = std::move(inductor);
        INPpName(ckt, param, std::char_traits<wchar_t>::length(param), &value, kMutualInductanceType, instance,
                 card->message);
    }

    wchar_t* params = card->text + (cur - card->text);
    RealOf<T> leading = 0;
    bool given = false;
    const std::wstring message =
        ParseInstanceParams(&params, ckt, kMutualInductanceType, instance, &leading, &given, tables, name);
    if (given) {
        ParamVariant<T> coefficient = leading;
        INPpName(ckt, L"coefficient", 11, &coefficient, kMutualInductanceType, instance, card->message);
    }
    if (!message.empty()) card->message = INPerrCat(card->message, message);
}

template void ParseMutualInductanceCard(CKTcircuit<solver_traits::Binary64T>*,
                                        ParseTables<solver_traits::Binary64T>&, Card*);
template void ParseMutualInductanceCard(CKTcircuit<solver_traits::Binary80T>*,
                                        ParseTables<solver_traits::Binary80T>&, Card*);

} // namespace tarvex
