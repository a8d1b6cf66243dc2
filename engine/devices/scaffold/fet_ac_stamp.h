// The small-signal side of the FET frame: the AC non-quasi-static scaling of
// the channel's conductances and intrinsic capacitances at the present angular
// frequency, the admittance of an instance over its nodes (contributions added
// in turn; a terminal current is one row applied to the node phasors), and the
// two ways a device adds it m times into the circuit's complex matrix: with
// the product rounded before the sum, or fused into it (one rounding; m = 1
// adds the value itself). The capacitances are d charge / d voltage in the
// drawn frame (c..b of the first node by the second), before m.
#pragma once

#include "engine/circuit/circuit.h"
#include "engine/devices/scaffold/fet_records.h"

#include <array>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>

namespace tarvex {

// The node phasor of the AC solution.
template <class T>
std::complex<typename T::Real> FetAcPhasor(const CKTcircuit<T>* circuit, std::int32_t node) {
    const std::size_t n = static_cast<std::size_t>(node);
    return {circuit->CKTrhsOld[n], circuit->CKTirhsOld[n]};
}

// The current g (V(outer) - V(inner)) through a series conductance g.
template <class T>
std::complex<typename T::Real> FetAcSeriesCurrent(const CKTcircuit<T>* circuit, typename T::Real g,
                                                  std::int32_t outer, std::int32_t inner) {
    return g * (FetAcPhasor(circuit, outer) - FetAcPhasor(circuit, inner));
}

// The channel's small-signal values: real (r) and imaginary (i) parts of
// gm, gmbs, gds and of the drain (d), source (s) and gate (g) rows of the
// intrinsic capacitances; the source row follows from charge conservation.
template <class R> struct FetAcChannel {
    R gmr, gmbsr, gdsr, gmi = 0, gmbsi = 0, gdsi = 0;
    R Cddr, Cdgr, Cdsr, Cdbr, Csdr, Csgr, Cssr, Cggr, Cgdr, Cgsr;
    R Cddi = 0, Cdgi = 0, Cdsi = 0, Cdbi = 0, Csdi = 0, Csgi = 0, Cssi = 0, Csbi = 0;
    R Cgdi = 0, Cggi = 0, Cgsi = 0, Cgbi = 0;
};

// Quasi-static values, or with the AC NQS model (acnqs) each scaled by
// 1 / (1 + j omega taunet): real part times t2 = 1 / (1 + (omega taunet)^2),
// imaginary part times -omega taunet t2 (the capacitances' by omega as well).
template <class R> FetAcChannel<R> FetAcScaleChannel(const FetOperatingPoint<R>& op, R omega, bool acnqs) {
    const R csd = -(op.cddb + op.cgdb + op.cbdb), csg = -(op.cdgb + op.cggb + op.cbgb);
    const R css = -(op.cdsb + op.cgsb + op.cbsb);
    if (!acnqs)
        return {.gmr = op.gm,
                .gmbsr = op.gmbs,
                .gdsr = op.gds,
                .Cddr = op.cddb,
                .Cdgr = op.cdgb,
                .Cdsr = op.cdsb,
                .Cdbr = -(op.cddb + op.cdgb + op.cdsb),
                .Csdr = csd,
                .Csgr = csg,
                .Cssr = css,
                .Cggr = op.cggb,
                .Cgdr = op.cgdb,
                .Cgsr = op.cgsb};
    FetAcChannel<R> c{};
    const R t0 = omega * op.taunet;
    const R t2 = R(1) / (R(1) + t0 * t0);
    const R t3 = t0 * t2;
    c.gmr = op.gm * t2;
    c.gmbsr = op.gmbs * t2;
    c.gdsr = op.gds * t2;
    c.gmi = -op.gm * t3;
    c.gmbsi = -op.gmbs * t3;
    c.gdsi = -op.gds * t3;
    c.Cddr = op.cddb * t2;
    c.Cdgr = op.cdgb * t2;
    c.Cdsr = op.cdsb * t2;
    c.Cdbr = -(c.Cddr + c.Cdgr + c.Cdsr);
    c.Cddi = op.cddb * t3 * omega;
    c.Cdgi = op.cdgb * t3 * omega;
    c.Cdsi = op.cdsb * t3 * omega;
    c.Cdbi = -(c.Cddi + c.Cdgi + c.Cdsi);
    c.Csdr = csd * t2;
    c.Csgr = csg * t2;
    c.Cssr = css * t2;
    c.Csdi = csd * t3 * omega;
    c.Csgi = csg * t3 * omega;
    c.Cssi = css * t3 * omega;
    c.Csbi = -(c.Csdi + c.Csgi + c.Cssi);
    c.Cgdr = -(c.Cddr + c.Csdr + op.cbdb);
    c.Cggr = -(c.Cdgr + c.Csgr + op.cbgb);
    c.Cgsr = -(c.Cdsr + c.Cssr + op.cbsb);
    c.Cgdi = -(c.Cddi + c.Csdi);
    c.Cggi = -(c.Cdgi + c.Csgi);
    c.Cgsi = -(c.Cdsi + c.Cssi);
    c.Cgbi = -(c.Cgdi + c.Cggi + c.Cgsi);
    return c;
}

// An instance's admittance over its N nodes (row and column k: the device's k-th node).
template <class R, std::size_t N> class FetAdmittance {
public:
    void Add(std::size_t row, std::size_t col, R re, R im) { m_y[row][col] += std::complex<R>(re, im); }
    const std::complex<R>& At(std::size_t row, std::size_t col) const { return m_y[row][col]; }

    // Row `row` applied to the phasors of the first `columns` nodes, with the
    // complex products rounded before the sum.
    template <class T>
    std::complex<R> RowCurrent(const CKTcircuit<T>* circuit, const std::array<std::int32_t, N>& nodes,
                               std::size_t row, std::size_t columns = N) const {
        std::complex<R> sum(0);
        for (std::size_t k = 0; k < columns; ++k)
            sum += m_y[row][k] * FetAcPhasor(circuit, nodes[k]);
        return sum;
    }

    // The same, each product fused into its sum.
    template <class T>
    std::complex<R> RowCurrentFused(const CKTcircuit<T>* circuit, const std::array<std::int32_t, N>& nodes,
                                    std::size_t row) const {
        R sumRe = 0, sumIm = 0;
        for (std::size_t k = 0; k < N; ++k) {
            const std::size_t n = static_cast<std::size_t>(nodes[k]);
            const R a = m_y[row][k].real(), b = m_y[row][k].imag();
            const R c = circuit->CKTrhsOld[n], d = circuit->CKTirhsOld[n];
            sumRe += std::fma(a, c, -b * d);
            sumIm += std::fma(b, c, a * d);
        }
        return {sumRe, sumIm};
    }

private:
    std::array<std::array<std::complex<R>, N>, N> m_y{};
};

// A conductance g between nodes a and b: +g into the elements (a, a) and
// (b, b), -g into (a, b) and (b, a), in that order, each with a zero
// imaginary part; a null element (a ground row or column) is left out.
template <class R> inline void FetAcStampConductance(R* aa, R* bb, R* ab, R* ba, R g) {
    for (R* e : {aa, bb})
        if (e) {
            e[0] += g;
            e[1] += R(0);
        }
    for (R* e : {ab, ba})
        if (e) {
            e[0] += -g;
            e[1] += R(0);
        }
}

// Adds m (re + j im) to the complex element whose real part `e` points at.
template <class R> inline void FetAcStampScaled(R* e, R m, R re, R im) {
    e[0] += m * re;
    e[1] += m * im;
}

template <class R> inline void FetAcStampFused(R* e, R m, R re, R im) {
    if (m == R(1)) {
        e[0] += re;
        e[1] += im;
    } else {
        e[0] = std::fma(m, re, e[0]);
        e[1] = std::fma(m, im, e[1]);
    }
}

} // namespace tarvex
