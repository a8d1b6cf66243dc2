#include "app/batch/command_line.h"

#include "engine/circuit/solver_workers.h"
#include "engine/core/file_utils.h"
#include "engine/core/interface_vars.h"
#include "engine/core/path_expand.h"
#include "engine/core/solver_traits.h"
#include "engine/core/tarvex_error.h"
#include "engine/netlist/solver_globals.h"
#include "engine/run/engine_install.h"
#include "engine/run/run_errors.h"
#include "engine/run/spice_main.h"
#include "frontend/base/file_layer.h"
#include "frontend/base/run_preferences.h"
#include "frontend/base/settings_file.h"
#include "frontend/base/start_up_state.h"
#include "frontend/install/library_installer.h"
#include "frontend/install/staged_install.h"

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
#include <system_error>
#include <vector>

namespace tarvex {

namespace {

constexpr const char* kUsage =
    "Usage: tarvex -b deck [-ascii] [-SOI] [-ParseOnly file]    run a deck without windows\n"
    "       tarvex [file ...] [-Run file] [-ascii] [-SOI] ...    start the application\n"
    "  -b deck          run the deck in batch mode; the waveforms go to deck.raw and the\n"
    "                   log (16-bit little-endian text) to deck.log, beside the deck\n"
    "  -ascii           write the waveform file as text instead of binary\n"
    "  -SOI             the SOI device mode\n"
    "  -ParseOnly file  batch runs: only read the deck; its expanded netlist goes to file\n"
    "  -Run file        open the file once the application has started; a schematic or a\n"
    "                   netlist (.asc, .cir, .net, .sp) is run as well\n"
    "  file ...         files to open once the application has started\n"
    "  -QRCsim          the QRCsim mode (not yet implemented); only after it, -LVS, -ASSURA\n"
    "                   or -APT choose the layout-check dialect of netlists\n"
    "  -Diagnostics     set the engine's diagnostics flag (exact letter case)\n"
    "  -AuthorRelease   application start: no start window, quit at once without writing\n"
    "                   the preferences (exact letter case)\n"
    "  -SoftwareUpdated application start: a new schematic instead of the start window\n"
    "                   (exact letter case)\n"
    "  --               ends the options: \"-b -- name\" runs the deck named name\n";

constexpr const char* kNoWindows = "This build has no windows: without -b there is nothing to do.\n";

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
bool CloseOutputFile(ReplacingFile& output) {
    std::FILE* file = output.get();
    // Measured before the flush: what the stream still holds, and where the
    // program's writing stands against what the file has.
    const long long pending = static_cast<long long>(::__fpending(file));
    const long logical = std::ftell(file);
    bool failed = std::fflush(file) != 0 || std::ferror(file) != 0;
    struct stat info {};
    const bool regular = ::fstat(::fileno(file), &info) == 0 && S_ISREG(info.st_mode);
    if (!output.Commit()) failed = true;
    if (!failed) return true;
    long long missing = pending;
    if (regular && logical >= 0) missing = std::max(missing, logical - static_cast<long long>(info.st_size));
    PrintError(fmt::format("Trouble writing {:d} more bytes to the disk...\n   Full?  Permission problem?\n", missing));
    return false;
}

// The arguments as the C-style vector the option scans take.
std::vector<const char*> ArgumentPointers(const CommandLineChoices& choices) {
    std::vector<const char*> pointers;
    for (const std::string& a : choices.arguments) pointers.push_back(a.c_str());
    return pointers;
}

// A batch run starts from the saved preferences that a run started from a
// window reads (the ones the windows alone use stay out), with at most as many
// solver threads as this machine has processors for.
void ReadSavedRunPreferences(InterfaceVars& vars) {
    ReadRunPreferences(SavedSettings::Read(UserSettingsFile()), vars);
    vars.threads = std::clamp<std::uint32_t>(vars.threads, 1, SolverThreadCount(UsableProcessorCount()));
}

// A batch run on a home that has no library yet installs the bundled library
// and examples as the windows' first start does: a deck that names a shipped
// model file runs on a machine whose windows never started. A library that is
// there is only brought back from a switch a killed start left (at the start of
// the program); a newer bundle replaces it at the next start of the windows.
// What the installer has to say goes to the standard error stream, and the run
// goes on either way. The data folder is made first, as the windows' start
// makes it: batch runs started side by side on a fresh home then never take
// one another's new folder for a failure to make it.
void InstallLibraryOnFirstStart() {
    const std::filesystem::path dataFolder = PathFromWide(g_appSupportFolder);
    std::error_code error;
    // A start side by side may be switching the library in right now: its files are read once they all are.
    WaitWhileAnotherInstalls(dataFolder, 120);
    if (std::filesystem::is_directory(dataFolder / "lib", error)) return;
    std::filesystem::create_directories(dataFolder, error);
    const InstallOutcome outcome = InstallBundledLibrary(std::filesystem::path(TARVEX_BUNDLE_DIR), dataFolder);
    for (const std::string& message : outcome.messages) PrintError(message + "\n");
    if (!outcome.ok) PrintError("Could not update library and examples for Tarvex\n");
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
    InstallLibraryOnFirstStart();
    HandLibraryFoldersToEngine(g);

    // The parse-only path lives as long as the process: the engine reads it
    // through parseOnlyPath during the run.
    static std::wstring parseOnlyPath;
    const char* parseOnly = CommandLineOptionValue(argc, argv, "ParseOnly");
    if (parseOnly) {
        vars.ParseOnly = 1;
        parseOnlyPath = Utf8ToWide(parseOnly);
        vars.parseOnlyPath = parseOnlyPath.c_str();
    }
    // The engine's output file (the log, or the parse-only file) is refused at
    // a name that is not a regular file, and is made beside its name and put
    // there at once, so that whatever ends the run leaves it at its name, and
    // runs of one deck side by side never write into one file.
    const std::string outputPath = parseOnly ? std::string(parseOnly) : logPath;
    if (parseOnly) RemoveStaleTemporaries({std::filesystem::path(outputPath)});
    ReplacingFile output;
    bool notRegular = false;
    if (!output.Open(outputPath, "wb", &notRegular) || !output.Place(&notRegular)) {
        PrintError(fmt::format("Could not create {} file: {}{}\n", parseOnly ? ".sp" : ".log", outputPath,
                               notRegular ? " (not a regular file)" : ""));
        return -1;
    }
    vars.outputFile = output.get();
    CatchStopSignals(vars.cancelRequested);

    if (g_randomizeSeed) ReseedRandomGeneratorForRun();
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

const char* CommandLineUsage() { return kUsage; }

CommandLineChoices ScanCommandLine(int argc, const char* const* argv) {
    CommandLineChoices c;
    for (int i = 0; i < argc && argv; ++i) c.arguments.emplace_back(argv[i] ? argv[i] : "");
    if (argc < 2 || !argv) return c;

    c.diagnostics = FindCommandLineOption(argc, argv, "Diagnostics", true) != 0;
    c.qrcSim = FindCommandLineOption(argc, argv, "QRCsim", false) != 0;
    if (c.qrcSim) {
        c.netlistASSURA = FindCommandLineOption(argc, argv, "ASSURA", false) != 0;
        c.netlistAPT = FindCommandLineOption(argc, argv, "APT", false) != 0;
        c.netlistLVS = c.netlistASSURA || c.netlistAPT || FindCommandLineOption(argc, argv, "LVS", false) != 0;
    }

    if (const int run = FindCommandLineOption(argc, argv, "Run", false)) {
        const std::string given = run + 1 < argc && argv[run + 1] ? argv[run + 1] : "";
        std::wstring buffer;
        const std::wstring wide = Utf8ToWide(given);
        const std::string path = WideToUTF8String(ExpandTilde(wide.c_str(), buffer));
        if (!IsDeckFile(path)) {
            c.failure = fmt::format("Can't find input file \"{}\"\n", path);
            return c;
        }
        c.runAtStart = true;
        c.runAtStartPath = path;
        c.arguments.erase(c.arguments.begin() + run, c.arguments.begin() + std::min<int>(run + 2, argc));
    }

    std::vector<const char*> args;
    for (const std::string& a : c.arguments) args.push_back(a.c_str());
    const int count = static_cast<int>(args.size());
    if (count <= 1) return c;

    c.soi = FindCommandLineOption(count, args.data(), "SOI", false) != 0;
    c.ascii = FindCommandLineOption(count, args.data(), "ascii", false) != 0;
    if (const char* deck = CommandLineOptionValue(count, args.data(), "b")) {
        c.batch = true;
        c.deck = deck;
        return c;
    }
    c.authorRelease = FindCommandLineOption(count, args.data(), "AuthorRelease", true) != 0;
    c.softwareUpdated = FindCommandLineOption(count, args.data(), "SoftwareUpdated", true) != 0;

    // Files: what is neither an option nor the value of one; after "--" every argument.
    bool optionsEnded = false;
    for (int i = 1; i < count; ++i) {
        const char* a = args[static_cast<std::size_t>(i)];
        if (!optionsEnded && IsEndOfOptions(a)) {
            optionsEnded = true;
        } else if (optionsEnded || a[0] != '-' || a[1] == '\0') {
            c.filesToOpen.emplace_back(a);
        } else if (::strcasecmp(a + 1, "b") == 0 || ::strcasecmp(a + 1, "ParseOnly") == 0 ||
                   ::strcasecmp(a + 1, "Run") == 0) {
            ++i; // the option's value
        }
    }
    return c;
}

void ApplyCommandLineChoices(InterfaceVars& vars, const CommandLineChoices& choices) {
    if (choices.diagnostics) vars.diagnosticsRequested = 1;
    if (choices.qrcSim) {
        g_preloadStandardSymbols = false;
        vars.QRCsimMode = 1;
    }
    g_netlistLVS = choices.netlistLVS;
    g_netlistASSURA = choices.netlistASSURA;
    g_netlistAPT = choices.netlistAPT;
    if (choices.netlistLVS) vars.LvsMode = 1;
    g_runAtStart = choices.runAtStart;
    g_runAtStartPath = Utf8ToWide(choices.runAtStartPath);
    if (choices.soi) vars.simulatorMode = 7;
    if (choices.ascii) vars.asciiRaw = 1;
    g_batchMode = choices.batch;
    g_authorRelease = choices.authorRelease;
    g_softwareUpdated = choices.softwareUpdated;
}

int TarvexMain(int argc, char** argv, ApplicationStart startApplication) {
    try {
        InstallEngine();
        SolverGlobalsUnion* state = CreateSolverGlobals();
        SolverGlobals<solver_traits::Binary64T>& g = *state;
        InterfaceVars& vars = g;
        SetStartUpFolders();

        const CommandLineChoices choices = ScanCommandLine(argc, argv);
        if (!choices.failure.empty()) {
            PrintError(choices.failure);
            return -1;
        }
        // The options of the command line (-ascii) count over the saved preferences.
        if (choices.batch) ReadSavedRunPreferences(vars);
        ApplyCommandLineChoices(vars, choices);
        if (choices.batch) {
            if (choices.qrcSim) PrintError("-QRCsim support is not yet implemented.\n");
            // A library install that died half-way is finished or undone before a run reads the library.
            for (const std::string& message : RecoverStagedInstall(PathFromWide(g_appSupportFolder)))
                PrintError(message + "\n");
            return BatchRun(vars, g, static_cast<int>(choices.arguments.size()), ArgumentPointers(choices).data(),
                            choices.deck);
        }
        if (!startApplication) {
            if (choices.qrcSim) PrintError("-QRCsim support is not yet implemented.\n");
            PrintError(std::string(kUsage) + kNoWindows);
            return -1;
        }
        std::vector<std::string> arguments = choices.arguments;
        std::vector<char*> pointers;
        for (std::string& a : arguments) pointers.push_back(a.data());
        pointers.push_back(nullptr);
        return startApplication(choices, static_cast<int>(arguments.size()), pointers.data());
    } catch (const TarvexError& error) {
        PrintError(fmt::format("{}\n", error.what()));
    } catch (const std::bad_alloc&) {
        PrintError("Out of memory.\n");
    }
    return -1;
}

} // namespace tarvex
