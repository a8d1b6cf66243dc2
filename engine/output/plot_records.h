// The records of one open plot: the descriptor (RunDesc) that BeginPlot makes
// and EndPlot frees, and its output vectors (PlotVector) in file order.
#pragma once

#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/registry/device_record_bases.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <array>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace tarvex {

class GENinstance;

// PlotVector kind bits.
enum PlotVectorKind : std::uint32_t {
    kVecReal = 0x4,               // real node value from the value vector
    kVecComplex = 0x8,            // complex node value
    kVecDevice = 0x100,           // device quantity (instance, type, leg)
    kVecDeviceCurrent = 0x200,    // with kVecDevice: the leg's current
    kVecDeviceVoltage = 0x400,    // with kVecDevice: the leg's voltage quantity
    kVecPortCurrent = 0x800,      // subcircuit port current
    kVecSubcktVoltage = 0x1000,   // subcircuit voltage
    kVecHidden = 0x2000,          // computed, never listed or written
    kVecIsReference = 0x20000,    // the reference node itself: written as minus its value
    kVecMinusReference = 0x40000, // written relative to the reference node
    kVecInternal = 0x80000,       // solver statistics
};

// Plot flag bits (the caller passes real/complex, direction and sweep kind).
enum PlotFlag : std::uint32_t {
    kPlotReal = 0x1,
    kPlotComplex = 0x2,
    kPlotForward = 0x4,
    kPlotReverse = 0x8,
    kPlotSteppedSingle = 0x20, // one point per .step pass, the stepped quantity first
    kPlotAc = 0x40,
    kPlotNoise = 0x80,
    kPlotTransfer = 0x100,
    kPlotOperatingPoint = 0x200,
    kPlotLinear = 0x400,
    kPlotLog = 0x800,
    kPlotDouble = 0x1000,
    kPlotNoCompression = 0x4000,
};

// Value index of the sweep variable (its value is the sweep argument, not an entry).
inline constexpr std::uint32_t kSweepValueIndex = 0xFFFFFFFFu;

// One device terminal's share of a subcircuit port current.
template <class T> struct PortCurrentTerm {
    GENinstance* instance = nullptr;
    DeviceValueFn<T> value = nullptr;          // real plots
    DeviceComplexFn<T> complexValue = nullptr; // complex plots
};

// A port current: (sum of `added` - sum of `subtracted`) x multiplier, and the
// efficiency statistics of the pin (current into the pin, voltage at its node).
template <class T> struct PortCurrentData {
    std::vector<PortCurrentTerm<T>> added;
    std::vector<PortCurrentTerm<T>> subtracted;
    double multiplier = 1.0;
    std::int32_t efficiencyRecord = -1; // named efficiency record of a top-level instance, -1 none
    PowerLegStats portStats{};
};

template <class T> struct PlotVector {
    std::wstring name;
    std::uint32_t kind = 0;
    std::uint32_t valueIndex = 0;
    // Device quantities. The type and the leg are short, and the node sits
    // beside them, so that a plot of millions of vectors keeps 88 bytes a record.
    GENinstance* instance = nullptr;
    std::int16_t deviceType = -1;
    std::int16_t leg = -1;
    // Subcircuit voltages; the pin's node of a port current.
    std::uint32_t node = 0;
    DeviceValueFn<T> value = nullptr;          // real current or voltage quantity
    DeviceComplexFn<T> complexValue = nullptr; // complex current
    double tolerance = 1e-6;
    // Port currents only; every other vector leaves it empty, so that a plot of a
    // million node voltages and device currents does not carry a port's terms
    // and statistics in each record.
    std::unique_ptr<PortCurrentData<T>> port;
};

// Where one written value of a real point comes from. The point writer builds
// the list once per plot, so that each point walks these few words instead of
// the plot's vector records.
template <class T> struct PointSource {
    enum Kind : std::uint8_t {
        kNode,
        kNodeMinusReference,
        kReference,
        kDevice,
        kConductance, // a device current from the plot's table of conductance terms
        kPort,
        kSubcktVoltage,
        kInternal,
        kLegRun // every leg current of a stretch of instances of one type: several values
    };
    DeviceValueFn<T> value = nullptr; // device quantities
    GENinstance* instance = nullptr;
    const PlotVector<T>* vector = nullptr; // port currents, conductance currents
    std::uint32_t index = 0;          // value index, node, statistic, conductance terms or leg run
    Kind kind = kNode;
};

