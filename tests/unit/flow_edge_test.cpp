#include "network/flow_edge.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/unit/case_name.h"
#include "tests/unit/console_capture.h"

namespace {

FlowEdge quietEdge(int a, int b, int capacity) {
    ConsoleCapture console;
    return {a, b, capacity};
}

TEST(FlowEdge, ConstructorAnnouncesItselfOnItsOwnLine) {
    ConsoleCapture console;
    const FlowEdge edge(2, 3, 7);
    EXPECT_EQ(console.output(), "\nFlowEdge: constructor here with 2, 3, 7\n");
    EXPECT_EQ(edge.from(), 2);
    EXPECT_EQ(edge.to(), 3);
    EXPECT_EQ(edge.getCapacity(), 7);
    EXPECT_EQ(edge.getFlow(), 0);
}

TEST(FlowEdge, AnnouncesItselfOnTheStreamItIsGivenOrNowhere) {
    ConsoleCapture console;
    std::ostringstream narration;
    const FlowEdge told(4, 1, -2, &narration);
    const FlowEdge silent(0, 1, 3, nullptr);
    EXPECT_EQ(narration.str(), "\nFlowEdge: constructor here with 4, 1, -2\n");
    EXPECT_EQ(console.output(), "");
    EXPECT_EQ(told.getCapacity(), -2);
    EXPECT_EQ(silent.getCapacity(), 3);
}

TEST(FlowEdge, UnseededLabelsFollowTheCLibrarySequence) {
    std::srand(1);  // the state of a generator that was never seeded
    std::vector<int> labels;
    labels.reserve(8);
    for (int i = 0; i < 8; ++i) {
        labels.push_back(quietEdge(0, 1, 1).id);
    }
    EXPECT_EQ(labels, (std::vector<int>{83, 86, 77, 15, 93, 35, 86, 92}));
}

// Each step sends `delta` toward `vid`, then the residual room toward the
// tail and toward the head is checked.
struct ResidualStep {
    int vid;
    double delta;
    double expectedFlow;
    double roomTowardTail;
    double roomTowardHead;
};

struct ResidualCase {
    const char* name;
    int a, b, capacity;
    double freshTowardTail, freshTowardHead;
    std::vector<ResidualStep> steps;
};

class ResidualView : public testing::TestWithParam<ResidualCase> {};

TEST_P(ResidualView, RoomFollowsTheFlow) {
    const ResidualCase& c = GetParam();
    FlowEdge edge = quietEdge(c.a, c.b, c.capacity);
    EXPECT_EQ(edge.getResidualCapacityTo(c.a), c.freshTowardTail);
    EXPECT_EQ(edge.getResidualCapacityTo(c.b), c.freshTowardHead);
    for (const ResidualStep& step : c.steps) {
        edge.addResidualFlow(step.vid, step.delta);
        EXPECT_EQ(edge.getFlow(), step.expectedFlow);
        EXPECT_EQ(edge.getResidualCapacityTo(c.a), step.roomTowardTail);
        EXPECT_EQ(edge.getResidualCapacityTo(c.b), step.roomTowardHead);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ResidualView,
    testing::Values(
        ResidualCase{"ForwardThenCancelled", 0, 1, 4, 0, 4, {{1, 3, 3, 3, 1}, {0, 2, 1, 1, 3}}},
        ResidualCase{"SaturatedForward", 5, 2, 6, 0, 6, {{2, 6, 6, 6, 0}}},
        ResidualCase{"NegativeCapacityHasNegativeForwardRoom", 0, 1, -2, 0, -2, {}},
        ResidualCase{"ZeroCapacityHasNoRoom", 3, 4, 0, 0, 0, {}},
        // For a self-loop the tail is the head: every call takes the backward arc.
        ResidualCase{"SelfLoopAlwaysTakesTheBackwardArc", 2, 2, 5, 0, 0, {{2, 3, -3, -3, -3}}}),
    CaseName());

TEST(FlowEdge, OtherAnswersTheTailForEveryVertexButTheTail) {
    const FlowEdge edge = quietEdge(3, 8, 1);
    EXPECT_EQ(edge.other(3), 8);
    for (int v : {8, 0, -1, 99}) {
        EXPECT_EQ(edge.other(v), 3) << "v = " << v;
    }
}

struct TextCase {
    const char* name;
    int id, a, b;
    double flow, capacity;
    const char* text;
};

class EdgeText : public testing::TestWithParam<TextCase> {};

TEST_P(EdgeText, IsLabelEndpointsFlowAndCapacity) {
    const TextCase& c = GetParam();
    FlowEdge edge = quietEdge(c.a, c.b, 0);
    edge.id = c.id;
    edge.flow = c.flow;
    edge.capacity = c.capacity;
    EXPECT_EQ(edge.getString(), c.text);
    ConsoleCapture console;
    edge.printMe();
    EXPECT_EQ(console.output(), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EdgeText,
    testing::Values(TextCase{"PartlyUsed", 83, 0, 1, 2, 4, "(83:0,1:2.000000/4.000000)"},
                    TextCase{"Empty", 7, 2, 3, 0, 0, "(7:2,3:0.000000/0.000000)"},
                    TextCase{"AllFieldsZero", 0, 0, 0, 0, 0, "(0:0,0:0.000000/0.000000)"},
                    TextCase{"NegativeZeroFlow", 3, 1, 2, -0.0, 4, "(3:1,2:-0.000000/4.000000)"},
                    TextCase{"Fraction", 0, 1, 0, 2.5, 12, "(0:1,0:2.500000/12.000000)"},
                    TextCase{"NegativeNumbers", 15, -4, 9, 0, -2, "(15:-4,9:0.000000/-2.000000)"},
                    TextCase{"LargestCapacity", 99, 5, 6, 2147483647, 2147483647,
                             "(99:5,6:2147483647.000000/2147483647.000000)"},
                    TextCase{"SumBeyondThirtyTwoBits", 1, 0, 1, 21474836470.0, 0,
                             "(1:0,1:21474836470.000000/0.000000)"}),
    CaseName());

}  // namespace
