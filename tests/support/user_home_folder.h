// A temporary home folder for a test: HOME points at it and XDG_CONFIG_HOME and
// XDG_DATA_HOME at its .config and .local/share (unless `withXdg` is false, when
// they are unset); the old environment comes back and the folder goes with the
// object.
#pragma once

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace tarvex::test_support {

class UserHomeFolder {
public:
    explicit UserHomeFolder(bool withXdg = true) {
        static std::atomic<int> serial{0};
        m_path = std::filesystem::temp_directory_path() /
                 ("tarvex_home_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
        std::filesystem::create_directories(m_path);
        Set("HOME", m_path.string());
        Set("XDG_CONFIG_HOME", withXdg ? std::optional<std::string>((m_path / ".config").string()) : std::nullopt);
        Set("XDG_DATA_HOME", withXdg ? std::optional<std::string>((m_path / ".local/share").string()) : std::nullopt);
    }
    ~UserHomeFolder() {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second) ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else ::unsetenv(it->first.c_str());
        }
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    UserHomeFolder(const UserHomeFolder&) = delete;
    UserHomeFolder& operator=(const UserHomeFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    void Set(const char* name, const std::optional<std::string>& value) {
        const char* old = std::getenv(name);
        m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
    }

    std::filesystem::path m_path;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

} // namespace tarvex::test_support
