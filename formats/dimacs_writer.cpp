#include "formats/dimacs_writer.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <system_error>

namespace {

void appendNumber(std::string& out, std::int64_t number) {
    char digits[24];
    const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, number);
    out.append(digits, written.ptr);
}

// Appends the words and numbers given, separated by single spaces, and a newline.
void appendLine(std::string& out, char designator, std::initializer_list<std::int64_t> numbers) {
    out += designator;
    for (const std::int64_t number : numbers) {
        out += ' ';
        appendNumber(out, number);
    }
    out += '\n';
}

bool isExported(const FlowGraph& graph, const FlowEdge& e) {
    return graph.isVertex(e.from()) && graph.isVertex(e.to()) && e.from() != e.to();
}

}  // namespace

std::string dimacsProblemText(const FlowNetwork& network, int source, int sink) {
    const FlowGraph& graph = network.getGraph();
    std::int64_t exported = 0;
    std::int64_t negative = 0;
    for (const StoredEdge& stored : network.storedEdges()) {
        if (isExported(graph, *stored.edge)) {
            ++exported;
            negative += stored.edge->capacity < 0 ? 1 : 0;
        }
    }
    std::string out = "c maxflow: a network typed in the dialogue, as a max-flow problem\n";
    out += "c edges left out (refused as duplicates or out of bounds, or self-loops): ";
    appendNumber(out, graph.edgeCount() - exported);
    out += "\nc negative capacities written as 0: ";
    appendNumber(out, negative);
    out += "\np max ";
    appendNumber(out, network.vertexCount());
    out += ' ';
    appendNumber(out, exported);
    out += "\nn ";
    appendNumber(out, source + 1);
    out += " s\nn ";
    appendNumber(out, sink + 1);
    out += " t\n";
    for (const StoredEdge& stored : network.storedEdges()) {
        const FlowEdge& e = *stored.edge;
        if (isExported(graph, e)) {
            const auto capacity = static_cast<std::int64_t>(e.capacity);
            appendLine(out, 'a', {e.from() + 1, e.to() + 1, capacity < 0 ? 0 : capacity});
        }
    }
    return out;
}

void writeDimacsSolution(std::ostream& out, const FlowNetwork& network, const FordFulkerson& solver,
                         int source, int sink) {
    std::string text =
        "c maxflow: maximum flow of a DIMACS problem by breadth-first augmenting paths\n";
    text += "c nodes ";
    appendNumber(text, network.vertexCount());
    text += ", arcs ";
    appendNumber(text, static_cast<std::int64_t>(network.storedEdges().size()));
    text += ", source ";
    appendNumber(text, source + 1);
    text += ", sink ";
    appendNumber(text, sink + 1);
    text += '\n';
    appendLine(text, 's', {static_cast<std::int64_t>(solver.getValue())});
    // Millions of arcs make a long text, so it is passed on piece by piece.
    std::streambuf& buffer = *out.rdbuf();
    const auto passOn = [&text, &buffer] {
        buffer.sputn(text.data(), static_cast<std::streamsize>(text.size()));
        text.clear();
    };
    constexpr std::size_t kPiece = 1 << 16;
    for (const StoredEdge& stored : network.storedEdges()) {
        const FlowEdge& e = *stored.edge;
        appendLine(text, 'f', {e.from() + 1, e.to() + 1, static_cast<std::int64_t>(e.flow)});
        if (text.size() >= kPiece) {
            passOn();
        }
    }
    text += "c source side:";
    for (int vid = 0; vid < network.vertexCount(); ++vid) {
        if (solver.isInCut(vid)) {
            text += ' ';
            appendNumber(text, vid + 1);
            if (text.size() >= kPiece) {
                passOn();
            }
        }
    }
    text += '\n';
    passOn();
    out.flush();
}
