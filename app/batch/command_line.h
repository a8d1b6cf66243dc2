// The command line of the `tarvex` program. This build has no windows: the one
// thing it does is the batch run of a deck (option "-b deck"), which writes
// deck.raw and deck.log beside the deck and returns the run's result.
#pragma once

#include <string>
#include <string_view>

namespace tarvex {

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

// The program: reads the options, runs the deck of "-b" and returns the exit
// status (0 success, -1 failure; without "-b" a usage text on stderr and -1).
// The deck path is used as given. SIGINT, SIGTERM and SIGHUP during the run
// set the engine's cancel flag: the run stops, its log says it was interrupted,
// and the status is -1.
int TarvexMain(int argc, char** argv);

} // namespace tarvex
