// The texts that name a .step pass: the description written to the run log and
// the waveform file (" r=1000 temp=27°C"), and the name and type of the waveform
// variable that carries the first dimension when it is a plot's x axis (the
// stepAxisOp and stepAxisAc modes, where each pass adds one point to one plot).
#pragma once

#include "engine/control/step_job.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <string>
#include <string_view>

namespace tarvex {

// stepDescription for the current pass: every dimension with its current value;
// in the x-axis modes only the outer dimensions, and only at the first value of
// the first dimension (empty otherwise, and empty without a job).
template <class T> void StepDescribe(StepJob<T>* job, SolverGlobals<T>& g);
// Appends one dimension (" name=value", " model(param)=value", " temp=value°C")
// to stepDescription; a quantity of no known kind adds nothing.
template <class T>
void StepAppendDescription(std::wstring_view name, std::wstring_view model, std::wstring_view param,
                           SolverGlobals<T>& g, double value);
// The description of the current pass with every dimension at its current value,
// whatever the x-axis mode (stepDescription is left as it was); empty without a job.
template <class T> std::wstring StepDescribePass(StepJob<T>* job, SolverGlobals<T>& g);
// stepDescription naming the outer dimensions at their first values.
template <class T> void StepDescribeOuter(StepJob<T>* job, SolverGlobals<T>& g);
// Whether a plot of this run is one of several stepped plots (in the x-axis
// modes only the outer dimensions make separate plots).
template <class T> bool StepIsSteppedPlot(StepJob<T>* job, SolverGlobals<T>& g);
// Name and type of the x-axis variable: the parameter name, "temperature" or the
// source name; the model-type keyword or "param", "temperature", "voltage",
// "current" or "unknown".
template <class T> std::wstring StepAxisName(const StepJob<T>* job);
template <class T> std::wstring StepAxisType(const StepJob<T>* job);

} // namespace tarvex