// The instances of a kLegRun source, `count` of them from `first` on in the
// plot's list, whose `values` leg currents the type's legCurrents writes at once.
template <class T> struct LegRun {
    void (*legCurrents)(CKTcircuit<T>* circuit, GENinstance* const* instances, std::size_t count,
                        typename T::Real* out) = nullptr;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    std::uint32_t values = 0;
};

template <class T> struct RunDesc {
    CKTcircuit<T>* circuit = nullptr;
    std::wstring title;
    std::wstring plotName;
    std::int32_t variableCount = 0; // listed vectors (hidden ones not counted)
    std::int32_t sweepVector = -1;  // position of the sweep variable, -1 without one
    std::int64_t pointSize = 0;     // bytes of one point in a binary file
    std::vector<PlotVector<T>> vectors;
    std::uint8_t binary = 1;
    std::uint8_t isTransient = 0;
    std::uint8_t isNoise = 0;
    std::uint8_t isOperatingPoint = 0;
    std::uint8_t isTransfer = 0;
    std::uint8_t smoothedOutput = 0;
    std::uint32_t flags = 0;
    std::FILE* file = nullptr; // owned by the solver state
    std::int64_t countFieldPosition = 0;
    std::int64_t variablesPosition = 0;
    std::int64_t dataStart = 0;
    std::int64_t windowStart = 0;
    std::int64_t committedPoints = 0;
    std::int64_t pointCount = 0;
    std::int64_t windowSize = 0;
    std::int32_t direction = 0; // +1 rising, -1 falling, 0 not yet known
    std::uint32_t compressionMode = 0;
    bool stepNotice = false;
    bool stopTimeOverride = false; // the transient stops early and may continue later
    std::vector<std::uint8_t> unsmoothed; // one mark per vector: 1 never smoothed
    std::vector<double> sweepHistory;
    std::uint8_t keepSweepHistory = 0;
    // A plot whose run stops early to be continued (stopTimeOverride) is driven
    // by a program: it also keeps every real point's listed values here (the
    // sweep first, as simulated, without the file's offset; one value per listed
    // vector), so that the program can read them back without the file.
    std::vector<double> recordedValues;
    std::vector<std::wstring> listedNames; // the names as the file lists them, kept with the values
    // Time covered by each efficiency accumulator set (error-amplifier and burst windows).
    std::array<double, 2> accumulatorMarks{};

    // Point-writer state of this plot.
    double sweep = 0;          // sweep value of the point being written
    double previousSweep = 0;
    double offset = 0;         // subtracted from every stored sweep value
    double referenceValue = 0; // the reference node's value at this point
    double referenceImag = 0;
    std::int64_t stepStartCount = 0; // points of the earlier steps of a stepped run
    bool continued = false;          // a later step appending to the first step's data
    std::int64_t unflushedBytes = 0; // written since the stream was last flushed
    std::uint32_t referenceNumber = 0; // number of the ground record under another frame of reference, else 0
    // Scratch of the point writers, reused from point to point.
    std::vector<unsigned char> pointBytes;
    std::vector<std::uint8_t> valueSizes; // bytes of each value of a point, in order
    // The real binary point's sources, for the vector list at `pointSourcesOf`
    // of `pointSourcesCount` vectors (a changed list builds them anew).
    std::vector<PointSource<T>> pointSources;
    const PlotVector<T>* pointSourcesOf = nullptr;
    std::size_t pointSourcesCount = 0;
    std::size_t pointSourcesBytes = 0; // bytes of one such point
    // The terms of the kConductance sources, in their order, one small record
    // each read in sequence instead of one instance record each; taken anew
    // whenever the constant-load count has moved since `conductanceEpoch`.
    std::vector<ConductanceTerms<T>> conductanceTerms;
    std::uint64_t conductanceEpoch = 0;
    // The kLegRun sources' stretches, their instances, and room for the values
    // of the longest.
    std::vector<LegRun<T>> legRuns;
    std::vector<GENinstance*> legRunInstances;
    std::vector<typename T::Real> legRunValues;
    std::vector<double> dumpValues;       // CKTdump's copy of the solution
    std::vector<std::complex<double>> acDumpValues;
    std::wstring text;
    // The two-port results of the present AC point, handed in by the analysis
    // before the point is dumped; CKTacDump writes them after the node values.
    std::vector<std::complex<double>> netValues;
};

} // namespace tarvex
