// The console dialogue: banner, graph entry, source and sink, the solver run
// and the final report, on standard input and standard output.
//
// Every read goes through getIntegerInput, which retries on anything that is
// not a 32-bit integer. When standard input ends before the dialogue is
// complete, the reader says so and the dialogue stops with kInputEndedStatus;
// nothing is computed from half an input.
#ifndef MAXFLOW_APP_DIALOGUE_H
#define MAXFLOW_APP_DIALOGUE_H

#include <functional>
#include <optional>

#include "network/flow_network.h"
#include "solver/ford_fulkerson.h"

constexpr int kCompletedStatus = 0;
constexpr int kInputEndedStatus = 1;

constexpr int kMinVertexCount = 2;        // a source and a distinct sink
constexpr int kMaxVertexCount = 1000000;  // keeps the per-vertex tables in memory

// One integer from standard input. A failed read (a word, a number past the
// 32-bit range) discards the rest of its line, prints the retry prompt and
// reads again. Empty only when input has ended; the end-of-input message is
// then already written.
std::optional<int> getIntegerInput();

// What a run does beyond the plain dialogue. Nothing here changes what the
// dialogue reads; only `quiet` changes what it prints.
struct DialogueOptions {
    // Leave out the narration: edge construction lines, adjacency listings
    // and the empty line after each, path lines and the closing search line.
    bool quiet = false;
    // Keep the solver's record of each augmentation for afterReport.
    bool keepRecord = false;
    // Called once the sink is read, before the solver runs, with the network
    // as entered (all flows 0).
    std::function<void(const FlowNetwork&, int source, int sink)> afterSinkRead;
    // Called after the last line of the report.
    std::function<void(const FlowNetwork&, const FordFulkerson&, int source, int sink)> afterReport;
};

// Runs the whole dialogue once and returns the program's exit status.
int runDialogue(const DialogueOptions& options = DialogueOptions{});

#endif
