// One waveform file (.raw, .fft, .imp) in memory: its header texts and flags,
// the table of variables, the back-annotation lines and the numbers of the
// variables loaded so far. Variable 0 is the independent axis (time, frequency,
// sweep value). Real data keep one array per variable (the axis as doubles, the
// others as floats, or doubles with the `double` flag), null while not loaded;
// complex data keep one block of rows of (re, im) pairs, always loaded whole.
// The set grows row by row while a run streams into it.
#pragma once

#include "engine/output/raw_header_reader.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>

namespace tarvex {

class InterfaceVars;
struct sMarchUpdateInfo;
struct sStepInfo;

// Quantity bits of a variable, from its type word, and the load request bit.
inline constexpr std::uint32_t kVarTime = 0x40000;
inline constexpr std::uint32_t kVarVoltage = 0x80000;
inline constexpr std::uint32_t kVarCurrent = 0x100000;
inline constexpr std::uint32_t kVarFrequency = 0x200000;
inline constexpr std::uint32_t kVarTemperature = 0x400000;
inline constexpr std::uint32_t kVarImpedance = 0x800000;
inline constexpr std::uint32_t kVarTransfer = 0x1000000;
inline constexpr std::uint32_t kVarDevice = 0x2000000;
inline constexpr std::uint32_t kVarSubckt = 0x4000000;
inline constexpr std::uint32_t kVarLoadRequest = 0x10000000;
inline constexpr std::uint32_t kVarNetParam = 0x20000000;
inline constexpr std::uint32_t kVarConductance = 0x40000000;

// Plot names that change how data are read.
inline constexpr const wchar_t* kTransientPlotName = L"Transient Analysis";
inline constexpr const wchar_t* kNoisePlotName = L"Noise Spectral Density - (V/Hz\u00BD or A/Hz\u00BD)";

struct sVariableProperties {
    wchar_t* m_bareName = nullptr; // lower-case node or device name: V(Out) gives out
    wchar_t* m_name = nullptr;     // full name after the rewriting rules
    wchar_t* m_type = nullptr;     // type word of the variable line
    const wchar_t* m_units = nullptr; // constant text chosen from the type word
    wchar_t* m_reserved = nullptr;
    std::uint32_t m_flags = 0;     // quantity bits and kVarLoadRequest
    bool m_pinAnnotated = false;   // already rewritten by subcircuit pin annotation
};

class CRawSimDataSet {
public:
    explicit CRawSimDataSet(InterfaceVars* vars);
    ~CRawSimDataSet();
    CRawSimDataSet(const CRawSimDataSet&) = delete;
    CRawSimDataSet& operator=(const CRawSimDataSet&) = delete;

    // Reads the header and variable table from an open file (binary mode) and,
    // for complex data, text data and binary files of at most 5 points, the
    // data. False on any failure; the caller then deletes the set.
    bool ReadRawFile(std::FILE* file);
    // Appends rows streamed by a running simulation; 1 when the arrays could
    // not be grown (the caller stops the run), else 0.
    int MarchUpdate(const sMarchUpdateInfo* info);

    // Typed views of m_data. Real data: the array of variable k (k = 0 the axis,
    // doubles; others floats or, with kRawFlagDouble, doubles), null when not
    // loaded or when the pointer array is missing. Complex data: the row block.
    double* AxisValues() const;
    float* FloatValues(std::uint32_t k) const;
    double* DoubleValues(std::uint32_t k) const;
    double* ComplexRows() const;
    bool IsComplex() const { return (m_flags & kRawFlagComplex) != 0; }
    bool IsStepped() const { return (m_flags & kRawFlagStepped) != 0; }
    bool IsDouble() const { return (m_flags & kRawFlagDouble) != 0; }
    // The axis value of point p (complex data: the real part of variable 0);
    // needs the axis loaded for real data.
    double AxisAt(std::uint64_t p) const;

