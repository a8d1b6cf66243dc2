// Records of the behavioural source (device type 1) as the device store keeps them.
// Instance: 2 leg texts; node cells of terminals 1-2; probe slot I. The output
// is an expression of node voltages, branch and device currents, time and
// temperature, read as a voltage, a current, a resistance or a power, and may
// pass through a transfer function (a laplace= expression or a freq= table).
// The laplace reference may hold the marker 1, which owns nothing.
#pragma once

#include "engine/core/impulse_numeric.h"
#include "engine/core/solver_traits.h"
#include "engine/devices/passive/transfer/convolution.h"
#include "engine/devices/scaffold/record_bases.h"
#include "engine/expr/expression_owner.h"

#include <array>
#include <complex>
#include <cstdint>
#include <string>
#include <vector>

namespace tarvex {

// Owning reference of the "laplace" expression. Besides null and an owned
// expression it may hold the marker 1, which stands for an expression the
// record does not own: the marker is never released.
template <class T> class LaplaceExprRef {
public:
    LaplaceExprRef() = default;
    LaplaceExprRef(LaplaceExprRef&& other) noexcept : m_expression(other.m_expression) {
        other.m_expression = nullptr;
    }
    LaplaceExprRef(const LaplaceExprRef&) = delete;
    LaplaceExprRef& operator=(const LaplaceExprRef&) = delete;
    LaplaceExprRef& operator=(LaplaceExprRef&&) = delete;
    ~LaplaceExprRef() { Release(); }

    // Takes over `expression`, releasing what the reference held.
    void Reset(CompiledExpression<T>* expression) noexcept {
        Release();
        m_expression = expression;
    }
    void SetMarker() noexcept { Reset(Marker()); }
    bool IsMarker() const { return m_expression == Marker(); }
    // The owned expression; null for none and for the marker.
    CompiledExpression<T>* get() const { return IsMarker() ? nullptr : m_expression; }

private:
    static CompiledExpression<T>* Marker() {
        return reinterpret_cast<CompiledExpression<T>*>(std::uintptr_t{1});
    }
    void Release() noexcept {
        if (reinterpret_cast<std::uintptr_t>(m_expression) > 1) ReleaseCompiledExpression(m_expression);
        m_expression = nullptr;
    }

    CompiledExpression<T>* m_expression = nullptr;
};

template <class T> class ASRCmodel : public ModelParent<ASRCmodel<T>, ASRCinstance<T>> {};

// Output kinds; the resistance form becomes a current at set-up.
enum AsrcKind : std::int32_t { kAsrcVoltage = 1, kAsrcCurrent = 2, kAsrcResistance = 3, kAsrcPower = 4 };

// Given bits, in this order from bit 0.
enum AsrcGivenBit : std::uint16_t {
    kAsrcGivenI = 1u << 0,
    kAsrcGivenV = 1u << 1,
    kAsrcGivenR = 1u << 2,
    kAsrcGivenP = 1u << 3,
    kAsrcGivenIc = 1u << 4,
    kAsrcGivenTripdt = 1u << 5,
    kAsrcGivenTripdv = 1u << 6,
    kAsrcGivenRpar = 1u << 7,
    kAsrcGivenNfft = 1u << 8,
    kAsrcGivenWindow = 1u << 9,
    kAsrcGivenMtol = 1u << 10,
    kAsrcGivenDelay = 1u << 11,
};

// Units of the freq= table columns (0: not given).
enum AsrcFreqUnit : std::int32_t { kAsrcMag = 23, kAsrcDb = 24, kAsrcRad = 25, kAsrcDeg = 26, kAsrcReIm = 27 };

template <class T> class ASRCinstance : public NodalInstance<ASRCinstance<T>, ASRCmodel<T>, 2> {
public:
    using Real = typename T::Real;

    std::int32_t state = 0;           // the one state slot: the output value
    std::array<std::int32_t, 2> nodes{}; // n+, n-
    std::int32_t kind = 0;            // AsrcKind
    std::int32_t branch = 0;          // branch equation of a voltage-type source; 0 until made
    std::int32_t refBranch = 0;       // set-up scratch: branch of the reference being resolved
    std::int32_t magUnit = 0;         // AsrcFreqUnit of the magnitude column
    std::int32_t phaseUnit = 0;       // AsrcFreqUnit of the phase column
    std::int32_t method = 0;          // impulse-response method
    Real ic = 0;
    Real tripdt = 0;
    Real tripdv = 0;
    Real vprxover = 0;
    Real cpar = 0;
    Real rpar = 0;
    Real gPar = 0;                            // stamped across the terminals: 1/rpar, gmin or 0
    std::array<Real*, 4> gParElements{};      // (n+,n+), (n-,n-), (n+,n-), (n-,n+)
    Real* branchDiagElement = nullptr;        // (branch, branch) when a Thevenin resistance applies
    InstanceHandle cparHandle = kNoInstance;  // the parallel capacitor made for "cpar"
    bool nojacob = false;
    std::uint16_t given = 0;                  // AsrcGivenBit
    ConvolutionState conv;                    // input history and convolution cache (doubles)
    std::vector<SamplePoint> impulseResponse; // (time, value)
    LaplaceExprRef<T> laplace;                // the "laplace" expression, or the marker 1 (freq table)
    ExprOwner<T> expression;                  // the "v", "i", "r" or "p" expression
    std::vector<Real*> elements;              // Jacobian and incidence elements, in load order
    Real lastValue = 0;                       // value of the last load after the ic rule
    std::vector<Real> ssDerivs;               // small-signal derivatives, then the output
    std::vector<Real> ssValues;               // operating-point variable values (state functions only)
    std::vector<std::uint32_t> ctrlEquations; // node and branch variables of a current-type source
    std::wstring impulsePath;
    std::int64_t cache = 0;
    std::int64_t nfft = 0;
    double window = 0;
    double mtol = 0;
    double dcGain = 0;
    std::vector<double> freq; // as given, then (Hz, dB, rad) rows
    double delay = 0;
    std::vector<std::complex<Real>> acTransfer; // per-variable transfer of the last AC load
    std::int32_t freqCount = 0;
    std::array<ProbeSlot<T>, 1> probes{}; // I
};

TARVEX_EXTERN_DEVICE_RECORDS(ASRC)

} // namespace tarvex
