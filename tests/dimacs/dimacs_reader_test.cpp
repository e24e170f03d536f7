// The DIMACS reader's rules: every refusal with the line it is reported on,
// the forms it accepts, and inputs that cross its read blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <istream>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>

#include "formats/dimacs_reader.h"
#include "tests/unit/case_name.h"

namespace {

// "NODES nodes, ARCS arcs, SOURCE -> SINK: TAIL>HEAD/CAPACITY ...", one arc
// per entry in file order: short enough to write a whole expected problem.
std::string summary(const DimacsProblem& problem) {
    std::string text = std::to_string(problem.nodes) + " nodes, " +
                       std::to_string(problem.arcCount) + " arcs, " +
                       std::to_string(problem.source) + " -> " + std::to_string(problem.sink) + ":";
    for (const DimacsArc& arc : problem.arcs) {
        text += " " + std::to_string(arc.tail) + ">" + std::to_string(arc.head) + "/" +
                std::to_string(arc.capacity);
    }
    return text;
}

// What a read gave, as one line: "accepted SUMMARY" or "LINE: MESSAGE". A
// result holding both or neither shows as such, and fails every comparison.
std::string outcome(const DimacsReadResult& result) {
    const bool hasError = result.error.line != 0 || !result.error.message.empty();
    if (result.problem.has_value() == hasError) {
        return "both or neither of a problem and an error";
    }
    if (result.problem.has_value()) {
        return "accepted " + summary(*result.problem);
    }
    return std::to_string(result.error.line) + ": " + result.error.message;
}

std::string read(const std::string& text) {
    std::istringstream in(text);
    return outcome(readDimacsProblem(in));
}

// Compares two long outcomes and shows only where they differ.
testing::AssertionResult sameOutcome(const std::string& actual, const std::string& expected) {
    if (actual == expected) {
        return testing::AssertionSuccess();
    }
    const auto parted =
        std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    const std::size_t at = static_cast<std::size_t>(parted.first - actual.begin());
    const std::size_t from = at < 40 ? 0 : at - 40;
    return testing::AssertionFailure()
           << "outcomes differ from byte " << at << ": read \"" << actual.substr(from, 80)
           << "\", expected \"" << expected.substr(from, 80) << "\"";
}

struct RuleCase {
    // cppcheck-suppress unusedStructMember ; read by CaseName
    const char* name;
    std::string input;
    long long line;        // the line of the error; 0 when the input is accepted
    std::string expected;  // a piece of the message, or the summary of the problem accepted
};

// Some inputs are megabytes long: a case shows as its name.
void PrintTo(const RuleCase& c, std::ostream* out) { *out << c.name; }

RuleCase refused(const char* name, std::string input, long long line, std::string message) {
    return {name, std::move(input), line, std::move(message)};
}

RuleCase accepted(const char* name, std::string input, std::string problem) {
    return {name, std::move(input), 0, std::move(problem)};
}

class DimacsReaderRules : public testing::TestWithParam<RuleCase> {};

TEST_P(DimacsReaderRules, RefusesWithTheLineOrReadsTheWholeProblem) {
    const RuleCase& c = GetParam();
    std::istringstream in(c.input);
    const DimacsReadResult result = readDimacsProblem(in);
    if (c.line == 0) {
        EXPECT_EQ(outcome(result), "accepted " + c.expected);
        return;
    }
    ASSERT_FALSE(result.problem.has_value()) << outcome(result);
    EXPECT_EQ(result.error.line, c.line) << result.error.message;
    EXPECT_NE(result.error.message.find(c.expected), std::string::npos) << result.error.message;
    EXPECT_EQ(result.error.message.find('\n'), std::string::npos);
}

// Lines 1-3 of most cases: arcs then start on line 4.
const std::string kHead = "p max 8 3\nn 1 s\nn 8 t\n";
const std::string kLongest(kDimacsMaxLineBytes - 2, 'x');  // "c " + this is the longest line

INSTANTIATE_TEST_SUITE_P(
    Table, DimacsReaderRules,
    testing::Values(
        // The problem line.
        refused("EmptyInputHasNoProblemLine", "", 1, "no problem line"),
        refused("CommentsAloneHaveNoProblemLine", "c one\nc two\n", 2, "no problem line"),
        refused("ProblemLineRepeated", "p max 3 0\nn 1 s\nn 3 t\np max 3 0\n", 4,
                "repeated problem line, the first is on line 1"),
        refused("ProblemLineMissingAField", "p max 3\n", 1, "malformed problem line"),
        refused("ProblemLineWithAnExtraField", "p max 3 0 0\n", 1, "malformed problem line"),
        refused("ProblemTypeMin", "p min 3 0\nn 1 s\nn 3 t\n", 1, "problem type is not max"),
        refused("ProblemTypeInCapitals", "p MAX 3 0\n", 1, "problem type is not max"),
        refused("OneNode", "p max 1 0\n", 1, "node count 1 is out of range 2..1000000"),
        refused("MillionAndOneNodes", "p max 1000001 0\n", 1,
                "node count 1000001 is out of range 2..1000000"),
        refused("NodeCountPast32Bits", "p max 4294967298 0\n", 1,
                "node count 4294967298 is out of range 2..1000000"),
        refused("NodeCountWithADecimalPoint", "p max 3.0 0\n", 1,
                "node count is not a whole number"),
        refused("NegativeArcCount", "p max 3 -1\n", 1, "arc count -1 is out of range 0..10000000"),
        refused("ArcCountPastTenMillion", "p max 3 10000001\n", 1,
                "arc count 10000001 is out of range 0..10000000"),
        refused("ArcCountWithAPlusSign", "p max 3 +1\n", 1, "arc count is not a whole number"),
        // Node lines.
        refused("NodeLineBeforeTheProblemLine", "n 1 s\np max 3 0\n", 1,
                "node line before the problem line"),
        refused("NodeLineAfterAnArcLine", "p max 3 1\nn 1 s\nn 3 t\na 1 2 1\nn 2 s\n", 5,
                "node line after the first arc line"),
        refused("SourceRepeated", "p max 3 0\nn 1 s\nc\nn 2 s\nn 3 t\n", 4,
                "repeated source node line, the first is on line 2"),
        refused("SinkRepeatedWithTheSameId", "p max 3 0\nn 3 t\nn 1 s\nn 3 t\n", 4,
                "repeated sink node line, the first is on line 2"),
        refused("SourceIsTheSink", "p max 3 0\nn 2 s\nn 2 t\n", 3,
                "source and sink are the same node 2"),
        refused("SinkNamedFirstIsTheSource", "p max 3 0\nn 3 t\nn 3 s\n", 3,
                "source and sink are the same node 3"),
        refused("NodeIdPastTheNodeCount", "p max 8 0\nn 9 s\n", 2,
                "node id 9 is out of range 1..8"),
        refused("NodeIdZero", "p max 8 0\nn 1 s\nn 0 t\n", 3, "node id 0 is out of range 1..8"),
        refused("NodeIdNotANumber", "p max 8 0\nn one s\n", 2, "node id is not a whole number"),
        refused("NodeRoleOtherThanSOrT", "p max 8 0\nn 1 x\n", 2, "node role is neither s nor t"),
        refused("NodeRoleInCapitals", "p max 8 0\nn 1 S\n", 2, "node role is neither s nor t"),
        refused("NodeLineWithoutItsRole", "p max 8 0\nn 1\n", 2, "malformed node line"),
        refused("NodeLineWithAnExtraField", "p max 8 0\nn 1 s 2\n", 2, "malformed node line"),
        refused("NoSourceLine", "p max 3 0\nn 3 t\n", 2, "no source node line"),
        refused("NoSinkLine", "p max 3 0\nn 1 s\n\n", 3, "no sink node line"),
        // Arc lines and their place.
        refused("ArcLineBeforeTheProblemLine", "a 1 2 3\np max 3 1\n", 1,
                "arc line before the problem line"),
        refused("ArcLineBeforeTheSourceLine", "p max 3 1\nn 3 t\na 1 2 3\n", 3,
                "arc line before the source node line"),
        refused("ArcLineBeforeTheSinkLine", "p max 3 1\nn 1 s\na 1 2 3\n", 3,
                "arc line before the sink node line"),
        refused("ArcLineMissingAField", kHead + "a 1 2\n", 4, "malformed arc line"),
        refused("ArcLineWithAnExtraField", kHead + "a 1 2 3 4\n", 4, "malformed arc line"),
        refused("TailWithAPlusSign", kHead + "a +1 2 3\n", 4, "arc tail is not a whole number"),
        refused("HeadWithLettersAfterIt", kHead + "a 1 5x 3\n", 4,
                "arc head is not a whole number"),
        refused("CapacityWithAnExponent", kHead + "a 1 2 1e3\n", 4,
                "arc capacity is not a whole number"),
        refused("CapacityWithADecimalPoint", kHead + "a 1 2 5.0\n", 4,
                "arc capacity is not a whole number"),
        refused("CapacityPast32Bits", kHead + "a 1 2 2147483648\n", 4,
                "arc capacity 2147483648 is out of range 0..2147483647"),
        refused("NegativeCapacity", kHead + "a 1 2 -1\n", 4, "arc capacity -1 is negative"),
        refused("NegativeCapacityPast32Bits", kHead + "a 1 2 -99999999999\n", 4,
                "arc capacity -99999999999 is negative"),
        // 2^32 + 1 would be node 1 if it wrapped.
        refused("TailPast32BitsDoesNotWrap", kHead + "a 4294967297 2 3\n", 4,
                "node id 4294967297 is out of range 1..8"),
        refused("HeadOnePastTheNodeCount", kHead + "a 1 9 3\n", 4,
                "node id 9 is out of range 1..8"),
        refused("TailZero", kHead + "a 0 2 3\n", 4, "node id 0 is out of range 1..8"),
        refused("NegativeHead", kHead + "a 1 -2 3\n", 4, "node id -2 is out of range 1..8"),
        refused("HugeIdIsShownShortened", kHead + "a 1 " + std::string(40, '9') + " 3\n", 4,
                "node id 999999999999999999999999... is out of range 1..8"),
        refused("SelfLoop", kHead + "a 1 2 3\na 3 3 1\n", 5, "arc 3 -> 3 is a self-loop"),
        refused("RepeatedPair", kHead + "a 1 2 3\na 1 2 4\n", 5,
                "arc 1 -> 2 repeats the arc on line 4"),
        refused("RepeatedPairLinesCountComments",
                "c\n" + kHead +
                    "c\n\na 2 3 1\nc\na 1 2 3\nc\n"
                    "a 2 3 7\n",
                11, "arc 2 -> 3 repeats the arc on line 7"),
        // Sorted by pair, 1 -> 2 comes first, but 2 -> 5 repeats earlier.
        refused("EarliestRepeatIsReported",
                "p max 8 4\nn 1 s\nn 8 t\na 1 2 1\na 2 5 1\na 2 5 1\na 1 2 1\n", 6,
                "arc 2 -> 5 repeats the arc on line 5"),
        refused("RepeatBeforeALaterFaultIsReported", kHead + "a 1 2 1\na 1 2 1\na 9 9 9\n", 5,
                "arc 1 -> 2 repeats"),
        refused("FaultBeforeALaterRepeatIsReported",
                "p max 8 4\nn 1 s\nn 8 t\na 1 2 1\na 1 3 -1\na 1 2 1\n", 5,
                "arc capacity -1 is negative"),
        refused("RepeatOnTheLastLineBeatsTooFewArcs", kHead + "a 1 2 1\na 1 2 1\n", 5,
                "arc 1 -> 2 repeats the arc on line 4"),
        refused("TooFewArcLines", kHead + "a 1 2 1\na 2 8 1\n", 5, "expected 3 arc lines, found 2"),
        refused("TooFewArcLinesReportedOnTheLastLine", kHead + "a 1 2 1\nc end\n\n", 6,
                "expected 3 arc lines, found 1"),
        refused("TooFewArcLinesWithoutAFinalNewline", kHead + "a 1 2 1\nc end", 5,
                "expected 3 arc lines, found 1"),
        refused("TooManyArcLines", kHead + "a 1 2 1\na 2 3 1\na 3 8 1\na 1 8 1\n", 7,
                "more arc lines than the 3 the problem line announces"),
        // Designators and bytes.
        refused("UnknownDesignator", kHead + "x 1 2 3\n", 4, "unknown line designator"),
        refused("ArcDesignatorGluedToText", kHead + "ax 1 2 3\n", 4, "unknown line designator"),
        refused("ProblemDesignatorGluedToItsType", "pmax 3 0\n", 1, "unknown line designator"),
        refused("CommentDesignatorGluedToText", "c fine\ncomment\n", 2, "unknown line designator"),
        refused("DesignatorInCapitals", kHead + "A 1 2 3\n", 4, "unknown line designator"),
        refused("NulInAComment", std::string("p max 8 0\nc a\0b\n", 16), 2, "NUL byte"),
        refused("NulAfterAnArc", kHead + std::string("a 1 2 3\0\n", 9), 4, "NUL byte"),
        refused("CarriageReturnInsideALineIsNoBlank", kHead + "a 1 2\r 3\n", 4,
                "arc head is not a whole number"),
        refused("VerticalTabIsNoBlank", kHead + "a 1 2\v3\n", 4, "malformed arc line"),
        refused("LineOneByteTooLong", kHead + "c " + kLongest + "x\n", 4,
                "line is longer than 1048576 bytes"),
        refused("CrlfLineOneByteTooLong", kHead + "c " + kLongest + "x\r\n", 4,
                "line is longer than 1048576 bytes"),
        refused("LastLineOneByteTooLongWithoutANewline", kHead + "c x" + kLongest, 4,
                "line is longer than 1048576 bytes"),
        // Accepted forms.
        accepted("NoArcs", "p max 2 0\nn 1 s\nn 2 t\n", "2 nodes, 0 arcs, 1 -> 2:"),
        accepted("CommentsAndBlankLinesAnywhere",
                 "c first\n\np max 4 2\nc\nn 4 t\n  \t \nc between\nn 2 s\nc c c\na 2 1 3\n"
                 "c\na 1 4 5\nc last\n\n",
                 "4 nodes, 2 arcs, 2 -> 4: 2>1/3 1>4/5"),
        accepted("TabsAndRunsOfBlanks", "p\tmax  3\t\t1\n\tn 1\ts\n  n 3 t  \na\t1   3\t7\t\n",
                 "3 nodes, 1 arcs, 1 -> 3: 1>3/7"),
        accepted("CrlfLineEnds", "c dos\r\np max 3 2\r\nn 1 s\r\nn 3 t\r\na 1 2 4\r\na 2 3 4\r\n",
                 "3 nodes, 2 arcs, 1 -> 3: 1>2/4 2>3/4"),
        accepted("LastLineWithoutANewline", "p max 3 1\nn 1 s\nn 3 t\na 1 3 9",
                 "3 nodes, 1 arcs, 1 -> 3: 1>3/9"),
        accepted("ZeroAndLargestCapacities",
                 "p max 3 3\nn 1 s\nn 3 t\na 1 2 0\na 2 3 2147483647\n"
                 "a 1 3 -0\n",
                 "3 nodes, 3 arcs, 1 -> 3: 1>2/0 2>3/2147483647 1>3/0"),
        accepted("ArcsBothWaysAreNotRepeats",
                 "p max 3 3\nn 1 s\nn 3 t\na 1 2 1\na 2 1 1\na 2 3 1\n",
                 "3 nodes, 3 arcs, 1 -> 3: 1>2/1 2>1/1 2>3/1"),
        accepted("SameTailOrSameHeadIsNoRepeat",
                 "p max 4 4\nn 1 s\nn 4 t\na 1 2 1\na 1 3 1\na 2 4 1\na 3 4 1\n",
                 "4 nodes, 4 arcs, 1 -> 4: 1>2/1 1>3/1 2>4/1 3>4/1"),
        accepted("LargestNodeIdAndLeadingZeros",
                 "p max 1000000 1\nn 1000000 s\nn 0001 t\na 1000000 1 5\n",
                 "1000000 nodes, 1 arcs, 1000000 -> 1: 1000000>1/5"),
        accepted("LongestLine", "p max 2 0\nc " + kLongest + "\nn 1 s\nn 2 t\n",
                 "2 nodes, 0 arcs, 1 -> 2:"),
        accepted("LongestLineWithCrlf", "p max 2 0\r\nc " + kLongest + "\r\nn 1 s\r\nn 2 t\r\n",
                 "2 nodes, 0 arcs, 1 -> 2:"),
        accepted("LongestLineLastWithoutANewline", "p max 2 0\nn 1 s\nn 2 t\nc " + kLongest,
                 "2 nodes, 0 arcs, 1 -> 2:")),
    CaseName());

// A stream buffer that hands out at most `piece` bytes per read, as a pipe may.
class TricklingBuffer : public std::streambuf {
public:
    TricklingBuffer(std::string contents, std::size_t most)
        : text(std::move(contents)), piece(most) {}

protected:
    std::streamsize xsgetn(char* out, std::streamsize count) override {
        const std::size_t n = std::min({static_cast<std::size_t>(count), piece, text.size() - at});
        text.copy(out, n, at);
        at += n;
        return static_cast<std::streamsize>(n);
    }
    int_type underflow() override {
        return at == text.size() ? traits_type::eof() : traits_type::to_int_type(text[at]);
    }
    int_type uflow() override {
        return at == text.size() ? traits_type::eof() : traits_type::to_int_type(text[at++]);
    }

private:
    std::string text;
    std::size_t piece;
    std::size_t at = 0;
};

// A valid problem of `arcs` arcs, i -> i + 1 .. i + 4 round a ring of `nodes`
// nodes, with a comment every `commentEvery` arcs and a longest-possible
// comment line after arc `longLineAfter`, so that lines cross every block.
struct LargeProblem {
    std::string text;
    std::string summary;
};

LargeProblem largeProblem(int nodes, int arcs, int commentEvery, int longLineAfter) {
    LargeProblem problem;
    problem.text = "p max " + std::to_string(nodes) + " " + std::to_string(arcs) + "\nn 1 s\nn " +
                   std::to_string(nodes) + " t\n";
    problem.summary = std::to_string(nodes) + " nodes, " + std::to_string(arcs) + " arcs, 1 -> " +
                      std::to_string(nodes) + ":";
    for (int i = 0; i < arcs; ++i) {
        const int tail = 1 + (i / 4) % nodes;
        const int head = 1 + (tail + i % 4) % nodes;
        const std::string arc = std::to_string(tail) + " " + std::to_string(head) + " ";
        problem.text += "a " + arc + std::to_string(i % 1000) + "\n";
        problem.summary += " " + std::to_string(tail) + ">" + std::to_string(head) + "/" +
                           std::to_string(i % 1000);
        if (i % commentEvery == 0) {
            problem.text += "c arc " + std::to_string(i) + "\r\n";
        }
        if (i == longLineAfter) {
            problem.text += "c " + kLongest + "\n";
        }
    }
    return problem;
}

TEST(DimacsReaderBlocks, LargeProblemReadsTheSameWholeAndInSmallPieces) {
    const LargeProblem problem = largeProblem(50000, 200000, 997, 123456);
    ASSERT_GT(problem.text.size(), 4U * kDimacsMaxLineBytes);
    EXPECT_TRUE(sameOutcome(read(problem.text), "accepted " + problem.summary));
    for (const std::size_t piece : {std::size_t{1} << 20, std::size_t{4093}, std::size_t{7}}) {
        TricklingBuffer trickle(problem.text, piece);
        std::istream in(&trickle);
        EXPECT_TRUE(sameOutcome(outcome(readDimacsProblem(in)), "accepted " + problem.summary))
            << "pieces of " << piece;
    }
}

// One byte per read: every way a read can end inside a line, up to the '\r'
// of a longest line that has yet to see its '\n'.
TEST(DimacsReaderBlocks, LongestLinesReadAByteAtATime) {
    const std::string crlfLongest = "p max 2 0\r\nc " + kLongest + "\r\nn 1 s\r\nn 2 t\r\n";
    const std::string tooLong = "p max 2 0\nn 1 s\nn 2 t\nc " + kLongest + "x\r\n";
    for (const auto& [text, expected] :
         {std::pair{crlfLongest, std::string("accepted 2 nodes, 0 arcs, 1 -> 2:")},
          std::pair{tooLong, std::string("4: line is longer than 1048576 bytes")}}) {
        TricklingBuffer trickle(text, 1);
        std::istream in(&trickle);
        EXPECT_EQ(outcome(readDimacsProblem(in)), expected);
    }
}

TEST(DimacsReaderBlocks, FaultsDeepInALargeFileKeepTheirLineNumbers) {
    const LargeProblem problem = largeProblem(50000, 200000, 1000000, 150000);
    // Lines 1-3 are the head, arc 0 is on line 4 and a comment follows it, so
    // arc i is on line 5 + i up to the longest line, which follows arc 150000.
    std::string tooLong = problem.text;
    tooLong.insert(tooLong.find("c " + kLongest) + 2, "x");
    EXPECT_EQ(read(tooLong), "150006: line is longer than 1048576 bytes");

    std::string selfLoop = problem.text;
    const std::size_t arc = selfLoop.find("\na 45001 ");  // arc 180000, after the long line
    selfLoop.replace(arc, 9, "\na 45002 ");
    EXPECT_EQ(read(selfLoop).substr(0, 8), "180006: ");

    std::string repeat = problem.text + "a 1 2 0\n";
    repeat.replace(repeat.find("200000\n"), 6, "200001");
    EXPECT_EQ(read(repeat), "200006: arc 1 -> 2 repeats the arc on line 4");
}

TEST(DimacsReaderBlocks, LongestLineStartingLateInAFullBufferIsRead) {
    // About 3 MiB of arcs fill the buffer to its largest size before the line.
    const LargeProblem problem = largeProblem(1000, 4000, 1000000, 3999);
    std::string text = problem.text;
    for (int i = 0; i < 300000; ++i) {
        text += "c filler\n";
    }
    text += "c " + kLongest + "\r\n";
    EXPECT_TRUE(sameOutcome(read(text), "accepted " + problem.summary));
}

TEST(DimacsReaderBlocks, StreamWithoutABufferReadsAsEmpty) {
    std::istream in(nullptr);
    EXPECT_EQ(outcome(readDimacsProblem(in)), "1: no problem line");
}

}  // namespace
