// Lossy line set-up and temperature. Set-up gives the missing line constants their zero (with
// a log line for r, l and c), decides the kind of line from which of r, g, l, c are nonzero,
// and makes the branch currents and matrix elements. Temperature derives the kind's constants;
// for an RLC line it also finds how long after the delay the h2 response stops mattering,
// which then caps the time step.
#include "engine/circuit/circuit.h"
#include "engine/circuit/circuit_run_options.h"
#include "engine/circuit/hier_display_names.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/lines/ltra/ltra_coeffs.h"
#include "engine/devices/lines/ltra/ltra_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/netlist/nodes/floating_node.h"
#include "engine/netlist/nodes/named_nodes.h"
#include "engine/netlist/solver_globals.h"
#include "engine/sparse/sparse_matrix.h"

#include <cmath>
#include <string>

namespace tarvex {

namespace {

// Compares one trapezoid over x1..x3 with the two trapezoids that meet at x2, and is true when
// they differ by less than rel times the two-piece area plus abs. For the points (2,0), (1,0),
// (0,1) the areas are 1 against 0 + 0.5, so with rel 0.001 and a tiny abs the test fails. Widths
// and heights enter as absolute values, so the points may run in either direction.
template <class R> bool LtraAreaTest(R x1, R y1, R x2, R y2, R x3, R y3, R rel, R abs) {
    const R a13 = std::abs(x3 - x1) * (std::abs(y1) + std::abs(y3)) / 2;
    const R a12 = std::abs(x2 - x1) * (std::abs(y1) + std::abs(y2)) / 2;
    const R a23 = std::abs(x3 - x2) * (std::abs(y2) + std::abs(y3)) / 2;
    return rel * (a12 + a23) + abs > std::abs(a13 - a12 - a23);
}

// Sorts by which constants are nonzero, not by which were given. Each pair of nonzero constants
// has a branch before the last one, so the last refusal means that at most one is nonzero. A
// refused line keeps its former lineCase.
template <class T> void LtraClassify(LTRAmodel<T>& m) {
    const bool r = m.r != 0, g = m.g != 0, l = m.l != 0, c = m.c != 0;
    const wchar_t* refusal = nullptr;
    if (!r && !g && c && l) {
        m.lineCase = kLtraLc;
    } else if (r && !g && c && l) {
        m.lineCase = kLtraRlc;
    } else if (r && !g && c && !l) {
        m.lineCase = kLtraRc;
    } else if (r && !g && !c && l) {
        refusal = L"{:s}: RL line not supported yet";
    } else if (r && g && !l && !c) {
        m.lineCase = kLtraRg;
    } else if (g && (c || l)) {
        refusal = L"{:s}: Nonzero G (except RG) line not supported yet";
    } else {
        refusal = L"{:s}: At least two of R,L,G,C must be specified and nonzero";
    }
    if (!refusal) return;
    std::wstring display;
    HierVarNameCap(display, m.name);
    RaiseTarvexErrorArgs(refusal, display);
}

} // namespace

// For each model the defaults come first, then the kind of line, then the unknowns and matrix
// elements of its live instances. LTRAtemp switches on the lineCase chosen here, so set-up has to
// run before it.
template <class T> void LTRAsetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int*) {
    using R = typename T::Real;
    SolverGlobals<T>& g = OwnerOf(circuit);
    for (auto& entry : LTRAmodels(circuit)) {
        LTRAmodel<T>& m = entry.model;
        // Written as a negated comparison so that zero, negative and NaN lengths all become 1.
        if (!(m.len > 0)) m.len = 1;
        if (!(m.options & kLtraRelGiven)) m.relTol = 1;
        if (!(m.options & kLtraAbsGiven)) m.absTol = 1;
        if (!(m.given & kLtraGivenR)) {
            m.r = 0;
            LogWrite(g, FormatWide(L"{:s}: lossy line series resistance not given, assumed zero\n", m.name));
        }
        // Zero stands for "not set" here, so an explicit zero also takes the circuit's tolerance.
        // LTRAtemp uses both values to place the cutoff.
        if (m.compactRel == R(0)) m.compactRel = static_cast<R>(circuit->CKTreltol);
        if (m.compactAbs == R(0)) m.compactAbs = static_cast<R>(circuit->CKTabstol);
        if (m.interpolation != kLtraLinear && m.interpolation != kLtraQuadratic &&
            m.interpolation != kLtraMixed) {
            if (circuit->CKToptFlags & kCktTryToCompact) {
                m.interpolation = kLtraLinear;
                LogWrite(
                    g, FormatWide(L"{:s}: using linear interpolation because trytocompact option specified\n",
                                  m.name));
            } else {
                m.interpolation = kLtraQuadratic;
            }
        }
        // Anything but an explicit kLtraNoStepLimit, including the initial 0, ends as
        // kLtraStepLimit.
        if (m.stepLimit != kLtraNoStepLimit) m.stepLimit = kLtraStepLimit;
        m.stepControl = kLtraNoControl;
        if (!(m.given & kLtraGivenG)) m.g = 0;
        if (!(m.given & kLtraGivenL)) {
            m.l = 0;
            LogWrite(g, FormatWide(L"{:s}: lossy line series inductance not given, assumed zero\n", m.name));
        }
        if (!(m.given & kLtraGivenC)) {
            m.c = 0;
            LogWrite(g,
                     FormatWide(L"{:s}: lossy line parallel capacitance not given, assumed zero\n", m.name));
        }
        // This must follow the zeroing above, because the classification reads r, g, l and c
        // without looking at the given masks.
        LtraClassify(m);
        // A line with a delay and a characteristic impedance needs both l and c positive.
        if ((m.lineCase == kLtraRlc || m.lineCase == kLtraLc) && !(m.l > 0 && m.c > 0)) {
            std::wstring display;
            HierVarNameCap(display, m.name);
            RaiseTarvexErrorArgs(L"{:s}: lossy line L and C must be positive", display);
        }

        for (LTRAinstance<T>& here : entry.instances) {
            if (!here.IsLive()) continue;
            const std::int32_t n1 = here.nodes[0], n2 = here.nodes[1], n3 = here.nodes[2], n4 = here.nodes[3];
            CKTconnectNodes(g, n1, n2);
            CKTconnectNodes(g, n3, n4);
            // The port currents are branch unknowns, which the options' node shunts leave alone.
            if (here.branch1 == 0)
                here.branch1 = static_cast<std::int32_t>(CKTnewNode(circuit, here.name, L"i1")->number);
            // As with branch1, zero marks a branch not made yet, so a repeated set-up keeps the
            // number instead of adding another unknown.
            if (here.branch2 == 0)
                here.branch2 = static_cast<std::int32_t>(CKTnewNode(circuit, here.name, L"i2")->number);
            const std::int32_t b1 = here.branch1, b2 = here.branch2;
            MatrixFrame<T>& x = *matrix;
            // Each branch row reaches all four terminals and both branch currents, since either
            // port's equation may involve the voltage and current of both ports.
            here.br1Pos1 = spGetElement(x, b1, n1);
            here.br1Neg1 = spGetElement(x, b1, n2);
            here.br1Pos2 = spGetElement(x, b1, n3);
            here.br1Neg2 = spGetElement(x, b1, n4);
            here.br1Br1 = spGetElement(x, b1, b1);
            here.br1Br2 = spGetElement(x, b1, b2);
            here.br2Pos1 = spGetElement(x, b2, n1);
            here.br2Neg1 = spGetElement(x, b2, n2);
            here.br2Pos2 = spGetElement(x, b2, n3);
            here.br2Neg2 = spGetElement(x, b2, n4);
            here.br2Br1 = spGetElement(x, b2, b1);
            here.br2Br2 = spGetElement(x, b2, b2);
            // A terminal row needs only the current of its own port; the line puts no element
            // between two terminals.
            here.pos1Br1 = spGetElement(x, n1, b1);
            here.neg1Br1 = spGetElement(x, n2, b1);
            here.pos2Br2 = spGetElement(x, n3, b2);
            here.neg2Br2 = spGetElement(x, n4, b2);
        }
    }
}

