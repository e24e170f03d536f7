// FordFulkerson: a maximum flow from a source s to a sink t of a FlowGraph,
// by augmenting paths found breadth-first in the residual network, so every
// path used is a shortest one in edges (Edmonds-Karp).
//
// Cost: O(V + E) per search. Shortest augmenting paths alone bound the number
// of augmentations by O(V E), but a path never carries more than 99999999
// (the bottleneck starts there), so a larger flow takes at least
// value / 99999999 augmentations as well: the count grows with the value too.
//
// The whole computation runs in the constructor, which narrates it on the
// narration stream (standard output unless told otherwise, nowhere when
// null): for each augmenting path the path line (sink back to source) and the
// adjacency listing after the augmentation, then one closing line when no
// path is left. The flows are written into the graph's edges, and each
// augmentation is recorded for whoever draws or saves the run afterwards.
//
// Ties: neighbours are taken in list order, which is the order the edges were
// entered, so among several shortest paths that order decides. A search that
// marks t stops there: the tree already holds t's path, which is the one a
// search run to the end would give, since later marks never change earlier
// ones. The last, failing search never marks t and so marks everything
// reachable.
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
#include <ostream>
#include <vector>

#include "network/flow_edge.h"
#include "network/flow_graph.h"

// One edge of an augmenting path and the way the path crossed it: forward
// (tail to head, adding flow) or backward (head to tail, cancelling flow).
struct PathArc {
    FlowEdge* edge;
    bool forward;
};

// One augmentation: the path's vertices from the sink back to the source, as
// the path line prints them, the arcs between them in the same order
// (arcs[i] joins vertices[i] and vertices[i + 1]), and the amount sent.
struct Augmentation {
    std::vector<int> vertices;
    std::vector<PathArc> arcs;
    double bottleneck;
};

class FordFulkerson {
public:
    // s and t must be distinct vertices of g; otherwise nothing is computed
    // and the value stays 0. Without `keepRecord` no augmentation is recorded.
    FordFulkerson(FlowGraph* g, int s, int t, std::ostream* narration = &std::cout,
                  bool keepRecord = true)
        : narrationStream(narration), graph(g) {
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
        indexNeighbours(*g);
        while (hasAugmentedPath(g, s, t)) {
            augment(s, t, keepRecord);
            if (narrationStream != nullptr) {
                g->printAdj(*narrationStream);
            }
        }
        equilibrium = isInEquilibrium(g, s, t);
    }

    void init(int N) {
        for (int i = 0; i < N; ++i) {
            wasVisited[index(i)] = false;
            edgeTo[index(i)] = nullptr;
        }
    }

    // One breadth-first search of the residual network from s, until t is
    // marked or the queue is empty. It first clears the marks and tree edges
    // of the previous search, which are exactly those of the vertices that
    // search queued, so a short search costs little however large the graph.
    // The graph's lists are walked through the neighbour index the
    // constructor took of them.
    bool hasAugmentedPath(FlowGraph* /*g*/, int s, int t) {
        for (const int marked : queue) {
            wasVisited[index(marked)] = false;
            edgeTo[index(marked)] = nullptr;
        }
        queue.clear();
        queue.push_back(s);
        wasVisited[index(s)] = true;
        for (std::size_t front = 0; front < queue.size() && !wasVisited[index(t)]; ++front) {
            const int frontVid = queue[front];
            if (debug) {
                *narrationStream << "hasAugmentedPath(): popped from queue vertex " << frontVid
                                 << std::endl;
            }
            for (std::size_t at = firstNeighbour[index(frontVid)];
                 at < firstNeighbour[index(frontVid) + 1]; ++at) {
                FlowEdge* const e = neighbours[at].edge;
                const int otherVid = neighbours[at].vid;
                if (debug) {
                    *narrationStream << "hasAugmentedPath(): considering edge " << e->getString()
                                     << std::endl;
                    *narrationStream << "hasAugmentedPath():    considering connected vertex "
                                     << otherVid << std::endl;
                }
                // The mark first: it is at hand, while the edge may be far off in memory.
                if (!wasVisited[index(otherVid)] && e->getResidualCapacityTo(otherVid) > 0) {
                    edgeTo[index(otherVid)] = e;
                    wasVisited[index(otherVid)] = true;
                    if (debug) {
                        *narrationStream << "hasAugmentedPath():       vertex " << otherVid
                                         << " was visited from " << frontVid << std::endl;
                    }
                    queue.push_back(otherVid);
                    if (otherVid == t) {
                        break;
                    }
                }
            }
        }
        if (wasVisited[index(t)]) {
            if (debug) {
                *narrationStream << "hasAugmentedPath(): returning augmented path " << std::endl;
            }
        } else if (narrationStream != nullptr) {
            *narrationStream << std::endl;
            *narrationStream << "hasAugmentedPath(): no more augmented paths " << std::endl;
        }
        return wasVisited[index(t)];
    }

