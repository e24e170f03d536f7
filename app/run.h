// What one invocation of the program does with its command line: where the
// answers come from, the dialogue or a DIMACS problem, and which files are
// written besides the transcript.
//
// Invariants: every file the run will write is checked before anything is
// read, and a file that cannot be written stops the run there; each written
// file replaces its target whole or not at all; any failure to read or write
// a file ends with its message on standard error and status 2, never 0.
#ifndef MAXFLOW_APP_RUN_H
#define MAXFLOW_APP_RUN_H

#include "app/command_line.h"

constexpr int kFileFailedStatus = 2;

// Runs the program as `line` asks (Action::Run) and returns its exit status.
int runCommandLine(const CommandLine& line);

#endif
