// The FRA source's operations: its parameter table and setter, the @ card,
// the temperature slot (AC excitation), set-up with the frequency plan, the
// parallel load (rpar with the current of the group's sines during an FRA
// transient), the step limit while a group plays, the accept that samples the
// circuit into the run's FRA recordings, the hand-over of the plans after the
// run, AC load, probe and power leg; and the plan queries.
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/circuit/solver_state_fwd.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/scaffold/device_frame.h"
#include "engine/devices/special/spect/spect_records.h"
#include "engine/expr/param_variant.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <complex>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace tarvex {

struct FraRun;

inline constexpr std::int32_t kSpectType = 44;

TARVEX_INSTANCE_PARAM_TABLE(SPECT, 23)

template <class T> using SPECTmodelVector = ModelVectorOf<SPECTmodel<T>>;
template <class T> SPECTmodelVector<T>& SPECTmodels(CKTcircuit<T>* circuit) {
    return ModelsOf<SPECTmodel<T>>(circuit);
}

template <class T>
std::uint32_t SPECTparam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value, GENinstance* instance);
template <class T> void SPECTtemp(CKTcircuit<T>* circuit);

template <class T> void SPECTsetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount);
template <class T>
void SPECTload(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
template <class T>
void SPECTtrunc(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
template <class T> void SPECTaccept(CKTcircuit<T>* circuit);
template <class T> void SPECTacLoad(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit);

template <class T> typename T::Real SPECTcurrent(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> std::complex<typename T::Real> SPECTacCurrent(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real SPECTvoltage(CKTcircuit<T>* circuit, GENinstance* instance);

// Some enabled FRA source has an AC excitation.
template <class T> bool SPECThasAcStimulus(CKTcircuit<T>* circuit);
// The circuit has FRA source models.
template <class T> bool SPECTpresent(CKTcircuit<T>* circuit);
// The end of the longest plan of the enabled sources; 0 when none has one.
template <class T> double SPECTfraEndTime(CKTcircuit<T>* circuit);
// After a successful FRA transient: every enabled source's windows and mode
// into its record of the run.
template <class T> void SPECTcollectFra(CKTcircuit<T>* circuit, FraRun& run);

// A table of (frequency, value) pairs at f: constant outside, interpolated on
// logarithmic scales of both axes between its points. Not empty.
double SPECTtableValue(const std::vector<double>& table, double f);

// The plan's groups with their frequencies and times (amplitudes and the
// stimulus scale are the set-up's).
struct SpectPlanInputs {
    std::vector<double> flist;
    std::vector<double> nmax; // already in table form
    bool tsettleGiven = false;
    double delay = 0, fstart = 0, fend = 0, oct = 4, fcoarse = 0, tavgmin = 0, tsettle = 0;
};
std::vector<SPECTgroup> SPECTbuildPlan(const SpectPlanInputs& in);
// The duration of the plan those values give (0 for an empty plan), or -1 when
// a value is out of range; an empty or one-number nmax table takes the set-up's form.
double SPECTplanDuration(SpectPlanInputs in);

// The sum of a group's sines tau after their phase 0, and its slope.
double SPECTgroupSum(const SPECTgroup& group, double tau);
double SPECTgroupSlope(const SPECTgroup& group, double tau);
// The current a group injects sinceStart after its tStart: its scaled sines,
// read phaseTime ahead, swelling in over fadeIn.
double SPECTgroupCurrent(const SPECTgroup& group, double sinceStart);
// The group's sum from phase 0 over the period of its lowest frequency, a
// hundredth of the period of its highest apart; beforeEach runs before each
// sample (and may throw to stop).
std::vector<double> SPECTsampleGroup(const SPECTgroup& group, const std::function<void()>& beforeEach = {});
// Sets next's phaseTime so that it takes up the current previous leaves at its
// tEnd, moving the same way; samples are next's from SPECTsampleGroup and its
// stimulus scale is set. Where the sum never reaches that current, the
// nearest sample that moves the same way.
void SPECTcontinueGroup(const SPECTgroup& previous, SPECTgroup& next, const std::vector<double>& samples);

} // namespace tarvex
