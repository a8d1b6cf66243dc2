// The complex small-signal load of every AC solve (AC, noise, transfer function,
// two-port): clears both right-hand sides and the matrix, then stamps every device.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

namespace tarvex {

// Returns a status that its callers do not examine.
template <class T> int CKTacLoad(CKTcircuit<T>& circuit);

// Within a sweep's scope: whether one point's load may run before the point
// ahead of it is solved and written, as a sweep that solves two points at once
// loads them. That holds where every type with an AC stamp loads from its sweep
// records, or is an independent source: none of those loads reads a solution or
// leaves anything on the instances for the output.
template <class T> bool AcLoadsMayRunAhead(CKTcircuit<T>& circuit);

// A frequency sweep's set of flat AC load records (AcSweepLoad), made for the
// gathered device types that offer one when the sweep starts and dropped when
// it ends; in between, CKTacLoad loads those types from them. Nothing that such
// a load reads may change while the scope lives.
template <class T> class AcSweepScope {
public:
    explicit AcSweepScope(CKTcircuit<T>& circuit);
    ~AcSweepScope();
    AcSweepScope(const AcSweepScope&) = delete;
    AcSweepScope& operator=(const AcSweepScope&) = delete;

private:
    CKTcircuit<T>& m_circuit;
};

} // namespace tarvex
