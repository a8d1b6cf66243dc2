#include "app/batch/command_line.h"

#include "engine/core/solver_traits.h"
#include "engine/core/tarvex_error.h"
#include "engine/netlist/solver_globals.h"
#include "engine/run/engine_install.h"
#include "engine/run/run_errors.h"
#include "engine/run/spice_main.h"
#include "frontend/base/file_layer.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <new>
#include <signal.h>
#include <stdio_ext.h>
#include <string>
#include <string_view>
#include <strings.h>
#include <sys/stat.h>

namespace tarvex {

namespace {

constexpr const char* kUsage =
    "Usage: tarvex -b deck [-ascii] [-SOI] [-ParseOnly file]\n"
    "  -b deck          run the deck in batch mode; the waveforms go to deck.raw and the\n"
    "                   log (16-bit little-endian text) to deck.log, beside the deck\n"
    "  -ascii           write the waveform file as text instead of binary\n"
    "  -SOI             the SOI device mode\n"
    "  -ParseOnly file  only read the deck; its expanded netlist goes to file\n"
    "  --               ends the options: \"-b -- name\" runs the deck named name\n"
    "This build has no windows: without -b there is nothing to do.\n";

// Deck text never reaches a format string: every message is a fixed format with
// the path as its argument.
void PrintError(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

// The run changes into the deck's folder before it opens the deck and the
// waveform file, so both are handed over as absolute paths: a relative path
// would then name a file below that folder instead of below the one the user
// meant. A path from the command line is taken byte for byte: no "$NAME" or
// "~" expansion, and bytes that are not UTF-8 still name the file.
std::string AbsolutePath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(path), error);
    return error ? path : absolute.string();
}

// "--" ends the options.
bool IsEndOfOptions(const char* argument) { return argument && std::strcmp(argument, "--") == 0; }

// The path names an existing regular file (a link to one counts).
bool IsDeckFile(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The cancel flag that a stop signal sets. A signal handler may do no more than
// store to a lock-free atomic: the run sees the flag where it looks for a cancel
// and ends as a cancelled run does.
static_assert(std::atomic<std::uint8_t>::is_always_lock_free);
static_assert(std::atomic<std::atomic<std::uint8_t>*>::is_always_lock_free);
std::atomic<std::atomic<std::uint8_t>*> g_stopSignalFlag{nullptr};

void StopRunOnSignal(int) {
    if (std::atomic<std::uint8_t>* flag = g_stopSignalFlag.load(std::memory_order_relaxed))
        flag->fetch_or(1, std::memory_order_relaxed);
}

// SIGINT, SIGTERM and SIGHUP ask the run to stop. Interrupted system calls are
// restarted, so that a write of the waveform file is not cut by the signal. The
// first signal resets its own handler: when the run does not come to an end, a
// second one ends the program the usual way.
void CatchStopSignals(std::atomic<std::uint8_t>& cancelFlag) {
    g_stopSignalFlag.store(&cancelFlag, std::memory_order_relaxed);
    struct sigaction action {};
    action.sa_handler = StopRunOnSignal;
    ::sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

// Flushes and closes the engine's output file. A write that did not reach the
// disk makes the run a failure: the message names the bytes that are missing
// from the file, and the result is false.
bool CloseOutputFile(std::FILE* file) {
    // Measured before the flush: what the stream still holds, and where the
    // program's writing stands against what the file has.
    const long long pending = static_cast<long long>(::__fpending(file));
    const long logical = std::ftell(file);
    bool failed = std::fflush(file) != 0 || std::ferror(file) != 0;
    struct stat info {};
    const bool regular = ::fstat(::fileno(file), &info) == 0 && S_ISREG(info.st_mode);
    if (std::fclose(file) != 0) failed = true;
    if (!failed) return true;
    long long missing = pending;
    if (regular && logical >= 0) missing = std::max(missing, logical - static_cast<long long>(info.st_size));
    PrintError(fmt::format("Trouble writing {:d} more bytes to the disk...\n   Full?  Permission problem?\n", missing));
    return false;
}

int BatchRun(InterfaceVars& vars, SolverGlobals<solver_traits::Binary64T>& g, int argc, const char* const* argv,
             const std::string& deck) {
    if (!IsDeckFile(deck)) {
        PrintError(fmt::format("Can't find input deck \"{}\"\n", deck));
        return -1;
    }
    const std::string base = DeckBaseName(deck);
    const std::string logPath = base + ".log";
    const std::string deckPath = AbsolutePath(deck);
    const std::string rawPath = AbsolutePath(base + ".raw");

    vars.marchState = 0; // no window follows the run

    // The parse-only path lives as long as the process: the engine reads it
    // through parseOnlyPath during the run.
    static std::wstring parseOnlyPath;
    std::FILE* output = nullptr;
    if (const char* parseOnly = CommandLineOptionValue(argc, argv, "ParseOnly")) {
        vars.ParseOnly = 1;
        parseOnlyPath = Utf8ToWide(parseOnly);
        vars.parseOnlyPath = parseOnlyPath.c_str();
        output = std::fopen(parseOnly, "wb");
        if (!output) {
            PrintError(fmt::format("Could not create .sp file: {}\n", parseOnly));
            return -1;
        }
    } else {
        output = std::fopen(logPath.c_str(), "wb");
        if (!output) {
            PrintError(fmt::format("Could not create .log file: {}\n", logPath));
            return -1;
        }
    }
    vars.outputFile = output;
    CatchStopSignals(vars.cancelRequested);

    int result = -1;
    try {
        result = SpiceMain<solver_traits::Binary64T>(deckPath, rawPath, g);
    } catch (const std::exception&) {
        // What the run itself did not catch still ends it with its reason in the log.
        vars.errorText = RunErrorText();
        WriteFatalErrorLine(vars);
        PrintError(fmt::format("{}\n", WideToUTF8String(vars.errorText)));
    }
    vars.outputFile = nullptr;
    g.logFile = nullptr;
    if (!CloseOutputFile(output)) result = -1;
    return result;
}

} // namespace

int FindCommandLineOption(int argc, const char* const* argv, const char* name, bool caseSensitive) {
    if (argc < 2 || !argv || !name) return 0;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (IsEndOfOptions(argument)) break;
        if (!argument || argument[0] != '-') continue;
        const int differs = caseSensitive ? std::strcmp(argument + 1, name) : ::strcasecmp(argument + 1, name);
        if (differs == 0) return i;
    }
    return 0;
}

const char* CommandLineOptionValue(int argc, const char* const* argv, const char* name) {
    int at = FindCommandLineOption(argc, argv, name, false);
    if (at == 0) return nullptr;
    // "--" is no value: the one after it is.
    if (at + 1 < argc && IsEndOfOptions(argv[at + 1])) ++at;
    if (at + 1 >= argc) return nullptr;
    return argv[at + 1];
}

std::string DeckBaseName(std::string_view deckPath) {
    const std::size_t slash = deckPath.find_last_of('/');
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    const std::size_t dot = deckPath.find_last_of('.');
    if (dot == std::string_view::npos || dot < nameStart) return std::string(deckPath);
    return std::string(deckPath.substr(0, dot));
}

int TarvexMain(int argc, char** argv) {
    try {
        InstallEngine();
        SolverGlobalsUnion* state = CreateSolverGlobals();
        SolverGlobals<solver_traits::Binary64T>& g = *state;
        InterfaceVars& vars = g;

        if (FindCommandLineOption(argc, argv, "QRCsim", false)) {
            vars.QRCsimMode = 1;
            PrintError("-QRCsim support is not yet implemented.\n");
            if (FindCommandLineOption(argc, argv, "LVS", false) || FindCommandLineOption(argc, argv, "ASSURA", false) ||
                FindCommandLineOption(argc, argv, "APT", false))
                vars.LvsMode = 1;
        }
        if (FindCommandLineOption(argc, argv, "SOI", false)) vars.simulatorMode = 7;
        const char* deck = CommandLineOptionValue(argc, argv, "b");
        if (FindCommandLineOption(argc, argv, "ascii", false)) vars.asciiRaw = 1;
        if (!deck) {
            PrintError(kUsage);
            return -1;
        }
        return BatchRun(vars, g, argc, argv, std::string(deck));
    } catch (const TarvexError& error) {
        PrintError(fmt::format("{}\n", error.what()));
    } catch (const std::bad_alloc&) {
        PrintError("Out of memory.\n");
    }
    return -1;
}

} // namespace tarvex
