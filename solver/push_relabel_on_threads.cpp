#include "solver/push_relabel_on_threads.h"

#include <string>

#include "solver/push_relabel.h"

FlowResult solvePushRelabelOnThreads(const FlowProblem& problem, const SolveOptions& options) {
    SolveOptions chosen = options;
    chosen.threads = options.threads > 0 ? options.threads : availableCores();
    if (chosen.threads < kPushRelabelMinThreads || problem.edges.size() < kParallelMinArcs) {
        chosen.threads = 1;
        return solvePushRelabel(problem, chosen);
    }
    const std::string onThreads = " on " + threadCount(chosen.threads);
    if (options.progress) {
        chosen.progress = [&options, &onThreads](const char* phase, std::int64_t count,
                                                 const char* unit) {
            options.progress((phase + onThreads).c_str(), count, unit);
        };
    }
    FlowResult result = solvePushRelabelTuned(problem, chosen, PushRelabelTuning{}, nullptr);
    result.algorithm += ", " + threadCount(chosen.threads);
    return result;
}
