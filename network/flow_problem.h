// FlowProblem: what one run solves, whatever it came from (the dialogue or
// a DIMACS file): the vertices, every edge entered, the source and the sink.
//
// Edges are numbered once, by their position in `edges`, which is entry
// order; every other record (a solver's result, the solution's `f` lines,
// the drawing's edge ids, the export) says "edge k" and means that position.
// An edge refused on entry keeps its number and its place, with its verdict
// saying why, so the pictures can list it and nothing renumbers.
//
// Invariants: vertices are 0..vertexCount-1 inside the program; `firstId` is
// what vertex 0 is called wherever an id is shown or written (0 in the
// dialogue, 1 in a DIMACS file); `verdicts` has one entry per edge; an edge
// whose verdict is EdgeVerdict::InNetwork has both ends vertices, and is the
// only kind a solver, a writer or a drawing ever uses (isInNetwork); an edge
// of capacity 0 or less carries nothing (carriesFlow).
#ifndef MAXFLOW_NETWORK_FLOW_PROBLEM_H
#define MAXFLOW_NETWORK_FLOW_PROBLEM_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Why an edge is or is not part of the network.
enum class EdgeVerdict : std::uint8_t {
    InNetwork,    // both ends vertices; a self-loop is in the network and carries 0
    OutOfBounds,  // an end is no vertex (the dialogue kept it at most at its in-range end)
    Duplicate,    // the dialogue already held an edge with the same (tail, head)
};

struct ProblemEdge {
    std::int32_t tail;
    std::int32_t head;
    std::int64_t capacity;  // as entered; a negative one carries nothing

    bool carriesFlow() const { return capacity > 0; }
};

struct FlowProblem {
    std::int32_t vertexCount = 0;
    std::int32_t source = 0;
    std::int32_t sink = 0;
    std::int32_t firstId = 0;
    std::string origin;  // the file's name ("-": standard input); empty when typed
    std::vector<ProblemEdge> edges;
    std::vector<EdgeVerdict> verdicts;
    // What the input calls its vertices, for the pictures only: the named
    // ones alone, each once, by vertex (a file may name 3 of 10^9 nodes).
    struct VertexName {
        std::int32_t vertex;
        std::string text;
    };
    std::vector<VertexName> names;

    bool isTyped() const { return origin.empty(); }
    // Vertex v's name, or null when the input gave it none.
    const std::string* nameOf(std::int32_t vertex) const {
        const auto named = std::lower_bound(
            names.begin(), names.end(), vertex,
            [](const VertexName& name, std::int32_t v) { return name.vertex < v; });
        return named != names.end() && named->vertex == vertex ? &named->text : nullptr;
    }
    bool isInNetwork(std::size_t edge) const { return verdicts[edge] == EdgeVerdict::InNetwork; }
    std::size_t inNetworkCount() const {
        return static_cast<std::size_t>(
            std::count(verdicts.begin(), verdicts.end(), EdgeVerdict::InNetwork));
    }
    // How vertex v is called where ids are shown.
    std::int64_t shownId(std::int32_t vertex) const {
        return static_cast<std::int64_t>(vertex) + firstId;
    }
};

#endif
