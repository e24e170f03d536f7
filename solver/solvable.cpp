#include "solver/solvable.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "solver/push_relabel_on_threads.h"
#include "solver/thread_crew.h"

namespace {

// Edges a thread checks at a time.
constexpr std::size_t kCheckChunk = std::size_t{1} << 16U;

bool isVertex(const FlowProblem& problem, std::int32_t vertex) {
    return vertex >= 0 && vertex < problem.vertexCount;
}

// Adds b >= 0 to `sum` unless that passes kSolveMaxSourceCapacity; says
// whether it did.
bool addWithin(std::int64_t& sum, std::int64_t b) {
    if (sum > kSolveMaxSourceCapacity - b) {
        return false;
    }
    sum += b;
    return true;
}

}  // namespace

SolveStatus checkSolvable(const FlowProblem& problem, int threads) {
    if (problem.vertexCount < kSolveMinVertices || problem.vertexCount > kSolveMaxVertices) {
        return SolveStatus::VertexCountOutOfRange;
    }
    if (!isVertex(problem, problem.source)) {
        return SolveStatus::SourceOutOfRange;
    }
    if (!isVertex(problem, problem.sink)) {
        return SolveStatus::SinkOutOfRange;
    }
    if (problem.source == problem.sink) {
        return SolveStatus::SourceIsSink;
    }
    if (problem.edges.size() > static_cast<std::uint64_t>(kSolveMaxEdges)) {
        return SolveStatus::TooManyEdges;
    }
    // The capacities out of the source are not negative once read as 0, so
    // their sum passes the limit in any order of adding once it passes it in
    // one; an end out of range anywhere comes first.
    std::atomic<bool> endOutOfRange{false};
    std::atomic<bool> tooLarge{false};
    std::atomic<std::int64_t> outOfSource{0};
    const auto check = [&](std::size_t low, std::size_t high) {
        std::int64_t sum = 0;
        bool ends = true;
        bool within = true;
        for (std::size_t k = low; k < high; ++k) {
            if (problem.isInNetwork(k)) {
                const ProblemEdge& e = problem.edges[k];
                ends = ends && isVertex(problem, e.tail) && isVertex(problem, e.head);
                if (e.tail == problem.source && e.capacity > 0) {
                    within = within && addWithin(sum, e.capacity);
                }
            }
        }
        if (!ends) {
            endOutOfRange.store(true, std::memory_order_relaxed);
        }
        std::int64_t seen = outOfSource.load(std::memory_order_relaxed);
        for (;;) {
            std::int64_t total = seen;
            if (!within || !addWithin(total, sum)) {
                tooLarge.store(true, std::memory_order_relaxed);
                return;
            }
            if (outOfSource.compare_exchange_weak(seen, total, std::memory_order_relaxed)) {
                return;
            }
        }
    };
    const int crewSize = threads > 0 ? threads : availableCores();
    if (crewSize > 1 && problem.edges.size() >= kParallelMinArcs) {
        Crew crew(crewSize);
        forEachChunk(crew, problem.edges.size(), kCheckChunk, check);
    } else {
        check(0, problem.edges.size());
    }
    if (endOutOfRange.load()) {
        return SolveStatus::EdgeEndOutOfRange;
    }
    return tooLarge.load() ? SolveStatus::SourceCapacityTooLarge : SolveStatus::Solved;
}

std::string describeStatus(SolveStatus status) {
    switch (status) {
        case SolveStatus::Solved:
            return "solved";
        case SolveStatus::VertexCountOutOfRange:
            return "the vertex count is out of range " + std::to_string(kSolveMinVertices) + ".." +
                   std::to_string(kSolveMaxVertices);
        case SolveStatus::SourceOutOfRange:
            return "the source is no vertex";
        case SolveStatus::SinkOutOfRange:
            return "the sink is no vertex";
        case SolveStatus::SourceIsSink:
            return "the source and the sink are the same vertex";
        case SolveStatus::TooManyEdges:
            return "more edges than the solver can hold, at most " + std::to_string(kSolveMaxEdges);
        case SolveStatus::EdgeEndOutOfRange:
            return "an edge's end is no vertex";
        case SolveStatus::SourceCapacityTooLarge:
            return "the capacities out of the source add up to more than " +
                   std::to_string(kSolveMaxSourceCapacity);
    }
    return "unknown status";
}

FlowResult unsolvedResult(const FlowProblem& problem, SolveStatus status, const char* algorithm) {
    FlowResult result;
    result.algorithm = algorithm;
    result.status = status;
    if (status != SolveStatus::VertexCountOutOfRange) {
        result.sourceSide.assign(static_cast<std::size_t>(problem.vertexCount), false);
        if (isVertex(problem, problem.source)) {
            result.sourceSide[static_cast<std::size_t>(problem.source)] = true;
        }
    }
    return result;
}
