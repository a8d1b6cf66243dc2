// A temporary deck folder for the files a test writes.
#pragma once

#include "engine/netlist/solver_globals.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

namespace tarvex::test_support {

// A new folder under the system's temporary folder, named by the prefix, the
// process and a serial number, made the deck's folder of `g`; it is removed
// with its files when the object goes.
class DeckFolder {
public:
    DeckFolder(SolverGlobalsCommon& g, const std::string& prefix) {
        static std::atomic<int> serial{0};
        m_path = std::filesystem::temp_directory_path() /
                 (prefix + std::to_string(::getpid()) + "_" + std::to_string(serial++));
        std::filesystem::create_directories(m_path);
        g.runDirectory = m_path;
    }
    ~DeckFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    DeckFolder(const DeckFolder&) = delete;
    DeckFolder& operator=(const DeckFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

    // Writes a file of the folder from any contiguous byte container.
    template <class Bytes> void Write(const std::string& name, const Bytes& bytes) const {
        std::ofstream(m_path / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

private:
    std::filesystem::path m_path;
};

} // namespace tarvex::test_support
