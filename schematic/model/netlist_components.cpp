// The element lines of one sheet: instance name, nodes and attribute texts per
// element letter, in the three dialects.
#include "engine/core/string_utils.h"
#include "frontend/base/file_layer.h"
#include "frontend/base/numbers.h"
#include "schematic/model/analysis_commands.h"
#include "schematic/model/attribute_table.h"
#include "schematic/model/bus_names.h"
#include "schematic/model/net_merge.h"
#include "schematic/model/netlist_writer.h"
#include "schematic/model/schematic_helpers.h"
#include "schematic/model/schematic_settings.h"
#include "schematic/model/schematic_sheet.h"
#include "schematic/model/sheet_connectivity.h"
#include "schematic/model/symbol_search.h"
#include "schematic/model/symbol_table.h"

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

namespace tarvex {

namespace {

// Turns a sheet into the element lines of a netlist. NetlistComponents checks the sheet as a
// whole, then hands one component after another to ComponentLines::Write, which picks nodes and
// trailing fields by element letter and writes a line per instance of a bus-named component. The
// dialect comes from the model's LVS and QRCsim settings, read anew at several points, so they
// must not change during a run. Symbols, device kinds and library files met on the way are noted
// for later. A result of 3 stops the sheet after an alert; lines written before it remain in the
// file.
constexpr wchar_t kSectionSign = 0x00A7;

// One count for the whole program, so unconnected pins on different sheets get different names
// until ResetUnconnectedPinCounter sets it back. The placeholders of ComponentLines use another
// count that starts at 1 for each sheet.
int& UnconnectedPinCounter() {
    static int counter = 0;
    return counter;
}

bool IsUsableText(const wchar_t* text) {
    return IsVisibleAttributeText(text);
}

std::wstring NlFormat(const wchar_t* format, int value) {
    wchar_t buffer[64];
    wsnprintf(buffer, 64, format, value);
    return buffer;
}

std::wstring NlLowered(std::wstring text) {
    for (wchar_t& c : text) c = ToLowerLatin1(c);
    return text;
}

bool HasNonDigit(const std::wstring& text) {
    return std::any_of(text.begin(), text.end(), [](wchar_t c) { return c < L'0' || c > L'9'; });
}

// Goes by the buses drawn on the sheet, so a plain name such as D counts when a bus is called D,
// although the name itself shows no range.
bool IsSheetBus(const sSchematic& sheet, const wchar_t* name) {
    if (!name) return false;
    for (std::uint32_t i = 0; i < sheet.nBuses; ++i)
        if (sheet.bus[i].name && EqualsNoCase(sheet.bus[i].name, name)) return true;
    return false;
}

void AddUniqueSymbol(std::vector<std::int32_t>& list, std::int32_t index) {
    const sSymbol* symbol = SymbolAt(index);
    if (!symbol) return;
    // Compares by symbol name, since two indices can stand for symbols of the same name. Listed
    // indices got past the null test above, hence the unchecked SymbolAt here.
    for (const std::int32_t other : list)
        if (EqualsNoCase(SymbolAt(other)->name, symbol->name)) return;
    list.push_back(index);
}

// The writer of one component's lines.
class ComponentLines {
public:
    // Keeps references, so the sheet, record and counter must outlive the writer. The counter
    // belongs to the caller and runs on from one component to the next, which keeps placeholder
    // names apart within a sheet.
    ComponentLines(std::FILE* file, sSchematic& sheet, NetlistRecord& record, int& placeholder)
        : m_file(file), m_sheet(sheet), m_record(record), m_placeholder(placeholder) {}

