// Waveform data sets built in memory for the tests that need exact numbers
// without a file: variables with names and type words, real columns or
// complex rows, allocated as the data set releases them.
#pragma once

#include "waveform/data/raw_data_set.h"
#include "waveform/data/step_info.h"

#include <complex>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace tarvex::test_support {

struct MemoryVariable {
    std::wstring name;
    std::wstring type; // "time", "voltage", "frequency", ...
};

inline void FillVariables(CRawSimDataSet& set, const std::vector<MemoryVariable>& vars) {
    set.m_nVariables = static_cast<std::uint32_t>(vars.size());
    set.m_vars = new sVariableProperties[vars.size() + 5];
    for (std::size_t k = 0; k < vars.size(); ++k) {
        set.m_vars[k].m_name = DupWideString(vars[k].name.c_str());
        set.m_vars[k].m_type = DupWideString(vars[k].type.c_str());
        ClassifyTypeWord(vars[k].type.c_str(), set.m_vars[k].m_flags, set.m_vars[k].m_units);
    }
}

// A real set: columns[k][p] is variable k at point p (column 0 the axis);
// single-precision columns unless `doubles`.
inline void FillReal(CRawSimDataSet& set, const std::vector<MemoryVariable>& vars,
                     const std::vector<std::vector<double>>& columns, bool doubles = true,
                     const wchar_t* plotname = L"Transient Analysis", std::uint32_t flags = kRawFlagReal) {
    FillVariables(set, vars);
    set.m_flags = flags | (doubles ? kRawFlagDouble : 0);
    set.m_plotname = DupWideString(plotname);
    set.m_nPoints = columns.empty() ? 0 : columns[0].size();
    set.m_recordBytes = doubles ? 8 * vars.size() : 8 + 4 * (vars.size() - 1);
    void** arrays = static_cast<void**>(std::calloc(vars.size(), sizeof(void*)));
    for (std::size_t k = 0; k < columns.size(); ++k) {
        if (k == 0 || doubles) {
            auto* a = static_cast<double*>(std::malloc(sizeof(double) * (columns[k].size() + 1)));
            if (!columns[k].empty()) std::memcpy(a, columns[k].data(), sizeof(double) * columns[k].size());
            arrays[k] = a;
        } else {
            auto* a = static_cast<float*>(std::malloc(sizeof(float) * (columns[k].size() + 1)));
            for (std::size_t p = 0; p < columns[k].size(); ++p)
                a[p] = static_cast<float>(columns[k][p]);
            arrays[k] = a;
        }
    }
    set.m_data = reinterpret_cast<unsigned char*>(arrays);
}

// A complex set: rows[p][k] is variable k at point p (variable 0 the frequency).
inline void FillComplex(CRawSimDataSet& set, const std::vector<MemoryVariable>& vars,
                        const std::vector<std::vector<std::complex<double>>>& rows,
                        std::uint32_t flags = kRawFlagComplex | kRawFlagForward | kRawFlagLog) {
    FillVariables(set, vars);
    set.m_flags = flags;
    set.m_plotname = DupWideString(L"AC Analysis");
    set.m_nPoints = rows.size();
    set.m_recordBytes = 16 * vars.size();
    set.m_dataBytes = set.m_recordBytes * rows.size();
    auto* block = static_cast<double*>(std::calloc((rows.size() + 10) * vars.size() * 2, sizeof(double)));
    for (std::size_t p = 0; p < rows.size(); ++p)
        for (std::size_t k = 0; k < vars.size(); ++k) {
            block[(p * vars.size() + k) * 2] = rows[p][k].real();
            block[(p * vars.size() + k) * 2 + 1] = rows[p][k].imag();
        }
    set.m_data = reinterpret_cast<unsigned char*>(block);
}

// Step information: the names of the .step parameters and their values, step
// after step (value p of step s at p + s * names.size()).
inline void SetStepInfo(CRawSimDataSet& set, const std::vector<std::wstring>& names,
                        const std::vector<double>& values) {
    auto* info = new sStepInfo;
    info->names = names;
    info->nParams = static_cast<std::int32_t>(names.size());
    info->nSteps = names.empty() ? 0 : static_cast<std::int32_t>(values.size() / names.size());
    info->values = values;
    FreeStepInfo(set.m_stepInfo);
    set.m_stepInfo = info;
}

} // namespace tarvex::test_support
