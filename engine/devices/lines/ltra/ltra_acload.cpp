// Lossy line AC load: each port's branch equation relates its own voltage and current to the
// other port's through the line's characteristic admittance Y and propagation factor P over its
// length. An RG line has no frequency dependence and stamps its DC two-port, so that its branch
// rows are never empty.
#include "engine/circuit/circuit.h"
#include "engine/core/math_constants.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/lines/ltra/ltra_device.h"

#include <cmath>
#include <complex>

namespace tarvex {

// Adds one line's entries to the complex AC matrix at the present omega. Plain increments touch an
// entry's real part, while add() also reaches the imaginary part stored right after it. An RG line
// stamps real numbers and returns before omega is read. The RLC, RC and LC cases first reduce to
// y, alpha and beta, from which one shared block forms p and both branch rows.
template <class T> void LTRAacLoad(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    using C = std::complex<R>;
    auto& m = static_cast<LTRAmodel<T>&>(*model);
    auto& here = static_cast<LTRAinstance<T>&>(*instance);
    const auto add = [](R* e, C v) {
        e[0] += v.real();
        e[1] += v.imag();
    };
    *here.pos1Br1 += 1;
    *here.neg1Br1 -= 1;
    *here.pos2Br2 += 1;
    *here.neg2Br2 -= 1;
    if (m.lineCase == kLtraRg) {
        const R gmin = static_cast<R>(circuit->CKTgmin);
        *here.br1Pos1 += 1;
        *here.br1Neg1 -= 1;
        *here.br1Pos2 -= m.rgCosh;
        *here.br1Neg2 += m.rgCosh;
        *here.br1Br2 += (1 + gmin) * m.rgSeries;
        *here.br2Br2 += m.rgCosh;
        *here.br2Pos2 -= (1 + gmin) * m.rgShunt;
        *here.br2Neg2 += (1 + gmin) * m.rgShunt;
        *here.br2Br1 += 1;
        return;
    }
    const R omega = static_cast<R>(circuit->CKTomega);
    C y;
    R alpha = 0, beta = 0;
    switch (m.lineCase) {
    case kLtraRlc: {
        // Half the angle by which series impedance r + j omega l falls short of pi/2, which is the
        // phase of y = sqrt(j omega c / (r + j omega l)). The propagation constant then has phase
        // pi/2 - theta: with r = omega l, theta is pi/8 and that phase 3 pi/8.
        const R theta = std::atan(m.r / (omega * m.l)) / 2;
        const R z = std::sqrt(m.r * m.r + omega * omega * m.l * m.l);
        const R mag = std::sqrt(omega * m.c / z);
        y = C(mag * std::cos(theta), mag * std::sin(theta));
        alpha = std::cos(R(kPi) / 2 - theta) * z * mag;
        beta = std::sin(R(kPi) / 2 - theta) * z * mag;
        break;
    }
    case kLtraRc: {
        // The square root of j has equal real and imaginary parts, so one number serves both
        // halves of y, and likewise alpha equals beta.
        const R a = std::sqrt(omega / 2 * m.cByR);
        y = C(a, a);
        alpha = beta = std::sqrt(omega / 2 * m.r * m.c);
        break;
    }
    case kLtraLc:
        y = C(std::sqrt(m.c / m.l), 0);
        beta = omega * m.l * std::sqrt(m.c / m.l);
        break;
    default:
        RaiseInternalError(93);
    }
    const C p = std::exp(-alpha * m.len) * C(std::cos(beta * m.len), -std::sin(beta * m.len));
    // Row 1 reads y V1 - I1 - p (y V2 + I2) = 0; row 2 is the same with the ports exchanged.
    add(here.br1Pos1, y);
    add(here.br1Neg1, -y);
    *here.br1Br1 -= 1;
    add(here.br1Pos2, -y * p);
    add(here.br1Neg2, y * p);
    add(here.br1Br2, -p);
    add(here.br2Pos2, y);
    add(here.br2Neg2, -y);
    *here.br2Br2 -= 1;
    add(here.br2Pos1, -y * p);
    add(here.br2Neg1, y * p);
    add(here.br2Br1, -p);
}

template void LTRAacLoad<solver_traits::Binary64T>(GENmodel*, GENinstance*,
                                                   CKTcircuit<solver_traits::Binary64T>*);
template void LTRAacLoad<solver_traits::Binary80T>(GENmodel*, GENinstance*,
                                                   CKTcircuit<solver_traits::Binary80T>*);

} // namespace tarvex
