// Connectivity passes. The rules compare points pairwise; sheets of thousands
// of wires stay interactive because every "object at this point" question is
// answered from a hash of the points instead of a walk of every record, in the
// same order the walk would give.
#include "schematic/model/sheet_connectivity.h"

#include "engine/core/char_classes.h"
#include "engine/core/checked_alloc.h"
#include "engine/core/file_utils.h"
#include "engine/core/string_utils.h"
#include "engine/core/text_cursor.h"
#include "frontend/base/file_layer.h"
#include "frontend/base/numbers.h"
#include "schematic/model/attribute_table.h"
#include "schematic/model/net_merge.h"
#include "schematic/model/schematic_geometry.h"
#include "schematic/model/schematic_line_reader.h"
#include "schematic/model/schematic_settings.h"
#include "schematic/model/schematic_sheet.h"
#include "schematic/model/symbol_table.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tarvex {

namespace {

// Turns the drawn wires, labels, taps and pins of a sheet into named nets; two things connect only
// when their integer points are equal. UpdateConnectivity drives it: it tidies the wires in a
// local vector, stores them, and then runs the passes that name nets, pins, buses and data labels.
// The order matters, since ClearNets must leave all wires without a net before BuildNets groups
// them, and NameUnconnectedPins reads the nets that BuildNets gave the wires. The passes share the
// sheet's arrays, its name list and its name counters. RefreshSchematic is the lighter path, which
// leaves wires and nets as they are.
constexpr wchar_t kConnGroundName[] = L"0";
// Held by a wire while BuildNets is still collecting its group. Like the ground name it is static,
// so it must not be freed.
constexpr wchar_t kConnGroupingMarker[] = L"-1";

// The y value goes through an unsigned 32-bit cast so that a negative one can't spread its sign
// into the x half: (1, -1) gives 0x00000001FFFFFFFF. Different points give different keys, so a
// hash hit needs no second compare.
std::uint64_t ConnPointKey(sPoint p) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.x)) << 32) | static_cast<std::uint32_t>(p.y);
}

bool ConnSamePoint(sPoint a, sPoint b) {
    return a.x == b.x && a.y == b.y;
}

// Column order, x before y. It puts the points of one vertical line next to each other, as
// PointLessYX does for a horizontal line.
bool ConnLessXY(sPoint a, sPoint b) {
    return a.x != b.x ? a.x < b.x : a.y < b.y;
}

// The case-folded copy the name indexes key on.
std::wstring ConnFolded(const wchar_t* name) {
    // A null name folds to the empty string.
    std::wstring folded = name ? name : L"";
    for (wchar_t& c : folded) c = ToLowerLatin1(c);
    return folded;
}

// Names in use on a sheet (generated names and label names), case ignored.
class ConnNameIndex {
public:
    // Takes a snapshot of both name lists. A name generated afterwards must be passed to Add, or
    // it could be handed out twice.
    explicit ConnNameIndex(const sSchematic& sheet) {
        for (std::uint32_t i = 0; i < sheet.nFlags; ++i) m_names.insert(ConnFolded(sheet.flag[i].name));
        for (std::uint32_t i = 0; i < sheet.nNetNames; ++i) m_names.insert(ConnFolded(sheet.netName[i]));
    }
    bool Unused(const wchar_t* name) const { return m_names.count(ConnFolded(name)) == 0; }
    void Add(const wchar_t* name) { m_names.insert(ConnFolded(name)); }

private:
    std::unordered_set<std::wstring> m_names;
};

// The next free generated name of the format, counting with the counter; added to the list.
const wchar_t* ConnNextGeneratedName(sSchematic& sheet, ConnNameIndex& names, const wchar_t* format,
                                     std::uint32_t& counter, bool incrementFirst) {
    // BuildNets passes a counter that names the next number, so 1 gives N001 and then becomes 2.
    // The pin passes keep the last number used in the sheet and increment first, so 0 gives P001.
    // Numbers already taken by a label or a generated name are skipped.
    wchar_t name[64];
    for (;;) {
        if (incrementFirst) ++counter;
        wsnprintf(name, 64, format, static_cast<int>(counter));
        if (!incrementFirst) ++counter;
        if (names.Unused(name)) break;
    }
    wchar_t* copy = SafeWcsdup(name);
    // Grows to twice what is needed, so adding names one by one doesn't reallocate each time: with
    // 10 names and 8-byte pointers, 88 bytes are needed and 176 are taken. Only the pointer list
    // moves; names already handed out keep their addresses.
    const std::size_t needed = (sheet.nNetNames + 1) * sizeof(wchar_t*);
    if (!sheet.netName || MallocSize(sheet.netName) < needed)
        sheet.netName = static_cast<wchar_t**>(xrealloc(sheet.netName, 2 * needed));
    sheet.netName[sheet.nNetNames++] = copy;
    names.Add(copy);
    return copy;
}

const sSymbol* ConnSymbolOf(const sComp& comp) {
    return SymbolOfComp(&comp);
}

template <typename T>
void ConnStoreBlock(const std::vector<T>& items, T*& block, std::uint32_t& n) {
    // Frees the old block but nothing its records own, so a caller must have dealt with that
    // first. The items must be a separate copy, not a view of the block.
    std::free(block);
    block = nullptr;
    n = static_cast<std::uint32_t>(items.size());
    if (n == 0) return;
    block = static_cast<T*>(xcalloc(items.size() * sizeof(T)));
    std::memcpy(block, items.data(), items.size() * sizeof(T));
}

bool IsZeroLength(const sWire& w) {
    return ConnSamePoint(w.pnt[0], w.pnt[1]);
}

// Every pin sheet point of the sheet (components with a symbol, wired pins only).
void ForEachWiredPin(const sSchematic& sheet, const auto& visit) {
    // Visits component by component and pin by pin in array order. FirstPinByPoint and
    // RemoveWiresShortingCompPins depend on that order.
    for (std::uint32_t c = 0; c < sheet.nComps; ++c) {
        const sSymbol* symbol = ConnSymbolOf(sheet.comp[c]);
        if (!symbol) continue;
        for (std::uint32_t k = 0; k < symbol->nPins; ++k)
            if (!IsUnwiredPin(symbol->pin[k])) visit(c, k, PinSheetPoint(sheet.comp[c], symbol->pin[k]));
    }
}

void RemoveDuplicateFlags(sSchematic& sheet) {
    // Of several labels on one point the last in the array wins, and the survivors keep their
    // order. Labels own nothing, so leaving one out frees nothing.
    std::unordered_map<std::uint64_t, std::uint32_t> last;
    for (std::uint32_t i = 0; i < sheet.nFlags; ++i) last[ConnPointKey(sheet.flag[i].pnt)] = i;
    std::vector<sFlag> kept;
    for (std::uint32_t i = 0; i < sheet.nFlags; ++i)
        if (last[ConnPointKey(sheet.flag[i].pnt)] == i) kept.push_back(sheet.flag[i]);
    // The block is replaced only if something was dropped, so pointers to the labels survive when
    // there are no duplicates.
    if (kept.size() != sheet.nFlags) ConnStoreBlock(kept, sheet.flag, sheet.nFlags);
}

