// Replaces the operating-point analysis of the double-precision engine with a
// test's own function while an object of this class lives: decks then run
// through the whole job execution and the test sees the circuit as the analysis
// would.
#pragma once

#include "engine/devices/registry/analysis_descriptor.h"
#include "engine/netlist/solver_globals_fwd.h"
#include "engine/core/solver_traits.h"

#include <array>
#include <cstdint>
#include <functional>

namespace tarvex::test_support {

class WithOpAnalysis {
public:
    using Fn = std::function<std::uint32_t(CKTcircuit<solver_traits::Binary64T>*)>;

    explicit WithOpAnalysis(Fn fn) {
        using B64 = solver_traits::Binary64T;
        const AnalysisDescriptor<B64>* const* table = AnalysisTable<B64>();
        for (int i = 0; i < kAnalysisCount; ++i) m_saved[static_cast<std::size_t>(i)] = table[i];
        m_op = *m_saved[3];
        m_op.analyse = &Call;
        auto patched = m_saved;
        patched[3] = &m_op;
        Current() = std::move(fn);
        InstallAnalysisTable<B64>(patched);
    }
    ~WithOpAnalysis() {
        InstallAnalysisTable<solver_traits::Binary64T>(m_saved);
        Current() = nullptr;
    }
    WithOpAnalysis(const WithOpAnalysis&) = delete;
    WithOpAnalysis& operator=(const WithOpAnalysis&) = delete;

private:
    static Fn& Current() {
        static Fn fn;
        return fn;
    }
    static std::uint32_t Call(CKTcircuit<solver_traits::Binary64T>* ckt) { return Current()(ckt); }

    std::array<const AnalysisDescriptor<solver_traits::Binary64T>*, kAnalysisCount> m_saved{};
    AnalysisDescriptor<solver_traits::Binary64T> m_op;
};

} // namespace tarvex::test_support
