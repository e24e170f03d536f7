// A program outside the project, built against an installed prefix: it
// reads a DIMACS problem and builds a grid of just over 10^6 arcs (enough
// to be solved on threads), solves both and checks every answer itself
// (each flow within its capacities and conserved, each cut's capacity the
// value), then changes capacities and checks the new answer, whose value
// follows from the old cut.
//   consumer PROBLEM_FILE
// Prints one line per solve; any failed check is said on standard error and
// the status is 1.
#include <maxflow/maxflow.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using maxflow::Arc;
using maxflow::Capacity;
using maxflow::Network;
using maxflow::Result;
using maxflow::Vertex;

std::size_t at(std::int64_t k) { return static_cast<std::size_t>(k); }

bool fromSourceSide(const Network& network, const Result& r, Arc a) {
    return r.sourceSide[at(network.tail(a))] && !r.sourceSide[at(network.head(a))];
}

// Why `r` is not a maximum flow from source to sink with a minimum cut, or
// "" when it is: within the capacities, conserved, its value out of the
// source, and its source side's arcs with capacity out of it the cut, full,
// summing to the value, with nothing flowing back in.
std::string faultOf(const Network& network, Vertex source, Vertex sink, const Result& r) {
    std::ostringstream fault;
    if (r.status != maxflow::Status::Optimal) {
        fault << "not solved: " << r.message();
    } else if (r.flow.size() != at(network.arcCount()) ||
               r.sourceSide.size() != at(network.vertexCount())) {
        fault << "the flow or the source side has the wrong size";
    } else if (!r.sourceSide[at(source)] || r.sourceSide[at(sink)]) {
        fault << "the source side must hold the source and not the sink";
    }
    if (!fault.str().empty()) {
        return fault.str();
    }
    std::vector<Capacity> inLessOut(at(network.vertexCount()), 0);
    std::vector<Arc> cutArcs;
    Capacity cut = 0;
    for (Arc a = 0; a < network.arcCount(); ++a) {
        const Capacity f = r.flow[at(a)];
        if (f < 0 || f > network.capacity(a)) {
            fault << "arc " << a << " carries " << f << " of " << network.capacity(a);
            return fault.str();
        }
        inLessOut[at(network.tail(a))] -= f;
        inLessOut[at(network.head(a))] += f;
        if (fromSourceSide(network, r, a) && network.capacity(a) > 0) {
            if (f != network.capacity(a)) {
                fault << "cut arc " << a << " is not full";
                return fault.str();
            }
            cut += network.capacity(a);
            cutArcs.push_back(a);
        } else if (!r.sourceSide[at(network.tail(a))] && r.sourceSide[at(network.head(a))] &&
                   f != 0) {
            fault << "arc " << a << " carries flow back into the source side";
            return fault.str();
        }
    }
    for (Vertex v = 0; v < network.vertexCount(); ++v) {
        if (v != source && v != sink && inLessOut[at(v)] != 0) {
            fault << "the flow is not conserved at vertex " << v;
            return fault.str();
        }
    }
    if (-inLessOut[at(source)] != r.value) {
        fault << "the value is " << r.value << " but " << -inLessOut[at(source)]
              << " leaves the source";
    } else if (cut != r.value) {
        fault << "the cut's capacity is " << cut << ", the value " << r.value;
    } else if (cutArcs != r.cutArcs) {
        fault << "cutArcs are not the arcs leaving the source side";
    }
    return fault.str();
}

// Says what was solved, or why it is wrong; false when it is.
bool report(const std::string& what, const Network& network, Vertex source, Vertex sink,
            const Result& r) {
    const std::string fault = faultOf(network, source, sink, r);
    if (!fault.empty()) {
        std::cerr << "consumer: " << what << ": " << fault << '\n';
        return false;
    }
    std::cout << what << ": value " << r.value << " by " << r.algorithm
              << "; the flow is within the capacities and conserved; the cut's " << r.cutArcs.size()
              << " arcs add up to " << r.value << '\n';
    return true;
}

