// The bodies of the per-type store operations. Included only by the records
// translation unit of each device type, which instantiates them for both
// number types with TARVEX_INSTANTIATE_DEVICE_STORE.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/registry/device_name_match.h"
#include "engine/devices/registry/device_record_bases.h"
#include "engine/devices/registry/device_type_list.h"
#include "engine/devices/registry/model_functions.h"

#include <algorithm>
#include <cwchar>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace tarvex {

// Largest model index a ModelHandle can carry, and largest instance index that
// reads back as a non-negative signed 32-bit number.
inline constexpr std::size_t kMaxModelsPerType = 0x1000000;
// Both limits are compared with the size before an element is added, so they act as counts: with
// 0x80000000 records the last index is 0x7FFFFFFF, which still fits a signed 32-bit number.
inline constexpr std::size_t kMaxInstancesPerModel = 0x80000000u;

template <class M> ModelEntry<M>::ModelEntry() : model() {
    // Up to 50 records can be added before the vector has to grow, and until then pointers to its
    // records stay valid. Moving the entry hands over this buffer, so growth of the outer model
    // vector does not move the instances.
    instances.reserve(50);
}

// The first AddInstance on such an entry allocates, unless ReserveInstances has made room before.
template <class M> ModelEntry<M>::ModelEntry(const M& source) : model(source) {}

template <class M> ModelEntry<M>::~ModelEntry() {
    // The standard does not fix the order in which a vector destroys its elements, so popping from
    // the back sets it. A moved-from entry has an empty vector and skips the loop.
    while (!instances.empty())
        instances.pop_back();
}

namespace store_detail {

// Views a raw slot as the vector that Construct built in it. This holds only between Construct and
// Destroy, and only with the same M that Construct used; the pointer itself carries no type to
// check.
template <class M> std::vector<ModelEntry<M>>& Models(void* storage) {
    return *std::launder(static_cast<std::vector<ModelEntry<M>>*>(storage));
}
template <class M> const std::vector<ModelEntry<M>>& Models(const void* storage) {
    return *std::launder(static_cast<const std::vector<ModelEntry<M>>*>(storage));
}

// Each pop runs the entry's destructor, so a model's instances go before its record, and later
// models go before earlier ones. The vector keeps its capacity.
template <class M> void DestroyEntriesBackwards(std::vector<ModelEntry<M>>& models) {
    while (!models.empty())
        models.pop_back();
}

} // namespace store_detail

template <class M, unsigned long I, unsigned long N>
void ModelFunctions<M, I, N>::Construct(void* models) const {
    // The slots are sized from a std::vector<int>, so a vector of entries must have exactly that
    // size, or the placement new below would not fit its slot.
    static_assert(sizeof(std::vector<ModelEntry<M>>) == kModelVectorSize);
    static_assert(ModelTypeIndex<M>::value == static_cast<std::int32_t>(I));
    ::new (models) std::vector<ModelEntry<M>>();
}

template <class M, unsigned long I, unsigned long N>
void ModelFunctions<M, I, N>::Destroy(void* models) const {
    auto& v = store_detail::Models<M>(models);
    store_detail::DestroyEntriesBackwards(v);
    // The entries are already gone, so this only frees the buffer. Afterwards the slot is raw
    // storage and needs Construct before any other operation.
    v.~vector();
}

template <class M, unsigned long I, unsigned long N> void ModelFunctions<M, I, N>::Clear(void* models) const {
    // The vector itself stays alive and empty, ready for AddModel without a new Construct; earlier
    // handles and pointers no longer name anything.
    store_detail::DestroyEntriesBackwards(store_detail::Models<M>(models));
}

template <class M, unsigned long I, unsigned long N>
ModelHandle ModelFunctions<M, I, N>::AddModel(void* models) const {
    auto& v = store_detail::Models<M>(models);
    // Checked before growing: at 0x1000000 models the next index would be one past 0xFFFFFF, the
    // last one handed out.
    if (v.size() >= kMaxModelsPerType) throw std::length_error("vector");
    // Growth may move the entries, so pointers from ModelAt can go stale here, while handles stay
    // good because they hold indexes.
    v.emplace_back();
    return MakeModelHandle(I, static_cast<std::uint32_t>(v.size() - 1));
}

template <class M, unsigned long I, unsigned long N>
ModelHandle ModelFunctions<M, I, N>::AddModelCopy(void* models, const GENmodel& source) const {
    // A source of another model class throws std::bad_cast here, before the store has changed.
    const M& model = dynamic_cast<const M&>(source);
    auto& v = store_detail::Models<M>(models);
    if (v.size() >= kMaxModelsPerType) throw std::length_error("vector");
    // With a full vector the copy is built in the new storage before the old
    // entries move, so `model` may be an entry of this very vector.
    v.emplace_back(model);
    return MakeModelHandle(I, static_cast<std::uint32_t>(v.size() - 1));
}