// Drops a tap when a later one has its second point on either end of it, or its first point on
// this one's second. Taps that share only their first point both stay, so several can leave the
// same spot.
void RemoveDuplicateTaps(sSchematic& sheet) {
    for (std::uint32_t i = 0; i < sheet.nTaps;) {
        const sTap& t = sheet.tap[i];
        bool later = false;
        for (std::uint32_t k = i + 1; k < sheet.nTaps && !later; ++k) {
            const sTap& u = sheet.tap[k];
            later = ConnSamePoint(u.pnt[1], t.pnt[1]) || ConnSamePoint(u.pnt[1], t.pnt[0]) ||
                    ConnSamePoint(u.pnt[0], t.pnt[1]);
        }
        // The next tap slides into place i, so the index stands still after a deletion.
        if (later) DeleteSchematicObject(&sheet, &sheet.tap[i]);
        else ++i;
    }
}

// Splits every wire at the connection points strictly inside it.
void SplitWiresAtConnections(const sSchematic& sheet, std::vector<sWire>& wires) {
    // The points come from the sheet's own arrays, which stay untouched while the vector changes.
    // Two sort orders let a horizontal or a vertical wire find its points as one contiguous range.
    std::vector<sPoint> byYX = CollectConnectionPoints(&sheet, true);
    std::vector<sPoint> byXY = byYX;
    std::sort(byXY.begin(), byXY.end(), ConnLessXY);
    // The vector grows while this runs, and the appended pieces get their turn too. The wire is
    // copied because push_back may move the storage.
    for (std::size_t i = 0; i < wires.size(); ++i) {
        const sWire original = wires[i];
        const sPoint a = original.pnt[0], b = original.pnt[1];
        std::vector<sPoint> inside;
        if (a.y == b.y) {
            const sPoint lo{std::min(a.x, b.x), a.y}, hi{std::max(a.x, b.x), a.y};
            // upper_bound skips the lower end and the strict compare stops before the upper one,
            // so the wire's own ends are left out.
            for (auto it = std::upper_bound(byYX.begin(), byYX.end(), lo, PointLessYX);
                 it != byYX.end() && PointLessYX(*it, hi); ++it)
                inside.push_back(*it);
        } else if (a.x == b.x) {
            const sPoint lo{a.x, std::min(a.y, b.y)}, hi{a.x, std::max(a.y, b.y)};
            for (auto it = std::upper_bound(byXY.begin(), byXY.end(), lo, ConnLessXY);
                 it != byXY.end() && ConnLessXY(*it, hi); ++it)
                inside.push_back(*it);
            std::sort(inside.begin(), inside.end(), PointLessYX);
        } else {
            // A diagonal has no contiguous range in either order, so all points in the rows it
            // spans are tested one by one.
            const sPoint lo{INT32_MIN, std::min(a.y, b.y)}, hi{INT32_MAX, std::max(a.y, b.y)};
            for (auto it = std::lower_bound(byYX.begin(), byYX.end(), lo, PointLessYX);
                 it != byYX.end() && !PointLessYX(hi, *it); ++it)
                if (PointOnSegment(*it, a, b)) inside.push_back(*it);
        }
        // Cutting (0,0)-(10,0) at x = 3 and 7: the first cut leaves 0-3 and appends 3-10. Point 7
        // is no longer on the shortened wire and is skipped here, and the appended piece is cut at
        // 7 when the outer loop reaches it.
        for (const sPoint p : inside) {
            // The reference is taken anew for each point, since the push_back below may have moved
            // the vector.
            sWire& w = wires[i];
            if (!PointOnSegment(p, w.pnt[0], w.pnt[1])) continue;
            // The new piece starts zeroed, without marks or a net; the first piece keeps what the
            // original had.
            sWire rest{};
            rest.pnt[0] = p;
            rest.pnt[1] = w.pnt[1];
            w.pnt[1] = p;
            wires.push_back(rest);
        }
    }
    std::erase_if(wires, IsZeroLength);
}

void RemoveWiresUnderTaps(const sSchematic& sheet, std::vector<sWire>& wires) {
    if (sheet.nTaps == 0) return;
    // Compares both directions. Tap ends are connection points, so a long wire that ran over a tap
    // has been cut at both of its ends by now, and only the piece beneath it goes.
    std::erase_if(wires, [&](const sWire& w) {
        for (std::uint32_t t = 0; t < sheet.nTaps; ++t) {
            const sPoint* e = sheet.tap[t].pnt;
            if ((ConnSamePoint(w.pnt[0], e[0]) && ConnSamePoint(w.pnt[1], e[1])) ||
                (ConnSamePoint(w.pnt[0], e[1]) && ConnSamePoint(w.pnt[1], e[0])))
                return true;
        }
        return false;
    });
}

// Strict order by y, then x. SortAndDedupeWires uses it to put the greater end of a wire first.
bool ConnGreaterEnd(sPoint a, sPoint b) {
    return a.y != b.y ? a.y > b.y : a.x > b.x;
}

void SortAndDedupeWires(std::vector<sWire>& wires) {
    std::erase_if(wires, IsZeroLength);
    // With the ends in a fixed order, wires drawn in opposite directions get equal keys:
    // (0,0)-(10,0) and (10,0)-(0,0) both become (10,0)-(0,0), and one of them goes.
    for (sWire& w : wires)
        if (!ConnGreaterEnd(w.pnt[0], w.pnt[1])) std::swap(w.pnt[0], w.pnt[1]);
    const auto key = [](const sWire& w) {
        return std::tuple(w.pnt[0].y, w.pnt[0].x, w.pnt[1].y, w.pnt[1].x);
    };
    // Equal wires must be neighbours for std::unique to find them.
    std::sort(wires.begin(), wires.end(), [&](const sWire& a, const sWire& b) { return key(a) < key(b); });
    wires.erase(std::unique(wires.begin(), wires.end(), [&](const sWire& a, const sWire& b) { return key(a) == key(b); }),
                wires.end());
}

enum class ConnWireKind { kHorizontal, kVertical, kDiagonal };

// Horizontal is tested first, so a wire of zero length counts as horizontal.
ConnWireKind KindOfWire(const sWire& w) {
    if (w.pnt[0].y == w.pnt[1].y) return ConnWireKind::kHorizontal;
    if (w.pnt[0].x == w.pnt[1].x) return ConnWireKind::kVertical;
    return ConnWireKind::kDiagonal;
}

// Compares directions only, not positions; the caller must know that the wires share an end.
bool WiresAligned(const sWire& a, const sWire& b) {
    const ConnWireKind ka = KindOfWire(a), kb = KindOfWire(b);
    if (ka != kb) return false;
    if (ka != ConnWireKind::kDiagonal) return true;
    const double dxa = a.pnt[1].x - a.pnt[0].x, dya = a.pnt[1].y - a.pnt[0].y;
    const double dxb = b.pnt[1].x - b.pnt[0].x, dyb = b.pnt[1].y - b.pnt[0].y;
    // The first wire picks which way round both ratios are formed, so that like is compared with
    // like. For steps of (10, 20) and (5, 10) both are 0.5. The tolerance is relative to the size
    // of the ratios.
    const bool byX = dxa > dya;
    const double ra = byX ? dya / dxa : dxa / dya;
    const double rb = byX ? dyb / dxb : dxb / dyb;
    return std::fabs(ra - rb) / (std::fabs(ra) + std::fabs(rb)) < 1e-10;
}

