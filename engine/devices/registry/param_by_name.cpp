// Parameters by name and card error texts. Parameter tables are walked in
// table order; the first row whose keyword has the same length and characters wins.
#include "engine/devices/registry/param_by_name.h"

#include "engine/circuit/circuit.h"
#include "engine/circuit/task_job.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/registry/analysis_descriptor.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/devices/registry/device_record_bases.h"
#include "engine/devices/registry/registry_state.h"

#include <cwchar>

namespace tarvex {

namespace {

constexpr int kNoSuchParameter = 5;

const ParameterRow* FindRow(const ParameterRow* rows, std::uint64_t count, const wchar_t* keyword,
                            std::size_t length) {
    if (!rows) return nullptr;
    const std::wstring_view key(keyword, length);
    for (std::uint64_t i = 0; i < count; ++i)
        if (rows[i].name && std::wstring_view(rows[i].name) == key) return &rows[i];
    return nullptr;
}

} // namespace

template <class T>
int CKTparam(CKTcircuit<T>* ckt, GENinstance* instance, std::int32_t id, ParamVariant<T>* value) {
    const std::int32_t type = ModelHandleType(instance->owner);
    const auto& table = DeviceDescriptorTable<T>();
    if (type < 0 || static_cast<std::size_t>(type) >= table.size()) return kNoSuchParameter;
    const DeviceDescriptor<T>& descriptor = *table[static_cast<std::size_t>(type)];
    if (!descriptor.setInstanceParam) return kNoSuchParameter;
    return static_cast<int>(
        descriptor.setInstanceParam(CircuitSolverState(ckt), static_cast<std::uint32_t>(id), value, instance));
}

template <class T>
void INPpName(CKTcircuit<T>* ckt, const wchar_t* keyword, std::size_t length, ParamVariant<T>* value,
              std::int32_t type, GENinstance* instance, std::wstring& cardText) {
    const auto& table = DeviceDescriptorTable<T>();
    int error = kNoSuchParameter;
    if (type >= 0 && static_cast<std::size_t>(type) < table.size()) {
        const DeviceDescriptor<T>& descriptor = *table[static_cast<std::size_t>(type)];
        if (const ParameterRow* row =
                FindRow(descriptor.instanceParams, descriptor.instanceParamCount, keyword, length))
            error = CKTparam(ckt, instance, static_cast<std::int32_t>(row->id), value);
    }
    if (error != 0) cardText = INPerrCat(cardText, SPerror(error));
}

template <class T>
void INPapName(CKTcircuit<T>* ckt, std::int32_t analysis, JOB* job, const wchar_t* keyword,
               std::size_t length, ParamVariant<T>* value, std::wstring& cardText) {
    if (length > 0 && analysis >= 0 && analysis < kAnalysisCount) {
        const AnalysisDescriptor<T>* descriptor = AnalysisTable<T>()[analysis];
        if (descriptor && descriptor->paramCount > 0) {
            if (const ParameterRow* row =
                    FindRow(descriptor->params, descriptor->paramCount, keyword, length)) {
                const AnalysisDescriptor<T>* own = job && job->type >= 0 && job->type < kAnalysisCount
                                                       ? AnalysisTable<T>()[job->type]
                                                       : nullptr;
                if (own && own->setParam) own->setParam(ckt, job, static_cast<std::int32_t>(row->id), value);
                return;
            }
        }
    }
    cardText = INPerrCat(cardText, L"No such parameter for this analysis.");
}

std::wstring INPerrCat(std::wstring_view text, std::wstring_view message) {
    if (text.empty()) return std::wstring(message);
    if (message.empty()) return std::wstring(text);
    std::wstring out;
    out.reserve(text.size() + message.size() + 3);
    out.append(text);
    out.push_back(L'\n');
    const wchar_t first = message.front();
    if (first != L'$' && first != L'*' && first != L';') out.append(L"* ");
    out.append(message);
    return out;
}

#define TARVEX_PARAM_BY_NAME(T)                                                                              \
    template int CKTparam(CKTcircuit<T>*, GENinstance*, std::int32_t, ParamVariant<T>*);                     \
    template void INPpName(CKTcircuit<T>*, const wchar_t*, std::size_t, ParamVariant<T>*, std::int32_t,      \
                           GENinstance*, std::wstring&);                                                     \
    template void INPapName(CKTcircuit<T>*, std::int32_t, JOB*, const wchar_t*, std::size_t,                 \
                            ParamVariant<T>*, std::wstring&);
TARVEX_PARAM_BY_NAME(solver_traits::Binary64T)
TARVEX_PARAM_BY_NAME(solver_traits::Binary80T)

} // namespace tarvex
