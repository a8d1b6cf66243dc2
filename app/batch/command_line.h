// The command line of the `tarvex` program. "-b deck" runs the deck without any
// window (deck.raw and deck.log beside it, the run's result as the exit status);
// otherwise the windowed application starts, when this build has one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

class InterfaceVars;

// Index of the first argument (from 1 on) that is '-' followed by exactly `name`,
// compared with letter case when caseSensitive is set and without it otherwise;
// 0 when there is none or argc is below 2. An argument "--" ends the options:
// nothing after it is one.
int FindCommandLineOption(int argc, const char* const* argv, const char* name, bool caseSensitive);

// The argument after the option `name` (any case), or the one after "--" when
// "--" follows the option; null when the option is absent or has no argument
// after it.
const char* CommandLineOptionValue(int argc, const char* const* argv, const char* name);

// The deck path without the extension of its file name: everything from the
// last '.' of the last path component on is removed. The path is bytes, taken
// as they are.
std::string DeckBaseName(std::string_view deckPath);

// What one command line asks for. Options are a dash and a word, in any letter
// case unless marked exact; arguments that are neither an option nor the value
// of one are files for the application to open.
struct CommandLineChoices {
    bool diagnostics = false;     // -Diagnostics (exact)
    bool qrcSim = false;          // -QRCsim
    bool netlistLVS = false;      // -LVS, -ASSURA or -APT, each only after -QRCsim
    bool netlistASSURA = false;   // -ASSURA
    bool netlistAPT = false;      // -APT
    bool runAtStart = false;      // -Run file: open (and run) the file once the application is up
    std::string runAtStartPath;   // its path, a leading '~' expanded
    bool soi = false;             // -SOI
    bool ascii = false;           // -ascii
    bool batch = false;           // -b deck, the deck not the last argument
    std::string deck;
    bool authorRelease = false;   // -AuthorRelease (exact), application start only
    bool softwareUpdated = false; // -SoftwareUpdated (exact), application start only
    // The arguments without "-Run" and its file, the program name first.
    std::vector<std::string> arguments;
    // Application start: the arguments that name files to open.
    std::vector<std::string> filesToOpen;
    // Set when the command line ends the program at once with status -1: the
    // message for the standard error stream.
    std::string failure;
};

// Reads the options in the order start-up examines them. A "-Run" file that is
// no regular file fails with "Can't find input file \"path\"\n".
CommandLineChoices ScanCommandLine(int argc, const char* const* argv);

// The engine settings and the start-up state's modes of the options, as
// start-up makes them in both modes: the dialects of -QRCsim, -SOI, -ascii,
// -Diagnostics, -Run.
void ApplyCommandLineChoices(InterfaceVars& vars, const CommandLineChoices& choices);

// The usage text on the standard error stream: every option, one line each.
const char* CommandLineUsage();

// Starts the windowed application for a command line that asked for no batch
// run, with the engine's settings of the options already made; returns the
// exit status. argc and argv are the arguments without "-Run" and its file.
using ApplicationStart = int (*)(const CommandLineChoices& choices, int argc, char** argv);

// The program: reads the options, runs the deck of "-b" and returns the exit
// status (0 success, -1 failure). Without a batch run it hands over to
// `startApplication`; without one (a build with no windows) it writes the usage
// text on stderr and returns -1. The deck path is used as given. SIGINT, SIGTERM
// and SIGHUP during the run set the engine's cancel flag: the run stops, its log
// says it was interrupted, and the status is -1.
int TarvexMain(int argc, char** argv, ApplicationStart startApplication = nullptr);

} // namespace tarvex
