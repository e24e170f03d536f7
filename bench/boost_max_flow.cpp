// The benchmark's reference: reads a DIMACS maximum-flow problem with Boost
// Graph's reader and solves it with Boost's Edmonds-Karp ("ek") or
// push-relabel ("pr"), printing "s VALUE"; "read" only reads the problem and
// prints "c nodes N, arcs M", to time the reader alone.
//   boost_max_flow ek|pr|read [PROBLEM]   (standard input without PROBLEM)
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/edmonds_karp_max_flow.hpp>
#include <boost/graph/push_relabel_max_flow.hpp>
#include <boost/graph/read_dimacs.hpp>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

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

}  // namespace

int main(int argc, char** argv) {
    const std::string method = argc >= 2 ? argv[1] : "";
    if ((method != "ek" && method != "pr" && method != "read") || argc > 3) {
        std::cout << "usage: boost_max_flow ek|pr|read [PROBLEM]\n";
        return 2;
    }
    std::ifstream file;
    if (argc == 3) {
        file.open(argv[2]);
        if (!file) {
            std::cerr << "boost_max_flow: cannot open " << argv[2] << "\n";
            return 1;
        }
    }
    std::istream& in = argc == 3 ? file : std::cin;
    Graph graph;
    Vertex source = 0;
    Vertex sink = 0;
    // The reader returns 0 once it has read a whole problem.
    if (boost::read_dimacs_max_flow(graph, boost::get(boost::edge_capacity, graph),
                                    boost::get(boost::edge_reverse, graph), source, sink,
                                    in) != 0) {
        std::cerr << "boost_max_flow: Boost could not read the problem\n";
        return 1;
    }
    if (method == "read") {
        // Boost stores each arc with its reverse.
        std::printf("c nodes %zu, arcs %zu\n", boost::num_vertices(graph),
                    boost::num_edges(graph) / 2);
        return 0;
    }
    const long long value = method == "ek" ? boost::edmonds_karp_max_flow(graph, source, sink)
                                           : boost::push_relabel_max_flow(graph, source, sink);
    std::printf("s %lld\n", value);
    return 0;
}