template <class T> void LTRAtemp(CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    for (auto& entry : LTRAmodels(circuit)) {
        LTRAmodel<T>& m = entry.model;
        // No real point count equals -1, so the interpolation weights made for the old constants
        // cannot pass as current.
        m.preparedPoints = -1;
        switch (m.lineCase) {
        case kLtraRlc: {
            // With l = 250e-9, c = 100e-12, r = 5 and len = 2, z0 is 50 and td is 1e-8. Then alpha
            // is 1e7, atten is exp(-0.1) = 0.905, intH2 is 0.095 and intH3dash is -0.905.
            m.z0 = std::sqrt(m.l / m.c);
            m.td = std::sqrt(m.l * m.c) * m.len;
            m.y0 = 1 / m.z0;
            m.alpha = m.beta = m.r / m.l * R(0.5);
            m.atten = std::exp(-m.td * m.alpha);
            if (m.alpha > 0) {
                m.intH1dash = -1;
                m.intH2 = 1 - m.atten;
                m.intH3dash = -m.atten;
            } else if (m.alpha == 0) {
                m.intH1dash = m.intH2 = m.intH3dash = 0;
            }
            // The coefficients depend on the constants just derived, so old ones must not survive
            // a change of temperature or parameters.
            m.h1dashCoeffs.clear();
            m.h2Coeffs.clear();
            m.h3dashCoeffs.clear();
            if (!(m.options & kLtraTruncDontCut)) {
                // The end at td stays fixed through the search, so its h2 value is computed once.
                const R y3 = LtraH2(m.td, m.td, m.alpha, m.beta);
                R t1 = 10 * m.td;
                // Each failed pass halves the distance from td to t1: 9 td, 4.5 td, 2.25 td and so
                // on. The search stops once a single trapezoid from td to t1 is accurate enough,
                // and the pass limit ends it if the tolerances are never met.
                for (int pass = 0; pass < 51; ++pass) {
                    const R t2 = (m.td + t1) / 2;
                    const R y1 = LtraH2(t1, m.td, m.alpha, m.beta);
                    const R y2 = LtraH2(t2, m.td, m.alpha, m.beta);
                    if (LtraAreaTest(t1, y1, t2, y2, m.td, y3, m.compactRel, m.compactAbs)) break;
                    t1 = t2;
                }
                // Stored as a time span after the delay, not as a time from zero: success on the
                // first pass gives 9 td.
                m.cutoffTime = t1 - m.td;
            }
            break;
        }
        case kLtraRc:
            m.cByR = m.c / m.r;
            // This is r times c times len squared: r = 1000, c = 1e-12 and len = 2 give 4e-9. This
            // kind sets no td.
            m.rclSq = m.len * (m.c * m.r * m.len);
            m.intH1dash = 0;
            m.intH2 = 1;
            m.intH3dash = 0;
            m.h1dashCoeffs.clear();
            m.h2Coeffs.clear();
            m.h3dashCoeffs.clear();
            break;
        case kLtraRg: {
            // The two-port of the distributed RG line, frequency independent.
            const R x = m.len * std::sqrt(m.r * m.g);
            m.rgCosh = std::cosh(x);
            // As g goes to zero the general form tends to len * r, which is used for tiny g to
            // avoid dividing by it; rgShunt does the same for tiny r. With r = 2, g = 0.5 and len
            // = 1, x is 1, rgSeries is 2.350 and rgShunt is 0.588.
            m.rgSeries = m.g <= R(1e-10) ? m.len * m.r : std::sqrt(m.r / m.g) * std::sinh(x);
            m.rgShunt = m.r <= R(1e-10) ? m.len * m.g : std::sqrt(m.g / m.r) * std::sinh(x);
            break;
        }
        case kLtraLc:
            m.z0 = std::sqrt(m.l / m.c);
            m.y0 = 1 / m.z0;
            m.td = std::sqrt(m.l * m.c) * m.len;
            // Without r or g nothing is lost on the way, so the delayed wave keeps its full size.
            m.atten = 1;
            break;
        // Reached when no kind was chosen, as with the initial lineCase of 0.
        default:
            RaiseInternalError(101);
        }
        // Stored port values belong to an earlier run or other constants, so every instance starts
        // again with empty histories.
        for (LTRAinstance<T>& here : entry.instances) {
            here.v1History.clear();
            here.i1History.clear();
            here.v2History.clear();
            here.i2History.clear();
        }
    }
}

