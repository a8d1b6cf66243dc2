// Reading a Y card: name, the nodes N1 N2 N3 N4, a model name and optionally `length` with a
// value. The line runs from N1 (end 1) to N3 (end 2), both referred to ground. A card naming a
// coupled-line model is read by the coupled-line reader instead, a line so resistive
// that it cannot be fitted (R/L above 1.6e10 per second) becomes three resistors and four
// capacitors to N2, with nodes and names of its own, and a line whose fitted responses would
// grow becomes a coupled line of one conductor.
#include "engine/circuit/circuit.h"
#include "engine/core/raise_format.h"
#include "engine/core/tarvex_error.h"
#include "engine/core/text_cursor.h"
#include "engine/devices/lines/cpl/cpl_device.h"
#include "engine/devices/lines/txl/txl_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/registry/param_by_name.h"
#include "engine/devices/scaffold/element_card.h"
#include "engine/expr/card_value.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/elements/card_model.h"
#include "engine/netlist/elements/element_dispatch_readers.h"
#include "engine/netlist/models/model_definition.h"
#include "engine/netlist/models/model_types.h"
#include "engine/netlist/nodes/node_name_table.h"
#include "engine/netlist/solver_globals.h"
#include "engine/netlist/subckt/hier_names.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace tarvex {

namespace {

constexpr std::int32_t kTxlCardTypes[] = {kTxlType, kCplType, -1};
constexpr DefaultModelForm kTxlDefaultModel{kTxlType, kDefaultModelByName, L"Y"};
constexpr DefaultModelForm kRcResistorModel{kResType, kDefaultModelByName, L"R"};
constexpr DefaultModelForm kRcCapacitorModel{kCapType, kDefaultModelByName, L"C"};

// Beyond this R/L the line's responses cannot be fitted.
constexpr double kLargestFittedRL = 1.6e10;

template <class T>
void RcElement(CKTcircuit<T>* ckt, Card* card, ModelHandle model, std::int32_t type, const std::wstring& owner,
               const wchar_t* suffix, CKTnode<T>* a, CKTnode<T>* b, const wchar_t* param, RealOf<T> value) {
    const std::wstring name = LookupHierName(OwnerOf(ckt), owner, suffix);
    GENinstance* instance = CKTcrtElt(ckt, model, name.data(), name.size()).first;
    std::array<CardTerminal<T>, 2> ends{};
    ends[0].node = a;
    ends[1].node = b;
    BindCardTerminals(ckt, instance, ends.data(), ends.size());
    SetCardParam(ckt, card, param, ParamVariant<T>(value), type, instance);
}

// The RC network of a line of length len: resistors len R / 3 in series from N1 to N3 and
// capacitors len C / 6, / 3, / 3, / 6 from N1, the two inner nodes and N3 to N2.
template <class T>
void ReplaceByRc(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card, const std::wstring& name,
                 std::array<CardTerminal<T>, 4>& t, RealOf<T> r, RealOf<T> c, RealOf<T> len) {
    std::array<CardTerminal<T>, 2> inner{};
    inner[0].token = LookupHierName(OwnerOf(ckt), name, L"txlnd1");
    inner[1].token = LookupHierName(OwnerOf(ckt), name, L"txlnd2");
    LookUpCardTerminal(ckt, tables, false, inner[0]);
    const ModelHandle res = CardDefaultModel(ckt, tables, kRcResistorModel);
    const RealOf<T> third = len * r / 3;
    RcElement(ckt, card, res, kResType, name, L"txlres1", t[0].node, inner[0].node, L"resistance", third);
    LookUpCardTerminal(ckt, tables, false, inner[1]);
    RcElement(ckt, card, res, kResType, name, L"txlres2", inner[0].node, inner[1].node, L"resistance", third);
    RcElement(ckt, card, res, kResType, name, L"txlres3", inner[1].node, t[2].node, L"resistance", third);
    const ModelHandle cap = CardDefaultModel(ckt, tables, kRcCapacitorModel);
    const RealOf<T> sixth = len * c / 6;
    RcElement(ckt, card, cap, kCapType, name, L"txlcap1", t[0].node, t[1].node, L"capacitance", sixth);
    RcElement(ckt, card, cap, kCapType, name, L"txlcap2", inner[0].node, t[1].node, L"capacitance", 2 * sixth);
    RcElement(ckt, card, cap, kCapType, name, L"txlcap3", inner[1].node, t[1].node, L"capacitance", 2 * sixth);
    RcElement(ckt, card, cap, kCapType, name, L"txlcap4", t[2].node, t[1].node, L"capacitance", sixth);
}

// Whether the fit of a lossy line's responses has a pole that does not decay: past a loss
// factor len sqrt(LC) (R/L + G/C) / 2 of about 2 to 3 the propagation factor's fit takes a pole
// in the right half plane and the line's currents would grow without bound. A line the
// fit cannot make at all is left to the set-up, which reports why.
template <class T> bool FitGrows(const TXLmodel<T>& m, RealOf<T> len) {
    using R = RealOf<T>;
    const R l = std::max(m.l, R(1e-12));
    if (!(m.r / l >= R(500000) || m.g >= R(0.01)) || !(len != R(0)) || !(m.l > 0) || !(m.c > 0)) return false;
    TxlLine<R> line;
    try {
        TXLfitLine(m.r, l, m.g, m.c, len, line);
    } catch (const TarvexError&) {
        return false;
    }
    // Of a complex pair, term 1 holds the real part of the poles and term 2 the imaginary part.
    const std::size_t transferPoles = line.complexPair ? 2 : 3;
    for (std::size_t k = 0; k < 3; ++k)
        if (!(line.admittanceTerms[k].pole < 0) || (k < transferPoles && !(line.currentTransferTerms[k].pole < 0)))
            return true;
    return false;
}

// The line as a coupled line of one conductor, whose fit keeps the line's DC two-port for any
// loss, under a coupled-line model made from the TXL model record (one per record, so that the
// models of two subcircuit calls stay apart).
template <class T>
void MakeCoupledLine(CKTcircuit<T>* ckt, Card* card, const std::wstring& name, const TXLmodel<T>& m,
                     const std::array<CardTerminal<T>, 4>& t, bool lengthGiven, RealOf<T> length) {
    std::wstring coupledName = LookupHierName(OwnerOf(ckt), m.name, L"cpl");
    const ModelHandle handle = CKTmodCrt(ckt, kCplType, coupledName, kNoModel);
    auto& coupled = static_cast<CPLmodel<T>&>(*CircuitDevices(ckt).ModelAt(handle));
    coupled.r = {m.r};
    coupled.l = {m.l};
    coupled.c = {m.c};
    coupled.g.clear();
    if (m.g != 0) coupled.g = {m.g};
    coupled.length = m.length;
    coupled.given = static_cast<std::uint8_t>(1 | 2 | 8 | 16 | (m.g != 0 ? 4 : 0));
    GENinstance* instance = CKTcrtElt(ckt, handle, name.data(), name.size()).first;
    SetCardParam(ckt, card, L"dimension", ParamVariant<T>(std::int64_t{1}), kCplType, instance);
    auto& here = static_cast<CPLinstance<T>&>(*instance);
    here.posNodeNames = {t[0].token};
    here.negNodeNames = {t[2].token};
    if (lengthGiven) SetCardParam(ckt, card, L"length", ParamVariant<T>(length), kCplType, instance);
}

} // namespace

