// Records of the independent current source (device type 25) as the device store keeps them.
// The source current flows from the positive node through the source into the
// negative node. The PWL cursor and last pair are pair indexes into `coefficients`.
// Instance: 2 leg texts; node cells of terminals 1-2; probe slots I.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/scaffold/record_bases.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tarvex {

template <class T> class ISRCmodel : public ModelParent<ISRCmodel<T>, ISRCinstance<T>> {};

template <class T> class ISRCinstance : public NodalInstance<ISRCinstance<T>, ISRCmodel<T>, 2> {
public:
    using Real = typename T::Real;

    std::array<std::int32_t, 2> nodes{}; // positive, negative
    std::int32_t waveKind = 0;           // SourceWaveformKind
    std::int32_t channel = 0;
    std::string wavefile; // UTF-8 path
    std::vector<Real> coefficients;
    std::vector<Real> steps;     // step currents of the step-load mode
    std::vector<Real> loadTable; // voltage, current, voltage, current, ...
    // (neg, neg), (pos, pos), (neg, pos), (pos, neg).
    Real* negNeg = nullptr;
    Real* posPos = nullptr;
    Real* negPos = nullptr;
    Real* posNeg = nullptr;
    std::size_t pwlCursor = 0;
    std::size_t pwlLast = 0;
    Real dc = 0;
    Real resistance = 0;
    Real acPhase = 0; // degrees
    Real acMag = 0;
    Real acReal = 0;
    Real acImag = 0;
    Real current = 0; // of the last load
    Real loadConductance = 0;
    Real tableOffset = 0;
    Real tableConductance = 0;
    Real tableAcConductance = 0;
    std::array<ProbeSlot<T>, 1> probes{}; // I

    bool loadOnly = false;
    bool dcGiven = false;
    bool resistanceGiven = false;
    bool acGiven = false;
    bool acMagGiven = false;
    bool acPhaseGiven = false;
    bool waveGiven = false;
    bool coefficientsGiven = false;
};

TARVEX_EXTERN_DEVICE_RECORDS(ISRC)

} // namespace tarvex
