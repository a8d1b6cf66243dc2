// The two ends of a FET's noise slot. Mode 1 names the outputs: the instance
// name followed by each source's suffix, the last suffix empty for the sum;
// with hierarchical names the name of an instance inside a subcircuit is
// written as the listing writes it. The end of mode 2 reports the densities of
// the m devices an instance stands for: their sum joins the total and the
// output gets the square root of each and of the sum.
#pragma once

#include "engine/circuit/noise_data.h"
#include "engine/circuit/solver_state_fwd.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <string>

namespace tarvex {

template <std::size_t N>
void FetNoiseNames(Ndata* data, const std::wstring& name, const std::array<const wchar_t*, N>& suffixes) {
    for (const wchar_t* suffix : suffixes)
        data->namelist.push_back(name + suffix);
}

// The same names in their hierarchical form.
template <class T>
void FetNoiseHierNames(CKTcircuit<T>* circuit, Ndata* data, const std::wstring& name,
                       const wchar_t* const* suffixes, std::size_t count);

template <class T, std::size_t N>
void FetNoiseHierNames(CKTcircuit<T>* circuit, Ndata* data, const std::wstring& name,
                       const std::array<const wchar_t*, N>& suffixes) {
    FetNoiseHierNames(circuit, data, name, suffixes.data(), N);
}

template <class R, std::size_t N>
void FetNoiseReport(Ndata* data, const std::array<R, N>& densities, R* total) {
    R sum = 0;
    for (const R d : densities)
        sum += d;
    *total += sum;
    for (const R d : densities)
        AppendNoiseOutput(data, static_cast<double>(std::sqrt(d)));
    AppendNoiseOutput(data, static_cast<double>(std::sqrt(sum)));
}

} // namespace tarvex
