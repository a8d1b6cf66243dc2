// Tests that change what some device types answer: a copy of the installed
// descriptor table whose entries a test edits, installed until it goes.
#pragma once

#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/registry/device_descriptor_table.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace tarvex::test_support {

template <class T> class PatchedDescriptorTable {
public:
    PatchedDescriptorTable() : m_saved(DeviceDescriptorTable<T>()) {
        m_copies.reserve(m_saved.size()); // the installed table points into it
        for (const DeviceDescriptor<T>* d : m_saved)
            m_copies.push_back(*d);
    }
    ~PatchedDescriptorTable() { InstallDeviceDescriptorTable<T>(m_saved); }
    PatchedDescriptorTable(const PatchedDescriptorTable&) = delete;
    PatchedDescriptorTable& operator=(const PatchedDescriptorTable&) = delete;

    DeviceDescriptor<T>& operator[](std::size_t type) { return m_copies[type]; }
    std::size_t size() const { return m_copies.size(); }
    // Installs the edited copies in place of the saved table.
    void Install() {
        std::vector<const DeviceDescriptor<T>*> table;
        for (const DeviceDescriptor<T>& d : m_copies)
            table.push_back(&d);
        InstallDeviceDescriptorTable<T>(std::move(table));
    }

private:
    std::vector<const DeviceDescriptor<T>*> m_saved;
    std::vector<DeviceDescriptor<T>> m_copies;
};

} // namespace tarvex::test_support
