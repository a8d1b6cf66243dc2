// BeginPlot: opens (or reopens) the waveform file, makes the plot's descriptor,
// chooses its vectors by the .save list and the save settings, and writes the
// header. Texts from the deck (title, back-annotations) are written as data,
// never used as format strings; the path is opened literally.
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/node_table.h"
#include "engine/core/file_utils.h"
#include "engine/core/platform_shims.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/core/solver_traits.h"
#include "engine/core/string_utils.h"
#include "engine/core/text_cursor.h"
#include "engine/devices/registry/analysis_device_hooks.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/devices/registry/device_record_bases.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/deck/circuit_deck.h"
#include "engine/netlist/solver_globals.h"
#include "engine/netlist/subckt/hidden_names.h"
#include "engine/netlist/subckt/hierarchy_names.h"
#include "engine/output/dc_sweep_plot.h"
#include "engine/output/output_names.h"
#include "engine/output/plot_records.h"
#include "engine/output/plot_setup.h"
#include "engine/output/plot_step_hooks.h"
#include "engine/output/plot_writer.h"
#include "engine/output/port_currents.h"
#include "engine/output/power_averaging.h"
#include "engine/output/raw_text.h"
#include "engine/output/steady_bookkeeping.h"
#include "engine/output/wave_file_writer.h"

#include <fmt/xchar.h>

#include <algorithm>
#include <memory>
#include <string_view>
#include <utility>