    int Write(sComp& comp, wchar_t letter, const wchar_t* gateBP, const wchar_t* gateBN);

private:
    // The prefixes share the one counter: after NC_01 the next name may be p002, not p001.
    std::wstring Placeholder(const wchar_t* format) { return NlFormat(format, m_placeholder++); }
    const wchar_t* PinNet(std::uint32_t k) const { return m_comp->net ? m_comp->net[k] : nullptr; }
    void Field(std::int32_t id) {
        const wchar_t* text = GetCompAttribute(m_comp, id);
        if (IsUsableText(text)) m_line += std::wstring(L" ") + text;
    }
    void FiveFields() {
        for (const std::int32_t id : {kAttrSpiceModel, kAttrValue, kAttrValue2, kAttrSpiceLine, kAttrSpiceLine2})
            Field(id);
    }
    // One node by the general rule, for instance k.
    void Node(const wchar_t* pinNet, std::size_t k) {
        const std::wstring name = NetNameForNetlist(&m_sheet, pinNet);
        if (!IsBusNetName(name.c_str())) {
            m_line += IsNoConnectNetName(name.c_str()) ? Placeholder(L" NC_%02d") : L" " + name;
            return;
        }
        const BusMemberList members = ExpandBusNetNames(&m_sheet, name.c_str());
        // Instance k takes member k; on a bus D[0:1] the third instance, k = 2, finds no member
        // and gets a placeholder.
        m_line += k < members.size() ? L" " + members[k] : Placeholder(L" NC_%02d");
    }
    // Write later reads these pins by fixed index, so a symbol with too few pins or a pin without
    // a net is refused here.
    bool Require(std::uint32_t count, const wchar_t* what) {
        for (std::uint32_t i = 0; i < count; ++i)
            if (i >= m_symbol->nPins || !PinNet(i)) {
                ShowModelAlertFormat(L"%ls: Missing %ls Nodes", m_name.c_str(), what);
                return false;
            }
        return true;
    }
    void GenericNodes(std::size_t k) {
        std::uint32_t position = 1;
        for (std::uint32_t i = 0; i < m_symbol->nPins; ++i) {
            // spiceOrder counts from 1 and gaps become dummy nodes: with orders 1 and 4, position
            // stands at 2 after the first pin, so two p names are written before the second. Pins
            // must stand in rising order, because a smaller number is not moved forward.
            for (; m_symbol->pin[i].spiceOrder > position; ++position) m_line += Placeholder(L" p%03d");
            if (!PinNet(i)) m_line += Placeholder(L" u%03d");
            else Node(PinNet(i), k);
            ++position;
        }
    }
    // Unused nodes are tied to the net of the symbol's last pin instead of getting names of their
    // own; when that pin has no net or is a no-connect, they are tied to 0.
    void ReferenceNodes(std::size_t k) {
        const wchar_t* last = m_symbol->nPins ? PinNet(m_symbol->nPins - 1) : nullptr;
        const std::wstring reference =
            !last || IsNoConnectNetName(last) ? std::wstring(L"0") : NetNameForNetlist(&m_sheet, last);
        std::uint32_t position = 1;
        for (std::uint32_t i = 0; i < m_symbol->nPins; ++i) {
            for (; m_symbol->pin[i].spiceOrder > position; ++position) {
                m_line += L" " + reference;
                ++m_placeholder;
            }
            if (!PinNet(i) || IsNoConnectNetName(PinNet(i))) {
                m_line += L" " + reference;
                ++m_placeholder;
            } else {
                Node(PinNet(i), k);
            }
            ++position;
        }
    }
    bool SubcircuitPins(std::size_t k, bool isX);
    void Apt() {
        if (!SchematicModel().netlistAPT) return;
        const sPoint at = CompLocation(m_comp);
        m_line += NlFormat(L" X_LOC=%d", at.x) + NlFormat(L" Y_LOC=%d", at.y);
    }
    void LvsTail(wchar_t letter);
    void QrcTail(wchar_t letter);
    // The fields after a device's nodes: the LVS or QRCsim form of the letter's, else the five plain fields.
    void DeviceTail(wchar_t letter, bool lvs, bool qrc) {
        if (lvs)
            LvsTail(letter);
        else if (qrc)
            QrcTail(letter);
        else
            FiveFields();
    }
    bool BlockPowerNodes(const wchar_t* gateBP, const wchar_t* gateBN);

