// Bus-name expansion and bridge aliases.
#include "schematic/model/bus_names.h"

#include "engine/core/string_utils.h"
#include "engine/core/text_cursor.h"
#include "frontend/base/numbers.h"
#include "schematic/model/sheet_connectivity.h"

#include <cwchar>
#include <string>
#include <vector>

namespace tarvex {

namespace {

bool IsBusOpening(wchar_t c) {
    return c == L'(' || c == L'<' || c == L'[' || c == L'{';
}

bool IsRangeSeparator(wchar_t c) {
    return c == L',' || c == L':' || c == L';' || c == L'-';
}

// The item's text with unmatched opening brackets dropped.
std::wstring BusItemText(const std::wstring& item) {
    std::wstring out;
    for (std::size_t i = 0; i < item.size(); ++i) {
        // A matched group is copied whole, nested brackets included. An opening bracket without a
        // partner is left out, so "A[1" becomes "A1".
        if (IsBusOpening(item[i])) {
            const wchar_t* close = FindClosingBracket(item.c_str() + i);
            if (!close) continue;
            const std::size_t end = static_cast<std::size_t>(close - item.c_str());
            out.append(item, i, end - i + 1);
            i = end;
            continue;
        }
        out.push_back(item[i]);
    }
    return out;
}

// Braces become square brackets, so "D{3}" and "D[3]" give the same member name; the other bracket
// kinds are kept.
std::wstring BusStoredMember(std::wstring member) {
    for (wchar_t& c : member) {
        if (c == L'{') c = L'[';
        else if (c == L'}') c = L']';
    }
    return member;
}

// The items of a name: split at commas outside every bracket group.
std::vector<std::wstring> BusItems(const wchar_t* name) {
    std::vector<std::wstring> items;
    std::wstring current;
    for (const wchar_t* p = name; *p; ++p) {
        if (IsBusOpening(*p)) {
            // Commas inside a matched group belong to a range, so "D[0,3],CLK" splits into
            // "D[0,3]" and "CLK".
            if (const wchar_t* close = FindClosingBracket(p)) {
                current.append(p, close + 1);
                p = close;
                continue;
            }
        }
        if (*p == L',') {
            items.push_back(current);
            current.clear();
            continue;
        }
        current.push_back(*p);
    }
    // Added even when empty, so an empty name gives one empty item and "A,,B" gives three items.
    items.push_back(current);
    return items;
}

} // namespace

// Appends to members without clearing it, which lets ExpandBusNetNames gather all items of a name
// in one list.
void ExpandBusName(const wchar_t* itemText, BusMemberList& members) {
    if (!itemText) return;
    std::wstring item = itemText;
    int repeat = 1;
    const std::size_t star = item.find(L'*');
    // A '*' is a repeat count only when a digit follows. "D[0:1]*2" gives D[0], D[1], D[0], D[1],
    // and a count of 0 adds no member.
    if (star != std::wstring::npos && star + 1 < item.size() && item[star + 1] >= L'0' && item[star + 1] <= L'9') {
        repeat = WideToInt(item.c_str() + star + 1);
        item.erase(star);
    }
    item = BusItemText(item);
    // The range: the first bracket group holding a separator.
    std::size_t open = std::wstring::npos, close = 0;
    for (std::size_t i = 0; i < item.size(); ++i) {
        if (!IsBusOpening(item[i])) continue;
        const wchar_t* end = FindClosingBracket(item.c_str() + i);
        if (!end) continue;
        const std::size_t e = static_cast<std::size_t>(end - item.c_str());
        bool separated = false;
        for (std::size_t k = i + 1; k < e; ++k) separated = separated || IsRangeSeparator(item[k]);
        if (separated) {
            open = i;
            close = e;
            break;
        }
        // A group without a separator is passed over as plain text, so "X(a)[0:3]" still expands
        // at its second group.
        i = e;
    }
    for (int r = 0; r < repeat; ++r) {
        if (open == std::wstring::npos) {
            members.push_back(BusStoredMember(item));
            continue;
        }
        const std::wstring prefix = item.substr(0, open), suffix = item.substr(close + 1);
        const std::wstring content = item.substr(open + 1, close - open - 1);
        std::vector<int> fields;
        std::size_t from = 0;
        // At most three fields are read: start, end and step. The pass at k == content.size()
        // closes the last one, which has no separator after it.
        for (std::size_t k = 0; k <= content.size() && fields.size() < 3; ++k) {
            if (k == content.size() || IsRangeSeparator(content[k])) {
                fields.push_back(WideToInt(content.substr(from, k - from).c_str()));
                from = k + 1;
            }
        }
        const int s = fields[0], e = fields.size() > 1 ? fields[1] : 0, t = fields.size() > 2 ? fields[2] : 0;
        // The bounds set the direction and the third field only the size. "D[7:0:2]" steps by -2
        // and gives D[7], D[5], D[3], D[1].
        int step = e >= s ? std::abs(t) : -std::abs(t);
        // A missing or zero step becomes 1 or -1; with 0 the loop below would never end.
        if (step == 0) step = e >= s ? 1 : -1;
        wchar_t buffer[32];
        // The start is emitted before the end is tested, so a range has at least one member. The
        // 64-bit counter lets the step past an end near the int limit be computed without
        // overflow.
        for (long long i = s;; i += step) {
            std::swprintf(buffer, 32, L"%c%lld%c", item[open], i, item[close]);
            members.push_back(BusStoredMember(prefix + buffer + suffix));
            const long long nextValue = i + step;
            if (e < s ? nextValue < e : nextValue > e) break;
        }
    }
}

BusMemberList ExpandBusNetNames(const sSchematic* sheet, const wchar_t* name) {
    BusMemberList members;
    if (!name) return members;
    for (const std::wstring& item : BusItems(name)) ExpandBusName(item.c_str(), members);
    if (!sheet || sheet->nBridges == 0) return members;
    for (std::wstring& member : members) {
        for (std::uint32_t b = 0; b < sheet->nBridges; ++b) {
            const wchar_t* a = sheet->bridge[b].name[0];
            const wchar_t* c = sheet->bridge[b].name[1];
            if (!a || !c) continue;
            const bool second = PreferSecondNetName(sheet, a, c);
            const wchar_t* winner = second ? c : a;
            const wchar_t* loser = second ? a : c;
            // Bridges are applied in order to the name as already replaced, so a later bridge can
            // rename a member again. The member takes the bridge's spelling.
            if (EqualsNoCase(member.c_str(), loser)) member = winner;
        }
    }
    return members;
}

// With no sheet, no bridge names are applied. A null name counts 0, an empty one 1.
std::size_t BusMemberCount(const wchar_t* name) {
    return ExpandBusNetNames(nullptr, name).size();
}

std::size_t CollectBridgeAliases(const wchar_t* name, std::vector<const wchar_t*>& list, const sSchematic* sheet) {
    if (!name || !sheet) return 0;
    std::size_t added = 0;
    const auto listed = [&](const wchar_t* text) {
        for (const wchar_t* entry : list)
            if (EqualsNoCase(entry, text)) return true;
        return false;
    };
    for (std::uint32_t b = 0; b < sheet->nBridges; ++b) {
        const sBridge& bridge = sheet->bridge[b];
        if (!bridge.name[0] || !bridge.name[1]) continue;
        if (!EqualsNoCase(bridge.name[0], name) && !EqualsNoCase(bridge.name[1], name)) continue;
        // Both names of a matching bridge are offered, so the list also receives the name searched
        // for, in the bridge's spelling. The entries point into the sheet's bridges and are not
        // copies.
        for (const wchar_t* text : bridge.name)
            if (!listed(text)) {
                list.push_back(text);
                ++added;
            }
    }
    return added;
}

const wchar_t* CanonicalBridgedName(const sSchematic* sheet, const wchar_t* name) {
    std::vector<const wchar_t*> list;
    if (CollectBridgeAliases(name, list, sheet) == 0) return nullptr;
    for (bool grew = true; grew;) {
        grew = false;
        const std::size_t n = list.size();
        // The call stands left of || so that it runs for every entry even after grew is true. With
        // bridges A-B and B-C, "A" starts the list as A, B; the first pass adds C and the second
        // adds nothing, which ends the loop. The size is taken beforehand because the list grows
        // meanwhile.
        for (std::size_t i = 0; i < n; ++i) grew = CollectBridgeAliases(list[i], list, sheet) > 0 || grew;
    }
    // List order decides when several aliases are in use: the first one found as the net of some
    // wire is returned, in the bridge's spelling.
    for (const wchar_t* candidate : list)
        for (std::uint32_t w = 0; w < sheet->nWires; ++w)
            if (sheet->wire[w].net && EqualsNoCase(sheet->wire[w].net, candidate)) return candidate;
    return nullptr;
}

} // namespace tarvex