template <class M, unsigned long I, unsigned long N>
GENmodel* ModelFunctions<M, I, N>::ModelAt(void* models, std::int32_t index) const {
    // The index is not checked: it must lie between 0 and ModelCount - 1.
    return &store_detail::Models<M>(models)[static_cast<std::size_t>(index)].model;
}

template <class M, unsigned long I, unsigned long N>
ModelHandle ModelFunctions<M, I, N>::FindModel(const void* models, const wchar_t* name,
                                               std::uint64_t length) const {
    const auto& v = store_detail::Models<M>(models);
    for (std::size_t m = 0; m < v.size(); ++m) {
        const std::wstring& stored = v[m].model.name;
        // An exact, case-sensitive match. Comparing sizes first keeps wmemcmp within both texts:
        // "nmos" (4) against "nmos1" (5) stops at the size. Of several models with the same name
        // the lowest index wins.
        if (stored.size() == length && std::wmemcmp(stored.data(), name, length) == 0)
            return MakeModelHandle(I, static_cast<std::uint32_t>(m));
    }
    return kNoModel;
}

template <class M, unsigned long I, unsigned long N>
InstanceHandle ModelFunctions<M, I, N>::AddInstance(void* models, std::int32_t modelIndex) const {
    auto& instances = store_detail::Models<M>(models)[static_cast<std::size_t>(modelIndex)].instances;
    if (instances.size() >= kMaxInstancesPerModel) throw std::length_error("vector");
    instances.emplace_back();
    auto& record = instances.back();
    // The owner ties the record back to its model, and the returned handle is built from it.
    record.owner = MakeModelHandle(I, static_cast<std::uint32_t>(modelIndex));
    return MakeInstanceHandle(record.owner, static_cast<std::uint32_t>(instances.size() - 1));
}

template <class M, unsigned long I, unsigned long N>
void ModelFunctions<M, I, N>::ReserveInstances(void* models, std::int32_t modelIndex, std::uint32_t more) const {
    auto& instances = store_detail::Models<M>(models)[static_cast<std::size_t>(modelIndex)].instances;
    // With 40 records and 30 more, 70 are wanted, and a capacity of 50 is raised once. The cap
    // only limits the reservation; passing the limit is reported by AddInstance.
    const std::size_t wanted = std::min<std::size_t>(instances.size() + more, kMaxInstancesPerModel);
    if (wanted > instances.capacity()) instances.reserve(wanted);
}

template <class M, unsigned long I, unsigned long N>
InstanceHandle ModelFunctions<M, I, N>::DuplicateInstance(void* models, InstanceHandle source) const {
    // Because the choice is made at compile time, instance classes of other types need no copy
    // constructor.
    if constexpr (static_cast<std::int32_t>(I) == kDiodeType) {
        auto& instances = store_detail::Models<M>(models)[InstanceHandleModelIndex(source)].instances;
        if (instances.size() >= kMaxInstancesPerModel) throw std::length_error("vector");
        // push_back builds the copy before a reallocation moves the source.
        instances.push_back(instances[static_cast<std::size_t>(InstanceHandleIndex(source))]);
        // The model part of the handle comes from the copy's owner, so copying a record must carry
        // the owner over.
        return MakeInstanceHandle(instances.back().owner, static_cast<std::uint32_t>(instances.size() - 1));
    } else {
        (void)models;
        (void)source;
        // No return follows, so this call must not come back.
        RaiseInternalError(0);
    }
}

template <class M, unsigned long I, unsigned long N>
GENinstance* ModelFunctions<M, I, N>::InstanceAt(void* models, InstanceHandle handle) const {
    auto& entry = store_detail::Models<M>(models)[static_cast<std::size_t>(InstanceHandleModelIndex(handle))];
    // Neither index is checked. The pointer holds until this model's instance vector reallocates
    // or is emptied.
    return &entry.instances[static_cast<std::size_t>(InstanceHandleIndex(handle))];
}

template <class M, unsigned long I, unsigned long N>
InstanceHandle ModelFunctions<M, I, N>::FindInstance(const void* models, const wchar_t* name,
                                                     std::uint64_t length) const {
    const auto& v = store_detail::Models<M>(models);
    for (std::size_t m = 0; m < v.size(); ++m) {
        const auto& instances = v[m].instances;
        for (std::size_t k = 0; k < instances.size(); ++k) {
            const auto& record = instances[k];
            // Records that are not live keep their place and still count in k, so the indexes in
            // existing handles do not shift.
            if (!record.IsLive()) continue;
            if (NamesEqual(record.name.data(), record.name.size(), name, length))
                return MakeInstanceHandle(MakeModelHandle(I, static_cast<std::uint32_t>(m)),
                                          static_cast<std::uint32_t>(k));
        }
    }
    return kNoInstance;
}