namespace tarvex {

namespace {

constexpr std::wstring_view kTransientName = L"Transient Analysis";
constexpr std::wstring_view kNoiseName = L"Noise Spectral Density - (V/Hz\u00BD or A/Hz\u00BD)";
constexpr std::wstring_view kOperatingPointName = L"Operating Point";
constexpr std::wstring_view kTransferName = L"Transfer Function";

constexpr const wchar_t* kInternalNames[9] = {
    L"internal_load_time",    L"internal_plot_time",   L"internal_factor_time",
    L"internal_solve_time",   L"internal_load_threads", L"internal_trunc_threads",
    L"internal_conv_threads", L"internal_clear_threads", L"internal_iterations"};

// The .op analysis names its plot after its card: ".op" and what the card holds after it.
bool IsOperatingPointPlotName(std::wstring_view name) {
    if (name == kOperatingPointName) return true;
    return name.starts_with(L".op") && (name.size() == 3 || IsCardWhite(name[3]));
}

template <class T> std::wstring PlotTitle(const SolverGlobals<T>& g) {
    if (!g.circuitDeck || !g.circuitDeck->cards || !g.circuitDeck->cards->text) return {};
    return g.circuitDeck->cards->text;
}

bool NodeMatches(const std::vector<std::wstring>& patterns, std::wstring_view name) {
    for (const std::wstring& p : patterns)
        if (NodeNameEquals(p, name) || (HasWildcard(p) && NodeWildcardMatch(p, name))) return true;
    return false;
}

// A pattern names a leg of an instance: its device part is the instance's display
// name (exactly or as a wildcard) and it names the whole instance ("I(...)") or this leg.
template <class T>
bool NamesLeg(std::wstring_view pattern, const InstanceWithCurrents& device, std::int32_t leg) {
    const std::optional<std::wstring_view> part = CurrentDevicePart(pattern);
    if (!part) return false;
    if (!EqualsNoCaseSV(*part, device.displayName) && !(HasWildcard(*part) && WildcardMatch(*part, device.displayName)))
        return false;
    if (pattern.size() >= 2 && (pattern[0] == L'I' || pattern[0] == L'i') && pattern[1] == L'(') return true;
    return DeviceCurrentNameIs<T>(pattern, device.displayName, device.type, leg);
}

template <class T> bool AnyNamesLeg(const std::vector<std::wstring>& patterns, const InstanceWithCurrents& d, int leg) {
    for (const std::wstring& p : patterns)
        if (NamesLeg<T>(p, d, leg)) return true;
    return false;
}

// Bipolar and MOS types, JFET and MESFET: with "one current per device" only their leg 0.
constexpr std::int32_t kBjtDeviceType = 2;
constexpr std::int32_t kBjtSubstrateLeg = 2; // Ic, Ib, Is, Ie
constexpr std::int32_t kSpecialFunctionType = 36;
bool KeepsOneCurrent(std::int32_t type) { return (type >= 2 && type <= 15) || type == 26 || type == 28; }

template <class T>
void AddPlotVector(RunDesc<T>& plot, std::wstring name, std::uint32_t kind, std::uint32_t valueIndex,
                   const InstanceWithCurrents* device = nullptr, std::int32_t leg = -1) {
    PlotVector<T> v;
    v.name = std::move(name);
    v.kind = kind;
    v.valueIndex = valueIndex;
    if (valueIndex == kSweepValueIndex) plot.sweepVector = static_cast<std::int32_t>(plot.vectors.size());
    if (device && (kind & kVecDevice)) {
        const DeviceDescriptor<T>* d = DeviceDescriptorTable<T>()[static_cast<std::size_t>(device->type)];
        const LegEntry<T>& entry = d->legs[static_cast<std::size_t>(leg)];
        v.instance = device->instance;
        v.deviceType = static_cast<std::int16_t>(device->type);
        v.leg = static_cast<std::int16_t>(leg);
        if (kind & kVecDeviceCurrent) {
            if (plot.flags & kPlotComplex)
                v.complexValue = entry.acCurrent;
            else
                v.value = entry.current;
        } else if (kind & kVecDeviceVoltage) {
            v.value = entry.voltage;
        }
    }
    const bool plainNode = (kind & ~(kVecReal | kVecComplex)) == 0 && valueIndex != kSweepValueIndex;
    if (plainNode && plot.referenceNumber != 0) {
        if (v.name == plot.circuit->referenceRecord->name)
            v.kind |= kVecIsReference;
        else if (!IsCurrentVectorName(v))
            v.kind |= kVecMinusReference;
    }
    if (plot.circuit)
        v.tolerance = IsCurrentVectorName(v) ? plot.circuit->CKTplotAbstol : plot.circuit->CKTplotVntol;
    if (!(v.kind & kVecHidden)) ++plot.variableCount;
    plot.vectors.push_back(std::move(v));
    plot.unsmoothed.push_back(0);
}

template <class T>
void AddNodeVectors(RunDesc<T>& plot, const std::vector<std::wstring>& names, const std::vector<std::wstring>& saved,
                    const std::vector<std::wstring>& vetoes, bool saveAll, const InterfaceVars& settings) {
    const std::uint32_t kind = (plot.flags & kPlotComplex) ? kVecComplex : kVecReal;
    const NodeNumbersByName<T> numbers(plot.circuit);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::wstring& name = names[i];
        if (EndsWithBranch(name)) continue;
        if (NodeMatches(vetoes, name)) continue;
        if (!saveAll) {
            if (!NodeMatches(saved, name)) continue;
        } else {
            const std::size_t hash = name.rfind(L'#');
            if (hash != std::wstring::npos && IsDeviceInternalNodeSuffix(name.data() + hash, name.size() - hash)) {
                if (!settings.SaveInternalDeviceVoltages) continue;
            } else if (name.find(L':') != std::wstring::npos) {
                if (!settings.SaveSubcircuitNodeVoltages) continue;
            }
        }
        const std::uint32_t number = numbers.Find(name);
        const std::uint32_t index = (number == kNoNodeNumber || number == 0) ? static_cast<std::uint32_t>(i) : number - 1;
        AddPlotVector(plot, name, kind, index);
    }
}

// The device currents a plot can list: every leg with a current of every
// instance that has one.
template <class T> std::size_t CurrentLegCount(const RunDesc<T>& plot) {
    const bool complex = (plot.flags & kPlotComplex) != 0;
    const auto& table = DeviceDescriptorTable<T>();
    std::size_t legs = 0;
    ForEachInstanceWithCurrents<T>(plot.circuit, false, [&](const InstanceWithCurrents& device) {
        const DeviceDescriptor<T>* d = table[static_cast<std::size_t>(device.type)];
        for (std::size_t leg = 0; leg < 4; ++leg)
            if (complex ? d->legs[leg].acCurrent != nullptr : d->legs[leg].current != nullptr) ++legs;
    });
    return legs;
}

template <class T>
void AddDeviceCurrents(RunDesc<T>& plot, SolverGlobals<T>& g, const std::vector<std::wstring>& saved,
                       const std::vector<std::wstring>& vetoes, bool saveAll) {
    const bool complex = (plot.flags & kPlotComplex) != 0;
    const auto& table = DeviceDescriptorTable<T>();
    const std::uint32_t kind = (complex ? kVecComplex : kVecReal) | kVecDevice | kVecDeviceCurrent;
    ForEachInstanceWithCurrents<T>(plot.circuit, true, [&](const InstanceWithCurrents& device) {
        if (IsInHiddenList(g, device.instance->name)) return;
        const DeviceDescriptor<T>* d = table[static_cast<std::size_t>(device.type)];
        for (std::int32_t leg = 0; leg < 4; ++leg) {
            const LegEntry<T>& entry = d->legs[static_cast<std::size_t>(leg)];
            if (complex ? !entry.acCurrent : !entry.current) continue;
            if (AnyNamesLeg<T>(vetoes, device, leg)) continue;
            // A special function has the currents of the terminals it uses only.
            if (device.type == kSpecialFunctionType) {
                const auto present = DeviceHooks<T>().TVprobePresent;
                if (present && !present(plot.circuit, device.instance, leg)) continue;
            }
            if (!saveAll) {
                if (!AnyNamesLeg<T>(saved, device, leg)) continue;
            } else {
                if (!DefaultSaveDeviceCurrent(g, device.displayName)) continue;
                if (g.SaveOneCurrentPerDevice && KeepsOneCurrent(device.type) && leg != 0) continue;
                // A transistor without substrate junction, capacitance or parasitic device has no Is to save.
                if (device.type == kBjtDeviceType && leg == kBjtSubstrateLeg) {
                    const auto substrate = DeviceHooks<T>().BJThasSubstrateCurrent;
                    if (substrate && !substrate(plot.circuit, device.instance->name)) continue;
                }
            }
            AddPlotVector(plot, std::wstring(), kind, 0, &device, leg);
        }
    });
}

// The named efficiency records of a transient with steady-state detection:
// every top-level device instance with currents, then every top-level
// subcircuit instance whose ports are known (its pin currents link into its
// record when they are compiled).
template <class T> void RebuildEfficiencyRecords(RunDesc<T>& plot, SolverGlobals<T>& g) {
    auto& records = EfficiencyOf(g).records;
    records.clear();
    for (const InstanceWithCurrents& device : InstancesWithCurrents(plot.circuit)) {
        if (device.instance->name.find(L':') != std::wstring::npos) continue;
        records.emplace_back().name = device.instance->name;
    }
    const PinAnnotationIndex annotations(g);
    for (const std::wstring& path : g.InstanceNames) {
        if (path.find(L':') != std::wstring::npos || !annotations.Select(g, path)) continue;
        records.emplace_back().name = path;
    }
}

// A new waveform file stands at its name from the start, as every run file
// does: a run ended in any way (a kill included) leaves it there, readable up
// to the points its header counts. Without a window that follows the run it is
// made beside the name and renamed over the old file at once, so that runs of
// one deck side by side never write into one file; a window that follows the
// run reads the file it replaced in place. A later pass of a stepped run goes
// on with the file its first pass kept open, else with the one at the name.
template <class T> void OpenRawFile(SolverGlobals<T>& g, bool laterStep) {
    if (g.rawFile) return;
    const bool ascii = g.asciiRaw != 0;
    bool notRegular = false;
    if (laterStep) {
        g.rawFile = std::exchange(g.rawPendingFile, nullptr);
        if (!g.rawFile)
            g.rawFile = OpenRegularFileInPlace(g.rawPath, ascii ? "r+" : "rb+", false, &notRegular);
    } else {
        CloseRawFile(g); // a pending file of a run that did not end its passes
        const char* mode = ascii ? "w+" : "wb+";
        std::filesystem::path temporary;
        if (g.marchState != 0) {
            g.rawFile = OpenRegularFileInPlace(g.rawPath, mode, true, &notRegular);
        } else if ((g.rawFile = OpenReplacingFile(g.rawPath, temporary, mode, &notRegular)) &&
                   !PlaceReplacingFile(temporary, g.rawPath, &notRegular)) {
            AbandonReplacingFile(g.rawFile, temporary);
        }
    }
    if (!g.rawFile)
        RaiseTarvexErrorArgs(L"Could not open file \"{:s}\" for output{:s}", WideFromPath(g.rawPath),
                             std::wstring_view(NotRegularFileNote(notRegular)));
    if (!laterStep) g.plotContinuation = {};
}

std::wstring FlagWords(std::uint32_t flags, bool stepped) {
    std::wstring s;
    if (flags & kPlotReal) s += L" real";
    if (flags & kPlotComplex) s += L" complex";
    if (flags & kPlotDouble) s += L" double";
    if (flags & kPlotForward) s += L" forward";
    if (flags & kPlotReverse) s += L" reverse";
    if (flags & kPlotLinear) s += L" linear";
    if (flags & kPlotLog) s += L" log";
    if (flags & kPlotNoCompression) s += L" nocompression";
    if (stepped) s += L" stepped";
    return s;
}

template <class T> void WriteHeader(RunDesc<T>& plot, SolverGlobals<T>& g) {
    std::FILE* f = plot.file;
    auto put = [&](std::wstring_view text) { RawWriteText(f, text, plot.pointBytes, plot.unflushedBytes); };
    plot.offset = 0;
    put(L"Title: ");
    put(plot.title);
    put(L"\n");
    put(FormatWide(L"Date: {:s}\n", std::wstring_view(GetTimeStampString())));
    put(FormatWide(L"Plotname: {:s}\n", plot.plotName));
    if (plot.isNoise) {
        if (!g.noiseOutputName.empty()) put(FormatWide(L"Output: {:s}\n", std::wstring_view(g.noiseOutputName)));
        if (!g.noiseOutputRefName.empty())
            put(FormatWide(L"Output Reference: {:s}\n", std::wstring_view(g.noiseOutputRefName)));
    }
    // A nested DC sweep steps its outer sweeps itself: its plot is stepped too.
    const bool stepped = (g.stepFlags & 1) != 0 || DCsweepIsNested(plot.circuit);
    put(L"Flags:" + FlagWords(plot.flags, stepped) + L"\n");
    put(FormatWide(L"No. Variables: {:d}\n", ListedVariableCount(plot)));
    put(L"No. Points: ");
    RawFlush(f, plot.unflushedBytes);
    plot.countFieldPosition = RawTell(f);
    put(RawCountField(0, 0.0));
    put(L"\n");
    put(T::kExtended ? L"Command: Corvane Systems Corporation Tarvex -- Alternate Solver\n"
                     : L"Command: Corvane Systems Corporation Tarvex\n");
    if (plot.circuit->CKTbaudRate != 0) {
        put(fmt::format(L"Baudrate: {:g}\n", plot.circuit->CKTbaudRate));
        put(fmt::format(L"Eye Diagram delay: {:g}\n", plot.circuit->CKTdelay));
    }
    for (const BackAnnotationEntry& pair : g.BackAnnotations)
        put(FormatWide(L"Backannotation: {:s} {:s}\n", pair.instancePath, pair.portText));
    put(L"Variables:\n");
    RawFlush(f, plot.unflushedBytes);
    plot.variablesPosition = RawTell(f);
}

template <class T> void AnnounceStep(RunDesc<T>& plot, SolverGlobals<T>& g) {
    const PlotStepHooks<T>& hooks = PlotStepHookTable<T>();
    if (!hooks.dimensionCount) return;
    const int dimensions = hooks.dimensionCount(g);
    const bool single = (plot.flags & kPlotSteppedSingle) != 0;
    if (dimensions < 1 || (single && dimensions < 2)) return;
    // The first pass names its curve by the outer dimensions (its description
    // still holds the first one as well); a later pass has the description of its
    // own pass, which names the outer dimensions where a new curve begins.
    if (single && hooks.describeOuter && (g.stepFlags & 2)) hooks.describeOuter(g);
    if (g.stepDescription.empty()) return;
    LogWriteAlways(g, FormatWide(L".step{:s}\n", std::wstring_view(g.stepDescription)));
    g.callBacks->StepUpdate(g.stepDescription);
}

} // namespace

