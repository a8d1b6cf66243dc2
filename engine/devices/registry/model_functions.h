// The per-type operations on a circuit's device store. ModelFunctionsBase is
// the interface, shared by both number types; ModelFunctions<M, I, N> implements
// it for model class M of device type I (N = 45 types). Every operation gets
// the type's model vector as untyped storage; the sets themselves hold nothing.
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/devices/registry/device_work.h"

#include <cstdint>
#include <vector>

namespace tarvex {

class GENmodel;
class GENinstance;

class ModelFunctionsBase {
public:
    constexpr ModelFunctionsBase() = default;
    ModelFunctionsBase(const ModelFunctionsBase&) = delete;
    ModelFunctionsBase& operator=(const ModelFunctionsBase&) = delete;
    virtual ~ModelFunctionsBase() = default;

    virtual void Construct(void* models) const = 0;
    virtual void Destroy(void* models) const = 0;
    virtual void Clear(void* models) const = 0;
    virtual ModelHandle AddModel(void* models) const = 0;
    virtual ModelHandle AddModelCopy(void* models, const GENmodel& source) const = 0;
    virtual GENmodel* ModelAt(void* models, std::int32_t index) const = 0;
    virtual ModelHandle FindModel(const void* models, const wchar_t* name, std::uint64_t length) const = 0;
    virtual InstanceHandle AddInstance(void* models, std::int32_t modelIndex) const = 0;
    // Makes room for `more` further instances of the model in one allocation.
    virtual void ReserveInstances(void* models, std::int32_t modelIndex, std::uint32_t more) const = 0;
    virtual InstanceHandle DuplicateInstance(void* models, InstanceHandle source) const = 0;
    virtual GENinstance* InstanceAt(void* models, InstanceHandle handle) const = 0;
    virtual InstanceHandle FindInstance(const void* models, const wchar_t* name,
                                        std::uint64_t length) const = 0;
    virtual InstanceHandle FindInstanceByPtr(const void* models, const void* address) const = 0;
    virtual std::uint32_t ModelCount(const void* models) const = 0;
    virtual std::uint32_t InstanceCount(const void* models, std::int32_t liveOnly) const = 0;
    virtual std::uint32_t ModelInstanceCount(const void* models, std::int32_t modelIndex,
                                             std::int32_t liveOnly) const = 0;
    virtual void GatherPairs(void* models, std::vector<DevicePair>& out) const = 0;
    virtual void GatherByModel(void* models, std::vector<ModelGather>& out) const = 0;
};

// One element of a type's model vector: the model record, then the vector of
// that model's instance records. The model class never touches the vector.
template <class M> struct ModelEntry {
    using Instance = typename M::Instance;

    // Default entry: a zeroed model and room for 50 instances.
    ModelEntry();
    // Entry holding a copy of a model: no instances and no room reserved.
    explicit ModelEntry(const M& source);
    ModelEntry(ModelEntry&&) noexcept = default;
    ModelEntry(const ModelEntry&) = delete;
    ModelEntry& operator=(const ModelEntry&) = delete;
    ModelEntry& operator=(ModelEntry&&) = delete;
    // Instances from the last to the first, their storage, then the model record.
    ~ModelEntry();

    M model;
    std::vector<Instance> instances;
};

template <class M, unsigned long I, unsigned long N> class ModelFunctions : public ModelFunctionsBase {
public:
    constexpr ModelFunctions() = default;

    void Construct(void* models) const override;
    void Destroy(void* models) const override;
    void Clear(void* models) const override;
    ModelHandle AddModel(void* models) const override;
    ModelHandle AddModelCopy(void* models, const GENmodel& source) const override;
    GENmodel* ModelAt(void* models, std::int32_t index) const override;
    ModelHandle FindModel(const void* models, const wchar_t* name, std::uint64_t length) const override;
    InstanceHandle AddInstance(void* models, std::int32_t modelIndex) const override;
    void ReserveInstances(void* models, std::int32_t modelIndex, std::uint32_t more) const override;
    InstanceHandle DuplicateInstance(void* models, InstanceHandle source) const override;
    GENinstance* InstanceAt(void* models, InstanceHandle handle) const override;
    InstanceHandle FindInstance(const void* models, const wchar_t* name, std::uint64_t length) const override;
    InstanceHandle FindInstanceByPtr(const void* models, const void* address) const override;
    std::uint32_t ModelCount(const void* models) const override;
    std::uint32_t InstanceCount(const void* models, std::int32_t liveOnly) const override;
    std::uint32_t ModelInstanceCount(const void* models, std::int32_t modelIndex,
                                     std::int32_t liveOnly) const override;
    void GatherPairs(void* models, std::vector<DevicePair>& out) const override;
    void GatherByModel(void* models, std::vector<ModelGather>& out) const override;
};

// Bytes of one slot of the store: one std::vector of model entries.
inline constexpr std::size_t kModelVectorSize = sizeof(std::vector<int>);

} // namespace tarvex
