#include "frontend/install/staged_install.h"

#include "frontend/base/file_layer.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <system_error>
#include <thread>

namespace tarvex {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kJournalHeader = "tarvex staged install 1";

// One file of a switch as the journal keeps it: where it goes (relative to the
// data folder), whether a file was there when the journal was written, and the
// backup name (relative too) the replaced file is kept under, empty when it goes.
struct JournalFile {
    std::string name;
    bool hadOld = false;
    std::string keep;
};

struct Journal {
    bool forward = true;              // false: the switch failed and is being undone
    std::vector<std::string> folders; // made by the switch, shallowest first
    std::vector<JournalFile> files;   // file n is staged as update/new/<n>
};

fs::path StagingFolder(const fs::path& root) {
    return root / kStagingFolderName;
}
fs::path JournalPath(const fs::path& root) {
    return StagingFolder(root) / "journal";
}
fs::path NewPath(const fs::path& root, std::size_t n) {
    return StagingFolder(root) / "new" / std::to_string(n);
}
fs::path AsidePath(const fs::path& root, std::size_t n, const JournalFile& file) {
    return file.keep.empty() ? StagingFolder(root) / "old" / std::to_string(n) : root / file.keep;
}

// Whether anything (a link included) is at the path; a path the file system
// cannot look at counts as taken.
bool Present(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

std::string SystemError() {
    return std::strerror(errno);
}

// Names in the journal are one field each: blanks, controls and '%' as %XX.
std::string Escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f || c == '%') {
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", byte);
            out += code;
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<std::string> Unescaped(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        unsigned value = 0;
        for (std::size_t k = i + 1; k <= i + 2; ++k) {
            const char c = text[k];
            const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (digit < 0) return std::nullopt;
            value = value * 16 + static_cast<unsigned>(digit);
        }
        out += static_cast<char>(value);
        i += 2;
    }
    return out;
}

std::string JournalText(const Journal& journal) {
    std::string text = std::string(kJournalHeader) + "\n";
    text += journal.forward ? "direction forward\n" : "direction backward\n";
    for (const std::string& folder : journal.folders)
        text += "folder " + Escaped(folder) + "\n";
    for (const JournalFile& file : journal.files)
        text += "file " + std::string(file.hadOld ? "1 " : "0 ") + Escaped(file.name) + " " +
                (file.keep.empty() ? std::string("-") : Escaped(file.keep)) + "\n";
    return text;
}

// A name of the journal must stay below the data folder, as every name staged did.
bool IsPlainName(const std::string& name) {
    if (name.empty() || name.front() == '/') return false;
    for (const fs::path& part : fs::path(name))
        if (part == ".." || part == ".") return false;
    return true;
}

std::optional<Journal> ParseJournal(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    if (!std::getline(lines, line) || line != kJournalHeader) return std::nullopt;
    Journal journal;
    if (!std::getline(lines, line)) return std::nullopt;
    if (line == "direction backward")
        journal.forward = false;
    else if (line != "direction forward")
        return std::nullopt;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string kind, a, b, c, extra;
        fields >> kind >> a;
        if (kind == "folder" && !(fields >> b)) {
            const std::optional<std::string> folder = Unescaped(a);
            if (!folder || !IsPlainName(*folder)) return std::nullopt;
            journal.folders.push_back(*folder);
        } else if (kind == "file" && (a == "0" || a == "1") && (fields >> b >> c) && !(fields >> extra)) {
            const std::optional<std::string> name = Unescaped(b);
            const std::optional<std::string> keep = c == "-" ? std::string() : Unescaped(c);
            if (!name || !keep || !IsPlainName(*name) || (!keep->empty() && !IsPlainName(*keep)))
                return std::nullopt;
            journal.files.push_back({*name, a == "1", *keep});
        } else {
            return std::nullopt;
        }
    }
    return journal;
}

bool WriteJournal(const fs::path& root, const Journal& journal) {
    return ReplaceFileAtomically(JournalPath(root), JournalText(journal), 0644);
}

