// The values of every preference (the engine settings of one InterfaceVars and
// the front end's globals) as they are when the snapshot is made; Restore puts
// them back, as a new process would start, and so does the end of the object.
#pragma once

#include "shell/preferences.h"

#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace tarvex::test_support {

class PreferenceSnapshot {
public:
    explicit PreferenceSnapshot(InterfaceVars& vars) : m_vars(vars) {
        for (const PreferenceEntry& entry : PreferenceTable(vars))
            std::visit([&](auto* setting) { m_saved.emplace_back(entry.key, static_cast<double>(*setting)); },
                       entry.setting);
    }
    ~PreferenceSnapshot() { Restore(); }
    PreferenceSnapshot(const PreferenceSnapshot&) = delete;
    PreferenceSnapshot& operator=(const PreferenceSnapshot&) = delete;

    void Restore() {
        std::size_t i = 0;
        for (const PreferenceEntry& entry : PreferenceTable(m_vars)) {
            std::visit([&](auto* setting) {
                *setting = static_cast<std::remove_pointer_t<decltype(setting)>>(m_saved[i].second);
            }, entry.setting);
            ++i;
        }
    }

private:
    InterfaceVars& m_vars;
    std::vector<std::pair<std::string, double>> m_saved;
};

} // namespace tarvex::test_support
