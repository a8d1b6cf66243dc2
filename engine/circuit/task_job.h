// Tasks and jobs: a deck pass is described to the analyses by one task (every
// simulator option with its default) and a list of analysis jobs, newest first.
// `type` is the analysis number that indexes the analysis table: 0 the task
// itself, 1 AC, 2 DC sweep, 3 operating point, 4 transient, 5 transfer function,
// 6 noise, 7 .step. Temperatures in the task are in kelvin.
#pragma once

#include "engine/circuit/solver_state_fwd.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

class JOB {
public:
    JOB() = default;
    JOB(const JOB&) = delete;
    JOB& operator=(const JOB&) = delete;
    virtual ~JOB();

    std::int32_t type = 0;
    std::shared_ptr<JOB> next; // the job registered before this one
    std::wstring name;
};

// Bits of TSKtask::flags.
enum TaskFlag : std::uint16_t {
    kTaskGminCurrents = 1u << 0,
    kTaskThevInduc = 1u << 1,
    kTaskDampInductors = 1u << 2,
    kTaskFlagLoads = 1u << 3,
    kTaskNoOpIter = 1u << 4,
    kTaskTryToCompact = 1u << 5,
    kTaskFastAccess = 1u << 6,
    kTaskAcct = 1u << 7,
    kTaskNoAcHack = 1u << 8,
    kTaskAutoGnd = 1u << 9,
};

class TSKtask : public JOB {
public:
    ~TSKtask() override;

    std::shared_ptr<JOB> jobs; // newest job first
    std::wstring taskName;
    double temp = 0;
    double tnom = 0;
    std::int32_t maxord = 0;
    std::int32_t method = 0; // 1 trapezoidal, 2 Gear
    std::int32_t bypass = 0;
    std::int32_t itl1 = 0;
    std::int32_t itl2 = 0;
    std::int32_t itl4 = 0;
    std::int32_t srcsteps = 0; // also itl6
    std::int32_t gminsteps = 0;
    std::uint8_t stepgmin = 0;
    std::int32_t tolvifix = 0;
    double trapdamp = 0;
    double minbreak = 0;
    double abstol = 0;
    double pivtol = 0;
    double pivrel = 0;
    double reltol = 0;
    double chgtol = 0;
    double vntol = 0;
    double zcrit = 0;
    double gmin = 0;
    double mindeltagmin = 0;
    double gmax = 0;
    double maxstep = 0;
    double ptrantau = 0;
    double ptranramp = 0;
    double ptranmax = 0;
    double gfloat = 0;
    double gfarad = 0;
    double trtol = 0;
    double sstol = 0;
    double effstart = 0;
    double effstop = 0;
    double defl = 0;
    double defw = 0;
    double defad = 0;
    double defas = 0;
    double stepslewrate = 0;
    double printstep = 0;
    double tseed = 0;
    double baudrate = 0;
    double delay = 0;
    std::wstring frain;
    std::wstring fraout;
    double frastart = 0;
    double frastop = 0;
    double fraamp = 0;
    double fravref = 0;
    double rsercshunt = 0;
    double cshunt = 0;
    double cshuntintern = 0; // -1: take cshunt
    double gshunt = 0;
    double plotreltol = 0;
    double plotvntol = 0;
    double plotabstol = 0;
    std::int32_t plotwinsize = 0;
    std::int32_t oversample = 0;
    std::int32_t soaaccounting = 0;
    std::int32_t minclocks = 0;
    std::int32_t optimize = 0;
    std::uint32_t auxCount = 0;
    std::wstring referencenode;
    std::uint16_t flags = 0; // TaskFlag bits
};

// The job classes, one per analysis; every field starts at zero or empty. Sweep
// kinds: 1 decade, 2 octave, 3 evenly spaced (lin), 4 list, 0 none given.
template <class T> struct CKTnode;
class GENinstance;

template <class T> class ACAN : public JOB {
public:
    ~ACAN() override;
    double ACstartFreq = 0;         // Hz
    double ACstopFreq = 0;          // Hz
    double ACfreqFactor = 0;        // ratio of neighbouring points of a decade or octave sweep
    std::vector<double> ACfreqList; // the frequency points, built from the card once
    std::int64_t ACpointIndex = 0;
    std::int32_t ACstepType = 0;
    std::uint32_t ACplotFlags = 0;  // 2048 logarithmic axis, 1024 linear
    std::int64_t ACnumberSteps = 0; // points per decade or octave, or all points of a lin sweep
};

