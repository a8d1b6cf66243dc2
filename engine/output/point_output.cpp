// The point writers: CKTdump packs the solution, WritePlotPoint writes the
// variable list before the first point and then each point, binary or ASCII.
// A point goes to the file at once, or to the waveform window, which writes it
// with its flush.
#include "engine/core/force_inline.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/constant_loads.h"
#include "engine/circuit/hier_display_names.h"
#include "engine/core/raise_format.h"
#include "engine/core/solver_traits.h"
#include "engine/core/string_utils.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/devices/registry/device_record_bases.h"
#include "engine/netlist/solver_globals.h"
#include "engine/output/dc_sweep_plot.h"
#include "engine/output/op_listing.h"
#include "engine/output/output_names.h"
#include "engine/output/plot_records.h"
#include "engine/output/plot_setup.h"
#include "engine/output/plot_step_hooks.h"
#include "engine/output/plot_window.h"
#include "engine/output/plot_writer.h"
#include "engine/output/port_currents.h"
#include "engine/output/power_averaging.h"
#include "engine/output/raw_text.h"
#include "engine/output/steady_bookkeeping.h"
#include "engine/output/wave_file_writer.h"

#include <fmt/xchar.h>

#include <algorithm>
#include <cstring>
#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace tarvex {

namespace {

const std::wstring kIterationSentinel(9, wchar_t(0x81));

bool StartsWith(std::wstring_view s, std::wstring_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Two-port result names of complex plots and their types; null for other names.
const wchar_t* TwoPortType(std::wstring_view n) {
    if (n.size() >= 4 && n[3] == L'(' && (n[1] == L'1' || n[1] == L'2') && (n[2] == L'1' || n[2] == L'2')) {
        switch (n[0]) {
        case L'Z': return L"impedance";
        case L'Y': return L"conductance";
        case L'S': return L"S-parameter";
        case L'H':
            if (n[1] == n[2]) return n[1] == L'1' ? L"impedance" : L"conductance";
            return L"H-parameter";
        default: break;
        }
    }
    if (StartsWith(n, L"Zin(") || StartsWith(n, L"Zout(")) return L"impedance";
    if (StartsWith(n, L"Yin(") || StartsWith(n, L"Yout(")) return L"conductance";
    return nullptr;
}

// Upper-cases the local part of current names: I(x1:m5) reads I(x1:M5), Ix(x1:out) Ix(x1:OUT).
void FixCurrentNameCase(std::wstring& name) {
    if (StartsWith(name, L"Ix(")) {
        const std::size_t colon = name.rfind(L':');
        for (std::size_t i = (colon == std::wstring::npos ? 3 : colon + 1); i < name.size() && name[i] != L')'; ++i)
            name[i] = ToUpperLatin1(name[i]);
    } else if (StartsWith(name, L"I(")) {
        const std::size_t colon = name.rfind(L':');
        const std::size_t at = colon == std::wstring::npos ? 2 : colon + 1;
        if (at < name.size()) name[at] = ToUpperLatin1(name[at]);
    }
}

// A leg's label with the device's name in it. A label whose one field is a
// plain "{:s}" (as nearly all are, "I({:s})") is filled in directly: the
// formatter would give the same text, at a cost that shows over tens of
// thousands of vectors.
void LegName(std::wstring& out, const wchar_t* label, const std::wstring& display) {
    const std::wstring_view l(label);
    const std::size_t field = l.find(L"{:s}");
    const bool plain = field != std::wstring_view::npos && l.find_first_of(L"{}") == field &&
                       l.find_first_of(L"{}", field + 4) == std::wstring_view::npos;
    if (!plain) {
        out = FormatWide(l, display);
        return;
    }
    out.assign(l.substr(0, field));
    out += display;
    out += l.substr(field + 4);
}

template <class T> bool IsSteppedSingle(const RunDesc<T>& p) { return (p.flags & kPlotSteppedSingle) != 0; }

// The name and type of a vector in the variable list; false for vectors that are not listed.
template <class T>
bool ListedName(const RunDesc<T>& plot, std::size_t position, bool firstListed, std::wstring& name, std::wstring& type) {
    const PlotVector<T>& v = plot.vectors[position];
    if (v.kind & kVecHidden) return false;
    if (IsSteppedSingle(plot) && static_cast<std::int32_t>(position) == plot.sweepVector) return false;
    // Scratch texts kept from call to call: the variable list and the listing
    // ask for the names of a large plot's every vector.
    thread_local std::wstring display;
    if (v.kind & kVecDevice) {
        const DeviceDescriptor<T>* d = DeviceDescriptorTable<T>()[static_cast<std::size_t>(v.deviceType)];
        const LegEntry<T>& leg = d->legs[static_cast<std::size_t>(v.leg)];
        if (v.kind & kVecDeviceCurrent) {
            HierVarName(display, v.instance->name);
            LegName(name, leg.currentLabel, display);
            type = L"device_current";
        } else if (v.kind & kVecDeviceVoltage) {
            StripSectionMarks(display, v.instance->name);
            LegName(name, leg.voltageLabel, display);
            type = L"device_voltage";
        } else {
            RaiseInternalError(112);
        }
    } else if (v.kind & kVecPortCurrent) {
        SubcktPinCurrentName(name, v.name);
        type = L"subckt_current";
    } else if (v.kind & kVecSubcktVoltage) {
        StripSectionMarks(name, v.name);
        type = L"subckt_voltage";
    } else if (v.kind & kVecInternal) {
        name = v.name;
        type = L"time";
    } else if (const wchar_t* twoPort = (plot.flags & kPlotComplex) ? TwoPortType(v.name) : nullptr) {
        StripSectionMarks(name, v.name);
        type = twoPort;
    } else {
        std::wstring& stripped = display;
        StripSectionMarks(stripped, v.name);
        if (!v.name.empty() && v.name[0] >= L'0' && v.name[0] <= L'9') {
            name.assign(L"V(");
            name += stripped;
            name += L')';
        } else if (plot.isNoise) {
            HierVarName(name, v.name);
        } else {
            name = stripped;
        }
        if (EndsWithBranch(v.name))
            type = L"current";
        else if (position == 0 && (v.name == L"time" || v.name == L"frequency"))
            type = v.name;
        else if (v.name == kIterationSentinel)
            name = type = L"Iteration";
        else if (StartsWith(v.name, L"tc#") || StartsWith(v.name, L"tj#"))
            type = L"temperature";
        else
            type = L"voltage";
        if (type == L"voltage") {
            const bool singleFrequency = IsSteppedSingle(plot) && ((plot.flags & kPlotAc) || plot.isNoise);
            // Only a sweep variable keeps its bare name; a plot without one (the
            // .op analysis) lists its first node as the voltage it is.
            const bool hasSweep = plot.sweepVector >= 0 || plot.isTransfer;
            const bool sweepLike = firstListed && hasSweep && !plot.isOperatingPoint && !singleFrequency;
            if (name.find(L'(') == std::wstring::npos && name.find(L"#Input_impedance") == std::wstring::npos &&
                !sweepLike) {
                name.insert(0, L"V(");
                name += L')';
            }
        }
        if (plot.isTransfer) type = firstListed ? L"transfer" : L"impedance";
    }
    FixCurrentNameCase(name);
    return true;
}

// The digits of a list index (never negative), as "{:d}" prints them.
void AppendDecimal(std::wstring& out, int value) {
    wchar_t digits[12];
    std::size_t count = 0;
    unsigned v = static_cast<unsigned>(value);
    do {
        digits[count++] = static_cast<wchar_t>(L'0' + v % 10);
        v /= 10;
    } while (v != 0);
    while (count > 0) out += digits[--count];
}

template <class T> void WriteVariableList(RunDesc<T>& plot, SolverGlobals<T>& g) {
    // The list goes out in pieces of some thousand lines: a plot of a million
    // vectors would otherwise hold its whole text, and its bytes, at once.
    constexpr std::size_t kPieceUnits = 1 << 15;
    std::wstring list;
    std::wstring name;
    std::wstring type;
    std::wstring escaped;
    auto emit = [&](int index, std::wstring_view n, std::wstring_view t) {
        if (!plot.binary) {
            RawEscapeAsciiName(escaped, n);
            n = escaped;
        }
        list += L'\t';
        AppendDecimal(list, index);
        list += L'\t';
        list += n;
        list += L'\t';
        list += t;
        list += L'\n';
        if (list.size() >= kPieceUnits) {
            RawWriteText(plot.file, list, plot.pointBytes, plot.unflushedBytes);
            list.clear();
        }
    };
    int index = 0;
    if (IsSteppedSingle(plot)) {
        const PlotStepHooks<T>& hooks = PlotStepHookTable<T>();
        emit(index++, hooks.axisName ? hooks.axisName(g) : std::wstring(),
             hooks.axisType ? hooks.axisType(g) : std::wstring());
    }
    bool first = true;
    for (std::size_t i = 0; i < plot.vectors.size(); ++i) {
        if (!ListedName(plot, i, first, name, type)) continue;
        first = false;
        // A DC sweep's scale carries the swept quantity's own name and type.
        if (static_cast<std::int32_t>(i) == plot.sweepVector && plot.plotName == kDcSweepName) {
            if (!g.dcSweepVarName.empty()) name = g.dcSweepVarName;
            if (!g.dcSweepVarType.empty()) type = g.dcSweepVarType;
        }
        if (plot.stopTimeOverride) plot.listedNames.push_back(name);
        emit(index++, name, type);
    }
    list += plot.binary ? L"Binary:\n" : L"Values:\n";
    RawWriteText(plot.file, list, plot.pointBytes, plot.unflushedBytes);
}

} // namespace

template <class T> void CompleteRawHeader(RunDesc<T>& plot, SolverGlobals<T>& g) {
    if (plot.dataStart != 0) return;
    WriteVariableList(plot, g);
    RawFlush(plot.file, plot.unflushedBytes);
    plot.dataStart = RawTell(plot.file);
}

namespace {

template <class T> double InternalValue(const SolverGlobals<T>& g, std::uint32_t index) {
    switch (index) {
    case 0: return g.statLoadTime;
    case 1: return g.plotSecondsTotal;
    case 2: return g.statFactorTime;
    case 3: return g.statSolveTime;
    case 4: return g.passThreadCount[1]; // load
    case 5: return g.passThreadCount[2]; // truncation error
    case 6: return g.passThreadCount[3]; // convergence test
    case 7: return g.passThreadCount[0]; // matrix clear
    default: return static_cast<double>(g.niIterCount) + 1.0;
    }
}

template <class V> const V& ValueAt(const std::vector<V>& values, std::uint32_t index) {
    if (index >= values.size()) RaiseInternalError(0);
    return values[index];
}

// One vector's value at this point (real plots).
template <class T>
double RealValue(const RunDesc<T>& plot, const SolverGlobals<T>& g, const PlotVector<T>& v,
                 const std::vector<double>& values) {
    if (v.kind & kVecInternal) return InternalValue(g, v.valueIndex);
    if (v.kind & kVecDevice) return static_cast<double>(v.value(plot.circuit, v.instance));
    if (v.kind & kVecPortCurrent) return PortCurrentValue(plot, v);
    if (v.kind & kVecSubcktVoltage) return static_cast<double>(plot.circuit->CKTrhsOld[v.node]);
    const double x = ValueAt(values, v.valueIndex);
    if (v.kind & kVecIsReference) return -plot.referenceValue;
    if (v.kind & kVecMinusReference) return x - plot.referenceValue;
    return x;
}

template <class T>
std::complex<double> ComplexValue(const RunDesc<T>& plot, const SolverGlobals<T>& g, const PlotVector<T>& v,
                                  const std::vector<std::complex<double>>& values) {
    if (v.kind & kVecInternal) return {InternalValue(g, v.valueIndex), 0.0};
    if (v.kind & kVecDevice) {
        const auto c = v.complexValue(plot.circuit, v.instance);
        return {static_cast<double>(c.real()), static_cast<double>(c.imag())};
    }
    if (v.kind & kVecPortCurrent) return PortCurrentComplexValue(plot, v);
    if (v.kind & kVecSubcktVoltage)
        return {static_cast<double>(plot.circuit->CKTrhsOld[v.node]), static_cast<double>(plot.circuit->CKTirhsOld[v.node])};
    const std::complex<double> x = ValueAt(values, v.valueIndex);
    const std::complex<double> ref(plot.referenceValue, plot.referenceImag);
    if (v.kind & kVecIsReference) return -ref;
    if (v.kind & kVecMinusReference) return x - ref;
    return x;
}

template <class T> bool Written(const RunDesc<T>& plot, std::size_t i) {
    return !(plot.vectors[i].kind & kVecHidden) && static_cast<std::int32_t>(i) != plot.sweepVector;
}

// The sources of a real binary point and the byte sizes of its values (they
// are the same at every point of the plot), made when the vector list is new.
// The conductance terms of the plot's table, taken from their instances again
// when a set-up, temperature or parameter change may have moved them.
template <class T> void RefreshConductanceTerms(RunDesc<T>& plot) {
    const std::uint64_t epoch = ConstantLoadEpoch();
    if (epoch == plot.conductanceEpoch) return;
    plot.conductanceEpoch = epoch;
    const auto& table = DeviceDescriptorTable<T>();
    for (const PointSource<T>& s : plot.pointSources) {
        if (s.kind != PointSource<T>::kConductance) continue;
        const PlotVector<T>& v = *s.vector;
        table[static_cast<std::size_t>(v.deviceType)]->conductanceLeg(v.instance, plot.conductanceTerms[s.index]);
    }
}

// Whether a real vector's value is its device's conductance current.
template <class T> bool IsConductanceCurrent(const PlotVector<T>& v) {
    if ((v.kind & (kVecDevice | kVecDeviceCurrent)) != (kVecDevice | kVecDeviceCurrent) || v.leg != 0) return false;
    const DeviceDescriptor<T>* d = DeviceDescriptorTable<T>()[static_cast<std::size_t>(v.deviceType)];
    return d->conductanceLeg != nullptr && v.value == d->legs[0].current;
}

// The number of legs whose currents the descriptor's legCurrents writes per
// instance (the leading legs with a real current), 0 when it has none or a leg
// with a current follows one without.
template <class T> std::size_t LegRunWidth(const DeviceDescriptor<T>& d) {
    if (d.legCurrents == nullptr) return 0;
    std::size_t width = 0;
    while (width < d.legs.size() && d.legs[width].current != nullptr) ++width;
    for (std::size_t k = width; k < d.legs.size(); ++k)
        if (d.legs[k].current != nullptr) return 0;
    return width;
}

// The number of leg currents of one instance, in leg order, that the written
// vectors from position `i` on are (and a leg run of its type can write), or 0.
template <class T> std::size_t WholeInstanceLegs(const RunDesc<T>& plot, std::size_t i) {
    const PlotVector<T>& v = plot.vectors[i];
    constexpr std::uint32_t kCurrent = kVecDevice | kVecDeviceCurrent;
    if ((v.kind & kCurrent) != kCurrent || v.leg != 0 || v.deviceType < 0) return 0;
    const DeviceDescriptor<T>& d = *DeviceDescriptorTable<T>()[static_cast<std::size_t>(v.deviceType)];
    const std::size_t width = LegRunWidth(d);
    if (width == 0 || i + width > plot.vectors.size()) return 0;
    for (std::size_t k = 0; k < width; ++k) {
        const PlotVector<T>& w = plot.vectors[i + k];
        if (!Written(plot, i + k) || (w.kind & kCurrent) != kCurrent || w.instance != v.instance ||
            w.deviceType != v.deviceType || w.leg != static_cast<std::int32_t>(k) || w.value != d.legs[k].current)
            return 0;
    }
    return width;
}

template <class T> void PreparePointSources(RunDesc<T>& plot, bool doubles) {
    if (plot.pointSourcesOf == plot.vectors.data() && plot.pointSourcesCount == plot.vectors.size() &&
        !plot.valueSizes.empty()) {
        RefreshConductanceTerms(plot);
        return;
    }
    using Source = PointSource<T>;
    std::vector<Source>& sources = plot.pointSources;
    std::vector<std::uint8_t>& sizes = plot.valueSizes;
    sources.clear();
    sources.reserve(plot.vectors.size()); // at most one source per vector
    sizes.clear();
    plot.conductanceTerms.clear();
    plot.legRuns.clear();
    plot.legRunInstances.clear();
    bool first = true;
    if (IsSteppedSingle(plot) || plot.sweepVector >= 0) {
        sizes.push_back(8);
        first = false;
    }
    std::size_t longestRun = 0;
    for (std::size_t i = 0; i < plot.vectors.size(); ++i) {
        if (!Written(plot, i)) continue;
        const PlotVector<T>& v = plot.vectors[i];
        if (const std::size_t width = WholeInstanceLegs(plot, i); width != 0) {
            // The instance's legs join the stretch of its type just before, or start one.
            const auto legCurrents = DeviceDescriptorTable<T>()[static_cast<std::size_t>(v.deviceType)]->legCurrents;
            if (sources.empty() || sources.back().kind != Source::kLegRun ||
                plot.legRuns.back().legCurrents != legCurrents) {
                Source s;
                s.kind = Source::kLegRun;
                s.index = static_cast<std::uint32_t>(plot.legRuns.size());
                sources.push_back(s);
                plot.legRuns.push_back({legCurrents, static_cast<std::uint32_t>(plot.legRunInstances.size()), 0,
                                        0});
            }
            LegRun<T>& run = plot.legRuns.back();
            ++run.count;
            run.values += static_cast<std::uint32_t>(width);
            longestRun = std::max<std::size_t>(longestRun, run.values);
            plot.legRunInstances.push_back(v.instance);
            for (std::size_t k = 0; k < width; ++k) {
                sizes.push_back(first || doubles ? 8 : 4);
                first = false;
            }
            i += width - 1;
            continue;
        }
        Source s;
        s.index = v.valueIndex;
        if (v.kind & kVecInternal) {
            s.kind = Source::kInternal;
        } else if (IsConductanceCurrent(v)) {
            s.kind = Source::kConductance;
            s.vector = &v;
            s.index = static_cast<std::uint32_t>(plot.conductanceTerms.size());
            plot.conductanceTerms.emplace_back();
        } else if (v.kind & kVecDevice) {
            s.kind = Source::kDevice;
            s.value = v.value;
            s.instance = v.instance;
        } else if (v.kind & kVecPortCurrent) {
            s.kind = Source::kPort;
            s.vector = &v;
        } else if (v.kind & kVecSubcktVoltage) {
            s.kind = Source::kSubcktVoltage;
            s.index = v.node;
        } else if (v.kind & kVecIsReference) {
            s.kind = Source::kReference;
        } else if (v.kind & kVecMinusReference) {
            s.kind = Source::kNodeMinusReference;
        }
        sources.push_back(s);
        sizes.push_back(first || doubles ? 8 : 4);
        first = false;
    }
    plot.legRunValues.assign(longestRun, 0);
    plot.pointSourcesOf = plot.vectors.data();
    plot.pointSourcesCount = plot.vectors.size();
    plot.pointSourcesBytes = 0;
    for (std::uint8_t size : sizes) plot.pointSourcesBytes += size;
    plot.conductanceEpoch = 0; // never a count's value: the terms are taken now
    RefreshConductanceTerms(plot);
}

// A conductance current of the plot's table from the solution `v`, in the
// arithmetic of the device's own current.
template <class T>
TARVEX_FORCE_INLINE inline double ConductanceCurrent(const ConductanceTerms<T>& c,
                                                     const typename T::Real* v) {
    return static_cast<double>((v[c.a] - v[c.b]) * c.g);
}

// Hands each value of a kLegRun source, in order, to `put`, through the plot's scratch.
template <class T, class Put>
TARVEX_FORCE_INLINE inline void PutLegRun(RunDesc<T>& plot, const PointSource<T>& s, Put&& put) {
    const LegRun<T>& run = plot.legRuns[s.index];
    typename T::Real* out = plot.legRunValues.data();
    run.legCurrents(plot.circuit, plot.legRunInstances.data() + run.first, run.count, out);
    for (std::uint32_t k = 0; k < run.values; ++k) put(static_cast<double>(out[k]));
}

// One value of a real point from its source (any but a kLegRun); the same
// values RealValue gives.
// Inlined into the row loops, which call it for every value of every point.
template <class T>
TARVEX_FORCE_INLINE inline double SourceValue(const RunDesc<T>& plot, const SolverGlobals<T>& g,
                                              const PointSource<T>& s, const std::vector<double>& values) {
    using Source = PointSource<T>;
    switch (s.kind) {
    case Source::kDevice:
        return static_cast<double>(s.value(plot.circuit, s.instance));
    case Source::kConductance:
        return ConductanceCurrent(plot.conductanceTerms[s.index], plot.circuit->CKTrhsOld.data());
    case Source::kNode: return ValueAt(values, s.index);
    case Source::kNodeMinusReference: return ValueAt(values, s.index) - plot.referenceValue;
    case Source::kReference: ValueAt(values, s.index); return -plot.referenceValue;
    case Source::kSubcktVoltage: return static_cast<double>(plot.circuit->CKTrhsOld[s.index]);
    case Source::kPort: return PortCurrentValue(plot, *s.vector);
    case Source::kLegRun: RaiseInternalError(0);
    case Source::kInternal: break;
    }
    return InternalValue(g, s.index);
}

// Rows of a window larger than this are stored past the cache: the window's
// flush reads them back, mostly on another processor, only once the whole
// window is filled, long after they have left any cache, and storing them
// directly spares reading each line in before it is overwritten. A smaller
// window's rows may still be cached when the flush reads them.
constexpr std::size_t kStreamedWindowBytes = std::size_t{16} << 20;

template <bool Streamed> inline void PutHeldValue(double* at, double value) {
#if defined(__SSE2__) && defined(__x86_64__)
    if constexpr (Streamed) {
        long long bits;
        std::memcpy(&bits, &value, 8);
        _mm_stream_si64(reinterpret_cast<long long*>(at), bits);
        return;
    }
#endif
    *at = value;
}

// The values of a row that goes to the window alone, from value `at` on, as
// the file will hold them; streamed stores are ordered before whatever hands
// the window to its flush. Stretches of node values and of conductance
// currents, which make up most of a large circuit's row, go through loops of
// their own.
template <bool Streamed, class T>
void FillHeldRow(RunDesc<T>& plot, const SolverGlobals<T>& g, const std::vector<double>& values, double* held,
                 std::size_t at) {
    using Source = PointSource<T>;
    const std::uint8_t* sizes = plot.valueSizes.data();
    const auto put = [&](double x) {
        if (sizes[at] != 8) x = static_cast<double>(static_cast<float>(x));
        PutHeldValue<Streamed>(held + at, x);
        ++at;
    };
    const Source* s = plot.pointSources.data();
    const Source* const end = s + plot.pointSources.size();
    while (s != end) {
        if (s->kind == Source::kNode) {
            for (; s != end && s->kind == Source::kNode; ++s) put(ValueAt(values, s->index));
        } else if (s->kind == Source::kConductance) {
            const auto* v = plot.circuit->CKTrhsOld.data();
            const ConductanceTerms<T>* terms = plot.conductanceTerms.data();
            for (; s != end && s->kind == Source::kConductance; ++s)
                put(ConductanceCurrent(terms[s->index], v));
        } else if (s->kind == Source::kLegRun) {
            PutLegRun(plot, *s, put);
            ++s;
        } else {
            put(SourceValue(plot, g, *s, values));
            ++s;
        }
    }
#if defined(__SSE2__) && defined(__x86_64__)
    if constexpr (Streamed) _mm_sfence();
#endif
}

// A real binary point: its values packed in the file's layout in one buffer
// and written with one call, or handed to the waveform window, whose flush
// writes it.
template <class T>
void WriteRealBinaryPoint(RunDesc<T>& plot, SolverGlobals<T>& g, const std::vector<double>& values, bool doubles) {
    PreparePointSources(plot, doubles);
    const std::vector<PointSource<T>>& sources = plot.pointSources;
    const std::vector<std::uint8_t>& sizes = plot.valueSizes;
    const std::size_t bytes = plot.pointSourcesBytes;
    // The window keeps the row as the file holds it; a row that the window's
    // flush writes is not packed here.
    bool flushWrites = false;
    double* held = PlotWindowHeldRow(g, plot, sizes.size(), bytes, flushWrites);
    std::vector<unsigned char>& b = plot.pointBytes;
    b.resize(bytes);
    unsigned char* out = b.data();
    std::size_t at = 0;
    const bool single = IsSteppedSingle(plot);
    if (single || plot.sweepVector >= 0) {
        double s = g.stepValue;
        if (!single) {
            s = plot.sweep - plot.offset;
            if (plot.keepSweepHistory) plot.sweepHistory.push_back(s);
            if (plot.stopTimeOverride) plot.recordedValues.push_back(plot.sweep);
        }
        std::memcpy(out, &s, 8);
        if (held) held[at] = s;
        ++at;
        out += 8;
    }
    if (flushWrites && !plot.stopTimeOverride) {
        const std::size_t rows = static_cast<std::size_t>(std::max<std::int64_t>(plot.windowSize, 1));
        if (rows * sizes.size() * sizeof(double) > kStreamedWindowBytes)
            FillHeldRow<true>(plot, g, values, held, at);
        else
            FillHeldRow<false>(plot, g, values, held, at);
        return;
    }
    const auto put = [&](double x) {
        if (plot.stopTimeOverride) plot.recordedValues.push_back(x);
        double stored = x;
        if (sizes[at] == 8) {
            if (!flushWrites) std::memcpy(out, &x, 8);
            out += 8;
        } else {
            const float f = static_cast<float>(x);
            if (!flushWrites) std::memcpy(out, &f, 4);
            out += 4;
            stored = static_cast<double>(f);
        }
        if (held) held[at] = stored;
        ++at;
    };
    for (const PointSource<T>& source : sources) {
        if (source.kind == PointSource<T>::kLegRun) {
            PutLegRun(plot, source, put);
            continue;
        }
        put(SourceValue(plot, g, source, values));
    }
    if (!flushWrites) RawWriteValues(plot.file, b.data(), bytes, sizes, plot.unflushedBytes);
}

// Numbers the point whose values are being evaluated, for the devices whose
// legs share one evaluation, and ends the numbering when the point is written.
template <class T> class EvaluatedPointScope {
public:
    explicit EvaluatedPointScope(CKTcircuit<T>* circuit) : m_circuit(circuit) {
        if (m_circuit) m_circuit->outputPoint = ++m_circuit->outputPointsEvaluated;
    }
    ~EvaluatedPointScope() {
        if (m_circuit) m_circuit->outputPoint = 0;
    }
    EvaluatedPointScope(const EvaluatedPointScope&) = delete;
    EvaluatedPointScope& operator=(const EvaluatedPointScope&) = delete;

private:
    CKTcircuit<T>* m_circuit;
};

// Binary and ASCII records of one point; `doubles` writes real values as 8-byte doubles.
template <class T, class V>
void WritePoint(RunDesc<T>& plot, SolverGlobals<T>& g, const std::vector<V>& values, bool doubles) {
    constexpr bool complex = std::is_same_v<V, std::complex<double>>;
    const EvaluatedPointScope<T> evaluating(plot.circuit);
    const bool single = IsSteppedSingle(plot);
    if (!plot.binary) {
        std::wstring& t = plot.text;
        t.clear();
        auto out = std::back_inserter(t);
        fmt::format_to(out, L"{:d}\t", plot.pointCount - 1);
        auto lead = [&](double x) {
            if (complex)
                fmt::format_to(out, L"\t{:.15e},{:.15e}\n", x, 0.0);
            else
                fmt::format_to(out, L"\t{:.15e}\n", x);
        };
        if (single) {
            if (complex)
                fmt::format_to(out, L"\t{:.15e},\t{:.15e}\n", g.stepValue, 0.0);
            else
                fmt::format_to(out, L"\t{:.15e}\n", g.stepValue);
        } else if (plot.sweepVector >= 0) {
            const double s = complex ? plot.sweep : plot.sweep - plot.offset;
            if (plot.keepSweepHistory) plot.sweepHistory.push_back(s);
            if (!complex && plot.stopTimeOverride) plot.recordedValues.push_back(plot.sweep);
            lead(s);
        }
        for (std::size_t i = 0; i < plot.vectors.size(); ++i) {
            if (!Written(plot, i)) continue;
            if constexpr (complex) {
                const std::complex<double> c = ComplexValue(plot, g, plot.vectors[i], values);
                fmt::format_to(out, L"\t{:.15e},{:.15e}\n", c.real(), c.imag());
            } else {
                const double x = RealValue(plot, g, plot.vectors[i], values);
                if (plot.stopTimeOverride) plot.recordedValues.push_back(x);
                fmt::format_to(out, L"\t{:.15e}\n", x);
            }
        }
        RawWriteText(plot.file, t, plot.pointBytes, plot.unflushedBytes);
        return;
    }
    if constexpr (!complex) {
        WriteRealBinaryPoint(plot, g, values, doubles);
        return;
    }
    // Room for the lead and every vector as two doubles, the most a point takes, so
    // that each value is copied into place (a plot of many vectors writes millions).
    std::vector<unsigned char>& b = plot.pointBytes;
    std::vector<std::uint8_t>& sizes = plot.valueSizes;
    b.resize(16 * (plot.vectors.size() + 1));
    unsigned char* end = b.data();
    sizes.clear();
    auto putDouble = [&](double x) {
        std::memcpy(end, &x, 8); // x86-64 is little-endian, as the file is
        end += 8;
        sizes.push_back(8);
    };
    bool first = true;
    if (single) {
        putDouble(g.stepValue);
        if (complex) putDouble(0.0);
        first = false;
    } else if (plot.sweepVector >= 0) {
        const double s = complex ? plot.sweep : plot.sweep - plot.offset;
        if (plot.keepSweepHistory) plot.sweepHistory.push_back(s);
        if (!complex && plot.stopTimeOverride) plot.recordedValues.push_back(plot.sweep);
        putDouble(s);
        if (complex) putDouble(0.0);
        first = false;
    }
    for (std::size_t i = 0; i < plot.vectors.size(); ++i) {
        if (!Written(plot, i)) continue;
        if constexpr (complex) {
            const std::complex<double> c = ComplexValue(plot, g, plot.vectors[i], values);
            putDouble(c.real());
            putDouble(c.imag());
        } else {
            const double x = RealValue(plot, g, plot.vectors[i], values);
            if (plot.stopTimeOverride) plot.recordedValues.push_back(x);
            if (first || doubles) {
                putDouble(x);
            } else {
                const float f = static_cast<float>(x);
                std::memcpy(end, &f, 4);
                end += 4;
                sizes.push_back(4);
            }
        }
        first = false;
    }
    RawWriteValues(plot.file, b.data(), static_cast<std::size_t>(end - b.data()), sizes, plot.unflushedBytes);
}

// The ground record's value at this point, which node values are written relative to.
template <class T, class V> void StoreReferenceValue(RunDesc<T>* plot, const std::vector<V>& values) {
    if (plot->referenceNumber == 0 || plot->isNoise) return;
    if constexpr (std::is_same_v<V, std::complex<double>>) {
        const std::complex<double> r = ValueAt(values, plot->referenceNumber - 1);
        plot->referenceValue = r.real();
        plot->referenceImag = r.imag();
    } else {
        plot->referenceValue = ValueAt(values, plot->referenceNumber - 1);
    }
}

template <class T, class V> void WritePlotPointImpl(RunDesc<T>* plot, const std::vector<V>& values, double sweep) {
    constexpr bool complex = std::is_same_v<V, std::complex<double>>;
    SolverGlobals<T>& g = OwnerOf(plot->circuit);
    StoreReferenceValue(plot, values);
    if (plot->isTransient && g.waveRequestCount != 0) WaveOutputsSample(*plot, sweep);
    plot->sweep = sweep;
    const double delta = sweep - plot->previousSweep;
    if (plot->direction == 0 && delta != 0 && plot->pointCount > 0) plot->direction = delta > 0 ? 1 : -1;
    ++plot->pointCount;
    if constexpr (!complex) {
        bool notice = false;
        if (plot->binary && TakeClearWaveformPastRequest(g, notice)) ClearWaveformPast(plot, values, sweep, notice);
        // The step that ends here belongs to the windows that ran up to this
        // point; a window the bookkeeping opens here starts after it.
        if (plot->pointCount != 1 && PlotAveragesPower(*plot))
            AccumulatePower(*plot, sweep - plot->previousSweep);
        SteadyBookkeepingPoint(*plot, values, sweep);
    }
    // Also a later .step pass whose earlier passes wrote no point: the list may still be missing.
    if (plot->pointCount == 1) {
        CompleteRawHeader(*plot, g);
        plot->windowStart = plot->dataStart;
        plot->committedPoints = 0;
        if (plot->isTransient) plot->offset = sweep;
    }
    plot->previousSweep = sweep;
    if (plot->flags & kPlotDouble)
        WritePointDoubles(plot, values, sweep);
    else
        WritePointFloats(plot, values, sweep);
    const bool windowed = !complex && plot->binary;
    if constexpr (!complex) {
        if (windowed) {
            const std::int64_t pending = plot->pointCount - plot->committedPoints;
            const bool reversed = (plot->direction > 0 && delta < 0) || (plot->direction < 0 && delta > 0);
            if (pending > plot->windowSize || (pending >= 2 && reversed)) PlotWindowFlush(g, plot);
        }
    }
    // With no window following the run, the header counts the points in the
    // file while the run goes on, so that a run killed at any time leaves a file
    // the reader takes: from the first point (which a window flush keeps as its
    // anchor) and, where no window flush counts them, every window's worth of
    // points of a text or complex plot.
    if (g.marchState == 0 && (plot->pointCount == 1 || (!windowed && plot->windowSize > 0 &&
                                                        plot->pointCount % plot->windowSize == 0)))
        CountWrittenPoints(*plot);
}

} // namespace

template <class T> void WritePointDoubles(RunDesc<T>* plot, const std::vector<double>& values, double) {
    WritePoint(*plot, OwnerOf(plot->circuit), values, true);
}
template <class T> void WritePointDoubles(RunDesc<T>* plot, const std::vector<std::complex<double>>& values, double) {
    WritePoint(*plot, OwnerOf(plot->circuit), values, true);
}
template <class T> void WritePointFloats(RunDesc<T>* plot, const std::vector<double>& values, double) {
    WritePoint(*plot, OwnerOf(plot->circuit), values, false);
}
template <class T> void WritePointFloats(RunDesc<T>* plot, const std::vector<std::complex<double>>& values, double) {
    WritePoint(*plot, OwnerOf(plot->circuit), values, false);
}

template <class T> void WritePlotPoint(RunDesc<T>* plot, const std::vector<double>& values, double sweep) {
    WritePlotPointImpl(plot, values, sweep);
}
template <class T>
void WritePlotPoint(RunDesc<T>* plot, const std::vector<std::complex<double>>& values, double sweep) {
    WritePlotPointImpl(plot, values, sweep);
}

template <class T> void CKTdump(CKTcircuit<T>* ckt, RunDesc<T>* plot, double sweep) {
    const std::size_t n = std::min(ckt->CKTnodes.size(), ckt->CKTrhsOld.size());
    std::vector<double>& values = plot->dumpValues;
    values.resize(n > 0 ? n - 1 : 0);
    for (std::size_t i = 1; i < n; ++i) values[i - 1] = static_cast<double>(ckt->CKTrhsOld[i]);
    WritePlotPoint(plot, values, sweep);
}

template <class T> void WritePlotListing(RunDesc<T>& plot, OpListingWriter& out) {
    CKTcircuit<T>* ckt = plot.circuit;
    SolverGlobals<T>& g = OwnerOf(ckt);
    const std::size_t n = std::min(ckt->CKTnodes.size(), ckt->CKTrhsOld.size());
    std::vector<double>& values = plot.dumpValues;
    values.resize(n > 0 ? n - 1 : 0);
    for (std::size_t i = 1; i < n; ++i) values[i - 1] = static_cast<double>(ckt->CKTrhsOld[i]);
    StoreReferenceValue(&plot, values);
    std::wstring name;
    std::wstring type;
    std::wstring escaped;
    bool first = true;
    for (std::size_t i = 0; i < plot.vectors.size(); ++i) {
        if (!ListedName(plot, i, first, name, type)) continue;
        first = false;
        if (!plot.binary) RawEscapeAsciiName(escaped, name);
        const double value = static_cast<std::int32_t>(i) == plot.sweepVector
                                 ? plot.sweep
                                 : RealValue(plot, g, plot.vectors[i], values);
        out.Row(plot.binary ? std::wstring_view(name) : std::wstring_view(escaped), value, type);
    }
}

template <class T> void CKTacDump(JOB*, CKTcircuit<T>* ckt, RunDesc<T>* plot, double frequency) {
    if (!ckt) return;
    // The two-port results of the point follow the node values; the analysis
    // handed them to the plot before the dump.
    const std::vector<std::complex<double>>& net = plot->netValues;
    if (ckt->netVectorCount != 0 && net.size() != ckt->netVectorCount)
        RaiseTarvexError(L"Two-port results are missing for this AC point.");
    const std::size_t n =
        std::min({ckt->CKTnodes.size(), ckt->CKTrhsOld.size(), ckt->CKTirhsOld.size()});
    std::vector<std::complex<double>>& values = plot->acDumpValues;
    values.resize(n > 0 ? n - 1 : 0);
    for (std::size_t i = 1; i < n; ++i)
        values[i - 1] = {static_cast<double>(ckt->CKTrhsOld[i]), static_cast<double>(ckt->CKTirhsOld[i])};
    if (ckt->netVectorCount != 0) values.insert(values.end(), net.begin(), net.end());
    WritePlotPoint(plot, values, frequency);
}

#define TARVEX_POINT_OUTPUT(T)                                                                               \
    template void WritePointDoubles(RunDesc<T>*, const std::vector<double>&, double);                        \
    template void WritePointDoubles(RunDesc<T>*, const std::vector<std::complex<double>>&, double);          \
    template void WritePointFloats(RunDesc<T>*, const std::vector<double>&, double);                         \
    template void WritePointFloats(RunDesc<T>*, const std::vector<std::complex<double>>&, double);           \
    template void WritePlotPoint(RunDesc<T>*, const std::vector<double>&, double);                           \
    template void WritePlotPoint(RunDesc<T>*, const std::vector<std::complex<double>>&, double);             \
    template void CKTdump(CKTcircuit<T>*, RunDesc<T>*, double);                                              \
    template void CKTacDump(JOB*, CKTcircuit<T>*, RunDesc<T>*, double);                                      \
    template void WritePlotListing(RunDesc<T>&, OpListingWriter&);                                  \
    template void CompleteRawHeader(RunDesc<T>&, SolverGlobals<T>&);
TARVEX_POINT_OUTPUT(solver_traits::Binary64T)
TARVEX_POINT_OUTPUT(solver_traits::Binary80T)

} // namespace tarvex
