// The DIMACS solution written on threads is the serial text byte for byte.
// Each problem of the table is written at 1, 2 and 8 threads with pieces of
// 1, 2, 3, 7 and 64 items (the threshold for threads lowered to nothing) and
// source side lines of 1, 2, 3 and 500 ids, and every text is compared with
// one built here line by line with std::to_string from what the solution's
// format says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "formats/dimacs_writer.h"
#include "network/flow_problem.h"
#include "solver/flow_result.h"

namespace {

struct Solved {
    FlowProblem problem;
    FlowResult result;
};

std::string expectedText(const Solved& solved, bool withFlows,
                         std::size_t idsPerLine = kSourceSideIdsPerLine) {
    const FlowProblem& problem = solved.problem;
    const FlowResult& result = solved.result;
    std::size_t arcs = 0;
    std::string lines;
    for (std::size_t edge = 0; edge < problem.edges.size(); ++edge) {
        if (problem.verdicts[edge] == EdgeVerdict::InNetwork) {
            ++arcs;
            lines += "f " + std::to_string(problem.edges[edge].tail + 1) + " " +
                     std::to_string(problem.edges[edge].head + 1) + " " +
                     std::to_string(result.flow[edge]) + "\n";
        }
    }
    std::string text =
        "c maxflow: maximum flow of a DIMACS problem\nc algorithm: " + result.algorithm +
        "\nc nodes " + std::to_string(problem.vertexCount) + ", arcs " + std::to_string(arcs) +
        ", source " + std::to_string(problem.source + 1) + ", sink " +
        std::to_string(problem.sink + 1) + "\ns " + std::to_string(result.value) + "\n" +
        (withFlows ? lines : "");
    std::size_t ids = 0;
    for (std::int32_t vertex = 0; vertex < problem.vertexCount; ++vertex) {
        if (result.sourceSide[static_cast<std::size_t>(vertex)]) {
            text +=
                ids % idsPerLine == 0 ? (ids == 0 ? "" : "\n") + std::string("c source side:") : "";
            text += " " + std::to_string(vertex + 1);
            ++ids;
        }
    }
    return text + (ids == 0 ? "c source side:" : "") + "\n";
}

// `vertices` vertices, source 0 and sink the last; the source side holds
// every vertex for which onSide(vertex) holds, and the source.
Solved withVertices(std::int32_t vertices, const std::function<bool(std::int32_t)>& onSide) {
    Solved solved;
    solved.problem.vertexCount = vertices;
    solved.problem.source = 0;
    solved.problem.sink = vertices - 1;
    solved.problem.firstId = 1;
    solved.problem.origin = "table.max";
    solved.result.algorithm = "push-relabel";
    for (std::int32_t vertex = 0; vertex < vertices; ++vertex) {
        solved.result.sourceSide.push_back(vertex == 0 || onSide(vertex));
    }
    return solved;
}

void addEdge(Solved& solved, std::int32_t tail, std::int32_t head, std::int64_t flow,
             EdgeVerdict verdict = EdgeVerdict::InNetwork) {
    solved.problem.edges.push_back({tail, head, flow});
    solved.problem.verdicts.push_back(verdict);
    solved.result.flow.push_back(verdict == EdgeVerdict::InNetwork ? flow : 0);
    // The writer only prints the value: any will do, and this one has many digits.
    solved.result.value += 1000000007;
}

// `edges` edges between pseudo-random vertices with pseudo-random flows of
// every length; every fifth vertex on the source side.
Solved randomEdges(std::size_t edges, std::int32_t vertices) {
    Solved solved = withVertices(vertices, [](std::int32_t vertex) { return vertex % 5 == 0; });
    std::mt19937_64 random(edges);
    for (std::size_t edge = 0; edge < edges; ++edge) {
        const auto tail = static_cast<std::int32_t>(random() % static_cast<unsigned>(vertices));
        const auto head = static_cast<std::int32_t>(random() % static_cast<unsigned>(vertices));
        const std::uint64_t digits = random() % 19;
        std::uint64_t flow = random() % 10;
        for (std::uint64_t digit = 0; digit < digits; ++digit) {
            flow = flow * 10 + random() % 10;
        }
        addEdge(solved, tail, head, static_cast<std::int64_t>(flow % (std::uint64_t{1} << 62)));
    }
    return solved;
}

// Flows either side of every power of ten and of two, and the largest.
Solved flowsOfEveryLength() {
    Solved solved = withVertices(3, [](std::int32_t) { return false; });
    std::vector<std::int64_t> flows = {0, std::numeric_limits<std::int64_t>::max(),
                                       std::numeric_limits<std::int64_t>::max() - 1};
    for (std::int64_t power = 1; power <= std::numeric_limits<std::int64_t>::max() / 10;
         power *= 10) {
        flows.insert(flows.end(), {power - 1, power, power + 1, power * 10 - 1});
    }
    for (int bit = 0; bit < 63; ++bit) {
        const std::int64_t power = std::int64_t{1} << bit;
        flows.insert(flows.end(), {power - 1, power, power + 1});
    }
    for (const std::int64_t flow : flows) {
        addEdge(solved, 1, 2, flow);
    }
    return solved;
}

// Ids of one to five digits, each id either side of a power of ten (the
// test on every core below has seven).
Solved idsOfEveryLength() {
    Solved solved = withVertices(10001, [](std::int32_t vertex) {
        for (std::int32_t power = 10; power <= 10000; power *= 10) {
            if (vertex + 1 >= power - 1 && vertex + 1 <= power + 1) {
                return true;
            }
        }
        return false;
    });
    for (std::int32_t power = 1; power <= 10000; power *= 10) {
        for (const std::int32_t id : {power - 1, power, power + 1}) {
            if (id >= 1 && id <= 10001) {
                addEdge(solved, id - 1, 10001 - id, id);
            }
        }
    }
    return solved;
}

// Every third edge refused, in runs as long as a piece and longer.
Solved edgesNotInTheNetwork() {
    Solved solved = withVertices(40, [](std::int32_t vertex) { return vertex % 3 == 1; });
    for (std::int32_t edge = 0; edge < 150; ++edge) {
        EdgeVerdict verdict = EdgeVerdict::InNetwork;
        if (edge % 3 == 2 || (edge >= 60 && edge < 90)) {
            verdict = edge % 2 == 0 ? EdgeVerdict::Duplicate : EdgeVerdict::OutOfBounds;
        }
        addEdge(solved, edge % 40, (edge * 7 + 1) % 40, std::int64_t{edge} * 1000003, verdict);
    }
    return solved;
}

Solved everyEdgeRefused() {
    Solved solved = withVertices(9, [](std::int32_t) { return true; });
    for (std::int32_t edge = 0; edge < 20; ++edge) {
        addEdge(solved, edge % 9, (edge + 1) % 9, 5, EdgeVerdict::OutOfBounds);
    }
    return solved;
}

struct SolutionCase {
    const char* name;
    std::function<Solved()> make;
};

const SolutionCase kCases[] = {
    {"NoEdges", [] { return withVertices(2, [](std::int32_t) { return false; }); }},
    {"OneEdge",
     [] {
         Solved solved = withVertices(2, [](std::int32_t) { return false; });
         addEdge(solved, 0, 1, 17);
         return solved;
     }},
    {"EveryEdgeRefused", everyEdgeRefused},
    {"EdgesNotInTheNetwork", edgesNotInTheNetwork},
    {"FlowsOfEveryLengthUpTo64Bits", flowsOfEveryLength},
    {"IdsOfEveryLengthAndALongGappySourceSide", idsOfEveryLength},
    {"SelfLoopsAndZeroFlows",
     [] {
         Solved solved = withVertices(5, [](std::int32_t vertex) { return vertex < 3; });
         for (std::int32_t vertex = 0; vertex < 5; ++vertex) {
             addEdge(solved, vertex, vertex, 0);
         }
         return solved;
     }},
    // Pieces of 1, 2, 3, 7 and 64 items fall on and around these sizes, and
    // 8 threads deal 32 pieces a round.
    {"SixtyThreeEdges", [] { return randomEdges(63, 64); }},
    {"SixtyFourEdges", [] { return randomEdges(64, 65); }},
    {"SixtyFiveEdges", [] { return randomEdges(65, 63); }},
    {"ManyRoundsOfPieces", [] { return randomEdges(5000, 3000); }},
    {"EveryVertexOnTheSourceSide",
     [] {
         Solved solved = withVertices(4097, [](std::int32_t) { return true; });
         addEdge(solved, 0, 4096, 3);
         return solved;
     }},
    {"OnlyTheSourceOnTheSourceSide",
     [] {
         Solved solved = randomEdges(300, 4097);
         solved.result.sourceSide.assign(4097, false);
         solved.result.sourceSide[0] = true;
         return solved;
     }},
};

void PrintTo(const SolutionCase& row, std::ostream* out) { *out << row.name; }

class DimacsSolutionText : public testing::TestWithParam<SolutionCase> {};

TEST_P(DimacsSolutionText, IsTheSerialTextAtEveryThreadCountAndPieceSize) {
    const Solved solved = GetParam().make();
    for (const bool withFlows : {true, false}) {
        for (const std::size_t perLine : {1U, 2U, 3U, 500U}) {
            const std::string expected = expectedText(solved, withFlows, perLine);
            for (const int threads : {1, 2, 8}) {
                for (const std::size_t piece : {1U, 2U, 3U, 7U, 64U}) {
                    SCOPED_TRACE("threads " + std::to_string(threads) + ", pieces of " +
                                 std::to_string(piece) + ", lines of " + std::to_string(perLine) +
                                 " ids" + (withFlows ? "" : ", no f lines"));
                    SolutionWriting how;
                    how.withFlows = withFlows;
                    how.threads = threads;
                    how.pieceItems = piece;
                    how.minItemsOnThreads = 0;
                    how.sideIdsPerLine = perLine;
                    std::ostringstream out;
                    writeDimacsSolution(out, solved.problem, solved.result, how);
                    ASSERT_EQ(out.str(), expected);
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SolutionOnThreads, DimacsSolutionText, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<SolutionCase>& named) {
                             return std::string(named.param.name);
                         });

// The program's own thread count (0: every core) and the default pieces,
// on a problem past the threshold for threads in its edges and its vertices
// (seven-digit ids).
TEST(SolutionOnEveryCore, IsTheSerialText) {
    const Solved solved = randomEdges(kSolutionMinItemsOnThreads + 12345,
                                      static_cast<std::int32_t>(kSolutionMinItemsOnThreads) + 1);
    SolutionWriting how;
    how.threads = 0;
    std::ostringstream out;
    writeDimacsSolution(out, solved.problem, solved.result, how);
    EXPECT_TRUE(out.str() == expectedText(solved, true));
}

// A million vertices all on the source side, as -q writes them: 2,000 lines
// of 500 ids, none longer than 4 kB, on one thread and on eight alike.
TEST(SolutionOnEveryCore, KeepsEverySourceSideLineShort) {
    const auto vertices = static_cast<std::int32_t>(kSolutionMinItemsOnThreads);
    const Solved solved = withVertices(vertices, [](std::int32_t) { return true; });
    std::string serialText;
    for (const int threads : {1, 8}) {
        SolutionWriting how;
        how.withFlows = false;
        how.threads = threads;
        std::ostringstream out;
        writeDimacsSolution(out, solved.problem, solved.result, how);
        const std::string text = out.str();
        std::istringstream lines(text);
        std::size_t sideLines = 0;
        std::size_t longest = 0;
        std::int64_t nextId = 1;
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("c source side:", 0) == 0) {
                ++sideLines;
                longest = std::max(longest, line.size());
                std::istringstream ids(line.substr(14));
                for (std::int64_t id = 0; ids >> id; ++nextId) {
                    ASSERT_EQ(id, nextId);
                }
            }
        }
        EXPECT_EQ(nextId, std::int64_t{vertices} + 1) << threads << " threads";
        EXPECT_EQ(sideLines, kSolutionMinItemsOnThreads / kSourceSideIdsPerLine);
        EXPECT_LE(longest, std::size_t{4096});
        if (threads == 1) {
            serialText = text;
        } else {
            EXPECT_TRUE(text == serialText) << "not the serial text";
        }
    }
}

}  // namespace
