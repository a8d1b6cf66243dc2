// Shared fixture pieces of the passive-device tests: one solver state per test
// whose run log goes to an anonymous temporary file that can be read back, and
// a temporary deck folder for the stimulus files a test writes.
#pragma once

#include "engine/netlist/solver_globals.h"
#include "tests/support/utf16_log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <unistd.h>

namespace tarvex::passive_test {

// The text written to a 16-bit log file so far; the file is replaced by an empty one.
inline std::wstring TakeLogText(std::FILE*& log) {
    std::wstring out = test_support::ReadUtf16Log(log);
    std::fclose(log);
    log = std::tmpfile();
    return out;
}

struct StateWithLog {
    std::unique_ptr<SolverGlobalsUnion> state = std::make_unique<SolverGlobalsUnion>();
    SolverGlobals<solver_traits::Binary64T>& g64 = *state;
    SolverGlobals<solver_traits::Binary80T>& g80 = *state;
    SolverGlobalsCommon& common = g64;

    StateWithLog() { common.logFile = std::tmpfile(); }
    ~StateWithLog() {
        if (common.logFile) std::fclose(common.logFile);
        common.logFile = nullptr;
    }
    StateWithLog(const StateWithLog&) = delete;
    StateWithLog& operator=(const StateWithLog&) = delete;

    template <class T> SolverGlobals<T>& Of() {
        if constexpr (T::kExtended) return g80;
        else return g64;
    }

    // Everything logged so far (16-bit units read back as characters); the log is emptied.
    std::wstring TakeLog() { return TakeLogText(common.logFile); }
};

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

    // Writes a file of the folder from any contiguous byte container.
    template <class Bytes> void Write(const std::string& name, const Bytes& bytes) const {
        std::ofstream(m_path / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

private:
    std::filesystem::path m_path;
};

} // namespace tarvex::passive_test
