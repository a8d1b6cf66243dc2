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

// The inputs of the MOS levels' noise evaluation that every MOSFET-like
// instance fills alike: the names, the nodes across the drain, source and gate
// series resistances with their conductances, the operating point (vgs and vds
// from the state) and the flicker parameters. The caller adds the bulk side,
// the sizes and the oxide capacitance.
template <class In, class I, class M, class R>
void FetFillMosNoise(In& in, const I& here, const M& model, R vgs, R vds) {
    in.instanceName = here.name;
    in.modelName = model.name;
    in.dPrime = here.DNodePrime();
    in.d = here.DNode();
    in.sPrime = here.SNodePrime();
    in.s = here.SNode();
    in.gExt = here.GNodeExt();
    in.g = here.GNode();
    in.b = here.BNode();
    in.gD = here.drainConductance;
    in.gS = here.sourceConductance;
    in.gG = here.gateConductance;
    in.temp = here.temp;
    in.gm = here.gm;
    in.beta = here.beta;
    in.region = here.region;
    // vgs and vds of the state are in the n-channel sense; the stored threshold
    // and saturation voltage are in the circuit's, so a p-channel device takes
    // them turned, as its mirrored n-channel device would have them.
    const auto type = static_cast<R>(model.type);
    in.vgs = vgs;
    in.vds = vds;
    in.vto = type * here.tVto;
    in.vdsat = type * here.vdsat;
    in.id = here.cd;
    in.kf = model.kf;
    in.af = model.af;
    in.gdsnoi = model.gdsnoi;
    in.nlev = model.nlev;
    in.m = here.m;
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