    std::FILE* m_file;
    sSchematic& m_sheet;
    NetlistRecord& m_record;
    int& m_placeholder;
    sComp* m_comp = nullptr;
    const sSymbol* m_symbol = nullptr;
    std::wstring m_name;  // the instance name before bus expansion
    std::wstring m_instance;
    bool m_arrayed = false;
    std::wstring m_line;
};

// Writes the nodes of one instance in pin order. Four cases follow from whether the pin and its
// net are bus names: single to single, a bus shared out among instances, one net spread over a bus
// pin, and bus to bus. Returns false after an alert, which makes Write give up the component.
bool ComponentLines::SubcircuitPins(std::size_t k, bool isX) {
    const bool lvs = ModelNetlistLVS();
    std::uint32_t position = 1;
    for (std::uint32_t i = 0; i < m_symbol->nPins; ++i) {
        const sPin& pin = m_symbol->pin[i];
        for (; pin.spiceOrder > position; ++position) m_line += Placeholder(L" MP_%02d");
        ++position;
        const wchar_t* net = PinNet(i);
        const bool busPin = IsBusNetName(pin.name);
        const bool busNet = net && IsBusNetName(net);
        if (!busPin && !busNet) {
            if (!net || IsNoConnectNetName(net)) {
                m_line += Placeholder(L" NC_%02d");
            } else if (isX && IsGroundNetName(net)) {
                // Ground is settled here for X parts, before NetNameForNetlist could keep the name
                // of a port called like the net.
                m_line += lvs ? L" GND" : L" 0";
            } else if (IsSheetBus(m_sheet, net)) {
                ShowModelAlertFormat(L"A bus, %ls, is connected to single conductor pin %ls(%ls)", net, m_name.c_str(),
                                     pin.name);
                return false;
            } else {
                m_line += L" " + NetNameForNetlist(&m_sheet, net);
            }
        } else if (!busPin) {
            if (!m_arrayed) {
                ShowModelAlertFormat(L"A bus, %ls, is connected to single conductor pin %ls(%ls)", net, m_name.c_str(),
                                     pin.name);
                return false;
            }
            const BusMemberList members = ExpandBusNetNames(&m_sheet, net);
            // Member k belongs to instance k: U[0:2] on net D[0:1] gets D[0], D[1] and then a
            // placeholder.
            m_line += k < members.size() ? L" " + NetNameForNetlist(&m_sheet, members[k].c_str())
                                         : Placeholder(L" NC_%02d");
        } else if (!busNet) {
            const BusMemberList pinMembers = ExpandBusNetNames(nullptr, pin.name);
            if (net && IsSheetBus(m_sheet, net)) {
                for (const std::wstring& member : pinMembers) {
                    const std::size_t bracket = member.rfind(L'[');
                    // The net's name takes over the pin member's index: pin A[0:1] on bus D gives
                    // D[0] and D[1]. A member without a bracket leaves the bare bus name.
                    const std::wstring tail = bracket == std::wstring::npos ? std::wstring() : member.substr(bracket);
                    m_line += L" " + NetNameForNetlist(&m_sheet, (std::wstring(net) + tail).c_str());
                }
            } else {
                // Named once and then repeated, so that a pin without a net gets one
                // unconnected_pin name for its members instead of a different one for each.
                const std::wstring shared = NetNameForNetlist(&m_sheet, net);
                for (std::size_t j = 0; j < pinMembers.size(); ++j) m_line += L" " + shared;
            }
        } else {
            const std::size_t n = BusMemberCount(pin.name);
            const BusMemberList netMembers = ExpandBusNetNames(&m_sheet, net);
            const std::size_t m = netMembers.size();
            for (std::size_t j = 0; j < n; ++j) {
                // A net narrower than the pin leaves the rest to placeholders. The test also keeps
                // an empty member list, m = 0, away from the modulo below.
                if (j >= m) {
                    m_line += Placeholder(L" NC_%02d");
                    continue;
                }
                // Successive instances take successive slices of the net. Pin A[0:1] on D[0:3]
                // gives D[0] and D[1] for k = 0, D[2] and D[3] for k = 1, and for k = 2 the index
                // 4 % 4 starts again at D[0].
                const std::wstring& member = netMembers[(k * n + j) % m];
                const wchar_t* canonical = CanonicalBridgedName(&m_sheet, member.c_str());
                m_line += L" " + std::wstring(canonical ? canonical : member.c_str());
            }
        }
    }
    return true;
}

void ComponentLines::LvsTail(wchar_t letter) {
    const auto usable = [&](std::int32_t id) { return IsUsableText(GetCompAttribute(m_comp, id)); };
    const auto text = [&](std::int32_t id) { return CopyCompAttribute(m_comp, id); };
    const auto lowered = [&](std::int32_t id) { return CopyCompAttributeLowered(m_comp, id); };
    const auto unbraced = [](std::wstring v) {
        StripBraces(v);
        return v;
    };
    switch (letter) {
    case L'C':
        Field(kAttrValue);
        if (usable(kAttrLvsType)) m_line += L" $[" + text(kAttrLvsType) + L"]";
        break;
    case L'D':
        for (const std::int32_t id : {kAttrLvsType, kAttrDArea, kAttrDPerim})
            if (usable(id)) m_line += L" " + lowered(id);
        if (usable(kAttrDefSub)) m_line += L" $SUB=" + lowered(kAttrDefSub);
        break;
    case L'J':
    case L'M': {
        if (usable(kAttrLvsType)) m_line += L" " + text(kAttrLvsType);
        if (usable(kAttrLength)) m_line += L" L=" + unbraced(text(kAttrLength));
        if (usable(kAttrWidth)) m_line += L" W=" + unbraced(text(kAttrWidth));
        if (usable(kAttrMulti)) m_line += L" M=" + lowered(kAttrMulti);
        if (usable(kAttrLvsLdd)) {
            const std::wstring ldd = text(kAttrLvsLdd);
            // A text that starts with a capital Y is replaced by the device type: with type nch
            // the field reads $LDD[nch].
            m_line += L" $LDD[" + (ldd[0] == L'Y' ? text(kAttrLvsType) : ldd) + L"]";
        }
        if (usable(kAttrSpiceLine3)) m_line += L" " + text(kAttrSpiceLine3);
        break;
    }
    case L'L':
        if (usable(kAttrValue)) {
            m_line += L" " + unbraced(lowered(kAttrValue));
            // The delta is a percentage: value 10u with delta 5 reads 10u*(1+(5)/100). It hangs on
            // the value, so without a usable value it is left out.
            if (usable(kAttrLvsValueDelta)) m_line += L"*(1+(" + lowered(kAttrLvsValueDelta) + L")/100)";
            if (usable(kAttrLvsType)) m_line += L" $[" + text(kAttrLvsType) + L"]";
        }
        break;
    case L'Q':
        if (usable(kAttrLvsType)) m_line += L" " + lowered(kAttrLvsType);
        if (usable(kAttrArea)) m_line += L" $EA=" + unbraced(lowered(kAttrArea));
        if (usable(kAttrMulti)) m_line += L" M=" + lowered(kAttrMulti);
        if (usable(kAttrSpiceLine3)) m_line += L" " + lowered(kAttrSpiceLine3);
        break;
    case L'R': {
        const std::wstring shortFlag = text(kAttrLvsShort);
        const bool shorted = !shortFlag.empty() && (shortFlag[0] == L'Y' || shortFlag[0] == L'y');
        if (usable(kAttrValue)) {
            if (shorted) {
                m_line += L" " + lowered(kAttrValue);
            } else {
                m_line += L" " + unbraced(lowered(kAttrValue));
                if (usable(kAttrLvsValueDelta)) m_line += L"*(1+(" + lowered(kAttrLvsValueDelta) + L")/100)";
            }
        }
        if (usable(kAttrLvsType)) m_line += L" $[" + text(kAttrLvsType) + L"]";
        if (usable(kAttrDefSub)) m_line += L" $SUB=" + text(kAttrDefSub);
        if (usable(kAttrWidth)) m_line += L" $W=" + unbraced(text(kAttrWidth));
        if (usable(kAttrLength)) m_line += L" $L=" + unbraced(text(kAttrLength));
        break;
    }
    default:
        FiveFields();
        break;
    }
    Apt();
}

// The scaled-geometry parameter of the QRCsim mode without scaling.
std::wstring ScaledParameter(const wchar_t* name, const wchar_t* value, const wchar_t* unit) {
    // The unit is joined in the way the value's first character asks for. With name L and unit u,
    // 0.35 gives L=0.35u, (a+b) gives L={((a+b))*1u}, and {w*2} gives L={(w*2)*1E-6}.
    if (!IsUsableText(value)) return std::wstring();
    const std::wstring v = value, u = unit ? unit : L"", n = name;
    if (v[0] == L'(') return L" " + (u.empty() ? n + L"=" + v : n + L"={(" + v + L")*1" + u + L"}");
    if (v[0] != L'{') return L" " + n + L"=" + v + u;
    // A braced value that already holds 1E-6 or 1E-12 counts as scaled and is written unchanged,
    // since a second factor would make it too small.
    if (u.empty() || wcsistr(value, L"1E-6") || wcsistr(value, L"1E-12")) return L" " + n + L"=" + v;
    std::wstring inner = v;
    // The outer braces come off when they are the one pair; in {a}+{b} the second opening brace
    // prevents it, since cutting the ends would leave a}+{b.
    if (v.size() >= 2 && v.back() == L'}' && v.find(L'{', 1) == std::wstring::npos) inner = v.substr(1, v.size() - 2);
    if (inner.find_first_of(L"+-*/%^&()[]{}<>= \x2212") != std::wstring::npos) inner = L"(" + inner + L")";
    return L" " + n + (u == L"u" ? L"={" + inner + L"*1E-6}" : L"={" + inner + L"*1" + u + L"}");
}

void ComponentLines::QrcTail(wchar_t letter) {
    const wchar_t* shrink = GlobalConstantValue(L"shrink");
    const wchar_t* resize = GlobalConstantValue(L"resize");
    // Scaling needs a shrink constant that reads as a number other than zero. The formulas then
    // carry its text, not the number, and a missing resize counts as 0.
    const bool scaling = shrink && shrink[0] && WideToDouble(shrink) != 0.0;
    const std::wstring s = shrink ? shrink : L"", r = resize ? resize : L"0";
    const auto value = [&](std::int32_t id) { return GetCompAttribute(m_comp, id); };
    const auto used = [&](std::int32_t id) { return IsNetlistValueText(value(id)); };
    // Writes one size. While scaling is on, sizes with unit u are multiplied by shrink once, areas
    // with unit p twice, and the length also loses resize: 0.18 with shrink 0.9 and resize 0.01
    // gives L={((0.18*0.9)-0.01)*1u}. Without scaling ScaledParameter does the work.
    const auto geometry = [&](const wchar_t* name, std::int32_t id, const wchar_t* unit, bool plusResize) {
        if (!scaling) {
            m_line += ScaledParameter(name, value(id), unit);
            return;
        }
        if (!used(id)) return;
        const std::wstring v = value(id);
        if (std::wcscmp(unit, L"p") == 0)
            m_line += std::wstring(L" ") + name + (v.find(L'{') != std::wstring::npos ? L"={" + v + L"*" + s + L"*" + s + L"}"
                                                                                    : L"={(" + v + L"*" + s + L"*" + s + L")*1p}");
        else if (plusResize)
            m_line += std::wstring(L" ") + name + L"={((" + v + L"*" + s + L")-" + r + L")*1u}";
        else
            m_line += std::wstring(L" ") + name + L"={(" + v + L"*" + s + L")*1u}";
    };
    switch (letter) {
    case L'M':
        geometry(L"L", kAttrLength, L"u", true);
        geometry(L"W", kAttrWidth, L"u", false);
        geometry(L"AS", kAttrAS, L"p", false);
        geometry(L"AD", kAttrAD, L"p", false);
        geometry(L"PS", kAttrPS, L"u", false);
        geometry(L"PD", kAttrPD, L"u", false);
        for (const auto& [name, id] : {std::pair(L" NRS=", kAttrNRS), std::pair(L" NRD=", kAttrNRD), std::pair(L" M=", kAttrMulti)})
            if (used(id)) m_line += std::wstring(name) + value(id);
        Field(kAttrSpiceLine);
        break;
    case L'J':
        Field(kAttrSpiceModel);
        geometry(L"L", kAttrLength, L"u", true);
        geometry(L"W", kAttrWidth, L"u", false);
        Field(kAttrSpiceLine);
        break;
    case L'C':
        Field(kAttrSpiceModel);
        // A capacitance goes with the area, so shrink enters twice, as it does for the diode and
        // transistor multiplier.
        if (scaling && used(kAttrValue)) m_line += std::wstring(L" {") + value(kAttrValue) + L"*(" + s + L"*" + s + L")}";
        else Field(kAttrValue);
        Field(kAttrSpiceLine);
        break;
    case L'D':
    case L'Q':
        Field(kAttrSpiceModel);
        if (scaling && used(kAttrMulti)) {
            m_line += letter == L'D' ? std::wstring(L" {") + value(kAttrMulti) + L"*" + s + L"*" + s + L"}"
                                     : std::wstring(L" {") + value(kAttrMulti) + L"*(" + s + L"*" + s + L")}";
        } else {
            Field(kAttrMulti);
        }
        Field(kAttrSpiceLine);
        break;
    case L'L':
    case L'R':
        Field(kAttrSpiceModel);
        Field(kAttrValue);
        if (used(kAttrMulti)) m_line += std::wstring(L" m=") + value(kAttrMulti);
        Field(kAttrSpiceLine);
        Field(kAttrSpiceLine2);
        break;
    case L'I':
    case L'V':
        Field(kAttrValue);
        Field(kAttrSpiceLine);
        Field(kAttrSpiceLine2);
        break;
    case L'T':
        if (used(kAttrImpedance)) m_line += std::wstring(L" z0=") + value(kAttrImpedance);
        if (used(kAttrValue)) m_line += std::wstring(L" td=") + value(kAttrValue);
        Field(kAttrSpiceLine);
        Field(kAttrSpiceLine2);
        break;
    default:
        FiveFields();
        break;
    }
}

// Adds the supply nodes of a block in a fixed order, PWR, RTN, GATE_BP, GATE_BN, before its pins.
// A gate attribute may name itself, for the block's own supply attribute or, failing that, the net
// on its supply pin; ask for the enclosing block's net with PASS_; or name a net directly. An
// empty one adds nothing, so the count of nodes varies.
bool ComponentLines::BlockPowerNodes(const wchar_t* gateBP, const wchar_t* gateBN) {
    const auto pinNamed = [&](const wchar_t* name) -> const wchar_t* {
        for (std::uint32_t i = 0; i < m_symbol->nPins; ++i)
            if (EqualsNoCase(m_symbol->pin[i].name, name)) return PinNet(i);
        return nullptr;
    };
    const auto add = [&](const wchar_t* net) {
        if (net && net[0]) m_line += L" " + NetNameForNetlist(&m_sheet, net);
    };
    add(GetCompAttribute(m_comp, kAttrPWR));
    add(GetCompAttribute(m_comp, kAttrRTN));
    struct Gate {
        std::int32_t id;
        const wchar_t *self, *pass, *supply, *supplyPin, *enclosing, *message;
    } gates[] = {{kAttrGateBP, L"GATE_BP", L"PASS_GATE_BP", GetCompAttribute(m_comp, kAttrPWR), L"PWR", gateBP,
                  L"%ls: Calling PASS_GATE_BP without GATE_BP defined"},
                 {kAttrGateBN, L"GATE_BN", L"PASS_GATE_BN", GetCompAttribute(m_comp, kAttrRTN), L"RTN", gateBN,
                  L"%ls: Calling PASS_GATE_BN without GATE_BN defined"}};
    for (const Gate& g : gates) {
        const wchar_t* text = GetCompAttribute(m_comp, g.id);
        if (!text || !text[0]) continue;
        if (EqualsNoCase(text, g.self)) {
            add(g.supply && g.supply[0] ? g.supply : pinNamed(g.supplyPin));
        } else if (EqualsNoCase(text, g.pass)) {
            // The enclosing block's net has to be there: leaving the node out would shift the
            // nodes after it.
            if (!g.enclosing || !g.enclosing[0]) {
                ShowModelAlertFormat(g.message, m_name.c_str());
                return false;
            }
            add(g.enclosing);
        } else {
            add(text);
        }
    }
    return true;
}

// Writes one line per instance and returns 0, or 3 after an alert. The checks that do not depend
// on the instance come before the loop; SubcircuitPins and BlockPowerNodes can still fail inside
// it.
int ComponentLines::Write(sComp& comp, wchar_t letter, const wchar_t* gateBP, const wchar_t* gateBN) {
    m_comp = &comp;
    m_symbol = SymbolOfComp(&comp);
    const bool lvs = ModelNetlistLVS();
    const bool qrc = ModelQRCsimMode() && !IsLibrarySymbolComp(&comp);
    m_name = InstanceNetlistName(&comp);
    // Letter 0 marks a block, which is called with X whatever its symbol's prefix. A name that
    // starts with x already is not given a second one, so X1 stays X1 where InstanceNetlistName
    // would make XX1 of it for an X part.
    if (letter == 0) {
        const std::wstring inst = GetCompInstName(&comp);
        m_name = !inst.empty() && (inst[0] == L'X' || inst[0] == L'x') ? inst : L"X" + inst;
    }
    m_arrayed = IsBusNetName(m_name.c_str());
    const BusMemberList instances = m_arrayed ? ExpandBusNetNames(nullptr, m_name.c_str()) : BusMemberList{m_name};
    // Parts marked as removed are let through, because their lines are turned into comments below.
    if (lvs && !IsLvsRemoved(&comp)) {
        const wchar_t* refusal = letter == L'A'   ? L"%ls: A- devices are not allowed in LVS netlists."
                                 : letter == L'I' ? L"%ls: Current sources are not allowed in LVS netlists."
                                 : letter == L'T' ? L"%ls: Transmission devices are not allowed in LVS netlists."
                                 : letter == L'V' ? L"%ls: Voltage sources are not allowed in LVS netlists."
                                                  : nullptr;
        if (refusal) {
            ShowModelAlertFormat(refusal, m_name.c_str());
            return 3;
        }
    }
    static const struct {
        wchar_t letter;
        std::uint32_t pins;
        const wchar_t* what;
    } kRequired[] = {{L'C', 2, L"capacitor"}, {L'D', 2, L"diode"},       {L'I', 2, L"current source"},
                     {L'J', 3, L"JFET"},      {L'L', 2, L"Inductor"},    {L'Q', 3, L"transistor"},
                     {L'R', 2, L"resistor"},  {L'V', 2, L"Voltage source"}};
    for (const auto& rule : kRequired)
        if (rule.letter == letter && !Require(rule.pins, rule.what)) return 3;
    for (std::size_t k = 0; k < instances.size(); ++k) {
        m_instance = instances[k];
        m_line.clear();
        if (lvs && IsLvsRemoved(&comp)) m_line += L"*";
        // The extra X makes a subcircuit call of the line: C1 is written as XC1.
        if (lvs && letter == L'C' && HasLvsLevel(&comp)) m_line += L"X";
        m_line += m_instance;
        switch (letter) {
        case L'A':
            ReferenceNodes(k);
            FiveFields();
            break;
        case L'C': case L'D': case L'I': case L'L': case L'R': case L'V':
            Node(PinNet(0), k);
            Node(PinNet(1), k);
            if (letter == L'D' && !qrc) m_record.diode = true;
            DeviceTail(letter, lvs, qrc);
            break;
        case L'J':
            for (std::uint32_t i = 0; i < 3; ++i) Node(PinNet(i), k);
            if (!qrc) m_record.jfet = true;
            DeviceTail(letter, lvs, qrc);
            break;
        case L'M': {
            const std::uint32_t pins = m_symbol->nPins;
            // A MOSFET gets at least three nodes; a missing pin passes null and so gets an
            // unconnected_pin name.
            for (std::uint32_t i = 0; i < std::max<std::uint32_t>(pins, 3); ++i)
                Node(i < pins ? PinNet(i) : nullptr, k);
            // The fourth node of a three-pin device comes from DefSub. If that is empty or reads
            // exterior, the third pin's net is written a second time.
            if (pins < 4) {
                const wchar_t* defSub = GetCompDefSub(&comp);
                if (defSub[0] && !EqualsNoCase(defSub, L"exterior")) m_line += std::wstring(L" ") + defSub;
                else Node(pins >= 3 ? PinNet(2) : nullptr, k);
            }
            if (!qrc) m_record.mosfet = true;
            DeviceTail(letter, lvs, qrc);
            break;
        }
        case L'Q': {
            for (std::uint32_t i = 0; i < 3; ++i) Node(PinNet(i), k);
            const bool four = m_symbol->nPins == 4;
            // With three pins the LVS form leaves the substrate node out and the other forms write
            // 0; a fourth pin supplies it. In the QRCsim mode a usable DefSub takes the place of
            // either when the node is written.
            if (!lvs || four) {
                std::wstring sub = four ? NetNameForNetlist(&m_sheet, PinNet(3)) : std::wstring(L"0");
                if (qrc && IsUsableText(GetCompDefSub(&comp))) sub = GetCompDefSub(&comp);
                // A node name needs brackets so that it is not read as the model name: 0 is
                // written bare, vsub as [vsub]. The LVS form brackets numbers too.
                const bool bracket = lvs || HasNonDigit(sub);
                const std::wstring shown = IsNoConnectNetName(sub.c_str()) ? Placeholder(L"NC_%02d") : sub;
                m_line += bracket ? L" [" + shown + L"]" : L" " + shown;
            }
            if (!qrc) m_record.bipolar = true;
            DeviceTail(letter, lvs, qrc);
            break;
        }
        case L'X':
            if (!SubcircuitPins(k, true)) return 3;
            if (qrc) {
                for (const std::int32_t id : {kAttrXDefTub, kAttrXDefSub}) {
                    const wchar_t* net = GetCompAttribute(&comp, id);
                    if (net && net[0]) m_line += L" " + NetNameForNetlist(&m_sheet, net);
                }
                const wchar_t* model = GetCompSpiceModel(&comp);
                m_line += L" " + std::wstring(IsUsableText(model) ? model : SymbolNameFromPath(m_symbol->name));
                // Appended without a blank, so the text becomes part of the subcircuit name just
                // written.
                if (!lvs) m_line += CopyCompAttribute(&comp, kAttrSimLevel);
                AddUniqueSymbol(m_record.subcktSymbols, comp.symIdx);
                Field(kAttrSpiceLine);
                Apt();
            } else if (IsValue2SubcktComp(&comp)) {
                m_line += std::wstring(L" ") + GetCompValue2(&comp);
                if (GetCompSpiceModel(&comp)[0]) AddLibraryFile(GetCompSpiceModel(&comp));
            } else {
                const wchar_t* modelFile = GetCompAttribute(&comp, kAttrModelFile);
                if (modelFile && modelFile[0]) AddLibraryFile(modelFile);
                FiveFields();
                if (lvs) Apt();
            }
            break;
        case 0: {
            if (qrc && !BlockPowerNodes(gateBP, gateBN)) return 3;
            if (!SubcircuitPins(k, false)) return 3;
            if (k == 0) AddUniqueSymbol(m_record.blockSymbols, comp.symIdx);
            const wchar_t* model = GetCompSpiceModel(&comp);
            if (qrc && IsUsableText(model)) m_line += std::wstring(L" ") + model;
            else m_line += std::wstring(L" ") + SymbolNameFromPath(m_symbol->name);
            if (qrc) {
                Field(kAttrSpiceLine);
                Apt();
                break;
            }
            std::wstring params;
            for (const std::int32_t id : {kAttrValue, kAttrValue2, kAttrSpiceLine, kAttrSpiceLine2}) {
                const wchar_t* text = GetCompAttribute(&comp, id);
                if (!IsUsableText(text)) continue;
                if (!params.empty()) params += L" ";
                params += text;
            }
            // The keyword is written when at least one text is usable, so a block without
            // parameters gets none. SpiceModel is not among the texts, unlike in FiveFields.
            if (!params.empty()) m_line += L" params: " + params;
            if (lvs) Apt();
            break;
        }
        default:
            GenericNodes(k);
            if (qrc) QrcTail(letter);
            else FiveFields();
            if (lvs) Apt();
            break;
        }
        m_line += L"\n";
        WriteWideAsUTF16(m_line.c_str(), m_file);
    }
    return 0;
}

// The first net label named like a bus without being a bus name itself.
bool CheckBusLabels(const sSchematic& sheet) {
    for (std::uint32_t i = 0; i < sheet.nFlags; ++i) {
        const wchar_t* name = sheet.flag[i].name;
        // A label D on a bus D is refused, since it lacks the range that a bus name shows.
        if (IsSheetBus(sheet, name) && !IsBusNetName(name)) {
            ShowModelAlertFormat(L"Netlist error:  Net label, %ls, needs to be a BUS", name);
            return false;
        }
    }
    return true;
}

} // namespace

void ResetUnconnectedPinCounter() {
    UnconnectedPinCounter() = 0;
}

wchar_t CompPrefixLetter(const sComp* comp) {
    const sSymbol* symbol = SymbolOfComp(comp);
    // Zero stands for no element: no symbol, no pins, or a jumper. InstanceNetlistName treats it
    // like X, and IsReportedPartLetter refuses it.
    if (!comp || !symbol || symbol->nPins == 0 || IsJumperResistor(comp)) return 0;
    return ToUpperLatin1(GetCompPrefix(comp)[0]);
}

// Makes the name start with the element letter, which decides the kind of element in a netlist.
// For a resistor, r1 stays r1 and Load becomes R, the section sign and Load, or RLoad in LVS. X
// parts and components with letter 0 get an X even if the name has one. Names over 250 characters
// are returned unchanged.
std::wstring InstanceNetlistName(const sComp* comp) {
    const std::wstring inst = comp ? GetCompInstName(comp) : L"";
    if (inst.size() > 250) return inst;
    const wchar_t letter = CompPrefixLetter(comp);
    if (letter == 0 || letter == L'X') return L"X" + inst;
    if (!inst.empty() && ToUpperLatin1(inst[0]) == letter) return inst;
    std::wstring name(1, letter);
    if (!ModelNetlistLVS()) name.push_back(kSectionSign);
    return name + inst;
}

std::wstring NetNameForNetlist(const sSchematic* sheet, const wchar_t* net) {
    // Two calls with null give two different names, so a caller that needs one name for several
    // nodes has to keep it.
    if (!net) return NlFormat(L"unconnected_pin%d", UnconnectedPinCounter()++);
    // Ports are looked up before ground, so a port named GND keeps that name inside its sheet
    // instead of becoming the global 0.
    if (sheet)
        for (std::uint32_t i = 0; i < sheet->nPorts; ++i)
            if (sheet->port[i].name && EqualsNoCase(sheet->port[i].name, net)) return net;
    if (IsGroundNetName(net)) return ModelNetlistLVS() ? L"GND" : L"0";
    return net;
}

bool IsLibrarySymbolComp(const sComp* comp) {
    const sSymbol* symbol = SymbolOfComp(comp);
    const std::wstring& root = SchematicModel().symbolRoot;
    // An empty root is excluded because it would be a prefix of every path. The test compares
    // text, so root and symbol name must be spelled the same way apart from case.
    return symbol && !root.empty() && StartsWithNoCase(root.c_str(), symbol->name);
}

// Gives an empty text instead of null, as the two getters below do, so callers can read the first
// character untested.
const wchar_t* GetCompDefSub(const sComp* comp) {
    const wchar_t* text = GetCompAttribute(comp, kAttrDefSub);
    return text ? text : L"";
}

const wchar_t* GetCompValue2(const sComp* comp) {
    const wchar_t* text = GetCompAttribute(comp, kAttrValue2);
    return text ? text : L"";
}

const wchar_t* GetCompSpiceModel(const sComp* comp) {
    const wchar_t* text = GetCompAttribute(comp, kAttrSpiceModel);
    return text ? text : L"";
}

bool IsValue2SubcktComp(const sComp* comp) {
    return IsValue2SubcktSymbol(SymbolOfComp(comp));
}

sPoint CompLocation(const sComp* comp) {
    const sSymbol* symbol = SymbolOfComp(comp);
    if (!symbol || symbol->nPins == 0) return {0, 0};
    // Averages the transformed pin positions in 64 bits, so products and sums do not overflow the
    // coordinate type. Unrotated at (100,200), pins (0,0) and (0,80) sum to 200 and 480, halved to
    // (100,240). The division drops the fraction.
    long long x = 0, y = 0;
    for (std::uint32_t i = 0; i < symbol->nPins; ++i) {
        const sPin& p = symbol->pin[i];
        x += static_cast<long long>(comp->rotation[kTa]) * p.pnt.x + static_cast<long long>(comp->rotation[kTb]) * p.pnt.y +
             comp->rotation[kTx];
        y += static_cast<long long>(comp->rotation[kTc]) * p.pnt.x + static_cast<long long>(comp->rotation[kTd]) * p.pnt.y +
             comp->rotation[kTy];
    }
    return {static_cast<std::int32_t>(x / symbol->nPins), static_cast<std::int32_t>(y / symbol->nPins)};
}

bool IsLvsRemoved(const sComp* comp) {
    if (!ModelNetlistLVS()) return false;
    const wchar_t* text = GetCompOwnAttribute(comp, kAttrLvsRemove);
    return text && (text[0] == L'Y' || text[0] == L'y');
}

bool HasLvsLevel(const sComp* comp) {
    if (!ModelNetlistLVS()) return false;
    const wchar_t* text = GetCompOwnAttribute(comp, kAttrLvsLevel);
    return text && text[0] != L'N' && text[0] != L'n' && text[0] != L'0';
}

// Removes inner braces too: {a*{b}} becomes a*b.
void StripBraces(std::wstring& text) {
    std::erase_if(text, [](wchar_t c) { return c == L'{' || c == L'}'; });
}

std::wstring CopyCompAttribute(const sComp* comp, std::int32_t id) {
    const wchar_t* text = GetCompAttribute(comp, id);
    return text ? text : L"";
}

std::wstring CopyCompAttributeLowered(const sComp* comp, std::int32_t id) {
    return NlLowered(CopyCompAttribute(comp, id));
}

// Checks names, overlaps and bus labels before the first line is written, then writes the
// components in sheet order. gateBP and gateBN are the enclosing block's gate nets, for blocks
// that pass them on.
int NetlistComponents(const wchar_t* topFolder, std::FILE* file, sSchematic* sheet, NetlistRecord& record,
                      bool topLevel, const wchar_t* gateBP, const wchar_t* gateBN) {
    if (!sheet) return 3;
    const wchar_t* path = sheet->path;
    std::vector<std::wstring> names;
    for (std::uint32_t i = 0; i < sheet->nComps; ++i) names.emplace_back(GetCompInstName(&sheet->comp[i]));
    // Sorting without regard to case brings equal names together, so comparing neighbours finds
    // duplicates; r1 and R1 clash.
    std::sort(names.begin(), names.end(),
              [](const std::wstring& a, const std::wstring& b) { return NaturalCompareNoCase(a.c_str(), b.c_str()) < 0; });
    for (std::size_t i = 1; i < names.size(); ++i) {
        if (!EqualsNoCase(names[i - 1].c_str(), names[i].c_str())) continue;
        if (path) ShowModelAlertFormat(L"Netlist error: Duplicated Instance Name, \"%ls\" in %ls", names[i].c_str(), path);
        else ShowModelAlertFormat(L"Netlist error: Duplicated Instance Name, \"%ls\"", names[i].c_str());
        return 3;
    }
    // A warning only: unlike the other checks it does not stop the netlist.
    if (const wchar_t* stacked = FindStackedComps(sheet)) {
        if (path)
            ShowModelAlertFormat(L"%ls: \nDuplicate overlapping components found: %ls\n\nYou might want to fix that.",
                                 path, stacked);
        else
            ShowModelAlertFormat(L"Duplicate overlapping components found: %ls\n\nYou might want to fix that.", stacked);
    }
    if (!CheckBusLabels(*sheet)) return 3;
    int placeholder = 1;
    ComponentLines lines(file, *sheet, record, placeholder);
    const std::wstring& root = SchematicModel().symbolRoot;
    for (std::uint32_t i = 0; i < sheet->nComps; ++i) {
        sComp& comp = sheet->comp[i];
        if (ModelNetlistLVS() && comp.symIdx >= 0 && IsLibrarySymbolComp(&comp)) {
            ShowModelAlertFormat(L"LVS Netlist Error:  Native Tarvex symbols don't have an LVS equivalent.\n\n"
                                 L"A symbol is considered native to Tarvex instead of QRCsim if it is in or under "
                                 L"Tarvex's local \nsymbol directory: \"%ls\"",
                                 root.c_str());
            return 3;
        }
        // Drops the count but keeps the leg array; ClearCompPowerData frees it.
        comp.nPwrLegs = 0;
        const sSymbol* symbol = SymbolOfComp(&comp);
        if (comp.symIdx < 0 || !symbol) {
            // A component left out of the netlist would make a different circuit
            // than the one on the sheet, and the run would still look right.
            const wchar_t* name = GetCompInstName(&comp);
            ShowModelAlertFormat(L"Netlist error:  %ls: Can't find symbol \"%ls\"",
                                 name && name[0] ? name : L"A component", comp.symbolName);
            return 3;
        }
        // Has to come before the jumper test and Write, which read the attribute values.
        RefreshCompAttributeValues(&comp);
        if (symbol->nPins == 0 || IsJumperResistor(&comp)) continue;
        wchar_t letter = CompPrefixLetter(&comp);
        // In the QRCsim mode a symbol with a schematic of its own is a block whatever its prefix,
        // and letter 0 sends Write down that path.
        if (ModelQRCsimMode() && FindBlockSchematic(symbol, topFolder)) letter = 0;
        if (const int result = lines.Write(comp, letter, gateBP ? gateBP : L"", gateBN ? gateBN : L"")) return result;
    }
    // Block sheets carry their directives along with their elements; for the top sheet nothing is
    // written here. A text is split at runs of CR and LF, so empty lines vanish.
    if (!topLevel) {
        for (std::uint32_t t = 0; t < sheet->nTexts; ++t) {
            const sText& text = sheet->text[t];
            if (!text.isDirective || !text.text) continue;
            for (const wchar_t* line = text.text; *line;) {
                const wchar_t* p = line;
                while (*p == L' ' || *p == L'\t') ++p;
                if (IsBlockDirectiveLine(line) && !(p[0] == L'.' && p[1] == L'.') && *p != L'*' && *p != L',' &&
                    *p != L';')
                    WriteDirectiveLine(file, line, false);
                while (*line && *line != L'\r' && *line != L'\n') ++line;
                while (*line == L'\r' || *line == L'\n') ++line;
            }
        }
    }
    return 0;
}

} // namespace tarvex
