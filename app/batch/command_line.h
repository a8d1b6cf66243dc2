// The command line of the `tarvex` program. This build has no windows: the one
// thing it does is the batch run of a deck (option "-b deck"), which writes
// deck.raw and deck.log beside the deck and returns the run's result.
#pragma once

#include <string>
#include <string_view>

namespace tarvex {

// Index of the first argument (from 1 on) that is '-' followed by exactly `name`,
// compared with letter case when caseSensitive is set and without it otherwise;
// 0 when there is none or argc is below 2.
int FindCommandLineOption(int argc, const char* const* argv, const char* name, bool caseSensitive);

// The argument after the option `name` (any case); null when the option is
// absent or is the last argument.
const char* CommandLineOptionValue(int argc, const char* const* argv, const char* name);

// The deck path without the extension of its file name: everything from the
// last '.' of the last path component on is removed.
std::wstring DeckBaseName(std::wstring_view deckPath);

// The program: reads the options, runs the deck of "-b" and returns the exit
// status (0 success, -1 failure; without "-b" a usage text on stderr and -1).
int TarvexMain(int argc, char** argv);

} // namespace tarvex
