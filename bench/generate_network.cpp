// Writes the dialogue input for a random network: VERTICES, then EDGES
// random "tail head capacity" triples (tail and head in [0, VERTICES),
// capacity in 1..100), the terminating triple, and source 0, sink VERTICES-1.
// The generator is seeded with a constant, so each size is always the same
// network.
//   generate_network VERTICES EDGES
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: generate_network VERTICES EDGES\n", stdout);
        return 2;
    }
    const std::uint32_t vertices = static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10));
    const long edges = std::strtol(argv[2], nullptr, 10);
    std::mt19937 rng(12345);  // std::mt19937's output is fixed by the standard
    std::printf("%u\n", vertices);
    for (long i = 0; i < edges; ++i) {
        const std::uint32_t tail = rng() % vertices;
        const std::uint32_t head = rng() % vertices;
        const std::uint32_t capacity = 1 + rng() % 100;
        std::printf("%u %u %u\n", tail, head, capacity);
    }
    std::printf("-1 -1 -1\n0\n%u\n", vertices - 1);
    return 0;
}
