// The settings and flags that the front end and the engine share without locks:
// only the atomic bytes and the spin-guarded status text are touched by both
// threads at once. Every floor's part of the solver state derives from it, so the
// engine's services (the run log, number reading) take it alone.
#pragma once

#include "engine/core/callbacks.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace tarvex {

class InterfaceVars {
public:
    InterfaceVars();
    virtual ~InterfaceVars();
    InterfaceVars(const InterfaceVars&) = delete;
    InterfaceVars& operator=(const InterfaceVars&) = delete;

    CallBacks* callBacks = nullptr; // never null after construction
    void* currentDataSet = nullptr;
    std::uint8_t asciiRaw = 0;
    // Set by the command-line option "-Diagnostics" (exact letter case). No part
    // of the engine reads it yet; it is kept here so that a run can tell it was asked.
    std::uint8_t diagnosticsRequested = 0;
    std::atomic<std::uint8_t> cancelRequested{0}; // bit 0: stop the run
    std::atomic<std::uint8_t> paused{0};
    std::atomic<std::uint8_t> escapePressed{0};
    std::uint8_t compressionGate = 1;
    std::FILE* logFile = nullptr;
    std::uint8_t DampInductors = 1;
    std::uint8_t debugOp = 0;
    std::uint32_t measCplxFmt = 3; // 1 polar, 2 cartesian, 3 Bode
    std::uint32_t measDgt = 0;
    std::uint8_t modifiedTrap = 1;
    std::uint32_t marchState = 1; // 0 off, 1 armed, 2 streaming
    // Waveform-file handshake with the front end's trace loader: a reader raises
    // the count and backs off while the writer is busy; the window flush sets busy
    // and waits for the count to fall before it rewrites rows in place.
    std::atomic<std::uint32_t> readersCount{0};
    std::atomic<std::uint32_t> marchUpdateCount{0};
    std::atomic<std::uint8_t> rawWriterBusy{0};
    // Non-zero forbids the trace loader's point-by-point read of one column of a
    // very large file (it then reads whole rows).
    std::uint32_t noSingleTraceRead = 0;
    // Non-zero: the flags of a waveform header read again count as double precision.
    std::uint8_t rereadFlagsAsDouble = 0;
    std::uint8_t compressRaw = 1;
    std::uint8_t QRCsimMode = 0;
    double MinCapRatio = 1e-6;
    std::uint8_t InductorRserDefaultZero = 0;
    std::uint8_t GminCurrentsDefault = 0;
    double TSKmindeltagmin = 1e-4;
    double TSKgmin = 1e-12;
    double TSKabstol = 1e-12;
    double TSKreltol = 1e-3;
    double TSKchgtol = 1e-14;
    double TSKvntol = 1e-6;
    double TSKtrtol = 2.0;
    double TSKsstol = 1e-3;
    std::uint8_t NoOpIter = 0;
    std::uint8_t SkipGminStepping = 0;
    std::uint8_t BypassDefault = 0;
    std::uint8_t TrapIntegration = 1;
    std::uint8_t AutoStepRetry = 1;
    std::uint64_t passCount = 0;
    std::uint8_t SaveSubcircuitNodeVoltages = 0;
    std::uint8_t SaveDeviceCurrents = 1;
    std::uint8_t SaveInternalDeviceVoltages = 0;
    std::uint8_t SaveSubcircuitDeviceCurrents = 0;
    std::uint8_t SaveOneCurrentPerDevice = 0;
    std::FILE* outputFile = nullptr;
    // Where the open log is written until the run puts it in place (the log
    // goes through a temporary file); empty when that is its own name.
    std::filesystem::path outputFileWritePath;
    std::uint32_t simulatorMode = 4; // 7 with the command-line option "SOI"
    std::uint32_t stepPassTotal = 0;
    const wchar_t* parseOnlyPath = nullptr; // non-null in parse-only runs
    std::uint8_t LvsMode = 0;               // write micro as 'u'
    std::uint8_t ParseOnly = 0;
    std::uint8_t NoJFETtempAdjIsr = 0;
    std::uint8_t PrintListing = 0;
    std::uint8_t RadianMeasure = 0;
    std::uint8_t highPrecisionRaw = 0;
    std::string rawPathNarrow;
    std::uint32_t pointsSent = 0;
    std::uint32_t plotWinSize = 512;
    double plotRelTol = 0.0025;
    double plotVnTol = 1e-5;
    double plotAbsTol = 1e-9;
    std::atomic<std::uint8_t> fastAccessBusy{0};
    std::wstring errorText;
    std::function<std::wstring()> statusText;
    std::atomic<std::uint8_t> statusTextBusy{0};
    std::filesystem::path runDirectory;
    double maxTranTime = 0.0;
    std::uint32_t threads = 1;
    std::uint32_t SPICEcompiler = 2;
    std::uint8_t accept3K4 = 1;
    std::uint8_t logHasNotices = 0;
    // Set while a listing that belongs to every .step pass is written (the
    // operating point of each pass): first-pass text then goes out in every pass.
    std::uint8_t logEveryPass = 0;
    std::uint32_t stepFlags = 0; // 1 a .step run, 2 its first pass, 8 its last pass
    double stepValue = 0.0;      // current value of the first .step dimension
    // Every dimension of the current .step pass with its value (" r=1000 v1=2"):
    // what a listing that each pass writes is headed with. Empty without .step.
    std::wstring stepPassText;
    // Set by the plot writer for a run of two or more .step passes whose plot gets
    // one point per pass with the first .step quantity as its x axis: an
    // operating-point or transfer-function plot, or an AC plot of one frequency.
    std::uint8_t stepAxisOp = 0;
    std::uint8_t stepAxisAc = 0;
    // Memory the cards of an expanded deck may take (bytes): subcircuit expansion
    // stops with a message past it, long before a deck that doubles level by level
    // can take the machine's memory. A setting, like the tolerances above.
    std::uint64_t expansionMemoryBudget = std::uint64_t{1} << 30;
    // Text that the include and library files of one deck may add (bytes, each
    // file read counting at least 4 KiB): reading stops with a message past it,
    // so that files which include each other several times over cannot multiply
    // without end. A setting, like the one above.
    std::uint64_t includeTextBudget = std::uint64_t{1} << 30;
    // Ground-name rules of the QRC flow.
    std::uint8_t acceptGndInQRCsim = 0;
    std::uint8_t acceptAnyGndInQRCsim = 0;
};

// Installs a notification object; null installs the engine's default object.
void SetCallBacks(InterfaceVars& vars, CallBacks* cb);

// Replaces the status text under the spin flag; the old function is destroyed
// after the flag is released. Call StatusChanged on the callbacks afterwards.
void StatusTextFunctionAssign(InterfaceVars& vars, std::function<std::wstring()> fn);
// Replaces the status text and tells the front end (StatusChanged).
void ShowStatusText(InterfaceVars& vars, std::function<std::wstring()> fn);
// Installs `fn` and hands back the function it replaces, so that a pass can put
// the previous status text back when it ends.
std::function<std::wstring()> ExchangeStatusText(InterfaceVars& vars, std::function<std::wstring()> fn);
// The current status text (the function is copied under the flag and run outside it).
std::wstring ReadStatusText(InterfaceVars& vars);

} // namespace tarvex
