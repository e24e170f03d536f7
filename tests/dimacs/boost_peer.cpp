// A peer solver for agreement tests: reads a DIMACS maximum-flow problem from
// standard input with Boost Graph's reader, solves it with Boost's
// Edmonds-Karp ("ek") or push-relabel ("pr") and prints
//   s VALUE
//   c source side: ID ID ...
// the value, then the vertices reachable from the source through arcs of
// positive residual capacity in the final residual network, as file ids in
// increasing order. That set is the same for every maximum flow, so it can be
// compared with another solver's.
//   boost_peer ek|pr < PROBLEM
#include <cstddef>
#include <cstdio>
#include <iostream>
#include <queue>
#include <string>
#include <vector>

#include "bench/boost_network.h"

namespace {

std::vector<bool> reachableInResidual(const BoostGraph& graph, BoostVertex source) {
    const auto residual = boost::get(boost::edge_residual_capacity, graph);
    std::vector<bool> reached(boost::num_vertices(graph), false);
    std::queue<BoostVertex> frontier;
    reached[source] = true;
    frontier.push(source);
    while (!frontier.empty()) {
        const BoostVertex vertex = frontier.front();
        frontier.pop();
        for (const auto edge : boost::make_iterator_range(boost::out_edges(vertex, graph))) {
            const BoostVertex head = boost::target(edge, graph);
            if (residual[edge] > 0 && !reached[head]) {
                reached[head] = true;
                frontier.push(head);
            }
        }
    }
    return reached;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string method = argc == 2 ? argv[1] : "";
    if (!isBoostMethod(method)) {
        std::cout << "usage: boost_peer ek|pr < PROBLEM\n";
        return 2;
    }
    BoostProblem problem;
    if (!readWithBoost(std::cin, problem)) {
        std::cerr << "boost_peer: Boost could not read the problem\n";
        return 1;
    }
    std::printf("s %lld\nc source side:", solveWithBoost(problem, method));
    const std::vector<bool> reached = reachableInResidual(problem.graph, problem.source);
    for (std::size_t vertex = 0; vertex < reached.size(); ++vertex) {
        if (reached[vertex]) {
            std::printf(" %zu", vertex + 1);
        }
    }
    std::printf("\n");
    return 0;
}
