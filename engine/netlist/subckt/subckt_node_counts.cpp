// Node counts of element cards. Token readers here split at blanks, tabs to
// carriage return, U+2028, and the separators each card form names.
#include "engine/netlist/subckt/subckt_node_counts.h"

#include "engine/core/raise_format.h"
#include "engine/core/string_utils.h"
#include "engine/core/text_cursor.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/solver_globals.h"
#include "engine/netlist/subckt/subckt_instance.h"
#include "engine/netlist/subckt/subckt_table.h"

#include <algorithm>

namespace tarvex {

namespace {

// Works out how many tokens after an element name are nodes. CountCardNodes is the entry for a
// whole card: 'p', 'x', 'm' and 'q' go to counters that read the card, other letters to the fixed
// numbers of ElementNodeCount, whose -1 ends in ReportUnknownDeviceType. The 'm' and 'q' counters
// consult g.VisibleModels and the 'x' counter the definition tables, so those must be filled
// before cards are counted. Nothing here changes a card or the solver state.
std::wstring_view FirstWord(std::wstring_view text) {
    std::size_t end = 0;
    while (end < text.size() && !IsCardWhite(text[end]))
        ++end;
    return text.substr(0, end);
}

// Tokens of a coupled-line card: separators blank, tab, '=', '(', ')' and ','.
std::wstring_view NextCplToken(std::wstring_view& v) {
    std::size_t i = 0;
    while (i < v.size() && IsCardFieldDelimiter(v[i]))
        ++i;
    std::size_t end = i;
    while (end < v.size() && !IsCardFieldDelimiter(v[end]))
        ++end;
    const std::wstring_view token = v.substr(i, end - i);
    v.remove_prefix(end);
    return token;
}

std::int32_t CountMosfetNodes(const SolverGlobalsCommon& g, std::wstring_view text) {
    const auto n = static_cast<std::int32_t>(g.simulatorMode);
    std::wstring_view v = text;
    TakeCardToken(v); // the element name
    std::int32_t count = 0;
    std::wstring_view fourth;
    for (; count < 5; ++count) {
        const std::wstring_view token = TakeCardToken(v);
        if (token.empty()) break;
        if (count == 3) fourth = token;
    }
    // As the element reader reads it: a VDMOS model after three nodes makes the
    // card a three-terminal one, whatever parameters follow.
    if (count == 5 && std::any_of(g.VisibleModels.begin(), g.VisibleModels.end(),
                                  [&](const ModelNameRecord& m) { return m.vertical && m.name == fourth; }))
        return 3;
    if (n > 4 && count == 5) {
        // Parameters are cut off first so that they are not counted as nodes. The bound stops
        // after n + 1 tokens, enough for n nodes and the model.
        v = CutBeforeFirstAssignment(v);
        while (count <= n && !TakeCardToken(v).empty())
            ++count;
    }
    // The last token counted is the model, hence the minus one. With n = 4, 'm1 d g s nm' counts 4
    // and gives 3, and 'm1 d g s b nm' counts 5 and gives 4.
    return std::min(n, count - 1);
}

std::int32_t CountBipolarNodes(const SolverGlobalsCommon& g, const Card& card) {
    std::wstring_view v = card.text;
    NextTokenSV(v); // the element name
    std::int32_t count = 0;
    std::wstring_view fourth;
    while (count < 4) {
        const std::wstring_view token = NextTokenSV(v);
        // A token that ends the card is not counted, since it can only be the model: 'q1 c b e qn'
        // stops at 3. In 'q1 c b e qn 2' the model is counted as the fourth token, and the look-up
        // in VisibleModels below brings the result back to 3.
        if (token.empty() || v.empty()) break;
        ++count;
        if (count == 4) fourth = token;
    }
    if (count < 3) RaiseTarvexErrorStr(L"Too few nodes: {:s}", MessageText(&card));
    if (count == 3) return 3;
    for (const ModelNameRecord& model : g.VisibleModels)
        if (model.typeLetter == L'q' && model.name == fourth) return 3;
    return 4;
}

// The result is the port count of the definition, not the number of tokens on the card. Checking
// that the two agree is left to ExpandInstanceBody.
std::int32_t CountInstanceNodes(const SolverGlobalsCommon& g, const Card& card) {
    const std::wstring_view head = InstanceHead(card.text);
    const std::wstring_view name = LastToken(head);
    // The level's own definitions first, then those around it, the nearest first.
    for (const SubcktDef& def : g.SubcktTable)
        if (def.name == name) return def.portCount;
    // Walked backwards because the nearest enclosing table is the last one in the list, and an
    // inner definition hides an outer one of the same name.
    for (auto table = g.EnclosingSubcktTables.rbegin(); table != g.EnclosingSubcktTables.rend(); ++table)
        for (const SubcktDef& def : **table)
            if (def.name == name) return def.portCount;
    RaiseTarvexErrorStr(L"Undefined subcircuit: {:s}",
                        card.origin == 0 ? std::wstring(name) : MessageText(&card));
}

} // namespace

std::int32_t ElementNodeCount(const SolverGlobalsCommon& g, wchar_t letter) {
    switch (letter) {
    case L'a':
        return 8;
    case L'b':
    case L'c':
    case L'd':
    case L'f':
    case L'h':
    case L'i':
    case L'l':
    case L'r':
    case L'v':
    case L'w':
        return 2;
    case L'e':
    case L'g':
    case L'o':
    case L'q':
    case L's':
    case L't':
    case L'y':
        return 4;
    case L'j':
    case L'u':
    case L'z':
        return 3;
    case L'k':
    case L'x':
    case L'\t':
    case L' ':
    case L'*':
    case L'.':
        // Zero means a valid card without a fixed node count, unlike the -1 below: 'k' names only
        // devices, and the nodes of 'x' depend on its definition.
        return 0;
    case L'm':
        return static_cast<std::int32_t>(g.simulatorMode);
    case 0xC5:
    case 0xE5:
        return 32;
    case 0xD6:
    case 0xF6:
        return 5;
    default:
        // The letter 'p' also ends here, as its count has to be read from the card; CountCardNodes
        // sends it to CountCplNodes before asking this table.
        return -1;
    }
}

// The element name is counted as well, so 'p1 a b 0 c d 0 cm length=2' reaches 8 and gives 6. '='
// is a separator, which is why 'length=2' yields the bare word that ends the count.
std::int32_t CountCplNodes(std::wstring_view text) {
    std::int32_t count = 0;
    for (;;) {
        const std::wstring_view token = NextCplToken(text);
        if (token.empty() || token == L"length") break;
        ++count;
    }
    return count < 2 ? -1 : count - 2;
}

std::int32_t DeviceReferenceCount(std::wstring_view text) {
    const std::size_t i = SkipCardWhiteAt(text, 0);
    if (i == text.size()) return 0;
    switch (text[i]) {
    case L'k':
        return 2;
    case L'f':
    case L'h':
    case L'w':
        return 1;
    default:
        return 0;
    }
}

std::int32_t CountCardNodes(const SolverGlobalsCommon& g, const Card& card) {
    // A null text is treated as an empty card; its letter 0 has no node count, so it is reported
    // as an unknown device.
    const std::wstring_view text = card.text ? std::wstring_view(card.text) : std::wstring_view();
    const wchar_t letter = text.empty() ? 0 : text.front();
    switch (letter) {
    case L'p':
        return CountCplNodes(text);
    case L'x':
        return CountInstanceNodes(g, card);
    case L'm':
        return CountMosfetNodes(g, text);
    case L'q':
        return CountBipolarNodes(g, card);
    default:
        break;
    }
    const std::int32_t n = ElementNodeCount(g, letter);
    if (n == -1) ReportUnknownDeviceType(text, MessageText(&card));
    return n;
}

void ReportUnknownDeviceType(std::wstring_view text, std::wstring_view shown) {
    const wchar_t letter = text.empty() ? L' ' : ToUpperLatin1(text.front());
    const std::wstring_view word = FirstWord(text);
    // A dot card written without its dot arrives here as an 'n' element, a letter with no node
    // count, so these two words get a hint.
    if (word == L"nodeset" || word == L"noise")
        RaiseTarvexErrorArgs(
            L"Unknown SPICE device type \"{:c}\" in \"{:s}\"\n  Did you forget the dot(.) in front of "
            L"\"{:s}\"?",
            letter, shown, word);
    RaiseTarvexErrorArgs(L"Unknown SPICE device type \"{:c}\" in \"{:s}\"", letter, shown);
}

} // namespace tarvex
