#include "solver/push_relabel_on_threads.h"

#include <sched.h>

#include <algorithm>
#include <string>
#include <thread>

#include "solver/push_relabel.h"

std::string threadCount(int threads) {
    return std::to_string(threads) + (threads == 1 ? " thread" : " threads");
}

int availableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        return std::max(1, CPU_COUNT(&set));
    }
    return static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
}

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