// Moves file n in, from any point of its way: the file there goes aside, then
// the staged one takes its place. A file whose staged copy is gone is in already.
std::string Forward(const fs::path& root, std::size_t n, const JournalFile& file) {
    const fs::path staged = NewPath(root, n), target = root / file.name, aside = AsidePath(root, n, file);
    if (!Present(staged)) return {};
    if (const std::string refusal = DataPathRefusal(root, file.name); !refusal.empty()) return refusal;
    if (file.hadOld && !Present(aside) && Present(target) && ::rename(target.c_str(), aside.c_str()) != 0)
        return "could not move " + target.string() + " aside: " + SystemError();
    if (::rename(staged.c_str(), target.c_str()) != 0)
        return "could not move the new " + target.string() + " in: " + SystemError();
    return {};
}

// Takes file n back out, from any point of its way: the new file returns to
// the staging folder, then the file it replaced to its place.
std::string Backward(const fs::path& root, std::size_t n, const JournalFile& file) {
    const fs::path staged = NewPath(root, n), target = root / file.name, aside = AsidePath(root, n, file);
    if (!Present(staged) && Present(target)) {
        if (const std::string refusal = DataPathRefusal(root, file.name); !refusal.empty()) return refusal;
        if (::rename(target.c_str(), staged.c_str()) != 0)
            return "could not take the new " + target.string() + " out: " + SystemError();
    }
    if (file.hadOld && Present(aside) && !Present(target) && ::rename(aside.c_str(), target.c_str()) != 0)
        return "could not put back " + target.string() + " (it is kept as " + aside.string() +
               "): " + SystemError();
    return {};
}

// The staging folder goes once its journal does: without a journal, nothing in it is needed.
void RemoveStaging(const fs::path& root) {
    std::error_code ec;
    fs::remove(JournalPath(root), ec);
    fs::remove_all(StagingFolder(root), ec);
}

// Undoes a switch to its beginning: every file back out, the folders it made
// removed (those still empty). False when a file could not be put back: the
// journal then stays for the next start.
bool RunBackward(const fs::path& root, Journal& journal, std::string& trouble) {
    if (journal.forward) {
        journal.forward = false;
        if (!WriteJournal(root, journal)) {
            trouble = "the journal " + JournalPath(root).string() + " could not be written";
            return false;
        }
    }
    bool whole = true;
    for (std::size_t n = journal.files.size(); n-- > 0;) {
        const std::string failed = Backward(root, n, journal.files[n]);
        if (!failed.empty() && whole) trouble = failed;
        whole = whole && failed.empty();
    }
    if (!whole) return false;
    for (auto it = journal.folders.rbegin(); it != journal.folders.rend(); ++it)
        ::rmdir((root / *it).c_str());
    RemoveStaging(root);
    return true;
}

// Follows a journal to its end: forward, or backward when the switch was being
// undone or a file cannot be moved in.
SwitchResult RunJournal(const fs::path& root, Journal& journal) {
    SwitchResult result;
    if (journal.forward) {
        for (const std::string& folder : journal.folders) {
            std::error_code ec;
            const fs::path way = root / folder;
            if (!DataPathRefusal(root, folder).empty() ||
                (!fs::create_directory(way, ec) && !fs::is_directory(way, ec))) {
                result = {false, std::nullopt, "could not make the folder " + way.string(), false};
                break;
            }
        }
        for (std::size_t n = 0; result.ok && n < journal.files.size(); ++n)
            if (std::string failed = Forward(root, n, journal.files[n]); !failed.empty())
                result = {false, n, std::move(failed), false};
        if (result.ok) {
            RemoveStaging(root);
            return result;
        }
    } else {
        result.ok = false;
    }
    std::string backTrouble;
    if (!RunBackward(root, journal, backTrouble)) {
        result.pending = true;
        result.trouble += (result.trouble.empty() ? "" : "; ") + backTrouble + "; the next start tries again";
    }
    return result;
}

