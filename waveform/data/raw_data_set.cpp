// Construction and destruction of a waveform data set, the typed views of its
// data and the small look-ups over its header (back-annotation lines).
#include "waveform/data/raw_data_set.h"

#include "engine/core/interface_vars.h"
#include "engine/core/string_utils.h"
#include "engine/core/text_cursor.h"
#include "waveform/data/step_info.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>

namespace tarvex {

// Reads the one m_data pointer in two ways, chosen by the complex flag: as a table of per-variable
// arrays for real data, or as a single block of rows for complex data. The destructor and the
// typed views test that flag before they cast, so m_flags must go on matching the allocation while
// m_data lives. The views hand out pointers the set still owns; releasing the values makes them
// invalid.
CRawSimDataSet::CRawSimDataSet(InterfaceVars* vars) : m_interfaceVars(vars) {}

CRawSimDataSet::~CRawSimDataSet() {
    FreeStepInfo(m_stepInfo);
    // The engine's writer must stop touching a set that no longer exists.
    if (m_interfaceVars && m_interfaceVars->currentDataSet == this) m_interfaceVars->currentDataSet = nullptr;
    delete[] m_title;
    delete[] m_date;
    delete[] m_plotname;
    delete[] m_output;
    delete[] m_outputReference;
    // Complex data hold doubles here, so walking the block as a pointer table would pass sample
    // values to free.
    if (m_data && !IsComplex()) {
        void** arrays = reinterpret_cast<void**>(m_data);
        for (std::uint32_t k = 0; k < m_nVariables; ++k)
            std::free(arrays[k]);
    }
    std::free(m_data);
    if (m_vars) {
        // The bound must match the five extra records of the allocation; m_units is left alone
        // because it points to constant text.
        for (std::uint32_t k = 0; k < m_nVariables + 5; ++k) {
            delete[] m_vars[k].m_bareName;
            delete[] m_vars[k].m_name;
            delete[] m_vars[k].m_type;
            delete[] m_vars[k].m_reserved;
        }
        delete[] m_vars;
    }
    if (m_backannotation) {
        for (std::uint32_t k = 0; k < m_nBackannotation; ++k)
            delete[] m_backannotation[k];
        delete[] m_backannotation;
    }
}

double* CRawSimDataSet::AxisValues() const {
    if (!m_data || IsComplex() || m_nVariables == 0) return nullptr;
    return static_cast<double*>(reinterpret_cast<void**>(m_data)[0]);
}

float* CRawSimDataSet::FloatValues(std::uint32_t k) const {
    if (!m_data || IsComplex() || IsDouble() || k == 0 || k >= m_nVariables) return nullptr;
    return static_cast<float*>(reinterpret_cast<void**>(m_data)[k]);
}

double* CRawSimDataSet::DoubleValues(std::uint32_t k) const {
    if (!m_data || IsComplex() || k >= m_nVariables) return nullptr;
    // Without the double flag only the axis is stored as doubles.
    if (k != 0 && !IsDouble()) return nullptr;
    return static_cast<double*>(reinterpret_cast<void**>(m_data)[k]);
}

double* CRawSimDataSet::ComplexRows() const {
    return IsComplex() ? reinterpret_cast<double*>(m_data) : nullptr;
}

double CRawSimDataSet::AxisAt(std::uint64_t p) const {
    if (IsComplex()) {
        const double* rows = ComplexRows();
        // With 3 variables a row is 6 doubles, so point 4 starts at index 24. The caller keeps p
        // in range.
        return rows ? rows[p * 2 * static_cast<std::uint64_t>(m_nVariables)] : 0.0;
    }
    const double* axis = AxisValues();
    return axis ? axis[p] : 0.0;
}

wchar_t* DupWideString(const wchar_t* text) {
    if (!text) return nullptr;
    const std::size_t n = std::wcslen(text);
    wchar_t* copy = new wchar_t[n + 1]();
    std::wmemcpy(copy, text, n);
    return copy;
}

const wchar_t* LookupBackannotation(const CRawSimDataSet* set, const wchar_t* instance) {
    if (!set || !instance || !set->m_backannotation) return nullptr;
    const std::size_t n = std::wcslen(instance);
    for (std::uint32_t k = 0; k < set->m_nBackannotation; ++k) {
        const wchar_t* line = set->m_backannotation[k];
        // A line longer than the name makes line[n] a real character; the blank test then keeps R1
        // from matching the line of R10.
        if (!line || std::wcslen(line) <= n || !EqualsNoCaseSV(line, n, instance, n)) continue;
        if (line[n] != L' ' && line[n] != L'\t') continue;
        const wchar_t* rest = line + n;
        while (IsCardWhite(*rest))
            ++rest;
        // Points into the stored line, so it lives no longer than the set; empty when only blanks
        // follow the name.
        return rest;
    }
    return nullptr;
}

} // namespace tarvex
