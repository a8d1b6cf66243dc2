// Records of the FRA source (device type 44) as the device store keeps them.
// Instance: 2 leg texts; node cells of terminals 1-2 (positive, negative); the
// parameters as given (amplitude and group-size tables as flat pairs of
// frequency and value), the conductance of rpar, the reference and internal
// nodes, the AC excitation, the stimulus last injected and the frequency plan
// with the group being played; probe slot I.
// A new instance starts with the defaults of the source, not all zero.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/scaffold/record_bases.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tarvex {

// Bits of SPECTinstance::given.
enum SpectGiven : std::uint16_t {
    kSpectPpGiven = 0x1,
    kSpectF0Given = 0x2,
    kSpectF1Given = 0x4,
    kSpectPp0Given = 0x8,
    kSpectPp1Given = 0x10,
    kSpectDelayGiven = 0x20,
    kSpectRparGiven = 0x40,
    kSpectFstartGiven = 0x80,
    kSpectFendGiven = 0x100,
    kSpectTsettleGiven = 0x200,
    kSpectAcMentioned = 0x400,
    kSpectAcMagGiven = 0x800,
    kSpectAcPhaseGiven = 0x1000,
};

// One group of the plan: frequencies played together (ascending) with their
// peak-to-peak amplitudes, the factor from the sum of their sines to the
// injected current, the step limit while it plays, and its times. The sines
// are read phaseTime ahead of the group's start, so that the stimulus carries
// on from where the group before left it; the first group, which starts from
// rest, swells in over its first fadeIn seconds.
struct SPECTgroup {
    std::vector<double> freqs;
    std::vector<double> amps;
    double stimulusScale = 0;
    double stepCap = 0;
    double tStart = 0;
    double tMeasStart = 0;
    double tMeasEnd = 0;
    double tEnd = 0;
    double phaseTime = 0;
    double fadeIn = 0;
};

template <class T> class SPECTmodel : public ModelParent<SPECTmodel<T>, SPECTinstance<T>> {};

template <class T> class SPECTinstance : public NodalInstance<SPECTinstance<T>, SPECTmodel<T>, 2> {
public:
    using Real = typename T::Real;

    bool Has(SpectGiven bit) const { return (given & bit) != 0; }
    void SetGiven(unsigned bit) { given = static_cast<std::uint16_t>(given | (1u << bit)); }
    std::int32_t PosNode() const { return nodes[0]; }
    std::int32_t NegNode() const { return nodes[1]; }

    std::array<std::int32_t, 2> nodes{};
    Real* posPos = nullptr;
    Real* negNeg = nullptr;
    Real* posNeg = nullptr;
    Real* negPos = nullptr;
    std::array<ProbeSlot<T>, 1> probes{}; // I
    Real delay = 0;
    Real fstart = 0, fend = 0;
    Real oct = 4.0; // frequency points per octave
    std::vector<Real> flist;
    Real fcoarse = 0;
    Real tavgmin = 0;
    std::vector<Real> nmax; // (frequency, largest number of simultaneous frequencies) pairs
    Real tsettle = 0;
    std::vector<Real> pp; // (frequency, peak-to-peak amplitude) pairs
    Real f0 = 0, f1 = 0, pp0 = 0, pp1 = 0;
    Real rpar = 0.001;
    Real conductance = 1000.0; // 1/rpar
    std::wstring fraName;
    std::wstring refNodeName;
    std::int32_t refNode = -1; // -1: no reference node (0 V)
    std::wstring intNodeName;
    std::int32_t intNode = 0;
    bool enabled = true;
    bool currentMode = false; // zm: the amplitude is a current
    Real acPhase = 0, acMag = 0;
    Real acReal = 0, acImag = 0;
    Real injected = 0;    // the current last injected into the positive node (A)
    Real lastTime = -1.0; // time of the last stimulus evaluation
    std::vector<SPECTgroup> plan;
    std::int32_t groupIndex = 0; // the group being played; -1 once the plan is over
    std::uint16_t given = 0;
};

TARVEX_EXTERN_DEVICE_RECORDS(SPECT)

} // namespace tarvex
