// The trouble text of a failed analysis.
#include "engine/analysis/analysis_trouble.h"

#include "engine/circuit/circuit.h"
#include "engine/circuit/node_table.h"
#include "engine/circuit/task_job.h"
#include "engine/core/math_constants.h"
#include "engine/core/raise_format.h"
#include "engine/core/solver_traits.h"
#include "engine/devices/registry/analysis_descriptor.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_record_bases.h"
#include "engine/devices/registry/device_table.h"

namespace tarvex {

namespace {

// Builds one line that tells where a failed analysis stood and what is blamed. CKTtrouble starts
// with the message, adds a position chosen by the domain that JobDomain looks up from the job's
// type, and ends with a node, an instance or a note that no cause is recorded. JobDomain gives
// kDomainNone for a type outside the table or an empty slot, and the text then carries no
// position.
template <class T> std::uint32_t JobDomain(const JOB& job) {
    if (job.type < 0 || job.type >= kAnalysisCount) return kDomainNone;
    const AnalysisDescriptor<T>* descriptor = AnalysisTable<T>()[job.type];
    return descriptor ? descriptor->domain : kDomainNone;
}

} // namespace

template <class T> std::wstring CKTtrouble(CKTcircuit<T>* ckt, std::wstring_view message) {
    if (!ckt || !ckt->CKTcurJob) return {};
    std::wstring text = message.empty() ? std::wstring(L"Analysis:  ") : FormatWide(L"Analysis:  {:s}; ", message);
    switch (JobDomain<T>(*ckt->CKTcurJob)) {
    case kDomainTime:
        // At time 0.001 with step 1e-06 this adds "time = 0.001, timestep = 1e-06: ".
        if (ckt->CKTtime != 0)
            text = FormatWide(L"{:s}time = {:g}, timestep = {:g}: ", text, ckt->CKTtime, ckt->CKTdelta);
        else
            text += L"initial timepoint: ";
        break;
    case kDomainFrequency:
        // CKTomega is an angular frequency, so 6283.19 is printed as 1000.
        text = FormatWide(L"{:s}frequency = {:g}: ", text, ckt->CKTomega / kTwoPi);
        break;
    default:
        // A sweep position needs the swept source's present value, which this
        // floor cannot read; the sweep points are not named.
        break;
    }
    // A recorded node wins over a recorded element, which is looked at only when there is no node.
    if (ckt->troubleNode) {
        text += FormatWide(L"trouble with node \"{:s}\"\n", ckt->troubleNode->name);
    } else if (ckt->CKTtroubleElt != 0) {
        const DeviceTable<T>& devices = CircuitDevices(ckt);
        const GENinstance* instance = devices.InstanceAt(ckt->CKTtroubleElt);
        // The text names both model and instance, so if either lookup fails the cause is given as
        // unrecorded.
        const GENmodel* model = instance ? devices.ModelAt(instance->owner) : nullptr;
        if (instance && model)
            text += FormatWide(L"trouble with {:s}-instance {:s}\n", model->name, instance->name);
        else
            text += L"cause unrecorded.\n";
    } else {
        text += L"cause unrecorded.\n";
    }
    return text;
}

template std::wstring CKTtrouble(CKTcircuit<solver_traits::Binary64T>*, std::wstring_view);
template std::wstring CKTtrouble(CKTcircuit<solver_traits::Binary80T>*, std::wstring_view);

} // namespace tarvex
