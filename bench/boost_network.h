// The reference solver of the benchmark and the agreement tests: a DIMACS
// maximum-flow problem read with Boost Graph's reader into the graph its
// max-flow algorithms want (every arc stored with its reverse), and solved
// with Boost's Edmonds-Karp ("ek") or push-relabel ("pr"). Boost is a test
// and benchmark dependency only; the program never links it.
#ifndef MAXFLOW_BENCH_BOOST_NETWORK_H
#define MAXFLOW_BENCH_BOOST_NETWORK_H

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/edmonds_karp_max_flow.hpp>
#include <boost/graph/push_relabel_max_flow.hpp>
#include <boost/graph/read_dimacs.hpp>

#include <istream>
#include <string>

using BoostTraits = boost::adjacency_list_traits<boost::vecS, boost::vecS, boost::directedS>;
using BoostGraph = boost::adjacency_list<
    boost::vecS, boost::vecS, boost::directedS,
    boost::property<boost::vertex_color_t, boost::default_color_type,
                    boost::property<boost::vertex_predecessor_t, BoostTraits::edge_descriptor>>,
    boost::property<
        boost::edge_capacity_t, long long,
        boost::property<boost::edge_residual_capacity_t, long long,
                        boost::property<boost::edge_reverse_t, BoostTraits::edge_descriptor>>>>;
using BoostVertex = boost::graph_traits<BoostGraph>::vertex_descriptor;

struct BoostProblem {
    BoostGraph graph;
    BoostVertex source = 0;
    BoostVertex sink = 0;
};

// False when Boost's reader refuses the problem.
inline bool readWithBoost(std::istream& in, BoostProblem& problem) {
    // The reader returns 0 once it has read a whole problem.
    return boost::read_dimacs_max_flow(problem.graph,
                                       boost::get(boost::edge_capacity, problem.graph),
                                       boost::get(boost::edge_reverse, problem.graph),
                                       problem.source, problem.sink, in) == 0;
}

inline bool isBoostMethod(const std::string& method) { return method == "ek" || method == "pr"; }

// The flow value; `method` is "ek" or "pr".
inline long long solveWithBoost(BoostProblem& problem, const std::string& method) {
    return method == "ek"
               ? boost::edmonds_karp_max_flow(problem.graph, problem.source, problem.sink)
               : boost::push_relabel_max_flow(problem.graph, problem.source, problem.sink);
}

#endif
