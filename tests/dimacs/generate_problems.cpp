// Writes one random valid DIMACS maximum-flow problem, chosen by SEED, for
// agreement tests between solvers:
//   generate_problems SEED > PROBLEM
// Problems are small (2 to 12 nodes, every tenth up to 60) and mix what
// solvers get wrong: zero capacities, the largest capacity 2147483647 (every
// eighth problem has capacities near it, so values pass 32 bits), arcs both
// ways between two nodes, nodes no arc touches, arcs in random order,
// comments, the source and sink anywhere, and now and then a sink that
// cannot be reached (every arc between the source's side and the sink's side
// points towards the source).
//
// The source and the sink always have an arc, because Boost Graph's reader
// refuses a problem where either has none. std::mt19937's output is fixed by
// the standard and only rng() % n is taken from it, so a seed gives the same
// problem everywhere.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

struct Arc {
    unsigned tail;
    unsigned head;
    unsigned capacity;
};

class ProblemMaker {
public:
    explicit ProblemMaker(std::uint32_t seed) : rng(seed) {}

    void write() {
        const unsigned nodes = rng() % 10 == 0 ? 20 + below(41) : 2 + below(11);
        const unsigned source = 1 + below(nodes);
        unsigned sink = 1 + below(nodes - 1);
        if (sink >= source) {
            ++sink;
        }
        // Nodes outside `used` are touched by no arc; the source and the sink
        // are always used. In a cut-off problem the used nodes are split into
        // the source's side and the sink's side.
        std::vector<unsigned> used;
        std::vector<bool> onSinkSide(nodes + 1, false);
        const bool cutOff = below(5) == 0;
        heavy = below(8) == 0;
        for (unsigned node = 1; node <= nodes; ++node) {
            if (node == source || node == sink || below(4) != 0) {
                used.push_back(node);
                onSinkSide[node] = node == sink || (node != source && cutOff && below(2) == 0);
            }
        }
        const auto count = static_cast<unsigned>(used.size());
        const unsigned wanted = count + below(3 * count + 1);
        for (unsigned attempt = 0; attempt < 4 * wanted && arcs.size() < wanted; ++attempt) {
            unsigned tail = used[below(static_cast<unsigned>(used.size()))];
            unsigned head = used[below(static_cast<unsigned>(used.size()))];
            if (cutOff && !onSinkSide[tail] && onSinkSide[head]) {
                std::swap(tail, head);
            }
            add(tail, head);
            if (below(4) == 0) {
                add(head, tail);
            }
        }
        if (cutOff) {
            add(sink, source);
        }
        if (!touches(source)) {
            add(source, sink);
        }
        if (!touches(sink)) {
            add(source, sink);
        }
        shuffle();
        print(nodes, source, sink);
    }

private:
    unsigned below(unsigned bound) { return static_cast<unsigned>(rng() % bound); }

    unsigned capacity() {
        if (heavy) {
            return below(10) == 0 ? 0 : 2147483647U - below(1000);
        }
        const unsigned kind = below(20);
        if (kind < 3) {
            return 0;
        }
        if (kind == 3) {
            return 2147483647U;
        }
        return 1 + below(20);
    }

    void add(unsigned from, unsigned to) {
        if (from != to && pairs.insert({from, to}).second) {
            arcs.push_back({from, to, capacity()});
        }
    }

    bool touches(unsigned node) const {
        return std::any_of(arcs.begin(), arcs.end(),
                           [node](const Arc& arc) { return arc.tail == node || arc.head == node; });
    }

    void shuffle() {
        for (std::size_t i = arcs.size(); i > 1; --i) {
            std::swap(arcs[i - 1], arcs[below(static_cast<unsigned>(i))]);
        }
    }

    void print(unsigned nodes, unsigned source, unsigned sink) {
        std::printf("c random problem\np max %u %zu\n", nodes, arcs.size());
        if (below(2) == 0) {
            std::printf("n %u s\nn %u t\n", source, sink);
        } else {
            std::printf("n %u t\nn %u s\n", sink, source);
        }
        for (const Arc& arc : arcs) {
            if (below(8) == 0) {
                std::printf("c next arc\n");
            }
            std::printf("a %u %u %u\n", arc.tail, arc.head, arc.capacity);
        }
    }

    std::mt19937 rng;
    bool heavy = false;  // capacities near 2147483647, so that values pass 32 bits
    std::vector<Arc> arcs;
    std::set<std::pair<unsigned, unsigned>> pairs;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cout << "usage: generate_problems SEED\n";
        return 2;
    }
    ProblemMaker(static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10))).write();
    return 0;
}
