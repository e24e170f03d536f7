// The console dialogue: banner, graph entry, source and sink, the solver run
// and the final report, on standard input and standard output.
//
// Every read goes through getIntegerInput, which retries on anything that is
// not a 32-bit integer. When standard input ends before the dialogue is
// complete, the reader says so and the dialogue stops with kInputEndedStatus;
// nothing is computed from half an input.
#ifndef MAXFLOW_APP_DIALOGUE_H
#define MAXFLOW_APP_DIALOGUE_H

#include <optional>

constexpr int kCompletedStatus = 0;
constexpr int kInputEndedStatus = 1;

constexpr int kMinVertexCount = 2;        // a source and a distinct sink
constexpr int kMaxVertexCount = 1000000;  // keeps the per-vertex tables in memory

// One integer from standard input. A failed read (a word, a number past the
// 32-bit range) discards the rest of its line, prints the retry prompt and
// reads again. Empty only when input has ended; the end-of-input message is
// then already written.
std::optional<int> getIntegerInput();

// Runs the whole dialogue once and returns the program's exit status.
int runDialogue();

#endif
