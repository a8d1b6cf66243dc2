// Data sets with their settings for the waveform expression tests: a small AC
// set whose rows hold known values, and real sets built from columns.
#pragma once

#include "engine/core/interface_vars.h"
#include "tests/waveform/data/memory_data_set.h"
#include "waveform/data/raw_data_set.h"

#include <complex>
#include <vector>

namespace tarvex::test_support {

using Cplx = std::complex<double>;

// Variables of the default AC set, by index.
enum AcVar { kAcFreq = 0, kAcA, kAcB, kAcOut, kAcIR1, kAcIbQ1, kAcVbeQ1, kAcS21 };

struct AcSet {
    InterfaceVars vars;
    CRawSimDataSet set{&vars};

    AcSet(const std::vector<MemoryVariable>& variables, const std::vector<std::vector<Cplx>>& rows,
          std::uint32_t flags = kRawFlagComplex | kRawFlagForward | kRawFlagLog) {
        FillComplex(set, variables, rows, flags);
    }
    // frequency, V(a), V(b), V(out), I(R1), Ib(Q1), Vbe(Q1), S21(v1) at 1, 2 and 4 Hz.
    AcSet() : AcSet(DefaultVariables(), DefaultRows()) {}

    const double* Row(std::size_t p) const { return set.ComplexRows() + p * 2 * set.m_nVariables; }

    static std::vector<MemoryVariable> DefaultVariables() {
        return {{L"frequency", L"frequency"}, {L"V(a)", L"voltage"},       {L"V(b)", L"voltage"},
                {L"V(out)", L"voltage"},      {L"I(R1)", L"current"},      {L"Ib(Q1)", L"device_current"},
                {L"Vbe(Q1)", L"voltage"},     {L"S21(v1)", L"S-parameter"}};
    }
    static std::vector<std::vector<Cplx>> DefaultRows() {
        return {
            {1.0, {2.0, 1.0}, {-4.0, 0.0}, {0.5, -0.5}, {0.001, 0.0}, {1e-6, 0.0}, {0.65, 0.0}, {0.1, 0.2}},
            {2.0, {3.0, -1.0}, {1.0, 1.0}, {0.25, 0.5}, {0.002, 0.0}, {2e-6, 0.0}, {0.66, 0.0}, {0.2, 0.1}},
            {4.0, {5.0, 2.0}, {2.0, -3.0}, {-1.0, 0.0}, {0.004, 0.0}, {4e-6, 0.0}, {0.67, 0.0}, {0.3, 0.0}},
        };
    }
};

struct RealSet {
    InterfaceVars vars;
    CRawSimDataSet set{&vars};

    RealSet(const std::vector<MemoryVariable>& variables, const std::vector<std::vector<double>>& columns,
            const wchar_t* plot = L"Transient Analysis", std::uint32_t flags = kRawFlagReal,
            bool doubles = true) {
        FillReal(set, variables, columns, doubles, plot, flags);
    }
};

} // namespace tarvex::test_support
