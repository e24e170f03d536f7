// Times maxflow::solve through the C++ library alone, the yardstick for the
// Python module's solve (bench/bench_python.py): reads a DIMACS problem with
// maxflow::readDimacs (untimed), then solves it on THREADS threads (default
// 0: every core) with the flows wanted, as maxflowkit.solve does by default.
//   solve_library PROBLEM [THREADS]
// Prints one line: "VALUE SOLVE_SECONDS SOLVE_PEAK_KB BUILD_SECONDS ALGORITHM".
// SOLVE_PEAK_KB is the process's peak resident memory from the start of the
// solve to its end (the peak is reset once the file is read, so the reader's
// own peak is left out): the network, the solve's working memory and the
// result. BUILD_SECONDS is, after that, how long Network::addArcs takes to
// build the same network again from three arrays, as the module does from
// the caller's columns before it solves.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "maxflow/maxflow.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Starts the kernel's peak resident memory (VmHWM) over from the present
// resident size; false where the kernel cannot.
bool resetPeakResident() {
    std::ofstream clearRefs("/proc/self/clear_refs");
    clearRefs << "5";
    clearRefs.flush();
    return static_cast<bool>(clearRefs);
}

// VmHWM from /proc/self/status, in kB (0 when not found).
long peakResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: solve_library PROBLEM [THREADS]\n";
        return 2;
    }
    maxflow::Options options;
    if (argc == 3) {
        options.threads = std::atoi(argv[2]);
        if (options.threads < 0) {
            std::cerr << "solve_library: THREADS is a number from 0 (0: every core)\n";
            return 2;
        }
    }
    maxflow::Problem problem;
    try {
        problem = maxflow::readDimacs(argv[1]);
    } catch (const std::exception& error) {
        std::cerr << "solve_library: " << error.what() << "\n";
        return 1;
    }

    if (!resetPeakResident()) {
        std::cerr << "solve_library: cannot reset the peak resident memory\n";
        return 1;
    }
    const Clock::time_point start = Clock::now();
    maxflow::Result result = problem.solve(options);
    const double solveSeconds = secondsSince(start);
    const long solvePeak = peakResidentKilobytes();
    if (result.status != maxflow::Status::Optimal) {
        std::cerr << "solve_library: " << argv[1] << ": " << result.message() << "\n";
        return 1;
    }
    const maxflow::Capacity value = result.value;
    const std::string algorithm = result.algorithm;
    // cppcheck-suppress unreadVariable ; frees the flows before the arrays below are made
    result = maxflow::Result{};

    const maxflow::Network& network = problem.network;
    const auto arcs = static_cast<std::size_t>(network.arcCount());
    std::vector<maxflow::Vertex> tails(arcs);
    std::vector<maxflow::Vertex> heads(arcs);
    std::vector<maxflow::Capacity> capacities(arcs);
    for (std::size_t k = 0; k < arcs; ++k) {
        const auto arc = static_cast<maxflow::Arc>(k);
        tails[k] = network.tail(arc);
        heads[k] = network.head(arc);
        capacities[k] = network.capacity(arc);
    }
    const Clock::time_point buildStart = Clock::now();
    maxflow::Network rebuilt(network.vertexCount());
    rebuilt.addArcs(tails.data(), heads.data(), capacities.data(), arcs);
    const double buildSeconds = secondsSince(buildStart);

    std::printf("%lld %.6f %ld %.6f %s\n", static_cast<long long>(value), solveSeconds, solvePeak,
                buildSeconds, algorithm.c_str());
    return 0;
}
