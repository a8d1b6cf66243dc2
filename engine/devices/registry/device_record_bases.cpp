// Out-of-line members of the record bases (their virtual-table anchors) and
// the refusals of the leg and terminal operations of types that have none.
#include "engine/devices/registry/device_record_bases.h"

#include <stdexcept>

namespace tarvex {

GENmodel::~GENmodel() = default;
GENinstance::~GENinstance() = default;

const InstancePowerStats& PowerStatsSlot::Zero() {
    static const InstancePowerStats zero{};
    return zero;
}

void RaiseNoLegs() {
    throw std::logic_error("device type has no legs");
}
void RaiseNoTerminals() {
    throw std::logic_error("device type has no terminals");
}

} // namespace tarvex
