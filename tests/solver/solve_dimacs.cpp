// Times a file solver on a DIMACS max-flow problem, read by a small reader
// of its own (the program's reader is not what is measured), and prints the
// value, the solve's time and, for push-relabel, what it did.
//   solve_dimacs [--algorithm NAME] [--fifo] [--no-gap] [--earliest-first]
//                [--latest-first] [--by-head] [--scattered] [--no-flows]
//                [--layout-only] [--threaded-discharge] [--threaded-active N]
//                [--bands COUNT (0: three a thread)] [--band-run ARCS]
//                [--band-spread TIMES] [--band-active NODES]
//                [--band-buckets LABELS] [--threaded-level NODES]
//                [--global FACTOR] [--threads N] [--repeat TIMES] PROBLEM
// --threads runs the parallel rounds on N threads, whatever the size (the
// layout alone too, with --layout-only); --threaded-discharge runs phase
// one's discharge on them as well, wherever enough nodes are active (N a
// thread: 512 unless given).
// With --repeat the time is the fastest of that many solves.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "solver/push_relabel.h"
#include "solver/residual_network.h"
#include "solver/solvers.h"

namespace {

// Numbers of the line after its first letter; false if a field is no number.
bool fields(const char* from, const char* to, std::int64_t* out, int count) {
    for (int i = 0; i < count; ++i) {
        while (from < to && (*from == ' ' || *from == '\t')) {
            ++from;
        }
        const auto [end, error] = std::from_chars(from, to, out[i]);
        if (error != std::errc()) {
            return false;
        }
        from = end;
    }
    return true;
}

bool readDimacs(const std::string& path, FlowProblem& problem) {
    std::ifstream file(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    if (!file && !file.eof()) {
        return false;
    }
    problem.firstId = 1;
    problem.origin = path;
    const char* at = text.data();
    const char* const end = at + text.size();
    while (at < end) {
        const char* lineEnd = at;
        while (lineEnd < end && *lineEnd != '\n') {
            ++lineEnd;
        }
        std::int64_t value[3] = {0, 0, 0};
        if (*at == 'p') {
            const char* numbers = at + 1;
            while (numbers < lineEnd && (*numbers < '0' || *numbers > '9')) {
                ++numbers;
            }
            if (!fields(numbers, lineEnd, value, 2)) {
                return false;
            }
            problem.vertexCount = static_cast<std::int32_t>(value[0]);
            problem.edges.reserve(static_cast<std::size_t>(value[1]));
            problem.verdicts.reserve(static_cast<std::size_t>(value[1]));
        } else if (*at == 'n') {
            if (!fields(at + 1, lineEnd, value, 1)) {
                return false;
            }
            const char* kind = lineEnd - 1;
            while (kind > at && (*kind == ' ' || *kind == '\r')) {
                --kind;
            }
            (*kind == 's' ? problem.source : problem.sink) =
                static_cast<std::int32_t>(value[0] - 1);
        } else if (*at == 'a') {
            if (!fields(at + 1, lineEnd, value, 3)) {
                return false;
            }
            problem.edges.push_back({static_cast<std::int32_t>(value[0] - 1),
                                     static_cast<std::int32_t>(value[1] - 1), value[2]});
            problem.verdicts.push_back(EdgeVerdict::InNetwork);
        }
        at = lineEnd + 1;
    }
    return true;
}

// Null when `result` is a maximum flow of `problem` with the residual-
// reachable set as its source side; else what is wrong.
const char* checkMaximumFlow(const FlowProblem& problem, const FlowResult& result) {
    const auto n = static_cast<std::size_t>(problem.vertexCount);
    std::vector<std::int64_t> inLessOut(n, 0);
    std::vector<std::uint32_t> first(n + 1, 0);
    for (std::size_t k = 0; k < problem.edges.size(); ++k) {
        const ProblemEdge& e = problem.edges[k];
        const std::int64_t room = std::max<std::int64_t>(e.capacity, 0);
        if (result.flow[k] < 0 || result.flow[k] > room) {
            return "a flow outside its edge's capacity";
        }
        inLessOut[static_cast<std::size_t>(e.tail)] -= result.flow[k];
        inLessOut[static_cast<std::size_t>(e.head)] += result.flow[k];
        ++first[static_cast<std::size_t>(e.tail) + 1];
        ++first[static_cast<std::size_t>(e.head) + 1];
    }
    for (std::size_t v = 0; v < n; ++v) {
        if (static_cast<std::int32_t>(v) != problem.source &&
            static_cast<std::int32_t>(v) != problem.sink && inLessOut[v] != 0) {
            return "flow not conserved";
        }
        first[v + 1] += first[v];
    }
    if (-inLessOut[static_cast<std::size_t>(problem.source)] != result.value) {
        return "the value is not the net flow out of the source";
    }
    // Every vertex's residual neighbours, then a search from the source.
    std::vector<std::int32_t> neighbour(first[n]);
    std::vector<std::uint32_t> fill(first.begin(), first.end() - 1);
    for (std::size_t k = 0; k < problem.edges.size(); ++k) {
        const ProblemEdge& e = problem.edges[k];
        const auto tail = static_cast<std::size_t>(e.tail);
        const auto head = static_cast<std::size_t>(e.head);
        neighbour[fill[tail]++] =
            result.flow[k] < std::max<std::int64_t>(e.capacity, 0) ? e.head : -1;
        neighbour[fill[head]++] = result.flow[k] > 0 ? e.tail : -1;
    }
    std::vector<bool> reached(n, false);
    std::vector<std::int32_t> queue = {problem.source};
    reached[static_cast<std::size_t>(problem.source)] = true;
    for (std::size_t front = 0; front < queue.size(); ++front) {
        const auto v = static_cast<std::size_t>(queue[front]);
        for (std::uint32_t a = first[v]; a < first[v + 1]; ++a) {
            const std::int32_t w = neighbour[a];
            if (w >= 0 && !reached[static_cast<std::size_t>(w)]) {
                reached[static_cast<std::size_t>(w)] = true;
                queue.push_back(w);
            }
        }
    }
    if (reached[static_cast<std::size_t>(problem.sink)]) {
        return "an augmenting path is left";
    }
    return reached == result.sourceSide ? nullptr : "the source side is not the reachable set";
}

}  // namespace

int main(int argc, char** argv) {
    std::string algorithm = "push-relabel";
    PushRelabelTuning tuning;
    std::string path;
    int repeat = 1;
    bool check = false;
    bool flowsWanted = true;
    bool layoutOnly = false;
    int threads = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--algorithm" && i + 1 < argc) {
            algorithm = argv[++i];
        } else if (arg == "--fifo") {
            tuning.highestLabel = false;
        } else if (arg == "--earliest-first") {
            tuning.arcOrder = ArcOrder::LeavingFirst;
        } else if (arg == "--by-head") {
            tuning.arcOrder = ArcOrder::ByHead;
        } else if (arg == "--scattered") {
            tuning.arcOrder = ArcOrder::ByScatteredHead;
        } else if (arg == "--latest-first") {
            tuning.arcOrder = ArcOrder::LatestLeavingFirst;
        } else if (arg == "--layout-only") {
            layoutOnly = true;
        } else if (arg == "--no-flows") {
            flowsWanted = false;
        } else if (arg == "--check") {
            check = true;
        } else if (arg == "--threaded-discharge") {
            tuning.threadedDischarge = true;
        } else if (arg == "--threaded-active" && i + 1 < argc) {
            tuning.threadedActive = static_cast<std::size_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--bands" && i + 1 < argc) {
            tuning.bandDischarge = true;
            tuning.bands = static_cast<int>(std::strtol(argv[++i], nullptr, 10));
        } else if (arg == "--band-run" && i + 1 < argc) {
            tuning.bandRun = std::strtoll(argv[++i], nullptr, 10);
        } else if (arg == "--threaded-level" && i + 1 < argc) {
            tuning.threadedLevel = static_cast<std::size_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--band-active" && i + 1 < argc) {
            tuning.bandActive = std::strtoll(argv[++i], nullptr, 10);
        } else if (arg == "--band-spread" && i + 1 < argc) {
            tuning.bandSpread = std::strtoll(argv[++i], nullptr, 10);
        } else if (arg == "--band-buckets" && i + 1 < argc) {
            tuning.bandBuckets = static_cast<std::int32_t>(std::strtol(argv[++i], nullptr, 10));
        } else if (arg == "--no-gap") {
            tuning.gap = false;
        } else if (arg == "--repeat" && i + 1 < argc) {
            repeat = std::max(1, static_cast<int>(std::strtol(argv[++i], nullptr, 10)));
        } else if (arg == "--threads" && i + 1 < argc) {
            threads = std::max(1, static_cast<int>(std::strtol(argv[++i], nullptr, 10)));
        } else if (arg == "--global" && i + 1 < argc) {
            tuning.globalRelabelFactor = std::strtod(argv[++i], nullptr);
        } else {
            path = arg;
        }
    }
    FlowProblem problem;
    if (path.empty() || !readDimacs(path, problem)) {
        std::cerr
            << "usage: solve_dimacs [--algorithm NAME] [--fifo] [--no-gap] [--earliest-first]\n"
               "         [--latest-first] [--global F] [--no-flows] [--threads N]\n"
               "         [--layout-only] [--threaded-discharge] [--threaded-active N]\n"
               "         [--bands COUNT] [--band-run ARCS] [--band-spread TIMES]\n"
               "         [--band-active NODES] [--band-buckets LABELS]\n"
               "         [--threaded-level NODES]\n"
               "         [--repeat TIMES] [--check] FILE\n";
        return 2;
    }
    const SolverEntry* entry = findFileSolver(algorithm);
    if (entry == nullptr) {
        std::cerr << "solve_dimacs: no solver " << algorithm << "\n";
        return 2;
    }
    FlowResult result;
    PushRelabelCounts counts;
    double seconds = 1e300;
    for (int run = 0; run < repeat; ++run) {
        counts = PushRelabelCounts{};
        const auto start = std::chrono::steady_clock::now();
        SolveOptions options;
        options.flowsWanted = flowsWanted;
        if (layoutOnly) {
            const ResidualNetwork network(problem, tuning.arcOrder, std::max(threads, 1));
            result.value = network.arcCount();
        } else {
            options.threads = threads;
            result = algorithm == "push-relabel"
                         ? solvePushRelabelTuned(problem, options, tuning, &counts)
                         : entry->solve(problem, options);
        }
        seconds = std::min(
            seconds,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::printf(
        "value %lld time %.3f pushes %lld relabels %lld global %lld gaps %lld lifted %lld "
        "stranded %lld phase2pushes %lld cycles %lld\n",
        static_cast<long long>(result.value), seconds, static_cast<long long>(counts.pushes),
        static_cast<long long>(counts.relabels), static_cast<long long>(counts.globalRelabels),
        static_cast<long long>(counts.gaps), static_cast<long long>(counts.gapNodes),
        static_cast<long long>(counts.strandedNodes),
        static_cast<long long>(counts.secondPhasePushes),
        static_cast<long long>(counts.cancelledCycles));
    if (counts.bandRuns > 0) {
        std::printf("bands: rounds %lld runs %lld scanned %lld critical %lld\n",
                    static_cast<long long>(counts.threadedRounds),
                    static_cast<long long>(counts.bandRuns),
                    static_cast<long long>(counts.bandScanned),
                    static_cast<long long>(counts.bandCritical));
    }
    if (check && flowsWanted) {
        const char* fault = checkMaximumFlow(problem, result);
        std::printf("check %s\n", fault == nullptr ? "ok" : fault);
        return fault == nullptr ? 0 : 1;
    }
    return 0;
}
