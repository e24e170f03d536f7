// FlowGraph: a flow network of a fixed number N of vertices, ids [0, N), and
// for every vertex the list of edges stored for it, in insertion order.
//
// In the non-directed mode (the one the dialogue uses) an edge is offered to
// the lists of both its endpoints, so the residual search can cross it either
// way from either end. An insertion is refused, with a message on standard
// output, when the vertex is out of bounds or when the list already holds an
// edge with the same (tail, head) pair; only that one insertion is dropped.
//
// Invariants: the vertex count never changes; the lists never own their edges
// (the caller keeps every offered edge alive as long as the graph); the
// counters describe what was offered, not what was stored.
#ifndef MAXFLOW_NETWORK_FLOW_GRAPH_H
#define MAXFLOW_NETWORK_FLOW_GRAPH_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "network/flow_edge.h"

class FlowGraph {
public:
    FlowGraph(int N, bool _isDirected)
        : adj(static_cast<std::size_t>(N > 0 ? N : 0)),
          p_vertexCount(N),
          isDirected(_isDirected),
          listing(adj.size()) {}

    void addEdge(FlowEdge* e) {
        const int va = e->from();
        const int vb = e->to();
        addAdj(va, e);
        if (!isDirected) {
            addAdj(vb, e);
        }
        ++p_edgeCount;
        if (e->capacity == 0) {
            ++p_zeroWeightedEdges;
        }
    }

    void addAdj(int vid, FlowEdge* e) {
        if (!isVertex(vid)) {
            std::cout << "addAdj: vertex " << vid << " is out of bounds 0, " << vertexCount() - 1
                      << ". Abort." << std::endl;
            return;
        }
        std::vector<FlowEdge*>& list = adj[static_cast<std::size_t>(vid)];
        const bool duplicate = std::any_of(list.begin(), list.end(), [e](const FlowEdge* listed) {
            return listed->from() == e->from() && listed->to() == e->to();
        });
        if (duplicate) {
            std::cout << "addAdj() duplicate directed edge requested (will be ignored): "
                      << e->getString() << std::endl;
            ++p_duplicateAdjacencies;
            return;
        }
        list.push_back(e);
        noteStored(static_cast<std::size_t>(vid), e);
    }

    // The list of `vid`; an empty list for an id outside [0, N).
    const std::vector<FlowEdge*>& getAdjEdges(int vid) const {
        static const std::vector<FlowEdge*> none;
        return isVertex(vid) ? adj[static_cast<std::size_t>(vid)] : none;
    }

    int vertexCount() const { return p_vertexCount; }

    bool isVertex(int vid) const { return vid >= 0 && vid < p_vertexCount; }

    // The largest id whose list is not empty, or 0 when every list is empty.
    int maxVertex() const {
        int maxId = 0;
        for (int vid = 0; vid < p_vertexCount; ++vid) {
            if (!adj[static_cast<std::size_t>(vid)].empty()) {
                maxId = vid;
            }
        }
        return maxId;
    }

    // Each vertex line is written whole, with a single flush.
    void printAdj() const {
        std::cout << "\nAdjacencies: All Vertices and their respective adj lists:" << std::endl;
        std::cout << " (EdgeId:fromVid,toVid=flow/capacity)"
                  << "------------------------------------------------------------------------"
                  << std::endl;
        markChangedLines();
        // Straight to the stream's buffer: the lines need none of the stream's formatting.
        std::streambuf& out = *std::cout.rdbuf();
        for (std::size_t vid = 0; vid < adj.size(); ++vid) {
            const std::string& line = listingLine(vid);
            out.sputn(line.data(), static_cast<std::streamsize>(line.size()));
            out.pubsync();
        }
    }

    void printStats() const {
        std::cout << "\nStats:" << std::endl;
        std::cout << " #verticies = " << p_vertexCount << std::endl;
        std::cout << " largest vertex ID = " << maxVertex() << std::endl;
        std::cout << " #edges = " << p_edgeCount << std::endl;
        std::cout << " #zero edges = " << p_zeroWeightedEdges << std::endl;
        std::cout << " #duplicate adjacenicies = " << p_duplicateAdjacencies << std::endl;
    }

    int edgeCount() const { return p_edgeCount; }
    int zeroWeightedEdges() const { return p_zeroWeightedEdges; }
    int duplicateAdjacencies() const { return p_duplicateAdjacencies; }

private:
    // The listing is printed after every entered edge and every augmentation,
    // and mostly repeats itself, so each vertex line is kept and rebuilt only
    // when an edge joined its list or an edge on it printed differently.

    void noteStored(std::size_t vid, FlowEdge* e) {
        listing[vid].stale = true;
        // addEdge stores an edge in its two lists one right after the other.
        if (!storedEdges.empty() && storedEdges.back().edge == e &&
            storedEdges.back().secondList == kNoList) {
            storedEdges.back().secondList = vid;
        } else {
            storedEdges.push_back({e, 0, vid, kNoList});
        }
    }

    // Walks the stored edges once, in the order they were stored, and marks
    // the lines holding each edge whose text has changed.
    void markChangedLines() const {
        for (StoredEdge& stored : storedEdges) {
            const std::uint64_t revision = stored.edge->textRevision();
            if (revision != stored.printedRevision) {
                stored.printedRevision = revision;
                listing[stored.firstList].stale = true;
                if (stored.secondList != kNoList) {
                    listing[stored.secondList].stale = true;
                }
            }
        }
    }

    const std::string& listingLine(std::size_t vid) const {
        ListingLine& line = listing[vid];
        if (line.stale) {
            line.text = std::to_string(vid);
            line.text += "->";
            for (const FlowEdge* e : adj[vid]) {
                line.text += e->getText();
            }
            line.text += '\n';
            line.stale = false;
        }
        return line.text;
    }

    struct ListingLine {
        std::string text;
        bool stale = true;
    };

    static constexpr std::size_t kNoList = static_cast<std::size_t>(-1);

    // An edge and the lists it was stored in; the lists, not its current
    // endpoints, since fields of an edge can change after it is stored.
    struct StoredEdge {
        FlowEdge* edge;
        std::uint64_t printedRevision;  // text revision the listing last showed
        std::size_t firstList;
        std::size_t secondList;  // kNoList when stored in one list only
    };

    std::vector<std::vector<FlowEdge*>> adj;
    int p_edgeCount = 0;  // offered, stored or not
    int p_vertexCount;
    int p_zeroWeightedEdges = 0;     // offered with capacity exactly 0
    int p_duplicateAdjacencies = 0;  // refused list insertions, not edges
    bool isDirected;
    // Listing state, kept between listings; it changes nothing that is printed.
    mutable std::vector<ListingLine> listing;     // one line per vertex
    mutable std::vector<StoredEdge> storedEdges;  // each stored edge once, in storing order
};

#endif
