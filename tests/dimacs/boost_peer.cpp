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
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/edmonds_karp_max_flow.hpp>
#include <boost/graph/push_relabel_max_flow.hpp>
#include <boost/graph/read_dimacs.hpp>

#include <cstddef>
#include <cstdio>
#include <iostream>
#include <queue>
#include <string>
#include <vector>

namespace {

using Traits = boost::adjacency_list_traits<boost::vecS, boost::vecS, boost::directedS>;
using Graph = boost::adjacency_list<
    boost::vecS, boost::vecS, boost::directedS,
    boost::property<boost::vertex_color_t, boost::default_color_type,
                    boost::property<boost::vertex_predecessor_t, Traits::edge_descriptor>>,
    boost::property<
        boost::edge_capacity_t, long long,
        boost::property<boost::edge_residual_capacity_t, long long,
                        boost::property<boost::edge_reverse_t, Traits::edge_descriptor>>>>;
using Vertex = boost::graph_traits<Graph>::vertex_descriptor;

std::vector<bool> reachableInResidual(const Graph& graph, Vertex source) {
    const auto residual = boost::get(boost::edge_residual_capacity, graph);
    std::vector<bool> reached(boost::num_vertices(graph), false);
    std::queue<Vertex> frontier;
    reached[source] = true;
    frontier.push(source);
    while (!frontier.empty()) {
        const Vertex vertex = frontier.front();
        frontier.pop();
        for (const auto edge : boost::make_iterator_range(boost::out_edges(vertex, graph))) {
            const Vertex head = boost::target(edge, graph);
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
    if (method != "ek" && method != "pr") {
        std::cout << "usage: boost_peer ek|pr < PROBLEM\n";
        return 2;
    }
    Graph graph;
    Vertex source = 0;
    Vertex sink = 0;
    // The reader returns 0 once it has read a whole problem.
    if (boost::read_dimacs_max_flow(graph, boost::get(boost::edge_capacity, graph),
                                    boost::get(boost::edge_reverse, graph), source, sink,
                                    std::cin) != 0) {
        std::cerr << "boost_peer: Boost could not read the problem\n";
        return 1;
    }
    const long long value = method == "ek" ? boost::edmonds_karp_max_flow(graph, source, sink)
                                           : boost::push_relabel_max_flow(graph, source, sink);
    std::printf("s %lld\nc source side:", value);
    const std::vector<bool> reached = reachableInResidual(graph, source);
    for (std::size_t vertex = 0; vertex < reached.size(); ++vertex) {
        if (reached[vertex]) {
            std::printf(" %zu", vertex + 1);
        }
    }
    std::printf("\n");
    return 0;
}
