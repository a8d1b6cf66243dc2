// Handles that name device records inside a circuit's device store. A model
// handle packs the device type (bits 24-31) over the model index; an instance
// handle packs the owning model handle (bits 32-63) over the instance index.
// All ones in either means "none"; handle 0 is the first URC instance.
#pragma once

#include <cstdint>

namespace tarvex {

using ModelHandle = std::uint32_t;
using InstanceHandle = std::uint64_t;

inline constexpr ModelHandle kNoModel = 0xFFFFFFFFu;
inline constexpr InstanceHandle kNoInstance = ~std::uint64_t{0};
// Owner handle of an instance record that is not (or no longer) part of the circuit.
inline constexpr std::uint32_t kRemovedOwner = 0xFFFFFFFFu;

inline constexpr ModelHandle MakeModelHandle(std::uint32_t type, std::uint32_t modelIndex) {
    return (type << 24) | (modelIndex & 0xFFFFFFu);
}
inline constexpr InstanceHandle MakeInstanceHandle(ModelHandle model, std::uint32_t instanceIndex) {
    return (static_cast<InstanceHandle>(model) << 32) | instanceIndex;
}
inline constexpr std::int32_t ModelHandleType(ModelHandle h) {
    return static_cast<std::int32_t>(h >> 24);
}
inline constexpr std::int32_t ModelHandleIndex(ModelHandle h) {
    return static_cast<std::int32_t>(h & 0xFFFFFFu);
}
inline constexpr std::int32_t InstanceHandleType(InstanceHandle h) {
    return static_cast<std::int32_t>(h >> 56);
}
inline constexpr ModelHandle InstanceHandleModel(InstanceHandle h) {
    return static_cast<ModelHandle>(h >> 32);
}
inline constexpr std::int32_t InstanceHandleModelIndex(InstanceHandle h) {
    return static_cast<std::int32_t>((h >> 32) & 0xFFFFFFu);
}
// The instance index is read back as a signed 32-bit number.
inline constexpr std::int32_t InstanceHandleIndex(InstanceHandle h) {
    return static_cast<std::int32_t>(h & 0xFFFFFFFFu);
}

} // namespace tarvex
