// FlowNetwork: the edges of one network and the graph that lists them, owned
// together, so whoever builds a network (the dialogue, a file reader, a test)
// builds it one way.
//
// Invariants: an edge never moves once placed, so the graph's lists and the
// solver may keep pointers to it for the network's whole life; every edge
// offered is kept, stored or refused, and the graph tells which were stored.
#ifndef MAXFLOW_NETWORK_FLOW_NETWORK_H
#define MAXFLOW_NETWORK_FLOW_NETWORK_H

#include <deque>
#include <ostream>
#include <vector>

#include "network/flow_edge.h"
#include "network/flow_graph.h"

class FlowNetwork {
public:
    // `narration` receives each edge's construction line and `messages` the
    // graph's bounds and duplicate messages; null sends them nowhere. The
    // graph is non-directed: each edge goes into both endpoints' lists.
    FlowNetwork(int vertexCount, std::ostream* narration, std::ostream* messages)
        : graph(vertexCount, false, messages), narrationStream(narration) {}
    FlowNetwork(const FlowNetwork&) = delete;
    FlowNetwork& operator=(const FlowNetwork&) = delete;

    // Builds the edge (which announces itself) and offers it to the graph,
    // which applies the bounds and duplicate rules.
    FlowEdge& addEdge(int tail, int head, int capacity) {
        FlowEdge& e = edges.emplace_back(tail, head, capacity, narrationStream);
        graph.addEdge(&e);
        return e;
    }

    // addEdge for edges known to be storable (both ends vertices, no
    // self-loop, no repeated pair), as a checked file reader gives them.
    FlowEdge& addDistinctEdge(int tail, int head, int capacity) {
        FlowEdge& e = edges.emplace_back(tail, head, capacity, narrationStream);
        graph.addDistinctEdge(&e);
        return e;
    }

    FlowGraph& getGraph() { return graph; }
    const FlowGraph& getGraph() const { return graph; }

    // Each stored edge once, in entry order.
    const std::vector<StoredEdge>& storedEdges() const { return graph.storedEdges(); }

    int vertexCount() const { return graph.vertexCount(); }

private:
    std::deque<FlowEdge> edges;  // every edge offered, in entry order
    FlowGraph graph;
    std::ostream* narrationStream;
};

#endif
