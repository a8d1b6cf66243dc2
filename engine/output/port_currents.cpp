// Port-current compilation. For every pin of a subcircuit instance the walk
// looks at every device inside the instance and takes the terminal currents of
// the terminals on the pin's node whose pin annotation says they reach the
// outside through this very pin. The devices are sorted into their owning
// instances once, and the instances are found through a hash index, so the
// whole step costs the devices times their nesting depth, plus each instance's
// pins times its devices (a pin's node is a hash look-up too); circuits of a million instances still take a while,
// hence the progress text and the cancel test per instance.
#include "engine/output/port_currents.h"

#include "engine/circuit/circuit.h"
#include "engine/circuit/node_table.h"
#include "engine/core/interface_vars.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/core/solver_traits.h"
#include "engine/core/string_utils.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/devices/registry/device_record_bases.h"
#include "engine/devices/registry/device_table.h"
#include "engine/netlist/models/model_types.h"
#include "engine/netlist/solver_globals.h"
#include "engine/netlist/subckt/hierarchy_names.h"
#include "engine/output/output_names.h"
#include "engine/output/power_averaging.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>

namespace tarvex {

namespace {

constexpr std::int32_t kVccsType = 33;
constexpr std::int32_t kVcvsType = 34;

// One terminal's contribution: the terminal whose node is matched, the terminal
// position whose leg text names the pin, the sign and up to two legs.
struct TerminalRule {
    std::int32_t terminal;
    std::int32_t namedBy;
    int sign;
    std::int32_t legs[2];
    int legCount;
};

// The contributions of a device type by its node count; empty for a count
// without rules.
std::vector<TerminalRule> RulesFor(std::int32_t type, std::uint32_t nodes) {
    if (type == kSwType || type == kSw2Type || type == kVccsType || type == kVcvsType) nodes = 2;
    switch (nodes) {
    case 2: {
        const int s = (type == kSwType || type == kSw2Type) ? -1 : 1;
        return {{1, 1, s, {0, 0}, 1}, {2, 2, -s, {0, 0}, 1}};
    }
    case 3:
        return {{1, 1, 1, {0, 0}, 1}, {type == kVdmos1Type ? 4 : 2, 2, 1, {1, 0}, 1}, {3, 3, -1, {0, 1}, 2}};
    case 4: {
        const bool classicMos = type >= 11 && type <= 13;
        return {{1, 1, 1, {0, 0}, 1},
                {classicMos ? 5 : 2, 2, 1, {1, 0}, 1},
                {3, 3, 1, {3, 0}, 1},
                {classicMos ? 6 : 4, 4, 1, {2, 0}, 1}};
    }
    case 8:
        return {{8, 8, 1, {0, 0}, 1}, {7, 7, 1, {1, 0}, 1}, {6, 6, 1, {2, 0}, 1},
                {2, 2, 1, {3, 0}, 1}, {1, 1, 1, {4, 0}, 1}};
    default: return {};
    }
}

// The leg text, from its second character on, split at ':': is component
// depth+1 the pin's name?
bool LegNamesPin(std::wstring_view leg, std::size_t depth, std::wstring_view pin) {
    if (leg.empty()) return false;
    leg.remove_prefix(1);
    for (std::size_t k = 0; k < depth; ++k) {
        const std::size_t colon = leg.find(L':');
        if (colon == std::wstring_view::npos) return false;
        leg.remove_prefix(colon + 1);
    }
    return leg.substr(0, leg.find(L':')) == pin;
}

bool PatternMatches(const std::vector<std::wstring>& patterns, std::wstring_view path) {
    for (const std::wstring& p : patterns) {
        std::wstring_view pattern = p;
        if (const std::optional<std::wstring_view> part = CurrentDevicePart(pattern)) pattern = *part;
        if (EqualsNoCaseSV(pattern, path) || (HasWildcard(pattern) && WildcardMatch(pattern, path))) return true;
    }
    return false;
}

bool IsCoSimulationName(std::wstring_view name) {
    return !name.empty() && (name[0] == wchar_t(0x00C5) || name[0] == wchar_t(0x00E5));
}

// Puts the previous status text back however the compilation ends.
class StatusTextRestore {
public:
    StatusTextRestore(InterfaceVars& vars, std::function<std::wstring()> previous)
        : m_vars(vars), m_previous(std::move(previous)) {}
    ~StatusTextRestore() { ExchangeStatusText(m_vars, std::move(m_previous)); }
    StatusTextRestore(const StatusTextRestore&) = delete;
    StatusTextRestore& operator=(const StatusTextRestore&) = delete;

private:
    InterfaceVars& m_vars;
    std::function<std::wstring()> m_previous;
};

void RaiseIfCanceled(InterfaceVars& g) {
    if (g.cancelRequested.load() & 1u) {
        g.cancelRequested.fetch_and(static_cast<std::uint8_t>(~1u));
        RaiseTarvexError(L"Simulation canceled");
    }
}

// A device that takes part in the pin currents of the instances it lies in,
// with its type's descriptor and terminal rules.
template <class T> struct OwnedDevice {
    GENinstance* instance;
    const DeviceDescriptor<T>* descriptor;
    const std::vector<TerminalRule>* rules;
};

// The devices of each instance path, inner instances' devices included, in
// the order of the device walk (type by type, then the type's own order).
template <class T> class DeviceOwners {
public:
    DeviceOwners(const std::vector<DeviceGather<T>>& groups, const std::vector<const DeviceDescriptor<T>*>& table,
                 const std::vector<std::wstring>& paths)
        : m_members(paths.size()) {
        std::unordered_map<std::wstring_view, std::size_t> byPath;
        byPath.reserve(paths.size());
        for (std::size_t i = 0; i < paths.size(); ++i) byPath.emplace(paths[i], i);
        m_rules.reserve(groups.size());
        for (const DeviceGather<T>& group : groups) {
            const DeviceDescriptor<T>* d = table[static_cast<std::size_t>(group.type)];
            m_rules.push_back(d ? RulesFor(group.type, d->terminalCount) : std::vector<TerminalRule>{});
            if (!d) continue;
            for (const DevicePair& pair : group.pairs) {
                const std::wstring_view name = pair.instance->name;
                // A co-simulation device has no pin currents, a coupling no terminals.
                if (name.empty() || IsCoSimulationName(name) || name[0] == L'k' || name[0] == L'K') continue;
                const std::size_t colon = name.find(L':');
                if (colon == std::wstring_view::npos) continue;
                // Every ':'-bounded prefix of the rest of the name, and the rest itself, owns it.
                const std::wstring_view rest = name.substr(colon + 1);
                for (std::size_t end = rest.find(L':');; end = rest.find(L':', end + 1)) {
                    const auto owner = byPath.find(rest.substr(0, end));
                    if (owner != byPath.end())
                        m_members[owner->second].push_back({pair.instance, d, &m_rules.back()});
                    if (end == std::wstring_view::npos) break;
                }
            }
        }
    }
    const std::vector<OwnedDevice<T>>& Of(std::size_t path) const { return m_members[path]; }

private:
    std::vector<std::vector<TerminalRule>> m_rules; // one per group, reserved: the members point into it
    std::vector<std::vector<OwnedDevice<T>>> m_members;
};

// The case-folded key of an efficiency record's name.
std::wstring FoldedName(std::wstring_view name) {
    std::wstring folded(name);
    for (wchar_t& c : folded) c = ToLowerLatin1(c);
    return folded;
}

template <class T>
void AddPortVector(RunDesc<T>& plot, std::wstring name, std::uint32_t kind, std::uint32_t node,
                   std::vector<PortCurrentTerm<T>>&& added, std::vector<PortCurrentTerm<T>>&& subtracted,
                   double multiplier) {
    PlotVector<T> v;
    v.name = std::move(name);
    v.kind = kind;
    v.node = node;
    v.port = std::make_unique<PortCurrentData<T>>();
    v.port->added = std::move(added);
    v.port->subtracted = std::move(subtracted);
    v.port->multiplier = multiplier;
    if (plot.circuit) v.tolerance = plot.circuit->CKTplotAbstol;
    if (!(kind & kVecHidden)) ++plot.variableCount;
    plot.vectors.push_back(std::move(v));
    plot.unsmoothed.push_back(0);
}

} // namespace

template <class T>
void CompilePortCurrents(RunDesc<T>& plot, SolverGlobals<T>& g, const std::vector<std::wstring>& saved,
                         const std::vector<std::wstring>& vetoes, bool saveAll) {
    if (g.InstanceNames.empty()) return;
    CKTcircuit<T>* ckt = plot.circuit;
    const bool complex = (plot.flags & kPlotComplex) != 0;
    const bool steady = PlotAveragesPower(plot);
    const auto& table = DeviceDescriptorTable<T>();

    const std::vector<std::wstring>& paths = g.InstanceNames; // selecting an instance rebuilds the port map only
    auto progress = std::make_shared<std::atomic<std::uint32_t>>(0);
    const std::size_t total = paths.size();
    StatusTextRestore restore(g, ExchangeStatusText(g, [progress, total] {
                                  return FormatWide(L"Compiling port currents: {:d} of {:d} done.",
                                                    progress->load(), total);
                              }));

    const std::vector<DeviceGather<T>> groups = CircuitDevices(ckt).GatherByType(nullptr, 0);
    const DeviceOwners<T> owners(groups, table, paths);
    const PinAnnotationIndex annotations(g);
    const NodeNumbersByName<T> nodes(ckt);
    std::unordered_map<std::wstring_view, std::size_t> sharing;
    std::unordered_map<std::wstring, std::size_t> efficiencyRecords; // by folded name, the first of each
    if (steady) {
        const auto& records = EfficiencyOf(g).records;
        for (std::size_t r = 0; r < records.size(); ++r) efficiencyRecords.emplace(FoldedName(records[r].name), r);
    }
    for (std::size_t index = 0; index < paths.size(); ++index) {
        progress->store(static_cast<std::uint32_t>(index));
        RaiseIfCanceled(g);
        const std::wstring& path = paths[index];
        if (!annotations.Select(g, path)) continue;
        const std::vector<PlotVectorRecord>& pins = g.plotVectors; // the selected instance's port map
        const std::size_t depth = static_cast<std::size_t>(std::count(path.begin(), path.end(), L':'));
        const bool topLevel = depth == 0;

        std::uint32_t kind = 0;
        if (PatternMatches(vetoes, path)) {
            kind = 0;
        } else if (PatternMatches(saved, path) ||
                   (saveAll && !g.SaveOneCurrentPerDevice && DefaultSaveDeviceCurrent(g, path))) {
            kind = kVecPortCurrent;
        }
        if (kind == 0) {
            if (!(steady && topLevel)) continue;
            kind = kVecPortCurrent | kVecHidden;
        }

        sharing.clear();
        for (const PlotVectorRecord& pin : pins) ++sharing[pin.alias];
        const std::vector<OwnedDevice<T>>& members = owners.Of(index);
        for (const PlotVectorRecord& pin : pins) {
            std::uint32_t node = nodes.Find(pin.alias);
            if (node == kNoNodeNumber) node = 0;
            const double multiplier = 1.0 / static_cast<double>(std::max<std::size_t>(sharing[pin.alias], 1));

            std::vector<PortCurrentTerm<T>> added;
            std::vector<PortCurrentTerm<T>> subtracted;
            for (const OwnedDevice<T>& member : members) {
                if (member.rules->empty()) RaiseInternalError(111);
                GENinstance* instance = member.instance;
                for (const TerminalRule& rule : *member.rules) {
                    if (static_cast<std::uint32_t>(*instance->Terminal(rule.terminal)) != node) continue;
                    if (!LegNamesPin(instance->Leg(rule.namedBy), depth, pin.name)) continue;
                    for (int k = 0; k < rule.legCount; ++k) {
                        const LegEntry<T>& leg = member.descriptor->legs[static_cast<std::size_t>(rule.legs[k])];
                        if (complex ? !leg.acCurrent : !leg.current) continue;
                        PortCurrentTerm<T> term{instance, leg.current, leg.acCurrent};
                        (rule.sign > 0 ? added : subtracted).push_back(term);
                    }
                }
            }

            if (added.empty() && subtracted.empty() && !steady) {
                LogWrite(g, FormatWide(L"Ignoring empty pin current: Ix({:s}:{:s})\n", path, pin.name));
                continue;
            }
            AddPortVector(plot, FormatWide(L"Ix({:s}:{:s})", path, pin.name),
                          (complex ? kVecComplex : kVecReal) | kind, node, std::move(added), std::move(subtracted),
                          multiplier);
            if (steady && topLevel) {
                const auto record = efficiencyRecords.find(FoldedName(path));
                if (record != efficiencyRecords.end())
                    plot.vectors.back().port->efficiencyRecord = static_cast<std::int32_t>(record->second);
            }
        }
    }
    progress->store(static_cast<std::uint32_t>(total));
    RaiseIfCanceled(g);
}

template <class T> double PortCurrentValue(const RunDesc<T>& plot, const PlotVector<T>& v) {
    double sum = 0.0;
    for (const PortCurrentTerm<T>& term : v.port->added) sum += static_cast<double>(term.value(plot.circuit, term.instance));
    for (const PortCurrentTerm<T>& term : v.port->subtracted)
        sum -= static_cast<double>(term.value(plot.circuit, term.instance));
    return sum * v.port->multiplier;
}

template <class T> std::complex<double> PortCurrentComplexValue(const RunDesc<T>& plot, const PlotVector<T>& v) {
    std::complex<double> sum{};
    auto value = [&](const PortCurrentTerm<T>& term) {
        const auto c = term.complexValue(plot.circuit, term.instance);
        return std::complex<double>(static_cast<double>(c.real()), static_cast<double>(c.imag()));
    };
    for (const PortCurrentTerm<T>& term : v.port->added) sum += value(term);
    for (const PortCurrentTerm<T>& term : v.port->subtracted) sum -= value(term);
    return sum * v.port->multiplier;
}

#define TARVEX_PORT_CURRENTS(T)                                                                              \
    template void CompilePortCurrents(RunDesc<T>&, SolverGlobals<T>&, const std::vector<std::wstring>&,      \
                                      const std::vector<std::wstring>&, bool);                               \
    template double PortCurrentValue(const RunDesc<T>&, const PlotVector<T>&);                               \
    template std::complex<double> PortCurrentComplexValue(const RunDesc<T>&, const PlotVector<T>&);
TARVEX_PORT_CURRENTS(solver_traits::Binary64T)
TARVEX_PORT_CURRENTS(solver_traits::Binary80T)

} // namespace tarvex
