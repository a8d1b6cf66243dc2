// The lines the circuit load runs itself (TXL and CPL) have a DC and a transient load but no
// small-signal one: an AC or noise analysis of a circuit holding one stops at set-up naming
// the line, instead of failing on the matrix that its empty rows leave singular.
#pragma once

#include "engine/circuit/circuit.h"
#include "engine/circuit/hier_display_names.h"
#include "engine/core/raise_format.h"

#include <string>
#include <string_view>

namespace tarvex {

template <class T>
void RefuseSmallSignalLine(const CKTcircuit<T>* circuit, std::wstring_view name, std::wstring_view kind) {
    const std::wstring_view analysis = circuit->analysisName;
    const bool ac = analysis.starts_with(L".ac");
    if (!ac && !analysis.starts_with(L".noise")) return;
    std::wstring display;
    HierVarNameCap(display, name);
    if (ac)
        RaiseTarvexErrorArgs(L"{:s}: the {:s} is not supported in small signal AC analysis.", display, kind);
    RaiseTarvexErrorArgs(L"{:s}: the {:s} is not supported in noise analysis.", display, kind);
}

} // namespace tarvex