// Index 0 is the innermost sweep.
template <class T> class TRCV : public JOB {
public:
    ~TRCV() override;
    std::array<double, 3> TRCVvStart{};
    std::array<double, 3> TRCVvStop{};
    std::array<double, 3> TRCVvStep{};
    std::array<double, 3> TRCVvDelta{}; // increment (lin) or multiplier (decade, octave) per point
    std::array<std::vector<double>, 3> TRCVvList;
    std::array<std::int32_t, 3> TRCVlistIndex{};
    std::array<std::wstring, 3> TRCVvName;   // swept source or "temp"
    std::array<GENinstance*, 3> TRCVvElt{};  // swept source; null for the temperature
    std::array<std::int32_t, 3> TRCVvType{}; // 35 voltage source, 25 current source, -1 temperature
    std::array<std::int32_t, 3> TRCVsweepKind{}; // a DcSweepKind; 0 while no card has said
    std::int32_t TRCVnestLevel = 0; // highest sweep index given
};

// How a DC sweep steps through its values (TRCV::TRCVsweepKind).
enum DcSweepKind : std::int32_t {
    kSweepDec = 1,
    kSweepOct = 2,
    kSweepLin = 3,
    kSweepList = 4,
};

class OP : public JOB {
public:
    ~OP() override;
};

// Bits of TRANan::TRANmode.
enum TranModeBit : std::uint32_t {
    kTranModeUic = 0x10000, // uic, skipbp
    kTranModeStartup = 0x20000,
    kTranModeSteady = 0x400000,
    kTranModeNoDiscard = 0x800000,
    kTranModeStep = 0x1000000,
    kTranModeFra = 0x2000000,
};

template <class T> struct RunDesc;

template <class T> class TRANan : public JOB {
public:
    ~TRANan() override;
    RunDesc<T>* TRANplot = nullptr; // the plot of the run in progress (EndPlot frees it)
    double TRANfinalTime = 0;
    double TRANstep = 0;
    double TRANmaxStep = 0; // 0: not given
    double TRANinitTime = 0;
    std::uint32_t TRANmode = 0; // TranModeBit
};

template <class T> class TFan : public JOB {
public:
    ~TFan() override;
    CKTnode<T>* TFoutPos = nullptr;
    CKTnode<T>* TFoutNeg = nullptr;
    std::wstring TFoutSrc;
    std::wstring TFinSrc;
    std::wstring TFoutName;
    std::uint8_t TFoutKind = 0; // low two bits: 1 node voltage, 2 source current
};

template <class T> class NOISEAN : public JOB {
public:
    ~NOISEAN() override;
    CKTnode<T>* Noutput = nullptr;
    CKTnode<T>* NoutputRef = nullptr;
    std::wstring Ninput;
    double NstartFreq = 0;
    double NstopFreq = 0;
    double NfreqFactor = 0;
    std::uint32_t NstepType = 0;
    std::uint32_t NplotFlags = 0;
    std::vector<double> NfreqList;
    std::int64_t NpointIndex = 0;
    std::int64_t NnumSteps = 0;
};

template <class T> class STEP : public JOB {
public:
    ~STEP() override;
    std::array<std::wstring, 3> STEPname; // "param", "temp", a source name or a model-type keyword
    std::array<std::wstring, 3> STEPmodel;
    std::array<std::wstring, 3> STEPparam;
    std::array<std::vector<double>, 3> STEPvalues;
};

// A task with every option at its default, named `name`. The settings and
// common defaults are read through the circuit's owner, which must be set.
template <class T>
std::shared_ptr<TSKtask> MakeTask(CKTcircuit<T>* ckt, const wchar_t* name, std::size_t length);
// The options job: the task itself under the job's name (its type is 0).
std::shared_ptr<JOB> MakeOptionsJob(std::shared_ptr<TSKtask> task, std::wstring_view name);

// A new, value-initialised job of analysis number 1 to 7 (type left 0, name
// empty). Any other number raises internal error 0.
template <class T> std::shared_ptr<JOB> createJob(int number);

} // namespace tarvex
