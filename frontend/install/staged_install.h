// New library files put in place all together or not at all, across a crash.
// Each file is written to the staging folder <root>/update/new/<n> first; then
// the journal <root>/update/journal lists where every one goes, and only then
// are they moved in, each file they replace moved aside (into update/old/<n>,
// or under the backup name its caller keeps beside it). A process that dies
// before the journal is written leaves the old files as they were; one that dies
// after it leaves a journal that the next start follows to the end, or back to
// the beginning when the switch had failed and was being undone. An exclusive
// lock on the data folder keeps a second process from touching a switch that
// is still running.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

// The staging folder below the data folder, and the work folder of the library update.
inline constexpr std::string_view kStagingFolderName = "update";

// Why nothing may be written at root/name (name relative and '/'-separated): a
// part of the way there, the file included, is a symbolic link, a part before
// the last is no folder, or the file system cannot tell what a part is (a name
// part too long, a folder that cannot be searched). Empty when it may; parts
// that are not there yet are fine. The installer, the library update and the
// switch hold to this one rule.
std::string DataPathRefusal(const std::filesystem::path& root, std::string_view name);

// How a switch ended: ok, or the trouble and the staged file it met (failed is
// that file's place in the order of staging; none for trouble of the switch
// itself). After trouble the library is as it was before, unless `pending`: a
// file could not be put back, and the next start tries again.
struct SwitchResult {
    bool ok = true;
    std::optional<std::size_t> failed;
    std::string trouble;
    bool pending = false;
};

class StagedInstall {
public:
    // Takes the lock of the data folder, finishes or undoes a switch an earlier
    // process left (what could not be done goes to `messages`) and makes an empty
    // staging folder. None, with the reason in `trouble`, when another process
    // holds the lock (`busy` set) or the staging folder cannot be made.
    static std::unique_ptr<StagedInstall> Begin(const std::filesystem::path& root,
                                                std::vector<std::string>& messages, std::string& trouble,
                                                bool* busy = nullptr);
    // Removes what was staged, unless a switch left its journal behind, and lets go of the lock.
    ~StagedInstall();
    StagedInstall(const StagedInstall&) = delete;
    StagedInstall& operator=(const StagedInstall&) = delete;

    // The bytes become root/name (relative, '/'-separated) with the permission
    // bits `mode`; the file they replace, if any, stays as `keepReplacedAs`
    // (beside it) when that is given, else it goes. The staged file's path, or
    // none with the trouble.
    std::optional<std::filesystem::path> Stage(std::string_view name, std::string_view bytes, unsigned mode,
                                               const std::filesystem::path& keepReplacedAs,
                                               std::string& trouble);
    // The folder root/name is made with the switch, if it is not there.
    void StageFolder(std::string_view name);
    std::size_t StagedFiles() const { return m_files.size(); }

    // Looks at the way to every file again, writes the journal and moves the
    // files in. Trouble found before the first move changes nothing; trouble after
    // it puts back what was moved.
    SwitchResult Commit();

private:
    struct File {
        std::string name;
        std::filesystem::path keep;
    };
    StagedInstall(const std::filesystem::path& root, int lock) : m_root(root), m_lock(lock) {}

    std::filesystem::path m_root;
    int m_lock;
    std::vector<File> m_files;
    std::vector<std::string> m_folders;
    bool m_journalLeft = false;
};

// What start-up does before anything reads the library: finishes or undoes a
// switch that a process left behind, and removes what it staged. Messages say
// what could not be done; none when nothing was left, or when another process
// holds the lock (its switch is its own).
std::vector<std::string> RecoverStagedInstall(const std::filesystem::path& root);

// Waits while another process installs into the data folder `root` (holds its
// lock), at most `seconds`: a start that finds an install going reads the
// library only once that install has put every file in place. True when no
// install holds the folder (or there is no folder); false after the wait ran out.
bool WaitWhileAnotherInstalls(const std::filesystem::path& root, double seconds);

} // namespace tarvex
