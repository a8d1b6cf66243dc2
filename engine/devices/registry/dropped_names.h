// The run's list of devices that the element-card pass dropped because all
// their pins are shorted together; names compare without regard to case.
#pragma once

#include <cstddef>

namespace tarvex {

class RegistryCommonState;

bool NameListContains(const RegistryCommonState& g, const wchar_t* name, std::size_t length);
// Empties the list and releases its storage.
void ClearNameList(RegistryCommonState& g);

} // namespace tarvex
