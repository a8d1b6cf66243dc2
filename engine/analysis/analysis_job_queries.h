// Questions other code asks of the analysis jobs.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

#include <string_view>

namespace tarvex {

class JOB;

// The transient job's maximum step and stop time; any other job raises std::bad_cast.
template <class T> double& TRANanCast(JOB& job);
template <class T> double& TRANanFinalTime(JOB& job);
// The first sweep's step of a DC sweep job.
template <class T> double TRCVfirstStep(JOB& job);
// Some enabled FRA source in use has an AC specification.
template <class T> bool SPECTacStimulusPresent(CKTcircuit<T>* ckt);
// False exactly when the current job is a noise job and `name` (ignoring case) is
// its output or reference node.
template <class T> bool NOISEnodeNotOutput(CKTcircuit<T>* ckt, std::wstring_view name);

} // namespace tarvex