// Finishes or undoes what the journal of an earlier process says, and clears
// the staging folder; false (with the message) when it cannot.
bool RecoverLocked(const fs::path& root, std::vector<std::string>& messages) {
    const fs::path journalPath = JournalPath(root);
    if (Present(journalPath)) {
        const std::optional<std::string> text = ReadFileContent(journalPath);
        std::optional<Journal> journal = text ? ParseJournal(*text) : std::nullopt;
        if (!journal) {
            messages.push_back(
                "The library's interrupted install cannot be finished: " + journalPath.string() +
                " cannot be read. Its folder " + StagingFolder(root).string() + " is left as it is.");
            return false;
        }
        const bool forward = journal->forward;
        const SwitchResult result = RunJournal(root, *journal);
        if (result.pending) {
            messages.push_back("The library's interrupted install cannot be undone: " + result.trouble + ".");
            return false;
        }
        // A switch that was being undone ends undone, as its process would have left it.
        if (!result.ok && forward)
            messages.push_back("The library's interrupted install could not be finished and was undone: " +
                               result.trouble + ".");
        return true;
    }
    RemoveStaging(root);
    return true;
}

// Takes the exclusive lock of the open folder `fd`, trying again while another
// process holds it until `wait` has passed; 0 when taken, else flock's errno.
int LockWithin(int fd, std::chrono::duration<double> wait) {
    const auto end = std::chrono::steady_clock::now() + wait;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= end) return errno;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return 0;
}

// An exclusive lock on the data folder itself, -1 when it cannot be had.
int LockDataFolder(const fs::path& root, std::string& trouble, bool* busy) {
    const int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        trouble = "Could not open " + root.string() + ": " + SystemError();
        return -1;
    }
    // A start that only waits for an install to end holds the lock for a moment:
    // that is no install going, so a held lock is tried again for a while.
    if (const int failure = LockWithin(fd, std::chrono::milliseconds(200)); failure != 0) {
        const bool held = failure == EWOULDBLOCK;
        trouble = held ? "Another Tarvex is installing into " + root.string() + " right now."
                       : "Could not lock " + root.string() + ": " + std::strerror(failure);
        if (busy) *busy = held;
        ::close(fd);
        return -1;
    }
    return fd;
}

// The first of the parts still to be made below `way` (its last part not there)
// that is longer than the file system takes; empty when none is.
std::string NameTooLong(const fs::path& way, std::string_view parts) {
    const long longest = ::pathconf(way.parent_path().c_str(), _PC_NAME_MAX);
    const std::size_t limit = longest > 0 ? static_cast<std::size_t>(longest) : 255;
    fs::path made = way.parent_path();
    for (std::size_t start = 0;;) {
        const std::size_t slash = parts.find('/', start);
        const std::string_view part =
            parts.substr(start, slash == std::string_view::npos ? slash : slash - start);
        made /= std::string(part);
        if (part.size() > limit) return made.string() + ": " + std::strerror(ENAMETOOLONG);
        if (slash == std::string_view::npos) return {};
        start = slash + 1;
    }
}

} // namespace

std::string DataPathRefusal(const fs::path& root, std::string_view name) {
    fs::path way = root;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = name.find('/', start);
        const bool last = slash == std::string_view::npos;
        way /= std::string(name.substr(start, last ? slash : slash - start));
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(way, ec);
        // Nothing below a part that is not there can be there either, but a
        // part too long for the file system could never be made.
        if (status.type() == fs::file_type::not_found) return NameTooLong(way, name.substr(start));
        if (ec) return way.string() + ": " + ec.message();
        if (fs::is_symlink(status)) return way.string() + " is a symbolic link";
        if (last) return {};
        if (!fs::is_directory(status)) return way.string() + " is not a folder";
        start = slash + 1;
    }
}

std::unique_ptr<StagedInstall> StagedInstall::Begin(const fs::path& root, std::vector<std::string>& messages,
                                                    std::string& trouble, bool* busy) {
    if (busy) *busy = false;
    std::error_code made;
    fs::create_directories(root, made);
    const int lock = LockDataFolder(root, trouble, busy);
    if (lock < 0) return nullptr;
    std::unique_ptr<StagedInstall> install(new StagedInstall(root, lock));
    std::string refusal = DataPathRefusal(root, kStagingFolderName);
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(StagingFolder(root), ec);
    if (refusal.empty() && status.type() != fs::file_type::not_found && !fs::is_directory(status))
        refusal = StagingFolder(root).string() + " is not a folder";
    if (!refusal.empty()) {
        trouble = "Could not stage the new files: " + refusal + ".";
        install->m_journalLeft = true; // what is there is the user's: it stays
        return nullptr;
    }
    if (!RecoverLocked(root, messages)) {
        trouble = messages.back();
        install->m_journalLeft = true;
        return nullptr;
    }
    fs::create_directories(StagingFolder(root) / "new", ec);
    if (!ec) fs::create_directories(StagingFolder(root) / "old", ec);
    if (ec) {
        trouble = "Could not make " + StagingFolder(root).string() + ": " + ec.message() + ".";
        return nullptr;
    }
    return install;
}