// Numbers that are the same on every machine and library (splitmix64).
std::uint64_t mixed(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15U);
    z = (z ^ (z >> 30U)) * 0xbf58476d1ce4e5b9U;
    z = (z ^ (z >> 27U)) * 0x94d049bb133111ebU;
    return z ^ (z >> 31U);
}

// A side x side grid, each cell joined both ways to its right and lower
// neighbours by arcs of capacity 1..100, the source feeding the left column
// and the right column feeding the sink (1000 each): the source is vertex
// side * side, the sink the one after it.
Network grid(Vertex side) {
    const Vertex cells = side * side;
    const Vertex source = cells;
    const Vertex sink = cells + 1;
    std::vector<Vertex> tails;
    std::vector<Vertex> heads;
    std::vector<Capacity> capacities;
    std::uint64_t state = 27;
    auto join = [&](Vertex tail, Vertex head, Capacity capacity) {
        tails.push_back(tail);
        heads.push_back(head);
        capacities.push_back(capacity);
    };
    for (Vertex row = 0; row < side; ++row) {
        join(source, row * side, 1000);
        join(row * side + side - 1, sink, 1000);
        for (Vertex column = 0; column < side; ++column) {
            const Vertex cell = row * side + column;
            for (const Vertex next :
                 {column + 1 < side ? cell + 1 : -1, row + 1 < side ? cell + side : -1}) {
                if (next >= 0) {
                    join(cell, next, static_cast<Capacity>(1 + mixed(state) % 100));
                    join(next, cell, static_cast<Capacity>(1 + mixed(state) % 100));
                }
            }
        }
    }
    Network network(cells + 2);
    network.addArcs(tails, heads, capacities);
    return network;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: consumer PROBLEM_FILE\n";
        return 2;
    }
    try {
        std::cout << "maxflow library " << maxflow::version() << '\n';
        const maxflow::Problem problem = maxflow::readDimacs(argv[1]);
        const std::string name = std::string(argv[1]).substr(std::string(argv[1]).rfind('/') + 1);
        bool good = report(name, problem.network, problem.source, problem.sink, problem.solve());

        const Vertex side = 501;
        Network network = grid(side);
        const Vertex source = side * side;
        const Vertex sink = source + 1;
        const Result first = maxflow::solve(network, source, sink);
        good = report("grid " + std::to_string(side) + " x " + std::to_string(side) + ", " +
                          std::to_string(network.arcCount()) + " arcs",
                      network, source, sink, first) &&
               good;
        if (first.status != maxflow::Status::Optimal) {
            return 1;
        }

        // Halving every third cut arc lowers the value by exactly what they
        // lose (the old cut falls by that, and no flow loses more); raising
        // arcs that do not leave the source side leaves the old cut as it was,
        // so it changes nothing more.
        Capacity lost = 0;
        int changes = 0;
        for (std::size_t k = 0; k < first.cutArcs.size(); k += 3) {
            const Arc a = first.cutArcs[k];
            lost += network.capacity(a) - network.capacity(a) / 2;
            network.setCapacity(a, network.capacity(a) / 2);
            ++changes;
        }
        for (Arc a = 0; a < network.arcCount(); a += 997) {
            if (!fromSourceSide(network, first, a)) {
                network.setCapacity(a, network.capacity(a) + 50);
                ++changes;
            }
        }
        const Result second = maxflow::solve(network, source, sink);
        good = report("after " + std::to_string(changes) + " capacities changed", network, source,
                      sink, second) &&
               good;
        if (second.value != first.value - lost) {
            std::cerr << "consumer: after the changes the value is " << second.value << ", not "
                      << first.value << " - " << lost << '\n';
            good = false;
        } else {
            std::cout << "the value fell by " << lost << ", what the halved cut arcs lost\n";
        }
        return good ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "consumer: " << e.what() << '\n';
        return 1;
    }
}