// Skips models without instances and delays at or below the floor. With a stop time of 1e-3 the
// floor is 1e-9, so a delay of 1e-8 counts and one of 5e-10 does not. The result is 1e300 when no
// delay qualifies.
template <class T> double LTRAminDelay(CKTcircuit<T>* circuit) {
    double least = 1e300;
    const double floor = 1e-6 * circuit->CKTfinalTime;
    for (auto& entry : LTRAmodels(circuit)) {
        const double td = static_cast<double>(entry.model.td);
        if (!entry.instances.empty() && td > floor && td < least) least = td;
    }
    return least;
}

// A model is enough for a true result, even if it has no instances.
template <class T> bool LTRApresent(CKTcircuit<T>* circuit) {
    return !LTRAmodels(circuit).empty();
}

// Reads the r of the models, so the answer is settled only after set-up has zeroed the values that
// were not given.
template <class T> bool LTRAhasResistance(CKTcircuit<T>* circuit) {
    for (auto& entry : LTRAmodels(circuit))
        if (entry.model.r != 0) return true;
    return false;
}

// The template bodies live in this source file, so an operation called from elsewhere must be
// listed here for both number types, or the program will not link.
#define TARVEX_LTRA_SETUP_INSTANTIATE(T)                                                                     \
    template void LTRAsetup<T>(MatrixFrame<T>*, CKTcircuit<T>*, int*);                                       \
    template void LTRAtemp<T>(CKTcircuit<T>*);                                                               \
    template double LTRAminDelay<T>(CKTcircuit<T>*);                                                         \
    template bool LTRApresent<T>(CKTcircuit<T>*);                                                            \
    template bool LTRAhasResistance<T>(CKTcircuit<T>*);

TARVEX_LTRA_SETUP_INSTANTIATE(solver_traits::Binary64T)
TARVEX_LTRA_SETUP_INSTANTIATE(solver_traits::Binary80T)

} // namespace tarvex