// Merges collinear wires that meet where nothing else is. The sweep of the
// pairs i < j is followed exactly: only wires that share an end with wire i
// can merge with it, and the point table says which those are.
void JoinAlignedWires(const sSchematic& sheet, std::vector<sWire>& wires) {
    // Counts all that ends at a point: labels, both tap ends, wire ends and wired pins. A count of
    // 2 made up of two wire ends means that nothing else is attached there.
    std::unordered_map<std::uint64_t, std::uint32_t> counts;
    for (std::uint32_t i = 0; i < sheet.nFlags; ++i) ++counts[ConnPointKey(sheet.flag[i].pnt)];
    for (std::uint32_t i = 0; i < sheet.nTaps; ++i)
        for (const sPoint p : sheet.tap[i].pnt) ++counts[ConnPointKey(p)];
    for (const sWire& w : wires)
        for (const sPoint p : w.pnt) ++counts[ConnPointKey(p)];
    ForEachWiredPin(sheet, [&](std::uint32_t, std::uint32_t, sPoint p) { ++counts[ConnPointKey(p)]; });

    const std::size_t n = wires.size();
    std::vector<bool> gone(n, false);
    // The live wires with an end at a point where exactly two ends meet.
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> atPoint;
    // The counts are not updated during merging. They needn't be, since a merged wire takes over
    // the far end of its partner and the vanished point is not used again.
    const auto meeting = [&](sPoint p) {
        const auto it = counts.find(ConnPointKey(p));
        return it != counts.end() && it->second == 2;
    };
    for (std::uint32_t i = 0; i < n; ++i)
        for (const sPoint p : wires[i].pnt)
            if (meeting(p)) atPoint[ConnPointKey(p)].push_back(i);
    // A wire whose ends change must leave its old points and be entered at the new ones, or later
    // searches would miss it or match a stale end.
    const auto drop = [&](std::uint32_t w, sPoint p) {
        if (!meeting(p)) return;
        auto& list = atPoint[ConnPointKey(p)];
        list.erase(std::remove(list.begin(), list.end(), w), list.end());
    };
    const auto add = [&](std::uint32_t w, sPoint p) {
        if (meeting(p)) atPoint[ConnPointKey(p)].push_back(w);
    };
    // Repeats until a whole sweep merges nothing, because a merge can give a wire a new end that
    // an earlier index could join.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::uint32_t i = 0; i < n; ++i) {
            if (gone[i]) continue;
            for (std::uint32_t from = i + 1;;) {
                // Picks the lowest index at or above `from` among the wires at both ends, which is
                // the one a plain walk over j would meet first.
                std::uint32_t best = UINT32_MAX;
                for (const sPoint p : wires[i].pnt) {
                    if (!meeting(p)) continue;
                    for (const std::uint32_t j : atPoint[ConnPointKey(p)])
                        if (j >= from && j != i && !gone[j] && j < best && WiresAligned(wires[i], wires[j]))
                            best = j;
                }
                if (best == UINT32_MAX) break;
                sWire& a = wires[i];
                const sWire b = wires[best];
                const bool m0 = meeting(a.pnt[0]), m1 = meeting(a.pnt[1]);
                // Both wires are taken out of the table while their old ends are still known.
                for (const sPoint p : a.pnt) drop(i, p);
                for (const sPoint p : b.pnt) drop(best, p);
                // The shared end is replaced by the partner's far end. For a = (10,0)-(5,0) and b
                // = (5,0)-(0,0), the second end of a equals the first of b, so a becomes
                // (10,0)-(0,0).
                if (m0 && ConnSamePoint(a.pnt[0], b.pnt[0])) a.pnt[0] = b.pnt[1];
                else if (m1 && ConnSamePoint(a.pnt[1], b.pnt[1])) a.pnt[1] = b.pnt[0];
                else if (m1 && ConnSamePoint(a.pnt[1], b.pnt[0])) a.pnt[1] = b.pnt[1];
                else if (m0 && ConnSamePoint(a.pnt[0], b.pnt[1])) a.pnt[0] = b.pnt[0];
                for (const sPoint p : a.pnt) add(i, p);
                gone[best] = true;
                merged = true;
                // The search goes on past the partner just used; lower indexes are tried again
                // only in the next sweep.
                from = best + 1;
            }
        }
    }
    std::vector<sWire> kept;
    kept.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        if (!gone[i]) kept.push_back(wires[i]);
    wires.swap(kept);
}

void RemoveWiresShortingCompPins(const sSchematic& sheet, std::vector<sWire>& wires) {
    // For each point, the components that have a pin there (each once).
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> owners;
    // Counts the wired pins per component first, since the mode test below needs the total before
    // any pin is entered.
    std::vector<std::uint32_t> pointsOf(sheet.nComps, 0);
    ForEachWiredPin(sheet, [&](std::uint32_t c, std::uint32_t, sPoint) { ++pointsOf[c]; });
    const bool qrc = ModelQRCsimMode();
    ForEachWiredPin(sheet, [&](std::uint32_t c, std::uint32_t, sPoint p) {
        // In the QRCsim mode components with four or more wired pins are left out, so wires
        // between their pins stay.
        if (qrc && pointsOf[c] >= 4) return;
        auto& list = owners[ConnPointKey(p)];
        // Pins arrive component by component, so a look at the last entry is enough to list each
        // component once per point.
        if (list.empty() || list.back() != c) list.push_back(c);
    });
    // Removes a wire only when one component has pins at both of its ends. Pins joined by a path
    // with a bend keep it, because no single piece then touches both.
    std::erase_if(wires, [&](const sWire& w) {
        const auto a = owners.find(ConnPointKey(w.pnt[0]));
        const auto b = owners.find(ConnPointKey(w.pnt[1]));
        if (a == owners.end() || b == owners.end()) return false;
        for (const std::uint32_t c : a->second)
            if (std::find(b->second.begin(), b->second.end(), c) != b->second.end()) return true;
        return false;
    });
}

// Records two different names found on one group of wires. Both pointers are borrowed, so the
// entry is valid only as long as the labels stay where they are.
void ConnAppendBridge(sSchematic& sheet, const wchar_t* a, const wchar_t* b) {
    sheet.bridge = static_cast<sBridge*>(xrealloc(sheet.bridge, (sheet.nBridges + 1) * sizeof(sBridge)));
    sheet.bridge[sheet.nBridges].name[0] = a;
    sheet.bridge[sheet.nBridges].name[1] = b;
    ++sheet.nBridges;
}

// True for an empty name as well.
bool IsAllDigitsOrEmpty(const wchar_t* name) {
    for (; *name; ++name)
        if (!IsDigit(*name)) return false;
    return true;
}

bool IsPortName(const sSchematic& sheet, const wchar_t* name) {
    for (std::uint32_t i = 0; i < sheet.nPorts; ++i)
        if (sheet.port[i].name && EqualsNoCase(sheet.port[i].name, name)) return true;
    return false;
}

// Wire points of a wire's end: the wires with an end there, in array order.
using ConnPointWires = std::unordered_map<std::uint64_t, std::vector<std::uint32_t>>;

ConnPointWires WiresByEnd(const sSchematic& sheet) {
    // Holds indexes, so the map is valid only while the wire array is unchanged. A zero-length
    // wire is entered once, not twice.
    ConnPointWires map;
    for (std::uint32_t i = 0; i < sheet.nWires; ++i) {
        const sWire& w = sheet.wire[i];
        map[ConnPointKey(w.pnt[0])].push_back(i);
        if (!ConnSamePoint(w.pnt[0], w.pnt[1])) map[ConnPointKey(w.pnt[1])].push_back(i);
    }
    return map;
}

