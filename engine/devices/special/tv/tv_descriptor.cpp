// Descriptor of the special-function device (device type 36), a type not built yet: its
// terminals, probe and leg labels and record sizes, and no operation.
#include "engine/devices/special/tv/tv_records.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

namespace {

// Probes and legs of pins 8, 7, 6, 2 and 1; the voltages of 7, 2 and 1.
constexpr UnbuiltLabels kTvLabels{{L"I8({:s})", L"I7({:s})", L"I6({:s})", L"I2({:s})", L"I1({:s})"},
                                  {L"I8({:s})", L"I7({:s})", L"I6({:s})", L"I2({:s})", L"I1({:s})"},
                                  {L"V7({:s})", L"V2({:s})", L"V1({:s})"}};

} // namespace

template <class T> const DeviceDescriptor<T>* TVdescriptor() {
    static constexpr DeviceDescriptor<T> descriptor =
        UnbuiltDescriptor<TVmodel<T>, T>(8, kTvLabels);
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(TV)

} // namespace tarvex