template <class T> std::int32_t ListedVariableCount(const RunDesc<T>& plot) {
    if (!(plot.flags & kPlotSteppedSingle)) return plot.variableCount;
    // The stepped quantity takes the place of the sweep variable, or comes first.
    return plot.variableCount + 1 - (plot.sweepVector >= 0 ? 1 : 0);
}

template <class T>
RunDesc<T>* BeginPlot(CKTcircuit<T>* ckt, std::wstring_view plotName, std::wstring_view sweepName,
                      const std::vector<std::wstring>& names, unsigned flags, bool stepNotice) {
    SolverGlobals<T>& g = OwnerOf(ckt);
    ClearEfficiencyRecords(g);
    ResetSteadyBookkeeping(g);
    g.ratingWarnings.clear();
    const bool stepped = (g.stepFlags & 1) != 0;
    const bool laterStep = stepped && !(g.stepFlags & 2);

    for (const std::wstring* fra : {&ckt->CKTfraIn, &ckt->CKTfraOut}) {
        if (fra->empty() || CKTnodeNumberByName(ckt, *fra) != kNoNodeNumber) continue;
        RaiseTarvexErrorArgs(fra == &ckt->CKTfraIn ? L"FRA input node \"{:s}\" not found."
                                                   : L"FRA output node \"{:s}\" not found.",
                             *fra);
    }

    OpenRawFile(g, laterStep);
    if ((ckt->mode & MODESTEPLOAD) && ckt->CKTloadStepCount < 2)
        RaiseTarvexError(
            L"Step load response simulation requested without defining a stepped load in circuit.");

    auto plot = std::make_unique<RunDesc<T>>();
    plot->circuit = ckt;
    plot->title = PlotTitle(g);
    plot->plotName = plotName;
    plot->file = g.rawFile;
    plot->binary = g.asciiRaw ? 0 : 1;
    plot->stepNotice = stepNotice;
    plot->isTransient = plotName == kTransientName;
    plot->isNoise = plotName == kNoiseName;
    plot->isOperatingPoint = IsOperatingPointPlotName(plotName);
    plot->isTransfer = plotName == kTransferName;
    plot->smoothedOutput = plot->isTransient && ckt->method == 1 && g.modifiedTrap;
    if (plot->isTransient) ckt->modifiedTrap = plot->smoothedOutput; // the run's "method" names it
    // A frame of reference other than ground gave the chosen node number 0 and
    // the ground record the chosen node's old number: node values are written
    // relative to the ground record again.
    if (ckt->referenceRecord && !ckt->CKTnodes.empty()) plot->referenceNumber = ckt->CKTnodes.front().number;

    std::uint32_t f = flags & (kPlotReal | kPlotComplex | kPlotForward | kPlotReverse | kPlotLinear | kPlotLog);
    if (plotName == L"AC Analysis") f |= kPlotAc;
    if (plot->isNoise) f |= kPlotNoise;
    if (plot->isTransfer) f |= kPlotTransfer;
    if (plot->isOperatingPoint) f |= kPlotOperatingPoint;
    if (g.highPrecisionRaw) f |= kPlotDouble;
    if (ckt->CKTplotWinSize == 0) f |= kPlotNoCompression;
    g.stepAxisOp = 0;
    g.stepAxisAc = 0;
    if (stepped && g.stepPassTotal >= 2) {
        // An operating point that records its iterations (debugop) has points of its own.
        if ((plot->isOperatingPoint && sweepName.empty()) || plot->isTransfer) {
            g.stepAxisOp = 1;
            f |= kPlotSteppedSingle;
        } else if (((f & kPlotAc) && g.acPointCount == 1) || (plot->isNoise && g.noisePointCount == 1)) {
            g.stepAxisAc = 1;
            f |= kPlotSteppedSingle;
        }
    }
    plot->flags = f;
    if (plot->isTransient || plot->isNoise)
        plot->direction = 1;
    else if (sweepName == L"sweep")
        plot->direction = (f & kPlotReverse) ? -1 : 1;

    // Vectors: sweep, solver statistics, node voltages, device currents.
    std::vector<std::wstring> saved = SavedNames(g);
    const std::vector<std::wstring> vetoes = VetoedNames(g);
    const auto all = std::remove_if(saved.begin(), saved.end(), [](const std::wstring& s) { return EqualsNoCaseSV(s, L"all"); });
    bool saveAll = all != saved.end();
    saved.erase(all, saved.end());
    if (saved.empty()) saveAll = true;

    if (!sweepName.empty()) AddPlotVector(*plot, std::wstring(sweepName), kVecReal, kSweepValueIndex);
    if (g.logInternals)
        for (std::uint32_t i = 0; i < 9; ++i) AddPlotVector(*plot, kInternalNames[i], kVecInternal, i);
    const bool withCurrents = !plot->isTransfer && !plot->isNoise;
    // Saving everything keeps nearly every node and leg: room for all of them
    // at once, so that a large circuit's list is neither moved nor grown through
    // doublings (each leaving a freed copy of the list behind).
    if (saveAll)
        plot->vectors.reserve(plot->vectors.size() + names.size() + (withCurrents ? CurrentLegCount(*plot) : 0));
    AddNodeVectors(*plot, names, saved, vetoes, saveAll, g);
    if (withCurrents) {
        AddDeviceCurrents(*plot, g, saved, vetoes, saveAll);
        if (PlotAveragesPower(*plot)) RebuildEfficiencyRecords(*plot, g);
        CompilePortCurrents(*plot, g, saved, vetoes, saveAll);
    }
    if (plot->variableCount - (plot->sweepVector >= 0 ? 1 : 0) <= 0)
        RaiseTarvexError(L"Bad .save request.  Did you veto everything with the '^' character?");

    // Point size and the waveform window.
    const std::int64_t n = ListedVariableCount(*plot);
    if (f & kPlotComplex)
        plot->pointSize = 16 * n;
    else
        plot->pointSize = 8 + (n - 1) * ((f & kPlotDouble) ? 8 : 4);
    const std::int32_t winSize = ckt->CKTplotWinSize;
    plot->windowSize = winSize > 10 ? winSize : (winSize >= 1 ? 10 : 300);
    if (!(f & kPlotComplex)) {
        std::uint64_t limit = GetPhysicalMemoryQuarter();
        if (limit == 0) limit = std::uint64_t{128} << 20;
        if (static_cast<std::uint64_t>(plot->pointSize) * static_cast<std::uint64_t>(plot->windowSize) > limit) {
            const std::int64_t reduced = std::max<std::int64_t>((std::int64_t{1} << 28) / plot->pointSize, 7) + 1;
            if (reduced != plot->windowSize)
                LogWrite(g, FormatWide(L"Plotwinsize reduced from {:d} to {:d}\n", plot->windowSize, reduced));
            plot->windowSize = reduced;
        }
    }
    if (plot->isTransient && winSize != 0 && g.compressRaw)
        plot->compressionMode = (g.compressionGate && !stepped) ? 2 : 1;
    // The compression and the smoothing keep the points on breakpoints: the
    // transient records them.
    if (plot->isTransient)
        ckt->CKTrecordPassedBreaks = plot->compressionMode != 0 || plot->smoothedOutput ? 1u : 0u;

    // Room for the widest point (ASCII: index, then up to two 23-character numbers
    // per value, as UTF-16 bytes too; binary: two doubles per value), so that
    // writing points never allocates. A binary plot keeps no text room: of a
    // million vectors it would be a quarter of a gigabyte never written to.
    if (!plot->binary) {
        plot->text.reserve(64 + 64 * plot->vectors.size());
        plot->pointBytes.reserve(2 * plot->text.capacity());
    } else {
        plot->pointBytes.reserve(16 * (plot->vectors.size() + 1));
    }
    plot->valueSizes.reserve(2 * plot->vectors.size() + 2);

    if (laterStep) {
        const auto& c = g.plotContinuation;
        if (!c.valid || c.variableCount != plot->variableCount) RaiseTarvexError(L"Invalid .stepped circuit!");
        plot->countFieldPosition = c.countFieldPosition;
        plot->variablesPosition = c.variablesPosition;
        plot->dataStart = c.dataStart;
        plot->windowStart = c.windowStart;
        plot->committedPoints = c.committedPoints;
        plot->pointCount = c.pointCount;
        plot->offset = c.offset;
        RawSeek(plot->file, c.endOfData, plot->unflushedBytes);
        plot->stepStartCount = c.pointCount;
        plot->continued = true;
        g.plotFirstPoint = c.pointCount;
    } else {
        WriteHeader(*plot, g);
        g.plotFirstPoint = 0;
    }

    // A nested DC sweep logs one step line per pass of its own.
    if (stepNotice && !DCsweepIsNested(ckt)) AnnounceStep(*plot, g);
    if (plot->isTransient && g.waveRequestCount != 0) WaveOutputsBegin(*plot);
    return plot.release();
}

#define TARVEX_PLOT_SETUP(T)                                                                                 \
    template std::int32_t ListedVariableCount(const RunDesc<T>&);                                            \
    template RunDesc<T>* BeginPlot(CKTcircuit<T>*, std::wstring_view, std::wstring_view,                     \
                                   const std::vector<std::wstring>&, unsigned, bool);
TARVEX_PLOT_SETUP(solver_traits::Binary64T)
TARVEX_PLOT_SETUP(solver_traits::Binary80T)

} // namespace tarvex