// The direction a pin's side gives a label on it; 0 for none.
std::uint32_t PinSideDirection(const sPin& pin) {
    // The pin's justification decides, with its orientation as fallback when that is 0. The
    // vertical codes are the horizontal ones plus 32 and map alike, so 1 and 33 both give 4.
    // Centred codes give 0.
    const std::int32_t side = pin.justify ? pin.justify : static_cast<std::int32_t>(pin.orientation);
    switch (side) {
    case 1: case 33: return 4;
    case 2: case 34: return 8;
    case 4: case 36: return 2;
    case 8: case 40: return 1;
    default: return 0;
    }
}

// The direction bit a wire with an end at p adds; 0 for a diagonal.
std::uint32_t WireDirectionFrom(const sWire& w, sPoint p) {
    // The bits are 1 for larger y, 2 for smaller y, 4 for smaller x and 8 for larger x. Seen from
    // (10, 10), a wire to (30, 10) gives 8. A zero-length wire gives 0, like a diagonal.
    const sPoint other = ConnSamePoint(w.pnt[0], p) ? w.pnt[1] : w.pnt[0];
    if (w.pnt[0].x == w.pnt[1].x && w.pnt[0].y != w.pnt[1].y) return other.y > p.y ? 1 : 2;
    if (w.pnt[0].y == w.pnt[1].y && w.pnt[0].x != w.pnt[1].x) return other.x > p.x ? 8 : 4;
    return 0;
}

// The first wired pin at the point, component order then pin order.
bool FirstPinAt(const sSchematic& sheet, sPoint p, std::uint32_t& compIndex, const sPin*& pin) {
    // Walks all the pins, which suits a single question; passes that ask for many points use
    // FirstPinByPoint, which picks the same pin.
    for (std::uint32_t c = 0; c < sheet.nComps; ++c) {
        const sSymbol* symbol = ConnSymbolOf(sheet.comp[c]);
        if (!symbol) continue;
        for (std::uint32_t k = 0; k < symbol->nPins; ++k) {
            if (IsUnwiredPin(symbol->pin[k])) continue;
            if (ConnSamePoint(PinSheetPoint(sheet.comp[c], symbol->pin[k]), p)) {
                compIndex = c;
                pin = &symbol->pin[k];
                return true;
            }
        }
    }
    return false;
}

// The first pin of every point (component order, pin order), wired pins only.
std::unordered_map<std::uint64_t, std::pair<std::uint32_t, const sPin*>> FirstPinByPoint(const sSchematic& sheet) {
    std::unordered_map<std::uint64_t, std::pair<std::uint32_t, const sPin*>> map;
    ForEachWiredPin(sheet, [&](std::uint32_t c, std::uint32_t k, sPoint p) {
        // emplace leaves an existing entry alone, so the first pin visited at a point stays. The
        // pointer refers to the symbol's own pin array.
        map.emplace(ConnPointKey(p), std::pair(c, &ConnSymbolOf(sheet.comp[c])->pin[k]));
    });
    return map;
}

bool StartsWithDotKeyword(const wchar_t* line, const wchar_t* keyword) {
    // Tolerates a comma in place of the dot and one extra dot after it.
    if (*line != L'.' && *line != L',') return false;
    ++line;
    if (*line == L'.') ++line;
    return StartsWithNoCase(keyword, line);
}

// Calls visit(name) for each instance named by a top-level coupling line.
void ForEachCoupledInductorName(const sSchematic& sheet, const auto& visit) {
    for (std::uint32_t t = 0; t < sheet.nTexts; ++t) {
        const sText& text = sheet.text[t];
        // Plain comments on the sheet are ignored; only directive texts can name coupled parts.
        if (!text.isDirective || !text.text || !text.text[0]) continue;
        // Starts at zero for each text, so a subcircuit left open in one doesn't hide the lines of
        // the next.
        int depth = 0;
        for (const wchar_t* line = text.text; *line;) {
            const wchar_t* end = line;
            while (*end && *end != L'\r' && *end != L'\n') ++end;
            const wchar_t* p = line;
            while (p < end && IsBlankChar(*p)) ++p;
            if (StartsWithDotKeyword(p, L"subckt")) {
                ++depth;
            } else if (StartsWithDotKeyword(p, L"ends")) {
                // A stray end line can't push the depth below zero, which would hide the coupling
                // lines after it.
                if (depth > 0) --depth;
            } else if (depth == 0 && (*p == L'K' || *p == L'k')) {
                while (p < end && !IsBlankChar(*p)) ++p;
                // The K word itself was skipped above. For "K1 L1 L2 0.98" this visits L1 and L2
                // and stops at 0.98, since a digit can't start a name.
                for (;;) {
                    while (p < end && IsBlankChar(*p)) ++p;
                    if (p >= end || !IsIdentLetter(*p)) break;
                    const wchar_t* word = p;
                    while (p < end && !IsBlankChar(*p)) ++p;
                    visit(std::wstring(word, p));
                }
            }
            line = end;
            while (*line == L'\r' || *line == L'\n') ++line;
        }
    }
}

} // namespace