template <class T> void ParseTxlCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card) {
    using R = RealOf<T>;
    const wchar_t* cur = card->text;
    const std::wstring name = ReadElementName(ckt, tables, card, &cur);
    std::array<CardTerminal<T>, 4> terminals{};
    ReadElementTerminals<T>(ckt, tables, card, &cur, terminals, name, nullptr);
    std::wstring modelName;
    NextCardToken(&modelName, &cur, true, nullptr);
    bool lengthGiven = false;
    R length = 0;
    {
        const wchar_t* back = cur;
        std::wstring word;
        NextCardToken(&word, &cur, true, nullptr);
        if (word == L"length") {
            int error = 0;
            length = ParseCardValue<T>(OwnerOf(ckt), &cur, &error, true, false);
            lengthGiven = error == 0;
        } else {
            cur = back;
        }
    }
    if (modelName.empty())
        RaiseTarvexErrorArgs(L"Missing model name in TXL statement: \"{:s}\"", std::wstring_view(card->text));
    const ModelLookupResult found = LookupCardModel(ckt, tables, modelName, kTxlCardTypes);
    card->message = found.Message();
    ModelHandle model = kNoModel;
    if (!found.definition) {
        model = CardDefaultModel(ckt, tables, kTxlDefaultModel);
    } else if (found.definition->deviceType == static_cast<std::uint32_t>(kCplType)) {
        ParseCplCard(ckt, tables, card);
        return;
    } else if (found.definition->deviceType != static_cast<std::uint32_t>(kTxlType)) {
        card->message = INPerrCat(card->message, L"incorrect model type");
        return;
    } else {
        model = static_cast<ModelHandle>(found.definition->modelHandle);
        const auto& m = static_cast<const TXLmodel<T>&>(*CircuitDevices(ckt).ModelAt(model));
        if (!(m.r / m.l <= R(kLargestFittedRL))) {
            ReplaceByRc(ckt, tables, card, name, terminals, m.r, m.c, lengthGiven ? length : m.length);
            return;
        }
        if (FitGrows(m, lengthGiven ? length : (m.length > 0 ? m.length : R(1)))) {
            MakeCoupledLine(ckt, card, name, m, terminals, lengthGiven, length);
            return;
        }
    }
    GENinstance* instance = CKTcrtElt(ckt, model, name.data(), name.size()).first;
    if (lengthGiven) SetCardParam(ckt, card, L"length", ParamVariant<T>(length), kTxlType, instance);
    // Terminal 1 is end 1 (N1), terminal 2 is end 2 (N3).
    const std::array<CardTerminal<T>, 2> ends{terminals[0], terminals[2]};
    BindCardTerminals(ckt, instance, ends.data(), ends.size());
}

template void ParseTxlCard(CKTcircuit<solver_traits::Binary64T>*, ParseTables<solver_traits::Binary64T>&,
                           Card*);
template void ParseTxlCard(CKTcircuit<solver_traits::Binary80T>*, ParseTables<solver_traits::Binary80T>&,
                           Card*);

} // namespace tarvex
