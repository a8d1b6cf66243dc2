// .net two-port analysis. Each statement names an input source and, for a
// two-port, an output node pair or resistor. At every AC frequency both ports
// are terminated in their reference impedances and the circuit is solved twice,
// driven from the input and then from the output; the two measurements give the
// scattering parameters directly and the Z, Y and H parameters through three
// small linear systems. The terminations live only in these solves: the
// ordinary AC solve of the frequency reloads the matrix without them.
#include "engine/analysis/net_analysis.h"

#include "engine/analysis/ac_solve.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/hier_display_names.h"
#include "engine/circuit/node_shunts.h"
#include "engine/circuit/node_table.h"
#include "engine/core/raise_format.h"
#include "engine/core/solver_traits.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/registry/analysis_device_hooks.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/expr/complex_math.h"
#include "engine/netlist/solver_globals.h"
#include "engine/sparse/sparse_matrix.h"

#include <cmath>
#include <iterator>
#include <utility>

namespace tarvex {

namespace {

using Complex = std::complex<double>;
using B64 = solver_traits::Binary64T;

// Complex division by Smith's scaling, so that large and small parts neither
// overflow nor lose the quotient.
Complex Divide(const Complex& a, const Complex& b) {
    const ComplexValue<B64> q = ComplexDivide<B64>({a.real(), a.imag()}, {b.real(), b.imag()});
    return {q.re, q.im};
}

// Every pivot choice in ComplexSolve4 compares magnitudes from here, so an entry near the top of
// the double range still gives a finite size where a plain sum of squares would overflow.
double Modulus(const Complex& z) { return ScaledHypot(z.real(), z.imag()); }

// Empties the name of the source being solved when the solves end, also by an error.
class NetSourceNameGuard {
public:
    // Holds a reference only, so the globals must outlive the guard. The name itself is set by
    // SolveRecord, once for each record; the guard just makes sure none is left behind.
    explicit NetSourceNameGuard(CircuitCommonState& g) : m_g(g) {}
    ~NetSourceNameGuard() { m_g.netSourceName.clear(); }
    NetSourceNameGuard(const NetSourceNameGuard&) = delete;
    NetSourceNameGuard& operator=(const NetSourceNameGuard&) = delete;

private:
    CircuitCommonState& m_g;
};

template <class T> std::uint32_t NodeNumber(CKTcircuit<T>* ckt, const std::wstring& name) {
    const std::uint32_t number = CKTnodeNumberByName(ckt, name);
    // The card reader refuses unknown nodes; a name that no longer resolves
    // must not reach the matrix as a node number.
    if (number == kNoNodeNumber) RaiseTarvexErrorStr(L"Unknown node in .NET card: {:s}", name);
    return number;
}

// Asks the matrix for the four elements of a node pair in the order StampConductance writes them:
// (pos,pos), (pos,neg), (neg,pos), (neg,neg). The pointers belong to this matrix, so a record must
// be set up again if the matrix is replaced.
template <class T>
void FetchPortElements(MatrixFrame<T>& matrix, std::uint32_t pos, std::uint32_t neg,
                       std::array<typename T::Real*, 4>& elements) {
    const auto p = static_cast<std::int32_t>(pos);
    const auto n = static_cast<std::int32_t>(neg);
    elements[0] = spGetElement(matrix, p, p);
    elements[1] = spGetElement(matrix, p, n);
    elements[2] = spGetElement(matrix, n, p);
    elements[3] = spGetElement(matrix, n, n);
}

// A conductance across a node pair, in the four elements of the pair.
template <class R> void StampConductance(const std::array<R*, 4>& elements, double g) {
    // The value is converted once, so all four elements change by the very same amount. A
    // termination of 50 ohms adds 0.02 to both diagonal elements and takes 0.02 from the two
    // others, which leaves each row's sum as it was.
    const R value = static_cast<R>(g);
    *elements[0] += value;
    *elements[1] -= value;
    *elements[2] -= value;
    *elements[3] += value;
}

// Reads the solution from the old vectors, real and imaginary part, so it is valid only after a
// solve and only until the next one.
template <class T> Complex PortVoltage(const CKTcircuit<T>& ckt, std::uint32_t pos, std::uint32_t neg) {
    const auto p = static_cast<std::size_t>(pos);
    const auto n = static_cast<std::size_t>(neg);
    return {static_cast<double>(ckt.CKTrhsOld[p] - ckt.CKTrhsOld[n]),
            static_cast<double>(ckt.CKTirhsOld[p] - ckt.CKTirhsOld[n])};
}

// Two equations per measurement: (input row, output row) of the first solve,
// then of the second; each row uses two of the unknowns [P11, P12, P21, P22].
void SolveParameters(const Complex (&x0)[2], const Complex (&y0)[2], const Complex (&x1)[2],
                     const Complex (&y1)[2], Complex& p11, Complex& p12, Complex& p21, Complex& p22) {
    // Written out, y0[0] = P11 x0[0] + P12 x0[1] is row 0 and y0[1] = P21 x0[0] + P22 x0[1] is row
    // 1; rows 2 and 3 repeat this for the second measurement. The zeros keep the two pairs of
    // unknowns apart.
    Complex a[4][4] = {{x0[0], x0[1], 0, 0}, {0, 0, x0[0], x0[1]}, {x1[0], x1[1], 0, 0}, {0, 0, x1[0], x1[1]}};
    Complex b[4] = {y0[0], y0[1], y1[0], y1[1]};
    ComplexSolve4(a, b);
    p11 = b[0];
    p12 = b[1];
    p21 = b[2];
    p22 = b[3];
}

// Turns one record into its results at the present frequency. The conductances come first, because
// the terminations and excitations of both solves read them from the record; a one-port needs only
// the first solve and returns early.
template <class T> void SolveRecord(CKTcircuit<T>* ckt, SolverGlobals<T>& g, NETport<T>& port) {
    const AnalysisDeviceHooks<T>& hooks = DeviceHooks<T>();
    // NETsetup has replaced an input reference of 0 by 1, so this division has a nonzero divisor
    // for a resolved record.
    port.NETgin = 1.0 / port.NETrin;
    // A reference given on the statement wins. Without one, a named output resistor is its own
    // termination and its conductance is asked for again at every frequency.
    if (port.NETrout != 0)
        port.NETgout = 1.0 / port.NETrout;
    else if (port.NEToutResHandle != kNoInstance && hooks.RESnetOutputConductance)
        port.NETgout = hooks.RESnetOutputConductance(ckt, port.NEToutResHandle);
    else
        port.NETgout = 0;
    const double gin = port.NETgin;
    const double gout = port.NETgout;

    g.netSourceName = port.NETname;
    if (NETportSolve(*ckt, port, 0) != 0) RaiseTarvexError(L"Trouble solving matrix for .net");
    const Complex a = PortVoltage(*ckt, port.NETinPos, port.NETinNeg);
    if (!port.NEThasOutput) {
        // The drive is 1 V behind the reference, so the input voltage alone gives the reflection:
        // a matched input reads a = 0.5 and S11 = 0, an open one a = 1 and S11 = 1, a short a = 0
        // and S11 = -1.
        port.S11 = 2.0 * a - 1.0;
        // The current is the drop across the reference over its resistance. With 50 ohms and a =
        // 0.6 it is 0.4 / 50 = 0.008 A, so Zin = 0.6 / 0.008 = 75 ohms.
        const Complex iin = gin * (1.0 - a);
        port.Zin = Divide(a, iin);
        port.Yin = Divide(iin, a);
        return;
    }
    // Must be read before the second solve, which puts its own solution in the same vectors.
    const Complex b = PortVoltage(*ckt, port.NEToutPos, port.NEToutNeg);
    if (NETportSolve(*ckt, port, 1) != 0) RaiseTarvexError(L"Trouble solving matrix for .net");
    const Complex c = PortVoltage(*ckt, port.NETinPos, port.NETinNeg);
    const Complex d = PortVoltage(*ckt, port.NEToutPos, port.NEToutNeg);

    // The waves are normalised to each port's own reference: the transmission
    // terms carry the ratio of the two references.
    const double k = std::sqrt(gout * port.NETrin);
    port.S11 = 2.0 * a - 1.0;
    // For a plain wire between references of 50 and 200 ohms, k = sqrt(50 / 200) = 0.5. The first
    // solve gives b = 0.8 and S21 = 2 * 0.8 * 0.5 = 0.8; the second gives c = 0.2 and S12 = 0.4 /
    // 0.5 = 0.8, equal as a reciprocal circuit needs.
    port.S21 = 2.0 * b * k;
    port.S12 = Divide(2.0 * c, k);
    port.S22 = 2.0 * d - 1.0;

    // Currents into each port in the two measurements.
    const Complex iin0 = gin * (1.0 - a);
    // The port that is not driven has 0 V behind its termination, so the current into it is (0 -
    // b) * gout; the driven port has 1 V there, hence the 1 - d below. Both count as positive into
    // the circuit, which the three systems rely on.
    const Complex iout0 = -gout * b;
    const Complex iin1 = -gin * c;
    const Complex iout1 = gout * (1.0 - d);
    const Complex vin0 = a, vout0 = b, vin1 = c, vout1 = d;

    // The three calls differ only in which quantities are the known side: Z takes currents to
    // voltages, Y voltages to currents, and H the input current and output voltage to the input
    // voltage and output current.
    SolveParameters({iin0, iout0}, {vin0, vout0}, {iin1, iout1}, {vin1, vout1}, port.Z11, port.Z12, port.Z21,
                    port.Z22);
    SolveParameters({vin0, vout0}, {iin0, iout0}, {vin1, vout1}, {iin1, iout1}, port.Y11, port.Y12, port.Y21,
                    port.Y22);
    // The wire between 50 and 200 ohms measures (0.004, 0.8) to (0.8, -0.004) and then (-0.004,
    // 0.2) to (0.2, 0.004), which solves to H11 = 0, H12 = 1, H21 = -1 and H22 = 0.
    SolveParameters({iin0, vout0}, {vin0, iout0}, {iin1, vout1}, {vin1, iout1}, port.H11, port.H12, port.H21,
                    port.H22);

    // These four are taken with the other port terminated in its reference, so they generally
    // differ from Z11, Z22, Y11 and Y22, which are defined with it open or shorted.
    port.Zin = Divide(vin0, iin0);
    port.Zout = Divide(vout1, iout1);
    port.Yin = Divide(iin0, vin0);
    port.Yout = Divide(iout1, vout1);
}

// The order is a contract with NETresultValues, which pushes its values in this same sequence: 21
// comes before 12, and the output's Zout and Yout before Zin and Yin. A change here needs the same
// change there.
constexpr const wchar_t* kTwoPortNames[20] = {
    L"S11({:s})", L"S21({:s})", L"S12({:s})", L"S22({:s})", L"Z11({:s})", L"Z21({:s})", L"Z12({:s})",
    L"Z22({:s})", L"Y11({:s})", L"Y21({:s})", L"Y12({:s})", L"Y22({:s})", L"H11({:s})", L"H21({:s})",
    L"H12({:s})", L"H22({:s})", L"Zout({:s})", L"Yout({:s})", L"Zin({:s})", L"Yin({:s})"};
constexpr const wchar_t* kOnePortNames[3] = {L"S11({:s})", L"Zin({:s})", L"Yin({:s})"};

} // namespace

double ScaledHypot(double x, double y) {
    const double ax = std::fabs(x);
    const double ay = std::fabs(y);
    // The early returns also keep the larger magnitude from being zero in the division below.
    if (ax == 0) return ay;
    if (ay == 0) return ax;
    const double m = ax > ay ? ax : ay;
    const double s = ax > ay ? ay : ax;
    // The ratio is at most 1 for finite input, so its square cannot overflow. For 3 and 4 it is
    // 0.75, and 4 * sqrt(1.5625) = 5.
    const double r = s / m;
    return m * std::sqrt(1.0 + r * r);
}

void ComplexSolve4(Complex (&a)[4][4], Complex (&b)[4]) {
    double scale[4];
    for (int i = 0; i < 4; ++i) {
        double largest = 0;
        for (int j = 0; j < 4; ++j) {
            const double m = Modulus(a[i][j]);
            if (m > largest) largest = m;
        }
        // Taken once from the rows as given, not renewed during elimination. It makes pivots
        // relative: a row (1, 1000) offers 0.001 and a row (0.5, 0.5) offers 1, so the second is
        // chosen despite its smaller entry.
        scale[i] = largest;
    }
    // Rows are never moved: step i works on row perm[i] of both a and b, and an exchange swaps two
    // indices only.
    int perm[4] = {0, 1, 2, 3};
    for (int k = 0; k < 3; ++k) {
        int pivot = k;
        double best = Modulus(a[perm[k]][k]) / scale[perm[k]];
        for (int i = k + 1; i < 4; ++i) {
            const double ratio = Modulus(a[perm[i]][k]) / scale[perm[i]];
            // A strict comparison, so the row already in place stays on a tie.
            if (ratio > best) {
                best = ratio;
                pivot = i;
            }
        }
        std::swap(perm[k], perm[pivot]);
        const Complex* top = a[perm[k]];
        for (int i = k + 1; i < 4; ++i) {
            Complex* row = a[perm[i]];
            const Complex m = Divide(row[k], top[k]);
            // The multiplier takes the place of the entry it eliminates; the forward substitution
            // below reads it from there.
            row[k] = m;
            for (int j = k + 1; j < 4; ++j) row[j] -= m * top[j];
        }
    }
    Complex y[4];
    for (int i = 0; i < 4; ++i) {
        // The right-hand side is picked up in pivot order here, so b has to stay untouched until
        // this loop is done. The multipliers' triangle has an implied diagonal of 1, hence no
        // division.
        Complex sum = b[perm[i]];
        for (int j = 0; j < i; ++j) sum -= a[perm[i]][j] * y[j];
        y[i] = sum;
    }
    Complex x[4];
    // Works upwards from the last unknown, each row needing only those already found. Columns were
    // never exchanged, so x comes out in the natural order.
    for (int i = 3; i >= 0; --i) {
        Complex sum = y[i];
        for (int j = i + 1; j < 4; ++j) sum -= a[perm[i]][j] * x[j];
        x[i] = Divide(sum, a[perm[i]][i]);
    }
    for (int i = 0; i < 4; ++i) b[i] = x[i];
}

// Makes the list on first use, so callers that should do nothing without a .net statement test
// netPorts before calling. The cast relies on the list having been made with the same T as these
// globals.
template <class T> std::vector<NETport<T>>& NETports(SolverGlobals<T>& g) {
    if (!g.netPorts) g.netPorts = std::make_shared<std::vector<NETport<T>>>();
    return *static_cast<std::vector<NETport<T>>*>(g.netPorts.get());
}

template <class T>
void NETaddStatement(std::wstring_view source, std::wstring_view outPos, std::wstring_view outNeg,
                     std::wstring_view outRes, SolverGlobals<T>& g, double rin, double rout) {
    // Only the lower-case letters match, so a name such as "V1" is passed over like an empty one.
    if (source.empty() || (source[0] != L'v' && source[0] != L'i')) return;
    std::vector<NETport<T>>& ports = NETports(g);
    // Result names are built from the source name alone; a second record for v1 would produce
    // another S11(v1).
    for (const NETport<T>& p : ports) {
        if (p.NETname != source) continue;
        std::wstring shown;
        HierVarNameCap(shown, source);
        RaiseTarvexErrorStr(L"Duplicate .net source name: {:s}", shown);
    }
    // Only names and numbers are kept at this point; nodes, branch and matrix elements wait for
    // NETsetup. A reference of 0 stands for one not given and is filled in there.
    NETport<T>& p = ports.emplace_back();
    p.NETname.assign(source);
    p.NEToutPosName.assign(outPos);
    p.NEToutNegName.assign(outNeg);
    p.NEToutResName.assign(outRes);
    p.NETrin = rin;
    p.NETrout = rout;
}

// Releases the list with its storage.
template <class T> void NETreset(SolverGlobals<T>& g) {
    // With the pointer null again, the set-up, solve and result functions all return early until a
    // new statement is added.
    g.netPorts.reset();
}

template <class T> void NETsetup(MatrixFrame<T>* matrix, CKTcircuit<T>* ckt) {
    SolverGlobals<T>& g = OwnerOf(ckt);
    if (!g.netPorts || !matrix) return;
    const AnalysisDeviceHooks<T>& hooks = DeviceHooks<T>();
    for (NETport<T>& port : NETports(g)) {
        // Worked out afresh at each set-up. An output node pair is looked at first, and the
        // resistor only when no output node was named.
        port.NEThasOutput = false;
        if (!port.NEToutPosName.empty()) {
            port.NEToutPos = NodeNumber(ckt, port.NEToutPosName);
            port.NEToutNeg = NodeNumber(ckt, port.NEToutNegName);
            port.NEThasOutput = true;
        } else if (!port.NEToutResName.empty()) {
            if (!hooks.RESfindNetOutput ||
                !hooks.RESfindNetOutput(ckt, port.NEToutResName, &port.NEToutPos, &port.NEToutNeg,
                                        &port.NEToutResHandle))
                RaiseTarvexErrorStr(L"Unknown output resistor for .net statement: {:s}", port.NEToutResName);
            port.NEThasOutput = true;
        }
        if (port.NEThasOutput) FetchPortElements(*matrix, port.NEToutPos, port.NEToutNeg, port.NEToutElements);

        if (port.NETname[0] == L'v') {
            double resistance = 0;
            const bool seriesForm = hooks.VSRCfindNetInput &&
                                    hooks.VSRCfindNetInput(ckt, port.NETname, &port.NETinPos, &port.NETinNeg,
                                                           &resistance);
            if (seriesForm) {
                FetchPortElements(*matrix, port.NETinPos, port.NETinNeg, port.NETinElements);
                // A reference on the statement takes precedence over the source's own series
                // resistance. In this form NETinBranch keeps its 0, which later selects the
                // conductance stamp across the input nodes.
                if (port.NETrin == 0) port.NETrin = resistance;
            } else {
                const int branch = CKTfndBranch(ckt, port.NETname);
                if (branch <= 0)
                    RaiseTarvexErrorStr(L"Could not find .net input voltage source: \"{:s}\"", port.NETname);
                // A nonzero branch is what NetPortTerminations and NetPortExcitation test to work
                // on the branch row instead of the node pair.
                port.NETinBranch = static_cast<std::uint32_t>(branch);
                port.NETinBranchElement = spGetElement(*matrix, branch, branch);
            }
        } else {
            if (!hooks.ISRCfindNetInput ||
                !hooks.ISRCfindNetInput(ckt, port.NETname, &port.NETinPos, &port.NETinNeg))
                RaiseTarvexErrorStr(L"Unknown input source for .net statement: {:s}", port.NETname);
            FetchPortElements(*matrix, port.NETinPos, port.NETinNeg, port.NETinElements);
        }

        if (port.NETrin == 0) port.NETrin = 1.0;
        // A named resistor without a reference keeps its 0 here, the sign for SolveRecord to use
        // the resistor's conductance. Setting 1 in that case would terminate the port in 1 ohm
        // instead.
        if (port.NETrout == 0 && port.NEToutResName.empty()) port.NETrout = 1.0;
        // Set last, so that an error above leaves a new record out of the solves and the results.
        port.NETresolved = true;
    }
}

template <class T> void NETresultNames(std::vector<std::wstring>& names, SolverGlobals<T>& g) {
    names.clear();
    if (!g.netPorts) return;
    for (const NETport<T>& port : NETports(g)) {
        if (!port.NETresolved) continue;
        if (port.NEThasOutput)
            for (const wchar_t* format : kTwoPortNames) names.push_back(FormatWide(format, port.NETname));
        else
            for (const wchar_t* format : kOnePortNames) names.push_back(FormatWide(format, port.NETname));
    }
}

template <class T> void NETresultValues(std::vector<std::complex<double>>& values, SolverGlobals<T>& g) {
    values.clear();
    if (!g.netPorts) return;
    for (const NETport<T>& p : NETports(g)) {
        if (!p.NETresolved) continue;
        if (p.NEThasOutput) {
            // Must follow kTwoPortNames entry by entry, since names and values are matched by
            // position alone.
            for (const Complex& v : {p.S11, p.S21, p.S12, p.S22, p.Z11, p.Z21, p.Z12, p.Z22, p.Y11, p.Y21, p.Y12,
                                     p.Y22, p.H11, p.H21, p.H12, p.H22, p.Zout, p.Yout, p.Zin, p.Yin})
                values.push_back(v);
        } else {
            values.push_back(p.S11);
            values.push_back(p.Zin);
            values.push_back(p.Yin);
        }
    }
}

template <class T> void CKTnamesAC(std::vector<std::wstring>& names, CKTcircuit<T>* circuit) {
    std::vector<std::wstring> results;
    NETresultNames(results, OwnerOf(circuit));
    // One two-port and one one-port record make this 20 + 3 = 23. The same results are appended
    // after the circuit's own names, so they form the tail of the list.
    circuit->netVectorCount = static_cast<std::uint32_t>(results.size());
    CKTnames(names, circuit);
    names.insert(names.end(), std::make_move_iterator(results.begin()),
                 std::make_move_iterator(results.end()));
}

template <class T> void NetAnalysisSolve(CKTcircuit<T>* circuit) {
    SolverGlobals<T>& g = OwnerOf(circuit);
    if (!g.netPorts) return;
    NetSourceNameGuard guard(g);
    for (NETport<T>& port : NETports(g)) {
        // A record of a circuit set up for another analysis has no matrix elements.
        if (!port.NETresolved) continue;
        SolveRecord(circuit, g, port);
    }
}

// The record's NETgin and NETgout must be set before this call, as SolveRecord does.
template <class T> int NETportSolve(CKTcircuit<T>& circuit, NETport<T>& port, int which) {
    return NIacIterNet(circuit, port, which);
}

// The stamps add to what the elements hold, so they belong on a freshly loaded matrix, once per
// solve; a second call would double the terminations. A source with a branch takes its reference
// as a series resistance on the branch's diagonal, any other as a conductance across its nodes.
template <class T> void NetPortTerminations(CKTcircuit<T>&, NETport<T>& port) {
    if (port.NEThasOutput) StampConductance(port.NEToutElements, port.NETgout);
    if (port.NETinBranch != 0)
        *port.NETinBranchElement -= static_cast<typename T::Real>(port.NETrin);
    else
        StampConductance(port.NETinElements, port.NETgin);
}

template <class T> void NetPortExcitation(CKTcircuit<T>& circuit, NETport<T>& port) {
    using R = typename T::Real;
    if (port.NETinBranch != 0) {
        // The branch row states a voltage, so the 1 V goes in directly and the series term on its
        // diagonal supplies the reference.
        circuit.rhs[port.NETinBranch] += R(1);
        return;
    }
    // 1 V behind the reference equals a current of 1 V times its conductance: 50 ohms gives 0.02 A
    // into the positive node and out of the negative one.
    const R gin = static_cast<R>(port.NETgin);
    circuit.rhs[port.NETinPos] += gin;
    circuit.rhs[port.NETinNeg] -= gin;
}

// Has a meaning only for a record with an output; SolveRecord returns before the second solve for
// a one-port.
template <class T> void NetPortExcitationNorton(CKTcircuit<T>& circuit, NETport<T>& port) {
    using R = typename T::Real;
    const R gout = static_cast<R>(port.NETgout);
    circuit.rhs[port.NEToutPos] += gout;
    circuit.rhs[port.NEToutNeg] -= gout;
}

// The templates are defined in this source file, so other files can link only to the instances
// listed here; a new function template in the header needs its line too.
#define TARVEX_NET_ANALYSIS(T)                                                                               \
    template std::vector<NETport<T>>& NETports(SolverGlobals<T>&);                                           \
    template void NETaddStatement(std::wstring_view, std::wstring_view, std::wstring_view,                   \
                                  std::wstring_view, SolverGlobals<T>&, double, double);                     \
    template void NETreset(SolverGlobals<T>&);                                                               \
    template void NETsetup(MatrixFrame<T>*, CKTcircuit<T>*);                                                 \
    template void NETresultNames(std::vector<std::wstring>&, SolverGlobals<T>&);                             \
    template void NETresultValues(std::vector<std::complex<double>>&, SolverGlobals<T>&);                    \
    template void CKTnamesAC(std::vector<std::wstring>&, CKTcircuit<T>*);                                    \
    template void NetAnalysisSolve(CKTcircuit<T>*);                                                          \
    template int NETportSolve(CKTcircuit<T>&, NETport<T>&, int);                                             \
    template void NetPortTerminations(CKTcircuit<T>&, NETport<T>&);                                          \
    template void NetPortExcitation(CKTcircuit<T>&, NETport<T>&);                                            \
    template void NetPortExcitationNorton(CKTcircuit<T>&, NETport<T>&);
TARVEX_NET_ANALYSIS(solver_traits::Binary64T)
TARVEX_NET_ANALYSIS(solver_traits::Binary80T)

} // namespace tarvex
