// Step descriptions: " name=value" per dimension, values with six significant
// digits. In the x-axis modes the first dimension is the plot's x axis, so only
// the outer dimensions name a plot, and only at the first pass of each sweep of
// the first dimension.
#include "engine/control/step_description.h"

#include "engine/core/raise_format.h"
#include "engine/core/string_utils.h"
#include "engine/netlist/solver_globals.h"

#include <string>
#include <utility>

namespace tarvex {

namespace {

// Builds the step texts by appending one dimension at a time to g.stepDescription, so every
// function that composes a text there clears it first. StepDescribe and StepDescribePass read each
// value at the job's current STEPindex, while StepDescribeOuter takes index 0. An empty STEPvalues
// list marks a dimension as unused, so the lists must be filled before these calls.
bool IsSourceKind(std::wstring_view name) {
    return !name.empty() && (name[0] == L'i' || name[0] == L'v');
}

// The index must lie inside the dimension's list: at() throws std::out_of_range otherwise, also
// for a negative STEPindex, which AppendCurrent's cast turns into a huge number.
template <class T>
void AppendDimension(StepJob<T>& job, SolverGlobals<T>& g, std::size_t d, std::size_t index) {
    StepAppendDescription(job.STEPname[d], job.STEPmodel[d], job.STEPparam[d], g,
                          job.STEPvalues[d].at(index));
}

template <class T> void AppendCurrent(StepJob<T>& job, SolverGlobals<T>& g, std::size_t d) {
    AppendDimension(job, g, d, static_cast<std::size_t>(job.STEPindex[d]));
}

bool InAxisMode(const InterfaceVars& g) {
    return g.stepAxisOp || g.stepAxisAc;
}

} // namespace

template <class T>
void StepAppendDescription(std::wstring_view name, std::wstring_view model, std::wstring_view param,
                           SolverGlobals<T>& g, double value) {
    std::wstring& text = g.stepDescription;
    // The model test comes first because name then holds a model-type keyword, and one starting
    // with i or v would pass for a source. Name "npn", model "2n2222", param "bf" and value 100
    // append " 2n2222(bf)=100".
    if (!model.empty())
        text = FormatWide(L"{:s} {:s}({:s})={:g}", text, model, param, value);
    else if (IsSourceKind(name))
        text = FormatWide(L"{:s} {:s}={:g}", text, name, value);
    else if (EqualsNoCaseSV(name, L"param"))
        text = FormatWide(L"{:s} {:s}={:g}", text, param, value);
    else if (EqualsNoCaseSV(name, L"temp"))
        text = FormatWide(L"{:s} temp={:g}\u00B0C", text, value);
}

template <class T> void StepDescribe(StepJob<T>* job, SolverGlobals<T>& g) {
    g.stepDescription.clear();
    if (!job || job->STEPvalues[0].empty()) return;
    if (InAxisMode(g)) {
        // With lists of 3 and 2 values, only passes 0 and 3 have first index 0 and get a text; the
        // others leave it empty.
        if (job->STEPvalues[1].empty() || job->STEPindex[0] != 0) return;
    } else {
        AppendCurrent(*job, g, 0);
    }
    if (!job->STEPvalues[1].empty()) AppendCurrent(*job, g, 1);
    if (!job->STEPvalues[2].empty()) AppendCurrent(*job, g, 2);
}

template <class T> std::wstring StepDescribePass(StepJob<T>* job, SolverGlobals<T>& g) {
    // A moved-from string has an unspecified value, hence the clear before anything is appended.
    std::wstring kept = std::move(g.stepDescription);
    g.stepDescription.clear();
    if (job && !job->STEPvalues[0].empty())
        for (std::size_t d = 0; d < 3; ++d)
            if (!job->STEPvalues[d].empty()) AppendCurrent(*job, g, d);
    std::wstring pass = std::move(g.stepDescription);
    g.stepDescription = std::move(kept);
    return pass;
}

template <class T> void StepDescribeOuter(StepJob<T>* job, SolverGlobals<T>& g) {
    g.stepDescription.clear();
    if (!job || job->STEPvalues[1].empty()) return;
    // Fixed index 0 makes the text independent of the pass the job stands at.
    AppendDimension(*job, g, 1, 0);
    if (!job->STEPvalues[2].empty()) AppendDimension(*job, g, 2, 0);
}

template <class T> bool StepIsSteppedPlot(StepJob<T>* job, SolverGlobals<T>& g) {
    if (!job || job->STEPvalues[0].empty()) return false;
    // In an axis mode a lone first dimension yields one plot, so the answer is false until a
    // second dimension has values.
    return !InAxisMode(g) || !job->STEPvalues[1].empty();
}

// Unlike the functions above, this one and StepAxisType dereference job untested, so it must not
// be null.
template <class T> std::wstring StepAxisName(const StepJob<T>* job) {
    if (!job->STEPparam[0].empty()) return job->STEPparam[0];
    if (job->STEPname[0] == L"temp") return L"temperature";
    return job->STEPname[0];
}

template <class T> std::wstring StepAxisType(const StepJob<T>* job) {
    const std::wstring& name = job->STEPname[0];
    // A parameter decides before the first letter does: "param" with "r" gives "param", while a
    // source "vin" without parameter gives "voltage".
    if (!job->STEPparam[0].empty()) return name;
    if (name == L"temp") return L"temperature";
    if (!name.empty() && name[0] == L'v') return L"voltage";
    if (!name.empty() && name[0] == L'i') return L"current";
    return L"unknown";
}

#define TARVEX_STEP_DESCRIPTION(T)                                                                           \
    template void StepDescribe(StepJob<T>*, SolverGlobals<T>&);                                              \
    template void StepAppendDescription(std::wstring_view, std::wstring_view, std::wstring_view,             \
                                        SolverGlobals<T>&, double);                                          \
    template std::wstring StepDescribePass(StepJob<T>*, SolverGlobals<T>&);                                  \
    template void StepDescribeOuter(StepJob<T>*, SolverGlobals<T>&);                                         \
    template bool StepIsSteppedPlot(StepJob<T>*, SolverGlobals<T>&);                                         \
    template std::wstring StepAxisName(const StepJob<T>*);                                                   \
    template std::wstring StepAxisType(const StepJob<T>*);
// The template bodies are visible only here, so other source files can link just these two
// instantiations.
TARVEX_STEP_DESCRIPTION(solver_traits::Binary64T)
TARVEX_STEP_DESCRIPTION(solver_traits::Binary80T)

} // namespace tarvex