template <class M, unsigned long I, unsigned long N>
InstanceHandle ModelFunctions<M, I, N>::FindInstanceByPtr(const void* models, const void* address) const {
    const auto& v = store_detail::Models<M>(models);
    for (std::size_t m = 0; m < v.size(); ++m) {
        const auto& instances = v[m].instances;
        for (std::size_t k = 0; k < instances.size(); ++k) {
            // Only addresses are compared, so the pointer is not read through, and a record that
            // is not live is found too.
            if (static_cast<const void*>(&instances[k]) == address)
                return MakeInstanceHandle(MakeModelHandle(I, static_cast<std::uint32_t>(m)),
                                          static_cast<std::uint32_t>(k));
        }
    }
    return kNoInstance;
}

template <class M, unsigned long I, unsigned long N>
std::uint32_t ModelFunctions<M, I, N>::ModelCount(const void* models) const {
    return static_cast<std::uint32_t>(store_detail::Models<M>(models).size());
}

namespace store_detail {
template <class Instances> std::uint32_t CountInstances(const Instances& instances, std::int32_t liveOnly) {
    // With 5 records of which 2 are not live, liveOnly 0 gives 5 without a walk, and any other
    // value gives 3.
    if (liveOnly == 0) return static_cast<std::uint32_t>(instances.size());
    std::uint32_t n = 0;
    for (const auto& record : instances)
        if (record.IsLive()) ++n;
    return n;
}
} // namespace store_detail

template <class M, unsigned long I, unsigned long N>
std::uint32_t ModelFunctions<M, I, N>::InstanceCount(const void* models, std::int32_t liveOnly) const {
    std::uint32_t total = 0;
    for (const auto& entry : store_detail::Models<M>(models))
        total += store_detail::CountInstances(entry.instances, liveOnly);
    return total;
}

template <class M, unsigned long I, unsigned long N>
std::uint32_t ModelFunctions<M, I, N>::ModelInstanceCount(const void* models, std::int32_t modelIndex,
                                                          std::int32_t liveOnly) const {
    const auto& entry = store_detail::Models<M>(models)[static_cast<std::size_t>(modelIndex)];
    return store_detail::CountInstances(entry.instances, liveOnly);
}

template <class M, unsigned long I, unsigned long N>
void ModelFunctions<M, I, N>::GatherPairs(void* models, std::vector<DevicePair>& out) const {
    // Pairs are appended in model order, then instance order, without clearing `out`. They point
    // into the store, so they must be gathered again after an operation that moves or removes
    // entries or records.
    for (auto& entry : store_detail::Models<M>(models))
        for (auto& record : entry.instances)
            if (record.IsLive()) out.push_back(DevicePair{&entry.model, &record});
}

template <class M, unsigned long I, unsigned long N>
void ModelFunctions<M, I, N>::GatherByModel(void* models, std::vector<ModelGather>& out) const {
    for (auto& entry : store_detail::Models<M>(models)) {
        // A model without live instances still gets its element, so with an empty `out` at the
        // start, positions match model indexes.
        ModelGather& gathered = out.emplace_back(ModelGather{&entry.model, {}});
        // The full record count is an upper limit for the live ones, so the pushes below do not
        // reallocate.
        gathered.instances.reserve(entry.instances.size());
        for (auto& record : entry.instances)
            if (record.IsLive()) gathered.instances.push_back(&record);
    }
}

} // namespace tarvex

// Instantiates the records and the store operations of device type `index`
// (record classes Stem##model / Stem##instance) for both number types.
#define TARVEX_INSTANTIATE_DEVICE_STORE_FOR(Stem, index, T)                                                  \
    template class Stem##model<T>;                                                                           \
    template class Stem##instance<T>;                                                                        \
    template struct ModelEntry<Stem##model<T>>;                                                              \
    template class ModelFunctions<Stem##model<T>, index, 45>;
// The template bodies are visible only where this header is included, so other units link against
// these instantiations. Use it once per device type in the program and at global scope, with class
// names that resolve there.
#define TARVEX_INSTANTIATE_DEVICE_STORE(Stem, index)                                                         \
    TARVEX_INSTANTIATE_DEVICE_STORE_FOR(Stem, index, ::tarvex::solver_traits::Binary64T)                     \
    TARVEX_INSTANTIATE_DEVICE_STORE_FOR(Stem, index, ::tarvex::solver_traits::Binary80T)