bool IsIdentLetter(wchar_t c) {
    if ((c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || c == L'$' || c == L'_' || c == 0xB0 || c == 0xB5)
        return true;
    // Latin-1 letters without the multiplication sign (215) and the division sign (247);
    // characters from 248 up are accepted without further distinction.
    return (c >= 192 && c <= 214) || (c >= 216 && c <= 246) || c >= 248;
}

// A leading backslash in the pin's name keeps it away from wires: it neither splits one nor counts
// for a junction. NameUnconnectedPins can still give it a label's net or a generated one.
bool IsUnwiredPin(const sPin& pin) {
    return pin.name[0] == L'\\';
}

sPoint PinSheetPoint(const sComp& comp, const sPin& pin) {
    return TransformPoint(comp.rotation, pin.pnt);
}

bool IsGroundNetName(const wchar_t* name) {
    return name && (std::wcscmp(name, L"0") == 0 || EqualsNoCase(name, L"GND"));
}

const wchar_t* FindNetName(const sSchematic* sheet, const wchar_t* name) {
    if (!name) return nullptr;
    // Each spelling of ground resolves to the one static "0", so copies of a sheet can share it.
    // This and the marker are settled before the null check, so they work without a sheet.
    if (IsGroundNetName(name)) return kConnGroundName;
    if (std::wcscmp(name, L"-1") == 0) return kConnGroupingMarker;
    if (!sheet) return nullptr;
    // The compare is case-sensitive, and generated names are searched before labels. The result is
    // a pointer into the sheet, good until the list or the label array changes.
    for (std::uint32_t i = 0; i < sheet->nNetNames; ++i)
        if (sheet->netName[i] && std::wcscmp(sheet->netName[i], name) == 0) return sheet->netName[i];
    for (std::uint32_t i = 0; i < sheet->nFlags; ++i)
        if (std::wcscmp(sheet->flag[i].name, name) == 0) return sheet->flag[i].name;
    return nullptr;
}

// Ignores case, unlike FindNetName: "out" is taken if a label reads "OUT". A null sheet or name
// counts as unused.
bool IsNetNameUnused(const sSchematic* sheet, const wchar_t* name) {
    if (!sheet || !name) return true;
    for (std::uint32_t i = 0; i < sheet->nNetNames; ++i)
        if (sheet->netName[i] && EqualsNoCase(sheet->netName[i], name)) return false;
    for (std::uint32_t i = 0; i < sheet->nFlags; ++i)
        if (EqualsNoCase(sheet->flag[i].name, name)) return false;
    return true;
}

// Tells whether the candidate should replace the current name of a net. The tests run from
// strongest to weakest: port, ground, no-connect name, generated name, all digits. Between N003
// and OUT the candidate OUT wins; between OUT and 5 the candidate 5 does.
bool PreferSecondNetName(const sSchematic* sheet, const wchar_t* current, const wchar_t* candidate) {
    // A port name must survive because it ties the net to the outside of its block, so this goes
    // before even ground. If both or neither are ports, the later tests decide.
    if (sheet && sheet->nPorts) {
        const bool currentPort = current && IsPortName(*sheet, current);
        const bool candidatePort = candidate && IsPortName(*sheet, candidate);
        if (!currentPort && candidatePort) return true;
        if (currentPort && !candidatePort) return false;
    }
    if (!current) return candidate != nullptr;
    if (!candidate) return false;
    if (IsGroundNetName(candidate)) return true;
    if (IsGroundNetName(current)) return false;
    if (IsGeneratedNCName(current)) return true;
    if (IsGeneratedNCName(candidate)) return false;
    if (IsGeneratedNetName(current)) return true;
    if (IsGeneratedNetName(candidate)) return false;
    if (IsAllDigitsOrEmpty(candidate)) return true;
    if (IsAllDigitsOrEmpty(current)) return false;
    // With two ordinary names the later one wins, except when it has an index in square brackets:
    // IN is kept against BUS[3].
    const wchar_t* open = std::wcschr(candidate, L'[');
    return !(open && std::wcschr(open + 1, L']'));
}

bool IsGeneratedNetName(const wchar_t* name) {
    if (!name || std::wcslen(name) < 2 || name[0] != L'N') return false;
    wchar_t formatted[32];
    // Formats the number back and compares, so only the exact generated spelling passes: N007 and
    // N1234 do, N7 doesn't, as it would be written N007.
    wsnprintf(formatted, 32, L"N%03d", WideToInt(name + 1));
    return std::wcscmp(formatted, name) == 0;
}

bool IsGeneratedNCName(const wchar_t* name) {
    // The length test makes sure that a character follows the three-character lead before it is
    // read as a number. NC_05 passes, NC_5 doesn't.
    if (!name || std::wcslen(name) < 4) return false;
    wchar_t formatted[32];
    wsnprintf(formatted, 32, L"NC_%02d", WideToInt(name + 3));
    return std::wcscmp(formatted, name) == 0;
}

bool IsBusNetName(const wchar_t* name) {
    if (!name) return false;
    // A name stands for several nets if it has a comma with something after it, a star followed by
    // a digit, or a list or range inside brackets. "A,B", "D*4" and "D[0:7]" qualify; "D[3]"
    // doesn't.
    for (const wchar_t* p = name; *p; ++p) {
        if (*p == L',' && p[1]) return true;
        if (*p == L'*' && IsDigit(p[1])) return true;
        if (*p == L'(' || *p == L'<' || *p == L'[' || *p == L'{') {
            const wchar_t* close = FindClosingBracket(p);
            // An unclosed bracket is treated as an ordinary character and the scan goes on behind
            // it.
            if (!close) continue;
            for (const wchar_t* q = p + 1; q < close; ++q)
                if (std::wcschr(L",:;-", *q)) return true;
            p = close;
        }
    }
    return false;
}

bool IsCoupledInductor(const sSchematic* sheet, const wchar_t* name) {
    if (!sheet || !name) return false;
    bool found = false;
    // Goes through all directive texts on each call; nothing is kept between calls.
    ForEachCoupledInductorName(*sheet, [&](const std::wstring& word) { found = found || EqualsNoCase(word.c_str(), name); });
    return found;
}

std::vector<sPoint> CollectConnectionPoints(const sSchematic* sheet, bool sorted) {
    std::vector<sPoint> points;
    if (!sheet) return points;
    // Data labels are left out on purpose of this list, so one that sits in the middle of a wire
    // doesn't cut it in two.
    for (std::uint32_t i = 0; i < sheet->nFlags; ++i) points.push_back(sheet->flag[i].pnt);
    for (std::uint32_t i = 0; i < sheet->nTaps; ++i) {
        points.push_back(sheet->tap[i].pnt[0]);
        points.push_back(sheet->tap[i].pnt[1]);
    }
    for (std::uint32_t i = 0; i < sheet->nWires; ++i) {
        points.push_back(sheet->wire[i].pnt[0]);
        points.push_back(sheet->wire[i].pnt[1]);
    }
    ForEachWiredPin(*sheet, [&](std::uint32_t, std::uint32_t, sPoint p) { points.push_back(p); });
    // Without sorting, a point appears once for each object that has it. Sorted, it appears once,
    // in the order that SplitWiresAtConnections searches by.
    if (sorted && points.size() >= 2) {
        std::sort(points.begin(), points.end(), PointLessYX);
        points.erase(std::unique(points.begin(), points.end(), ConnSamePoint), points.end());
    }
    return points;
}

void SplitWire(sSchematic* sheet, sPoint point, std::uint32_t wireIndex) {
    if (!sheet || wireIndex >= sheet->nWires) return;
    // The array may move, so pointers and references to wires held by the caller are invalid
    // afterwards. The index stays valid, and the new piece is the last record.
    sheet->wire = static_cast<sWire*>(xrealloc(sheet->wire, (sheet->nWires + 1) * sizeof(sWire)));
    sWire& rest = sheet->wire[sheet->nWires++];
    std::memset(&rest, 0, sizeof rest);
    rest.pnt[0] = point;
    // The old end must be read before the next statement overwrites it with the split point.
    // Whether the point lies on the wire is up to the caller.
    rest.pnt[1] = sheet->wire[wireIndex].pnt[1];
    sheet->wire[wireIndex].pnt[1] = point;
}

bool PointOnSegment(sPoint p, sPoint a, sPoint b) {
    // The ends don't count, so a wire is not split where it already stops.
    if (ConnSamePoint(p, a) || ConnSamePoint(p, b)) return false;
    const auto between = [](std::int32_t v, std::int32_t e0, std::int32_t e1) {
        return v > std::min(e0, e1) && v < std::max(e0, e1);
    };
    if (a.y == b.y) return p.y == a.y && between(p.x, a.x, b.x);
    if (a.x == b.x) return p.x == a.x && between(p.y, a.y, b.y);
    const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
    // Interpolates along the longer axis, which keeps the slope at 1 or less. For (0,0)-(10,20)
    // and the point (5,10), x at y = 10 is 0 + 0.5 * 10 = 5, so it lies on the segment.
    if (std::fabs(dx) <= std::fabs(dy))
        return between(p.y, a.y, b.y) && std::fabs(a.x + (dx / dy) * (p.y - a.y) - p.x) < 0.001;
    return between(p.x, a.x, b.x) && std::fabs(a.y + (dy / dx) * (p.x - a.x) - p.y) < 0.001;
}

bool PointInsideWire(sPoint point, const sWire& wire) {
    return PointOnSegment(point, wire.pnt[0], wire.pnt[1]);
}

std::uint32_t TransformDirectionBits(std::uint32_t bits, const std::int32_t t[6]) {
    // Where each of the bits 1, 2, 4, 8 goes, per orientation in table order.
    static constexpr std::uint32_t kMaps[8][4] = {
        {1, 2, 4, 8}, {4, 8, 2, 1}, {2, 1, 8, 4}, {8, 4, 1, 2},
        {1, 2, 8, 4}, {8, 4, 2, 1}, {2, 1, 4, 8}, {4, 8, 1, 2},
    };
    static constexpr std::int32_t kMatrices[8][4] = {
        {1, 0, 0, 1}, {0, -1, 1, 0}, {-1, 0, 0, -1}, {0, 1, -1, 0},
        {-1, 0, 0, 1}, {0, 1, 1, 0}, {1, 0, 0, -1}, {0, -1, -1, 0},
    };
    for (int row = 0; row < 8; ++row) {
        // Only the first four numbers of the transform are compared, the rotation and mirror part;
        // the last two don't matter here.
        if (std::memcmp(kMatrices[row], t, sizeof kMatrices[row]) != 0) continue;
        // Each of the four low bits is mapped on its own and higher bits pass through. In row 1,
        // where 1 goes to 4 and 4 goes to 2, the value 5 becomes 6. A transform in no row returns
        // the bits unchanged.
        std::uint32_t out = 0;
        for (int k = 0; k < 4; ++k)
            if (bits & (1u << k)) out |= kMaps[row][k];
        return out | (bits & ~15u);
    }
    return bits;
}

void ClearNets(sSchematic* sheet) {
    if (!sheet) return;
    // Pin and wire references are dropped together with the names they may point to, as they would
    // dangle otherwise. The null net is also what tells BuildNets that a wire still belongs to no
    // group.
    for (std::uint32_t i = 0; i < sheet->nComps; ++i) {
        std::free(sheet->comp[i].net);
        sheet->comp[i].net = nullptr;
    }
    for (std::uint32_t i = 0; i < sheet->nWires; ++i) sheet->wire[i].net = nullptr;
    for (std::uint32_t i = 0; i < sheet->nNetNames; ++i) std::free(sheet->netName[i]);
    std::free(sheet->netName);
    sheet->netName = nullptr;
    sheet->nNetNames = 0;
    // Reset so that the next naming starts again at P001 and NC_01.
    sheet->pinNetCount = 0;
    sheet->ncNetCount = 0;
}

void BuildJunctions(sSchematic* sheet) {
    if (!sheet) return;
    std::free(sheet->junct);
    sheet->junct = nullptr;
    sheet->nJuncts = 0;
    // Without wires there are no dots, even where pins of several components touch.
    if (sheet->nWires == 0) return;
    std::vector<sPoint> points;
    for (std::uint32_t i = 0; i < sheet->nWires; ++i) {
        points.push_back(sheet->wire[i].pnt[0]);
        points.push_back(sheet->wire[i].pnt[1]);
    }
    ForEachWiredPin(*sheet, [&](std::uint32_t, std::uint32_t, sPoint p) { points.push_back(p); });
    // Sorting brings equal points together, so the loop below can count them as runs.
    std::sort(points.begin(), points.end(), ConnLessXY);
    std::vector<sJunct> juncts;
    for (std::size_t i = 0; i < points.size();) {
        std::size_t k = i;
        while (k < points.size() && ConnSamePoint(points[k], points[i])) ++k;
        // A dot needs three wire ends or wired pins at one point: a T of three wires, or two wires
        // that meet on a pin. Labels and taps don't count.
        if (k - i >= 3) juncts.push_back(sJunct{0, points[i]});
        i = k;
    }
    ConnStoreBlock(juncts, sheet->junct, sheet->nJuncts);
}

void BuildNets(sSchematic* sheet) {
    if (!sheet) return;
    std::free(sheet->bridge);
    sheet->bridge = nullptr;
    sheet->nBridges = 0;
    std::size_t pins = 0;
    for (std::uint32_t i = 0; i < sheet->nComps; ++i)
        if (const sSymbol* symbol = ConnSymbolOf(sheet->comp[i])) pins += symbol->nPins;
    // With neither wires nor pins the name list stays null, which the pin pass tests for.
    if (sheet->nWires == 0 && pins == 0) return;
    // Room for one name per wire and pin and two to spare, so generating names here seldom has to
    // grow the list. The old list isn't freed here: ClearNets must run first.
    sheet->netName = static_cast<wchar_t**>(xcalloc((sheet->nWires + pins + 2) * sizeof(wchar_t*)));
    sheet->nNetNames = 0;
    ConnNameIndex names(*sheet);
    const ConnPointWires byEnd = WiresByEnd(*sheet);
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> labelsAt;
    for (std::uint32_t i = 0; i < sheet->nFlags; ++i) labelsAt[ConnPointKey(sheet->flag[i].pnt)].push_back(i);
    std::uint32_t counter = 1;
    std::vector<std::uint32_t> group, round, next;
    for (std::uint32_t seed = 0; seed < sheet->nWires; ++seed) {
        // Skips wires that an earlier seed has already reached, so each connected group is handled
        // once.
        if (sheet->wire[seed].net) continue;
        group.assign(1, seed);
        round.assign(1, seed);
        sheet->wire[seed].net = kConnGroupingMarker;
        // Spreads outward from the seed, round by round, over shared end points. Each round is
        // sorted by index, so the order of the group, and with it the label met first, depends
        // only on the sheet. The marker stops a wire from being queued twice.
        while (!round.empty()) {
            next.clear();
            for (const std::uint32_t m : round)
                for (const sPoint p : sheet->wire[m].pnt)
                    for (const std::uint32_t w : byEnd.at(ConnPointKey(p)))
                        if (!sheet->wire[w].net) {
                            sheet->wire[w].net = kConnGroupingMarker;
                            next.push_back(w);
                        }
            std::sort(next.begin(), next.end());
            group.insert(group.end(), next.begin(), next.end());
            round.swap(next);
        }
        const wchar_t* current = nullptr;
        std::vector<std::uint32_t> labels;
        for (const std::uint32_t m : group) {
            // The labels at either end of the member, in array order.
            labels.clear();
            const sWire& w = sheet->wire[m];
            for (int end = 0; end < 2; ++end) {
                // On a zero-length wire both ends are one point, and its labels would be listed
                // twice.
                if (end == 1 && ConnSamePoint(w.pnt[0], w.pnt[1])) break;
                const auto it = labelsAt.find(ConnPointKey(w.pnt[end]));
                if (it != labelsAt.end()) labels.insert(labels.end(), it->second.begin(), it->second.end());
            }
            std::sort(labels.begin(), labels.end());
            for (const std::uint32_t f : labels) {
                const wchar_t* label = sheet->flag[f].name;
                if (!current) {
                    current = label;
                    continue;
                }
                // Labels that differ only in case are the same net. Otherwise the pair is noted as
                // a bridge and one name wins: VIN followed by 0 records that pair, and the group
                // is called 0.
                if (EqualsNoCase(current, label)) continue;
                ConnAppendBridge(*sheet, current, label);
                if (PreferSecondNetName(sheet, current, label)) current = label;
            }
        }
        // Only a group without a label gets a generated name. The numbers start at N001 and pass
        // over those already used.
        if (!current) current = ConnNextGeneratedName(*sheet, names, L"N%03d", counter, false);
        // Replaces the grouping marker in the entire group; none may be left behind, as it would
        // read as a net called "-1".
        for (const std::uint32_t m : group) sheet->wire[m].net = current;
    }
}

void NameUnconnectedPins(sSchematic* sheet) {
    if (!sheet) return;
    std::unordered_map<std::uint64_t, std::uint32_t> firstWire;
    for (std::uint32_t i = 0; i < sheet->nWires; ++i) {
        if (!sheet->wire[i].net) continue;
        // Wires are entered in array order and emplace keeps the first, so the lowest index at a
        // point gives the net.
        for (const sPoint p : sheet->wire[i].pnt) firstWire.emplace(ConnPointKey(p), i);
    }
    std::unordered_map<std::uint64_t, std::uint32_t> lastLabel;
    // Here a later label overwrites an earlier one, matching RemoveDuplicateFlags, which keeps the
    // last.
    for (std::uint32_t i = 0; i < sheet->nFlags; ++i) lastLabel[ConnPointKey(sheet->flag[i].pnt)] = i;
    for (std::uint32_t c = 0; c < sheet->nComps; ++c) {
        sComp& comp = sheet->comp[c];
        const sSymbol* symbol = ConnSymbolOf(comp);
        if (!symbol) continue;
        // The array starts zeroed, and null means "no net yet" for the steps below. The previous
        // array isn't freed here, so ClearNets must have done that.
        comp.net = symbol->nPins ? static_cast<const wchar_t**>(xcalloc(symbol->nPins * sizeof(const wchar_t*)))
                                 : nullptr;
        for (std::uint32_t k = 0; k < symbol->nPins; ++k) {
            const sPoint p = PinSheetPoint(comp, symbol->pin[k]);
            // Unwired pins skip the wire lookup but can still take the name of a label placed on
            // them.
            if (!IsUnwiredPin(symbol->pin[k])) {
                const auto it = firstWire.find(ConnPointKey(p));
                if (it != firstWire.end()) comp.net[k] = sheet->wire[it->second].net;
            }
            if (!comp.net[k]) {
                const auto it = lastLabel.find(ConnPointKey(p));
                if (it != lastLabel.end()) comp.net[k] = sheet->flag[it->second].name;
            }
        }
    }
    // Built only now so that the names BuildNets has just added are included.
    ConnNameIndex names(*sheet);
    if (sheet->netName) {
        // Every pin of every component with a symbol, by sheet point.
        std::unordered_map<std::uint64_t, std::vector<std::pair<std::uint32_t, std::uint32_t>>> pinsAt;
        for (std::uint32_t c = 0; c < sheet->nComps; ++c)
            if (const sSymbol* symbol = ConnSymbolOf(sheet->comp[c]))
                for (std::uint32_t k = 0; k < symbol->nPins; ++k)
                    pinsAt[ConnPointKey(PinSheetPoint(sheet->comp[c], symbol->pin[k]))].emplace_back(c, k);
        for (std::uint32_t c = 0; c < sheet->nComps; ++c) {
            sComp& comp = sheet->comp[c];
            const sSymbol* symbol = ConnSymbolOf(comp);
            if (!symbol) continue;
            for (std::uint32_t k = 0; k < symbol->nPins; ++k) {
                if (comp.net[k]) continue;
                // Pins of different components that touch without a wire or label form a net of
                // their own. If pin 2 of R1 and pin 1 of C1 are both at (40, 0), both get P001.
                const auto& here = pinsAt[ConnPointKey(PinSheetPoint(comp, symbol->pin[k]))];
                bool first = true;
                for (const auto& [oc, ok] : here) {
                    // Pins of the same component on one point don't join each other here.
                    if (oc == c) continue;
                    // The name is generated only once another component's pin turns up, so a lone
                    // pin uses no P number and is left for the next loop.
                    if (first && !comp.net[k])
                        comp.net[k] = ConnNextGeneratedName(*sheet, names, L"P%03d", sheet->pinNetCount, true);
                    first = false;
                    sheet->comp[oc].net[ok] = comp.net[k];
                }
            }
        }
    }
    for (std::uint32_t c = 0; c < sheet->nComps; ++c) {
        sComp& comp = sheet->comp[c];
        const sSymbol* symbol = ConnSymbolOf(comp);
        // What is still unnamed is connected to nothing, and each such pin gets a name of its own:
        // NC_01, NC_02 and so on.
        if (!symbol || !sheet->netName) continue;
        for (std::uint32_t k = 0; k < symbol->nPins; ++k)
            if (!comp.net[k]) comp.net[k] = ConnNextGeneratedName(*sheet, names, L"NC_%02d", sheet->ncNetCount, true);
    }
}

void ComputeFlagDirections(sSchematic* sheet) {
    if (!sheet) return;
    const ConnPointWires byEnd = WiresByEnd(*sheet);
    const auto firstPins = FirstPinByPoint(*sheet);
    const auto directionAt = [&](sPoint p, bool& attached) {
        std::uint32_t dir = 0;
        attached = false;
        const auto it = byEnd.find(ConnPointKey(p));
        if (it != byEnd.end()) {
            for (const std::uint32_t w : it->second) {
                // The bits can be added because splitting and deduplication leave at most one
                // straight wire per direction at a point. A wire to the right and one up give 8 +
                // 1 = 9.
                dir += WireDirectionFrom(sheet->wire[w], p);
                attached = true;
            }
        }
        // A pin counts only where no wire ends. Its side is given in the symbol's frame, so it is
        // turned by the component's transform.
        if (!attached) {
            const auto pin = firstPins.find(ConnPointKey(p));
            if (pin != firstPins.end()) {
                attached = true;
                dir = TransformDirectionBits(PinSideDirection(*pin->second.second),
                                             sheet->comp[pin->second.first].rotation);
            }
        }
        return dir;
    };
    for (std::uint32_t i = 0; i < sheet->nFlags; ++i) {
        bool attached = false;
        sheet->flag[i].dir = directionAt(sheet->flag[i].pnt, attached);
        // Floating means that neither a wire end nor a wired pin is at the label. A diagonal wire
        // attaches it even though its direction is 0.
        sheet->flag[i].floating = attached ? 0 : 1;
    }
    for (std::uint32_t i = 0; i < sheet->nDataFlags; ++i) {
        bool attached = false;
        sheet->dataFlag[i].dir = directionAt(sheet->dataFlag[i].pnt, attached);
    }
}

// Differs from the label pass in that a data label may sit in the middle of a wire, because it
// doesn't split one.
void ComputeDataFlagDirection(sSchematic* sheet, sDataFlag& flag) {
    if (!sheet) return;
    std::uint32_t dir = 0;
    bool wired = false;
    for (std::uint32_t i = 0; i < sheet->nWires; ++i) {
        const sWire& w = sheet->wire[i];
        if (ConnSamePoint(w.pnt[0], flag.pnt) || ConnSamePoint(w.pnt[1], flag.pnt)) {
            dir += WireDirectionFrom(w, flag.pnt);
            wired = true;
        } else if (PointInsideWire(flag.pnt, w)) {
            const ConnWireKind kind = KindOfWire(w);
            // The wire runs on to both sides, so both bits of its axis are set: 1 + 2 = 3 for a
            // vertical and 4 + 8 = 12 for a horizontal wire.
            if (kind == ConnWireKind::kVertical) dir = 3;
            else if (kind == ConnWireKind::kHorizontal) dir = 12;
            wired = true;
        }
    }
    if (!wired) {
        std::uint32_t c = 0;
        const sPin* pin = nullptr;
        if (FirstPinAt(*sheet, flag.pnt, c, pin))
            dir = TransformDirectionBits(PinSideDirection(*pin), sheet->comp[c].rotation);
    }
    flag.dir = dir;
}

void UpdateDataFlagNetName(sSchematic* sheet, sDataFlag& flag) {
    // Cleared first, so a data label that touches nothing ends up with an empty name.
    flag.netName[0] = 0;
    if (!sheet) return;
    // A label on the same point comes first, then a wire that ends there, then one that passes
    // through. This needs the wires' nets, so it runs after BuildNets.
    for (std::uint32_t i = 0; i < sheet->nFlags; ++i)
        if (ConnSamePoint(sheet->flag[i].pnt, flag.pnt)) {
            CopyToField(flag.netName, sheet->flag[i].name);
            break;
        }
    if (flag.netName[0]) return;
    for (std::uint32_t i = 0; i < sheet->nWires; ++i)
        if (ConnSamePoint(sheet->wire[i].pnt[0], flag.pnt) || ConnSamePoint(sheet->wire[i].pnt[1], flag.pnt)) {
            CopyToField(flag.netName, sheet->wire[i].net);
            break;
        }
    if (flag.netName[0]) return;
    for (std::uint32_t i = 0; i < sheet->nWires; ++i)
        if (PointInsideWire(flag.pnt, sheet->wire[i])) {
            CopyToField(flag.netName, sheet->wire[i].net);
            break;
        }
}

void CollectBusNames(sSchematic* sheet) {
    if (!sheet) return;
    for (std::uint32_t i = 0; i < sheet->nBuses; ++i) std::free(sheet->bus[i].name);
    std::free(sheet->bus);
    sheet->bus = nullptr;
    sheet->nBuses = 0;
    std::vector<sBus> buses;
    std::unordered_set<std::wstring> seen;
    const auto offer = [&](const wchar_t* name) {
        // The tests run left to right, so only bus names get into `seen`. The loop that marks the
        // wires relies on that. Names that differ only in case are listed once, in the spelling
        // met first.
        if (!name || !IsBusNetName(name) || !seen.insert(ConnFolded(name)).second) return;
        buses.push_back(sBus{SafeWcsdup(name), 0});
    };
    if (sheet->nTaps) {
        const ConnPointWires byEnd = WiresByEnd(*sheet);
        for (std::uint32_t t = 0; t < sheet->nTaps; ++t) {
            // Only wires at a tap's first point are offered, so that end is the one on the bus.
            const auto it = byEnd.find(ConnPointKey(sheet->tap[t].pnt[0]));
            if (it == byEnd.end()) continue;
            for (const std::uint32_t w : it->second) offer(sheet->wire[w].net);
        }
    }
    for (std::uint32_t i = 0; i < sheet->nFlags; ++i) offer(sheet->flag[i].name);
    ConnStoreBlock(buses, sheet->bus, sheet->nBuses);
    // A wire is marked when its net's name was collected, wherever the wire lies, so untapped
    // parts of the same bus are marked as well.
    for (std::uint32_t i = 0; i < sheet->nWires; ++i)
        sheet->wire[i].isBus = sheet->wire[i].net && seen.count(ConnFolded(sheet->wire[i].net)) ? 1 : 0;
}

void UpdateCoupledInductorSymbols(sSchematic* sheet) {
    if (!sheet || sheet->nComps == 0) return;
    const std::wstring& root = SchematicModel().symbolRoot;
    // Without a symbol folder the bare names are used for the lookup.
    const std::wstring plain = root.empty() ? L"ind" : MakePath(root.c_str(), L"ind", nullptr);
    const std::wstring coupled = root.empty() ? L"ind2" : MakePath(root.c_str(), L"ind2", nullptr);
    ForEachCoupledInductorName(*sheet, [&](const std::wstring& word) {
        for (std::uint32_t c = 0; c < sheet->nComps; ++c) {
            sComp& comp = sheet->comp[c];
            if (!EqualsNoCase(GetCompInstName(&comp), word.c_str())) continue;
            // Only parts that still show the plain inductor are changed; one with another symbol
            // keeps it. The change goes one way: removing the coupling line doesn't bring the
            // plain symbol back here.
            if (!EqualsNoCase(comp.symbolName, L"ind") && !EqualsNoCase(comp.symbolName, plain.c_str())) continue;
            sSymbol* symbol = LookupSymbol(coupled.c_str(), nullptr);
            // If the coupled symbol can't be found, the part keeps its old one. Otherwise its name
            // and index change together, so they refer to the same symbol.
            if (!symbol) continue;
            CopyToField(comp.symbolName, coupled.c_str());
            comp.symIdx = SymbolIndexOf(symbol);
        }
    });
}

void RefreshSchematic(sSchematic* sheet) {
    if (!sheet) return;
    // Empty texts go first, so the bounds are computed from what remains.
    DeleteEmptyTexts(sheet);
    ComputeSchematicBounds(sheet);
    UpdateCoupledInductorSymbols(sheet);
    for (std::uint32_t i = 0; i < sheet->nComps; ++i) RefreshCompAttributeValues(&sheet->comp[i]);
}

void UpdateConnectivity(sSchematic* sheet) {
    if (!sheet) return;
    DeleteEmptyTexts(sheet);
    RemoveDuplicateFlags(*sheet);
    RemoveDuplicateTaps(*sheet);
    // The wires are worked on in a copy while the sheet's array stays as it was, because splitting
    // collects its points from that array.
    std::vector<sWire> wires(sheet->wire, sheet->wire + sheet->nWires);
    SplitWiresAtConnections(*sheet, wires);
    RemoveWiresUnderTaps(*sheet, wires);
    // Duplicates must be gone before joining: each would raise the count at its ends above 2, and
    // the wires there would no longer merge.
    SortAndDedupeWires(wires);
    // Rejoins the cuts at which nothing else meets, so splitting leaves no needless pieces.
    JoinAlignedWires(*sheet, wires);
    // Comes after joining, so that a straight run made of several pieces between two pins is seen
    // as a single wire.
    if (!SchematicModel().allowShortedCompPins) RemoveWiresShortingCompPins(*sheet, wires);
    for (sWire& w : wires) {
        // The old names are about to be freed by ClearNets, and BuildNets would pass over a wire
        // that still had a net.
        w.net = nullptr;
        w.isBus = 0;
    }
    ConnStoreBlock(wires, sheet->wire, sheet->nWires);
    ClearNets(sheet);
    // Junctions come before the bounds, which include their squares.
    BuildJunctions(sheet);
    ComputeSchematicBounds(sheet);
    // Nets are named in the order wires, then pins: a pin takes its net from a wire that already
    // has one. The steps that follow read the finished names.
    BuildNets(sheet);
    NameUnconnectedPins(sheet);
    MergeShortedNets(sheet);
    ComputeFlagDirections(sheet);
    UpdateCoupledInductorSymbols(sheet);
    for (std::uint32_t i = 0; i < sheet->nComps; ++i) RefreshCompAttributeValues(&sheet->comp[i]);
    CollectBusNames(sheet);
    for (std::uint32_t i = 0; i < sheet->nDataFlags; ++i) UpdateDataFlagNetName(sheet, sheet->dataFlag[i]);
    // Replaces the directions that ComputeFlagDirections gave the data labels, since that pass
    // looks only at wire ends and pins and not at wires passing through.
    for (std::uint32_t i = 0; i < sheet->nDataFlags; ++i) ComputeDataFlagDirection(sheet, sheet->dataFlag[i]);
}

// Row order, y before x. It must stay the order in which CollectConnectionPoints sorts, because
// SplitWiresAtConnections runs binary searches with it over that list.
bool PointLessYX(sPoint a, sPoint b) {
    return a.y != b.y ? a.y < b.y : a.x < b.x;
}

} // namespace tarvex
