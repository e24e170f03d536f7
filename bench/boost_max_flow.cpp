// The benchmark's reference: reads a DIMACS maximum-flow problem with Boost
// Graph's reader and solves it with Boost's Edmonds-Karp ("ek") or
// push-relabel ("pr"), printing "s VALUE"; "read" only reads the problem and
// prints "c nodes N, arcs M", to time the reader alone.
//   boost_max_flow ek|pr|read [PROBLEM]   (standard input without PROBLEM)
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "bench/boost_network.h"

int main(int argc, char** argv) {
    const std::string method = argc >= 2 ? argv[1] : "";
    if ((!isBoostMethod(method) && method != "read") || argc > 3) {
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
    BoostProblem problem;
    if (!readWithBoost(in, problem)) {
        std::cerr << "boost_max_flow: Boost could not read the problem\n";
        return 1;
    }
    if (method == "read") {
        // Boost stores each arc with its reverse.
        std::printf("c nodes %zu, arcs %zu\n", boost::num_vertices(problem.graph),
                    boost::num_edges(problem.graph) / 2);
        return 0;
    }
    std::printf("s %lld\n", solveWithBoost(problem, method));
    return 0;
}
