// Writes a random valid DIMACS maximum-flow problem for the benchmark:
//   generate_dimacs sparse|layered NODES ARCS SEED > PROBLEM
// sparse:  ARCS random arcs between any two distinct nodes, source 1, sink
//          NODES.
// layered: the nodes 2..NODES-1 in layers of 5 nodes; the source feeds
//          every node of the first layer, every node of the last feeds the
//          sink, and the other arcs join random nodes of consecutive layers,
//          one in ten skipping a layer. Augmenting paths are then many, long
//          (about NODES / 5 arcs) and of about the same length.
// Capacities are 1..100, no arc is a self-loop and no (tail, head) pair is
// repeated. std::mt19937's output is fixed by the standard and only
// rng() % n is taken from it, so a seed gives the same file everywhere.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <random>
#include <unordered_set>
#include <vector>

namespace {

struct Arc {
    std::uint32_t tail;
    std::uint32_t head;
};

class ArcSet {
public:
    explicit ArcSet(std::uint32_t seed) : rng(seed) {}

    std::uint32_t below(std::uint32_t bound) { return static_cast<std::uint32_t>(rng() % bound); }

    // Adds tail -> head unless it is a self-loop or already there.
    bool add(std::uint32_t tail, std::uint32_t head) {
        if (tail == head || !pairs.insert(std::uint64_t{tail} << 32 | head).second) {
            return false;
        }
        arcs.push_back({tail, head});
        return true;
    }

    void write(std::uint32_t nodes, std::uint32_t source, std::uint32_t sink) {
        std::printf("c generate_dimacs\np max %u %zu\nn %u s\nn %u t\n", nodes, arcs.size(), source,
                    sink);
        for (const Arc& arc : arcs) {
            std::printf("a %u %u %u\n", arc.tail, arc.head, 1 + below(100));
        }
    }

private:
    std::mt19937 rng;
    std::unordered_set<std::uint64_t> pairs;
    std::vector<Arc> arcs;
};

void sparse(ArcSet& set, std::uint32_t nodes, std::uint64_t arcs) {
    // The source and the sink get an arc first: Boost's reader refuses a
    // problem where either has none.
    set.add(1, 2 + set.below(nodes - 1));
    set.add(1 + set.below(nodes - 1), nodes);
    for (std::uint64_t added = 2; added < arcs;) {
        if (set.add(1 + set.below(nodes), 1 + set.below(nodes))) {
            ++added;
        }
    }
}

// Narrow enough that Edmonds-Karp, which searches the whole network for each
// path here, takes seconds and not minutes on 100,000 nodes.
constexpr std::uint32_t kLayerWidth = 5;

void layered(ArcSet& set, std::uint32_t nodes, std::uint64_t arcs) {
    const std::uint32_t inner = nodes - 2;
    const std::uint32_t width = std::min(kLayerWidth, inner);
    const std::uint32_t layers = (inner + width - 1) / width;
    // Layer l holds the nodes 2 + l * width .. up to width of them.
    auto first = [width](std::uint32_t layer) { return 2 + layer * width; };
    auto size = [&](std::uint32_t layer) { return std::min(width, inner - layer * width); };
    auto pick = [&](std::uint32_t layer) { return first(layer) + set.below(size(layer)); };
    std::uint64_t added = 0;
    for (std::uint32_t i = 0; i < size(0); ++i) {
        added += set.add(1, first(0) + i) ? 1U : 0U;
    }
    for (std::uint32_t i = 0; i < size(layers - 1); ++i) {
        added += set.add(first(layers - 1) + i, nodes) ? 1U : 0U;
    }
    if (layers == 1) {
        return;
    }
    while (added < arcs) {
        const std::uint32_t layer = set.below(layers - 1);
        const std::uint32_t step = layer + 2 < layers && set.below(10) == 0 ? 2 : 1;
        added += set.add(pick(layer), pick(layer + step)) ? 1U : 0U;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5 ||
        (std::strcmp(argv[1], "sparse") != 0 && std::strcmp(argv[1], "layered") != 0)) {
        std::cout << "usage: generate_dimacs sparse|layered NODES ARCS SEED\n";
        return 2;
    }
    const auto nodes = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
    const std::uint64_t arcs = std::strtoull(argv[3], nullptr, 10);
    const auto seed = static_cast<std::uint32_t>(std::strtoul(argv[4], nullptr, 10));
    if (nodes < 4 || arcs < 2 || arcs > std::uint64_t{nodes} * (nodes - 1) / 2) {
        std::cout << "generate_dimacs: need NODES >= 4 and 2 <= ARCS <= NODES(NODES-1)/2\n";
        return 2;
    }
    ArcSet set(seed);
    if (argv[1][0] == 's') {
        sparse(set, nodes, arcs);
    } else {
        layered(set, nodes, arcs);
    }
    set.write(nodes, 1, nodes);
    return 0;
}
