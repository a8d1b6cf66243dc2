// Programs a test starts as a user or a script would: in a folder of the test's,
// with this process's environment and the test's own entries over it, their
// output in files; and their end, waited for within a time limit.
#pragma once

#include "tests/support/build_facts.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace tarvex::test_support {

// Starts args[0] (a path) with the arguments in `folder`; each entry of `extra`
// ("NAME=value") replaces the variable of that name. Standard output goes to
// `out`, standard error to `err` (both truncated first; the same file takes
// both). The process id, 0 when it could not start.
inline pid_t StartProcess(std::vector<std::string> args, const std::vector<std::string>& extra,
                          const std::filesystem::path& folder, const std::filesystem::path& out,
                          const std::filesystem::path& err) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err == out) posix_spawn_file_actions_adddup2(&actions, 1, 2);
    else posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto name = [](const std::string& entry) { return entry.substr(0, entry.find('=') + 1); };
    std::vector<std::string> entries(extra);
    for (char** e = environ; *e; ++e) {
        bool replaced = false;
        for (const std::string& mine : extra) replaced = replaced || name(mine) == name(*e);
        if (!replaced) entries.emplace_back(*e);
    }
    std::vector<char*> env;
    for (std::string& e : entries) env.push_back(e.data());
    env.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : 0;
}

// How a process ended: by a signal, or by exiting with a status; not at all
// (`ended` false) when it was still running after the limit and was killed.
struct ProcessEnd {
    bool ended = false;
    int signal = 0;
    int status = -1;
};

// Waits for the process, at most `seconds` of an idle machine (TimeLimitScale).
inline ProcessEnd WaitForProcess(pid_t pid, double seconds) {
    ProcessEnd end;
    if (pid == 0) return end;
    const auto limit =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds * TimeLimitScale());
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > limit) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return end;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    end.ended = true;
    if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
    if (WIFEXITED(status)) end.status = WEXITSTATUS(status);
    return end;
}

} // namespace tarvex::test_support
