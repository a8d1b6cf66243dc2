// The start of the windowed application, reached from the program's main without
// any Qt header: a batch run never creates an application object.
#pragma once

namespace tarvex {

struct CommandLineChoices;

// Starts the application for a command line that asked for no batch run and
// returns the exit status; argc and argv are the arguments without "-Run" and its
// file. Without a display it says so on stderr and returns -1.
int RunApplication(const CommandLineChoices& choices, int argc, char** argv);

// Gives the floors below the application its own windows: the start window of
// the document registry, the Control Panel and the About window that every
// document window's menus open. RunApplication calls it first.
void InstallApplicationWindows();

} // namespace tarvex
