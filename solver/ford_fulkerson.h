// FordFulkerson: a maximum flow from a source s to a sink t of a FlowGraph,
// by augmenting paths found breadth-first in the residual network, so every
// path used is a shortest one in edges (Edmonds-Karp). Cost: O(V + E) per
// search, O(V E) augmentations.
//
// The whole computation runs in the constructor, which narrates it on
// standard output: for each augmenting path the path line (sink back to
// source) and the adjacency listing after the augmentation, then one closing
// line when no path is left. The flows are written into the graph's edges.
//
// Ties: neighbours are taken in list order, which is the order the edges were
// entered, so among several shortest paths that order decides. A bottleneck
// starts at 99999999, so one path never carries more than that.
//
// Afterwards the marks of the last, failed search are the source side of a
// minimum cut: isInCut(v) is true exactly for the vertices still reachable
// from s in the final residual network.
//
// Example: edges 0->1 (4), 0->2 (4), 1->2 (2), s = 0, t = 2: paths 2, 0 (4)
// and 2, 1, 0 (2); value 6; source side {0, 1}.
#ifndef MAXFLOW_SOLVER_FORD_FULKERSON_H
#define MAXFLOW_SOLVER_FORD_FULKERSON_H

#include <cstddef>
#include <iostream>
#include <queue>
#include <vector>

#include "network/flow_edge.h"
#include "network/flow_graph.h"

class FordFulkerson {
public:
    // s and t must be distinct vertices of g; otherwise nothing is computed
    // and the value stays 0.
    FordFulkerson(FlowGraph* g, int s, int t) : graph(g) {
        debug = false;
        equilibrium = false;
        const int N = g->vertexCount();
        wasVisited.assign(static_cast<std::size_t>(N), false);
        edgeTo.assign(static_cast<std::size_t>(N), nullptr);
        init(N);
        value = 0;
        if (!g->isVertex(s) || !g->isVertex(t) || s == t) {
            return;
        }
        while (hasAugmentedPath(g, s, t)) {
            std::cout << std::endl;
            std::cout << "Considering new agumented path from source s = " << s
                      << " to target t = " << t << ": ";
            double bottle = 99999999;
            for (int v = t; v != s; v = edgeTo[index(v)]->other(v)) {
                std::cout << v << ", ";
                const double residual = edgeTo[index(v)]->getResidualCapacityTo(v);
                if (residual < bottle) {
                    bottle = residual;
                }
                if (debug) {
                    std::cout << " next edgeTo[v]->other(v) = " << edgeTo[index(v)]->other(v)
                              << std::endl;
                }
            }
            std::cout << s << std::endl;
            for (int v = t; v != s; v = edgeTo[index(v)]->other(v)) {
                edgeTo[index(v)]->addResidualFlow(v, bottle);
            }
            value += bottle;
            if (debug) {
                std::cout << "\nFF constructor:   added " << bottle
                          << " to max flow for current augmented path " << std::endl;
                std::cout << "\nFF constructor: done with an augmented path..." << std::endl;
            }
            g->printAdj();
        }
        equilibrium = isInEquilibrium(g, s, t);
    }

    void init(int N) {
        for (int i = 0; i < N; ++i) {
            wasVisited[index(i)] = false;
            edgeTo[index(i)] = nullptr;
        }
    }

    // One breadth-first search of the residual network from s. It runs until
    // the queue is empty, so it marks everything reachable, not just t.
    bool hasAugmentedPath(FlowGraph* g, int s, int t) {
        std::queue<int> q;
        q.push(s);
        init(g->vertexCount());
        wasVisited[index(s)] = true;
        while (!q.empty()) {
            const int frontVid = q.front();
            q.pop();
            if (debug) {
                std::cout << "hasAugmentedPath(): popped from queue vertex " << frontVid
                          << std::endl;
            }
            for (FlowEdge* e : g->getAdjEdges(frontVid)) {
                if (debug) {
                    std::cout << "hasAugmentedPath(): considering edge " << e->getString()
                              << std::endl;
                }
                const int otherVid = e->other(frontVid);
                if (debug) {
                    std::cout << "hasAugmentedPath():    considering connected vertex " << otherVid
                              << std::endl;
                }
                // An edge kept only at its in-range end leads nowhere.
                if (!g->isVertex(otherVid)) {
                    continue;
                }
                if (e->getResidualCapacityTo(otherVid) > 0 && !wasVisited[index(otherVid)]) {
                    edgeTo[index(otherVid)] = e;
                    wasVisited[index(otherVid)] = true;
                    if (debug) {
                        std::cout << "hasAugmentedPath():       vertex " << otherVid
                                  << " was visited from " << frontVid << std::endl;
                    }
                    q.push(otherVid);
                }
            }
        }
        if (wasVisited[index(t)]) {
            if (debug) {
                std::cout << "hasAugmentedPath(): returning augmented path " << std::endl;
            }
        } else {
            std::cout << std::endl;
            std::cout << "hasAugmentedPath(): no more augmented paths " << std::endl;
        }
        return wasVisited[index(t)];
    }

    double getValue() const { return value; }

    double getEquilibrium() const { return equilibrium ? 1 : 0; }

    bool isInCut(int vid) const {
        return vid >= 0 && index(vid) < wasVisited.size() && wasVisited[index(vid)];
    }

    void printResidualVertices() const {
        std::cout << "Vertices Reachable from Source that are in the residual network: ";
        printSide(true);
    }

    void printNonResidualVertices() const {
        std::cout << "Vertices NOT Reachable from Source that are in the residual network: ";
        printSide(false);
    }

    // Flow conservation over the stored edges, each counted once although it
    // sits in two lists: every vertex but s and t passes on all it receives,
    // and s sends out, and t takes in, exactly the value.
    bool isInEquilibrium(FlowGraph* g, int s, int t) const {
        const int N = g->vertexCount();
        std::vector<double> inflowLessOutflow(static_cast<std::size_t>(N), 0);
        for (int vid = 0; vid < N; ++vid) {
            for (const FlowEdge* e : g->getAdjEdges(vid)) {
                const bool listedFirstHere =
                    e->from() == vid || (!g->isVertex(e->from()) && e->to() == vid);
                if (!listedFirstHere) {
                    continue;
                }
                if (g->isVertex(e->from())) {
                    inflowLessOutflow[index(e->from())] -= e->flow;
                }
                if (g->isVertex(e->to())) {
                    inflowLessOutflow[index(e->to())] += e->flow;
                }
            }
        }
        for (int vid = 0; vid < N; ++vid) {
            if (vid != s && vid != t && inflowLessOutflow[index(vid)] != 0) {
                return false;
            }
        }
        return -inflowLessOutflow[index(s)] == value && inflowLessOutflow[index(t)] == value;
    }

private:
    static std::size_t index(int vid) { return static_cast<std::size_t>(vid); }

    void printSide(bool reachable) const {
        for (int i = 0; i < graph->vertexCount(); ++i) {
            if (isInCut(i) == reachable) {
                std::cout << i << ", ";
            }
        }
        std::cout << std::endl;
    }

    std::vector<bool> wasVisited;   // marks of the latest search: reached from s
    std::vector<FlowEdge*> edgeTo;  // tree edge into each marked vertex but s
    double value = 0;               // the maximum flow once construction ends
    bool debug = false;             // trace lines; never switched on
    bool equilibrium = false;       // conservation held when the run ended
    FlowGraph* graph;               // not owned
};

#endif
