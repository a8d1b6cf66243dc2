// The static record of one analysis (or of the simulator options) and the
// analysis table that collects the eight of a number type, options first; the
// position in the table is the analysis number and the type of its job.
#pragma once

#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/registry/registry_state_fwd.h"
#include "engine/expr/param_variant.h"

#include <array>
#include <cstdint>

namespace tarvex {

class JOB;

enum AnalysisDomain : std::uint32_t {
    kDomainNone = 0,
    kDomainTime = 1,
    kDomainFrequency = 2,
    kDomainSweep = 3,
};

template <class T> struct AnalysisDescriptor {
    std::uint64_t paramCount = 0; // compared as signed
    const ParameterRow* params = nullptr;
    std::uint32_t jobSize = 0;
    std::uint32_t domain = kDomainNone;
    std::uint32_t initialConditions = 0; // non-zero: load initial conditions before the analysis
    // 0 when the id was taken, all ones for an id the analysis does not have.
    std::uint32_t (*setParam)(CKTcircuit<T>* circuit, JOB* job, std::int32_t id,
                              ParamVariant<T>* value) = nullptr;
    // 0 when the value was filled, all ones for an id the analysis does not answer.
    std::uint32_t (*queryParam)(CKTcircuit<T>* circuit, JOB* job, std::int32_t id,
                                ParamVariant<T>* value) = nullptr;
    void (*initialise)(CKTcircuit<T>* circuit, JOB* job) = nullptr;
    std::uint32_t (*analyse)(CKTcircuit<T>* circuit) = nullptr; // error code, 0 on success
};

inline constexpr std::int32_t kAnalysisCount = 8;

// Options, AC, DC sweep, operating point, transient, transfer function, noise, .step.
// The table in order: options, AC, DC, OP, transient, transfer function, noise,
// .step. Reading it before InstallAnalysisTable is an internal error.
template <class T> const AnalysisDescriptor<T>* const* AnalysisTable();
template <class T> void InstallAnalysisTable(const std::array<const AnalysisDescriptor<T>*, kAnalysisCount>& table);

// The descriptors, defined by the floors that own them; only the installer calls these.

template <class T> const AnalysisDescriptor<T>* OPTIONSanalysisDescriptor();
template <class T> const AnalysisDescriptor<T>* ACanalysisDescriptor();
template <class T> const AnalysisDescriptor<T>* DCanalysisDescriptor();
template <class T> const AnalysisDescriptor<T>* OPanalysisDescriptor();
template <class T> const AnalysisDescriptor<T>* TRANanalysisDescriptor();
template <class T> const AnalysisDescriptor<T>* TFanalysisDescriptor();
template <class T> const AnalysisDescriptor<T>* NOISEanalysisDescriptor();
template <class T> const AnalysisDescriptor<T>* STEPanalysisDescriptor();

} // namespace tarvex
