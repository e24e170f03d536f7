#include "formats/dimacs_network.h"

#include <memory>

std::unique_ptr<FlowNetwork> networkOfProblem(const DimacsProblem& problem) {
    auto network = std::make_unique<FlowNetwork>(problem.nodes, nullptr, nullptr);
    // The reader has refused self-loops, repeated pairs and ids out of range,
    // so no list needs the duplicate scan.
    for (const DimacsArc& arc : problem.arcs) {
        network->addDistinctEdge(arc.tail - 1, arc.head - 1, arc.capacity);
    }
    return network;
}
