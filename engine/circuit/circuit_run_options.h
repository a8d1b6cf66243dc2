// The options and per-run values a circuit takes from its task when a job starts
// (the job execution copies them in; the analyses and device code read only
// these copies), and the circuit-wide counters the set-up keeps. Temperatures in
// kelvin, times in seconds.
#pragma once

#include <cstdint>
#include <string>

namespace tarvex {

// Bits of CKToptFlags. Task flag bits are copied each into its own position
// here; bit 4 marks a circuit with node sets (the initial conditions set it).
enum CircuitOptFlag : std::uint16_t {
    kCktGminCurrents = 1u << 0,
    kCktThevInduc = 1u << 1,
    kCktDampInductors = 1u << 2,
    kCktFlagLoads = 1u << 3,
    kCktHasNodesets = 1u << 4,
    kCktNoOpIter = 1u << 5, // also set by stepgmin
    kCktTryToCompact = 1u << 6,
    kCktFastAccess = 1u << 7,
    kCktAcct = 1u << 8,
    kCktNoAcHack = 1u << 9,
    kCktAutoGnd = 1u << 10,
};

struct CircuitRunOptions {
    std::int32_t CKTsoa = 0;
    std::int32_t CKToptimize = 0;
    double CKTtrapDamp = 0;
    std::int32_t CKTtolviFix = 0;
    double CKTeffStart = 0;
    double CKTeffStop = 0;
    std::int32_t CKTmaxOrder = 2;
    std::int32_t CKTbypass = 0;
    std::int32_t CKTdcMaxIter = 50;     // itl1
    std::int32_t CKTdcTrcvMaxIter = 50; // itl2
    std::int32_t CKTtranMaxIter = 10;   // itl4
    double CKTzcrit = 1.4142135623730951;
    double CKTgmax = 1e12;
    double CKTminDeltaGmin = 1e-4;
    double CKTptranTau = 0.1;
    double CKTptranRamp = 1e-5;
    double CKTptranMax = 100;
    double CKTgfloat = 1e-12;
    double CKTgfarad = 1e-12;
    double CKTtseed = 0;
    double CKTsstol = 1e-3;
    double CKTdefaultMosL = 1e-4;
    double CKTdefaultMosW = 1e-4;
    double CKTdefaultMosAD = 0;
    double CKTdefaultMosAS = 0;
    double CKTmaxStep = 0;
    std::int32_t CKTnumSrcSteps = 33;
    std::int32_t CKTnumGminSteps = 10;
    double CKTprintStep = 0;
    double CKTstepSlewRate = 0;
    std::wstring CKTfraIn;
    std::wstring CKTfraOut;
    double CKTfraStart = 0;
    double CKTfraStop = 0;
    double CKTfraAmp = 0;
    double CKTfraVref = 0;
    std::uint64_t CKToversample = 4;
    std::int32_t CKTminClocks = 10;
    std::uint32_t CKTcycleCount = 0;
    double CKTbaudRate = 0;
    double CKTdelay = 0;
    double CKTplotReltol = 0;
    double CKTplotVntol = 0;
    double CKTplotAbstol = 0;
    std::int32_t CKTplotWinSize = 0;

    // Per-run values the job execution resets.
    std::uint32_t CKTdiscardBeforeSteady = 0;
    std::uint32_t CKTsteadyKinds = 0;
    std::uint32_t CKTsetupMode = 0; // 4 for AC and noise jobs
    double CKTunitFactor = 1.0;
    // State slots the device set-ups asked for; the state vectors have this size.
    std::int32_t CKTnumStates = 0;
    double CKTvt = 0; // thermal voltage at CKTtemp (V)
};

} // namespace tarvex
