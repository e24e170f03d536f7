// AdjacencyListing: the vertex lines of a graph's adjacency listing, kept
// from one listing to the next.
//
// The listing is printed after every entered edge and every augmentation and
// mostly repeats itself, so a vertex line is rebuilt only when an edge joined
// its list or an edge on it would now print differently. An edge's printed
// fields are compared by their bits, which is exact for the text: bit-equal
// doubles print alike, while 0 and -0, equal as numbers, do not.
//
// Invariant: after write(), every kept line equals the line that formatting
// the list afresh would give.
#ifndef MAXFLOW_NETWORK_ADJACENCY_LISTING_H
#define MAXFLOW_NETWORK_ADJACENCY_LISTING_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <streambuf>
#include <string>
#include <vector>

#include "network/flow_edge.h"

// An edge the graph stored, and the lists it was stored in: the lists, not
// its current endpoints, since fields of an edge can change after it is stored.
struct StoredEdge {
    FlowEdge* edge;
    std::size_t firstList;
    std::size_t secondList;  // kNoList when stored in one list only
    static constexpr std::size_t kNoList = static_cast<std::size_t>(-1);
};

class AdjacencyListing {
public:
    // A list gained an edge, so its line must be built again.
    void noteListChanged(std::size_t vid) {
        if (vid < lines.size()) {
            lines[vid].stale = true;
        }
    }

    // Writes one line per vertex, each followed by a flush of `out`.
    void write(std::streambuf& out, const std::vector<std::vector<FlowEdge*>>& adj,
               const std::vector<StoredEdge>& stored) {
        if (lines.size() != adj.size()) {
            lines.assign(adj.size(), Line{});
        }
        markLinesOfChangedEdges(stored);
        for (std::size_t vid = 0; vid < adj.size(); ++vid) {
            Line& line = lines[vid];
            if (line.stale) {
                line.text = std::to_string(vid);
                line.text += "->";
                for (const FlowEdge* e : adj[vid]) {
                    e->appendText(line.text);
                }
                line.text += '\n';
                line.stale = false;
            }
            out.sputn(line.text.data(), static_cast<std::streamsize>(line.text.size()));
            out.pubsync();
        }
    }

private:
    struct PrintedFields {
        int id, a, b;
        double flow, capacity;
        bool operator==(const PrintedFields& other) const {
            return ((id ^ other.id) | (a ^ other.a) | (b ^ other.b)) == 0 &&
                   ((bitsOf(flow) ^ bitsOf(other.flow)) |
                    (bitsOf(capacity) ^ bitsOf(other.capacity))) == 0;
        }
    };

    static std::uint64_t bitsOf(double value) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    }

    // Compares each stored edge, once, with what the listing last showed of it.
    void markLinesOfChangedEdges(const std::vector<StoredEdge>& stored) {
        // Edges stored since the last listing start out "changed"; their
        // lines are stale already.
        if (printed.size() < stored.size()) {
            printed.resize(stored.size(), PrintedFields{-1, -1, -1, 0, 0});
        }
        for (std::size_t i = 0; i < stored.size(); ++i) {
            const FlowEdge& e = *stored[i].edge;
            const PrintedFields current{e.id, e.a, e.b, e.flow, e.capacity};
            if (!(printed[i] == current)) {
                printed[i] = current;
                noteListChanged(stored[i].firstList);
                if (stored[i].secondList != StoredEdge::kNoList) {
                    noteListChanged(stored[i].secondList);
                }
            }
        }
    }

    struct Line {
        std::string text;
        bool stale = true;
    };

    std::vector<Line> lines;             // one per vertex, built at the first listing
    std::vector<PrintedFields> printed;  // per stored edge, as last listed
};

#endif
