#include "app/batch/command_line.h"

#include "engine/core/path_expand.h"
#include "engine/core/solver_traits.h"
#include "engine/core/tarvex_error.h"
#include "engine/netlist/solver_globals.h"
#include "engine/run/engine_install.h"
#include "engine/run/spice_main.h"
#include "frontend/base/file_layer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <new>
#include <stdio_ext.h>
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
    "This build has no windows: without -b there is nothing to do.\n";

// Deck text never reaches a format string: every message is a fixed format with
// the path as its argument.
void PrintError(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

// A path from the command line as a wide path: UTF-8 bytes decoded (invalid bytes
// become U+FFFD), a leading '~' replaced by the home folder.
std::wstring WidenCommandLinePath(const char* argument) {
    const std::wstring wide = Utf8ToWide(argument ? argument : "");
    std::wstring buffer;
    return ExpandTilde(wide.c_str(), buffer);
}

// The run changes into the deck's folder before it opens the deck and the
// waveform file, so both are handed over as absolute paths: a relative path
// would then name a file below that folder instead of below the one the user
// meant.
std::string AbsoluteUtf8(const std::wstring& path) {
    const std::string narrow = WideToUTF8String(path);
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(narrow), error);
    return error ? narrow : absolute.string();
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
             const char* deckArgument) {
    const std::wstring deck = WidenCommandLinePath(deckArgument);
    if (!FileExists(deck.c_str())) {
        PrintError(fmt::format("Can't find input deck \"{}\"\n", WideToUTF8String(deck)));
        return -1;
    }
    const std::wstring base = DeckBaseName(deck);
    const std::wstring rawPath = base + L".raw";
    const std::wstring logPath = base + L".log";
    const std::string deckUtf8 = AbsoluteUtf8(deck);
    const std::string rawUtf8 = AbsoluteUtf8(rawPath);

    vars.marchState = 0; // no window follows the run

    // The parse-only path lives as long as the process: the engine reads it
    // through parseOnlyPath during the run.
    static std::wstring parseOnlyPath;
    std::FILE* output = nullptr;
    if (const char* parseOnly = CommandLineOptionValue(argc, argv, "ParseOnly")) {
        vars.ParseOnly = 1;
        parseOnlyPath = Utf8ToWide(parseOnly);
        vars.parseOnlyPath = parseOnlyPath.c_str();
        output = wfopen(parseOnlyPath.c_str(), L"wb");
        if (!output) {
            PrintError(fmt::format("Could not create .sp file: {}\n", parseOnly));
            return -1;
        }
    } else {
        output = wfopen(logPath.c_str(), L"wb");
        if (!output) {
            PrintError(fmt::format("Could not create .log file: {}\n", WideToUTF8String(logPath)));
            return -1;
        }
    }
    vars.outputFile = output;

    int result = -1;
    try {
        result = SpiceMain<solver_traits::Binary64T>(deckUtf8, rawUtf8, g);
    } catch (const TarvexError& error) {
        PrintError(fmt::format("{}\n", error.what()));
    } catch (const std::bad_alloc&) {
        PrintError("Out of memory.\n");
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
        if (!argument || argument[0] != '-') continue;
        const int differs = caseSensitive ? std::strcmp(argument + 1, name) : ::strcasecmp(argument + 1, name);
        if (differs == 0) return i;
    }
    return 0;
}

const char* CommandLineOptionValue(int argc, const char* const* argv, const char* name) {
    const int at = FindCommandLineOption(argc, argv, name, false);
    if (at == 0 || at + 1 >= argc) return nullptr;
    return argv[at + 1];
}

std::wstring DeckBaseName(std::wstring_view deckPath) {
    const std::size_t slash = deckPath.find_last_of(L'/');
    const std::size_t nameStart = slash == std::wstring_view::npos ? 0 : slash + 1;
    const std::size_t dot = deckPath.find_last_of(L'.');
    if (dot == std::wstring_view::npos || dot < nameStart) return std::wstring(deckPath);
    return std::wstring(deckPath.substr(0, dot));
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
        return BatchRun(vars, g, argc, argv, deck);
    } catch (const TarvexError& error) {
        PrintError(fmt::format("{}\n", error.what()));
    } catch (const std::bad_alloc&) {
        PrintError("Out of memory.\n");
    }
    return -1;
}

} // namespace tarvex