    double getValue() const { return value; }

    // Every augmentation in the order made; empty when no record was kept.
    const std::vector<Augmentation>& getAugmentations() const { return augmentations; }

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
        for (const StoredEdge& stored : g->storedEdges()) {
            const FlowEdge& e = *stored.edge;
            if (g->isVertex(e.from())) {
                inflowLessOutflow[index(e.from())] -= e.flow;
            }
            if (g->isVertex(e.to())) {
                inflowLessOutflow[index(e.to())] += e.flow;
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

    // Lays out every vertex's list, in list order, with the neighbour each
    // edge leads to; neighbours outside the graph are left out, since an
    // edge kept only at its in-range end leads nowhere.
    void indexNeighbours(const FlowGraph& g) {
        const int N = g.vertexCount();
        std::size_t listed = 0;
        for (int vid = 0; vid < N; ++vid) {
            listed += g.getAdjEdges(vid).size();
        }
        neighbours.clear();
        neighbours.reserve(listed);
        firstNeighbour.assign(index(N) + 1, 0);
        for (int vid = 0; vid < N; ++vid) {
            firstNeighbour[index(vid)] = neighbours.size();
            for (FlowEdge* e : g.getAdjEdges(vid)) {
                const int otherVid = e->other(vid);
                if (g.isVertex(otherVid)) {
                    neighbours.push_back({e, otherVid});
                }
            }
        }
        firstNeighbour[index(N)] = neighbours.size();
    }

    // Sends the bottleneck along the path the last search found, narrating
    // the path line and, with `keepRecord`, recording the augmentation.
    void augment(int s, int t, bool keepRecord) {
        if (narrationStream != nullptr) {
            *narrationStream << std::endl;
            *narrationStream << "Considering new agumented path from source s = " << s
                             << " to target t = " << t << ": ";
        }
        Augmentation record{{}, {}, 0};
        double bottle = 99999999;
        for (int v = t; v != s; v = edgeTo[index(v)]->other(v)) {
            FlowEdge* const e = edgeTo[index(v)];
            if (narrationStream != nullptr) {
                *narrationStream << v << ", ";
            }
            const double residual = e->getResidualCapacityTo(v);
            if (residual < bottle) {
                bottle = residual;
            }
            if (debug) {
                *narrationStream << " next edgeTo[v]->other(v) = " << e->other(v) << std::endl;
            }
            if (keepRecord) {
                record.vertices.push_back(v);
                record.arcs.push_back({e, v != e->from()});
            }
        }
        if (narrationStream != nullptr) {
            *narrationStream << s << std::endl;
        }
        for (int v = t; v != s; v = edgeTo[index(v)]->other(v)) {
            edgeTo[index(v)]->addResidualFlow(v, bottle);
        }
        value += bottle;
        if (debug) {
            *narrationStream << "\nFF constructor:   added " << bottle
                             << " to max flow for current augmented path " << std::endl;
            *narrationStream << "\nFF constructor: done with an augmented path..." << std::endl;
        }
        if (keepRecord) {
            record.vertices.push_back(s);
            record.bottleneck = bottle;
            augmentations.push_back(std::move(record));
        }
    }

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
    std::ostream* narrationStream;  // null: no narration at all
    FlowGraph* graph;               // not owned
    std::vector<int> queue;         // the latest search's queue: the vertices it marked
    // The search's copy of g's lists, taken once the constructor has checked
    // s and t, in one array for all (the edges do not move or change ends
    // while the solver works): vertex v's neighbours are
    // neighbours[firstNeighbour[v]] up to neighbours[firstNeighbour[v + 1]].
    struct Neighbour {
        FlowEdge* edge;
        int vid;  // where the edge leads from the vertex whose list holds it
    };
    std::vector<std::size_t> firstNeighbour;
    std::vector<Neighbour> neighbours;
    std::vector<Augmentation> augmentations;
};

#endif