StagedInstall::~StagedInstall() {
    if (!m_journalLeft) RemoveStaging(m_root);
    ::close(m_lock);
}

std::optional<fs::path> StagedInstall::Stage(std::string_view name, std::string_view bytes, unsigned mode,
                                             const fs::path& keepReplacedAs, std::string& trouble) {
    const fs::path staged = NewPath(m_root, m_files.size());
    if (!ReplaceFileAtomically(staged, bytes, mode)) {
        trouble = "Could not write " + staged.string() + ": " + SystemError();
        return std::nullopt;
    }
    m_files.push_back({std::string(name), keepReplacedAs});
    return staged;
}

void StagedInstall::StageFolder(std::string_view name) {
    m_folders.emplace_back(name);
}

SwitchResult StagedInstall::Commit() {
    Journal journal;
    const auto addFolder = [&](const std::string& folder) {
        for (const std::string& known : journal.folders)
            if (known == folder) return;
        if (!Present(m_root / folder)) journal.folders.push_back(folder);
    };
    // Every folder on the way that is not there yet, shallowest first.
    const auto addWay = [&](const std::string& name, bool lastIsFolder) {
        for (std::size_t slash = name.find('/'); slash != std::string::npos;
             slash = name.find('/', slash + 1))
            addFolder(name.substr(0, slash));
        if (lastIsFolder) addFolder(name);
    };
    for (const std::string& folder : m_folders) {
        if (std::string refusal = DataPathRefusal(m_root, folder); !refusal.empty())
            return {false, std::nullopt, std::move(refusal), false};
        addWay(folder, true);
    }
    for (std::size_t n = 0; n < m_files.size(); ++n) {
        const File& file = m_files[n];
        const fs::path target = m_root / file.name;
        if (std::string refusal = DataPathRefusal(m_root, file.name); !refusal.empty())
            return {false, n, std::move(refusal), false};
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(target, ec);
        if (ec && status.type() != fs::file_type::not_found) return {false, n, ec.message(), false};
        if (fs::is_directory(status)) return {false, n, "a folder of that name is in the way.", false};
        const bool hadOld = status.type() != fs::file_type::not_found;
        std::string keep;
        if (hadOld && !file.keep.empty()) {
            if (Present(file.keep)) return {false, n, file.keep.string() + " is taken", false};
            keep = file.keep.lexically_relative(m_root).string();
        }
        addWay(file.name, false);
        journal.files.push_back({file.name, hadOld, keep});
    }
    if (!WriteJournal(m_root, journal)) {
        RemoveStaging(m_root);
        return {false, std::nullopt, "the journal " + JournalPath(m_root).string() + " could not be written",
                false};
    }
    SwitchResult result = RunJournal(m_root, journal);
    m_journalLeft = result.pending;
    return result;
}

std::vector<std::string> RecoverStagedInstall(const fs::path& root) {
    std::vector<std::string> messages;
    // The usual start: nothing was left.
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(StagingFolder(root), ec))) return messages;
    std::string trouble;
    bool busy = false;
    const int lock = LockDataFolder(root, trouble, &busy);
    if (lock < 0) {
        if (!busy) messages.push_back(trouble);
        return messages;
    }
    RecoverLocked(root, messages);
    ::close(lock);
    return messages;
}

bool WaitWhileAnotherInstalls(const fs::path& root, double seconds) {
    const int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return true;
    // A lock is held only while files are staged and switched, and a killed
    // holder drops it, so the wait is short; polling keeps it bounded.
    const bool free = LockWithin(fd, std::chrono::duration<double>(seconds)) == 0;
    ::close(fd);
    return free;
}

} // namespace tarvex