    std::uint64_t m_capacity = 0;     // points each loaded array holds; 0: exactly m_nPoints
    sStepInfo* m_stepInfo = nullptr;  // owned
    std::int32_t m_loadsInProgress = 0;
    bool m_loadFlag = false;
    std::wstring m_path;
    bool m_readQuiet = false;
    wchar_t* m_title = nullptr;
    wchar_t* m_date = nullptr;
    wchar_t* m_plotname = nullptr;
    wchar_t* m_output = nullptr;
    wchar_t* m_outputReference = nullptr;
    std::uint32_t m_flags = kRawFlagReal;
    std::uint64_t m_dataBytes = 0;
    std::uint32_t m_nVariables = 0;
    std::uint32_t m_reserved = 0;
    sVariableProperties* m_vars = nullptr; // m_nVariables + 5 records
    std::uint64_t m_nPoints = 0;
    std::uint64_t m_prevNPoints = 0;
    // The run starts (stepped data) counted at points 1 to `through` by the run
    // queries, which go on from there: a run followed batch by batch then counts
    // only its new points. Dropped whenever the axis those points came from may
    // change (its release, a load, streamed rows that overwrite them).
    struct RunStartCount {
        bool valid = false;
        bool forward = true;
        std::uint64_t through = 0;
        std::uint64_t starts = 0;
    } m_runStarts;
    std::uint64_t m_recordBytes = 0;
    double m_offset = 0.0;
    double m_baudRate = 0.0;
    double m_eyeDelay = 0.0;
    wchar_t** m_backannotation = nullptr; // null-terminated
    std::uint32_t m_nBackannotation = 0;
    std::uint32_t m_backannotationCap = 0;
    // Real data: an array of m_nVariables pointers (null entries not loaded);
    // complex data: one block of rows. Allocated with the C library.
    unsigned char* m_data = nullptr;
    bool m_engineLoad = false;
    // Set while the engine writes the file this set reads; loads wait for it.
    std::atomic<bool> m_writerBusy{false};
    bool m_asciiHeader = false;
    InterfaceVars* m_interfaceVars = nullptr;
};

// The rest of the first back-annotation line that begins with the instance
// name (no case) followed by a blank or tab; null when none.
const wchar_t* LookupBackannotation(const CRawSimDataSet* set, const wchar_t* instance);
// The quantity bits and the units of a variable's type word (compared without
// case); 0 and the empty text for a word of no quantity.
void ClassifyTypeWord(const wchar_t* word, std::uint32_t& flags, const wchar_t*& units);
// A zero-filled copy (length + 1 characters); null for null.
wchar_t* DupWideString(const wchar_t* text);
// Compiles the expression against the set (complex or real expressions by the
// data); true when it compiles.
bool IsExpressionPlotable(CRawSimDataSet* set, const wchar_t* expression);

// Loading on demand. Every loader returns false on a short read, a wrong
// index, a changed variable count, precision or kind, or a file that cannot be
// opened; arrays a failed read allocated are released again, so the next load
// reads afresh.

// Loads the axis when missing and every requested (kVarLoadRequest) variable
// that is not loaded. True when nothing was missing or the read succeeded.
bool LoadRequestedTraces(CRawSimDataSet* set, int unused = 0);
// The full read path: header again, then columns (fast access) or rows.
bool ReadRawData(CRawSimDataSet* set, std::FILE* file);
// Reads the one missing column point by point (huge files, one trace).
bool ReadSingleTrace(CRawSimDataSet* set, std::FILE* file);
// Releases unrequested arrays under memory pressure, or at once with `force`.
void TrimLoadedTraces(CRawSimDataSet* set, bool force);
// Copies the fastaccess bit of the file's header into m_flags.
void UpdateFastAccessFlag(CRawSimDataSet* set);

// Runs of a stepped set and the direction of the axis.
bool IsAxisForward(CRawSimDataSet* set);
std::uint64_t CountStepRuns(CRawSimDataSet* set);
std::uint64_t StepOfPoint(CRawSimDataSet* set, std::uint64_t p);
std::uint64_t FirstPointOfStep(CRawSimDataSet* set, std::uint64_t k);
std::uint64_t LastPointOfStep(CRawSimDataSet* set, std::uint64_t p);
std::uint64_t FirstPointOfRun(CRawSimDataSet* set, std::uint64_t p);
std::uint64_t LastPointOfRun(CRawSimDataSet* set, std::uint64_t p);
// Bounds of run k (from 1); see the run rules for k below 1 and past the last run.
std::int64_t StepRunBounds(CRawSimDataSet* set, std::int64_t k, std::uint64_t* first, std::uint64_t* last);

} // namespace tarvex
