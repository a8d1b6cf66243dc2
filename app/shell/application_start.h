// The start of the windowed application, reached from the program's main without
// any Qt header: a batch run never creates an application object.
#pragma once

namespace tarvex {

struct CommandLineChoices;

// Starts the application for a command line that asked for no batch run and
// returns the exit status; argc and argv are the arguments without "-Run" and its
// file. Without a display it says so on stderr and returns -1.
int RunApplication(const CommandLineChoices& choices, int argc, char** argv);

} // namespace tarvex
