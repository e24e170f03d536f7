// Push-relabel's discharge on 1, 2 and 8 threads (solver/push_relabel_async.h),
// forced onto small networks: every round of phase one on the threads,
// whatever the number of active nodes. The flow may differ from the serial
// run's, but it is a flow (capacities and conservation, edge by edge), and
// its value and source side are the serial solver's, with and without the
// flows asked for; on the awkward small networks they are the brute-force
// minimum cut's. A run whose relabellings leave too few active nodes for
// the threads is the serial run push for push.
// The same holds for the discharge by bands (solver/push_relabel_bands.h):
// two bands take every network, and more take those numbered in slabs.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "solver/push_relabel.h"
#include "solver/solvers.h"
#include "tests/solver/families.h"
#include "tests/solver/flow_checks.h"
#include "tests/solver/forced_tunings.h"
#include "tests/solver/thread_families.h"

namespace {

using Family = ThreadFamily;

// An edge the source cannot fill twice over, side by side with its twin.
FlowProblem parallelArcs() {
    FlowProblem problem = emptyProblem(4, 0, 3);
    addEdge(problem, 0, 1, 5);
    addEdge(problem, 0, 1, 4);
    addEdge(problem, 1, 2, 3);
    addEdge(problem, 1, 2, 3);
    addEdge(problem, 2, 3, 7);
    addEdge(problem, 1, 3, 1);
    addEdge(problem, 1, 3, 1);
    return problem;
}

// Much sent out, nothing arrives: everything must come back.
FlowProblem noPath() {
    FlowProblem problem = randomSparse(2000, 9000, 50, 61);
    FlowProblem cut = emptyProblem(problem.vertexCount + 1, problem.source, problem.vertexCount);
    for (const ProblemEdge& edge : problem.edges) {
        if (edge.head != problem.sink && edge.tail != problem.sink) {
            addEdge(cut, edge.tail, edge.head, edge.capacity);
        }
    }
    addEdge(cut, problem.vertexCount, problem.source, 10);
    return cut;
}

// Half the edges of a random network with no room at all.
FlowProblem zeroCapacities() {
    FlowProblem problem = randomSparse(1500, 8000, 20, 62);
    for (std::size_t edge = 0; edge < problem.edges.size(); edge += 2) {
        problem.edges[edge].capacity = 0;
    }
    return problem;
}

// The families of the threads' other tests, and the awkward ones.
const std::vector<Family>& families() {
    static const std::vector<Family> made = [] {
        std::vector<Family> list = pushRelabelThreadFamilies();
        list.push_back({"vision_grid", visionGrid(40, 30, 1, 47)});
        list.push_back({"cross_linked_chains", crossLinkedChains(30, 60, 48)});
        list.push_back({"parallel_arcs", parallelArcs()});
        list.push_back({"no_path", noPath()});
        list.push_back({"zero_capacities", zeroCapacities()});
        return list;
    }();
    return made;
}

struct SolverRun {
    FlowResult result;
    PushRelabelCounts counts;
};

SolverRun solveWith(const FlowProblem& problem, int threads, const PushRelabelTuning& tuning,
                    bool flowsWanted = true) {
    SolveOptions options;
    options.threads = threads;
    options.flowsWanted = flowsWanted;
    SolverRun run;
    run.result = solvePushRelabelTuned(problem, options, tuning, &run.counts);
    return run;
}

PushRelabelTuning everyRoundOnThreads() {
    PushRelabelTuning tuning;
    tuning.threadedDischarge = true;
    tuning.threadedActive = 0;
    return tuning;
}

class PushRelabelDischargeOnThreads : public ::testing::TestWithParam<int> {};

TEST_P(PushRelabelDischargeOnThreads, GivesAFlowOfTheSerialValueAndSourceSideOnEachFamily) {
    for (const Family& family : families()) {
        SCOPED_TRACE(family.name);
        const SolverRun serial = solveWith(family.problem, 1, PushRelabelTuning{});
        const SolverRun run = solveWith(family.problem, GetParam(), everyRoundOnThreads());
        flow_checks::expectMaximumFlow(family.problem, run.result);
        EXPECT_EQ(run.result.value, serial.result.value);
        EXPECT_EQ(run.result.sourceSide, serial.result.sourceSide);
        EXPECT_EQ(run.counts.threadedRounds > 0, GetParam() > 1);
    }
}

TEST_P(PushRelabelDischargeOnThreads, WithoutFlowsGivesTheSerialValueAndSourceSide) {
    for (const Family& family : families()) {
        SCOPED_TRACE(family.name);
        const SolverRun serial = solveWith(family.problem, 1, PushRelabelTuning{}, false);
        const SolverRun run = solveWith(family.problem, GetParam(), everyRoundOnThreads(), false);
        EXPECT_EQ(run.result.value, serial.result.value);
        EXPECT_EQ(run.result.sourceSide, serial.result.sourceSide);
    }
}

TEST_P(PushRelabelDischargeOnThreads, WithEveryLevelOnTheThreadsToo) {
    PushRelabelTuning tuning = everyRoundOnThreads();
    tuning.threadedLevel = 1;
    for (const Family& family : families()) {
        SCOPED_TRACE(family.name);
        const SolverRun run = solveWith(family.problem, GetParam(), tuning);
        flow_checks::expectMaximumFlow(family.problem, run.result);
        EXPECT_EQ(run.result.sourceSide,
                  solveWith(family.problem, 1, PushRelabelTuning{}).result.sourceSide);
    }
}

TEST_P(PushRelabelDischargeOnThreads, MatchesTheBruteForceCutOnAwkwardNetworks) {
    for (std::uint64_t seed = 1; seed <= 300; ++seed) {
        const FlowProblem problem = flow_checks::awkwardNetwork(seed, 11);
        SCOPED_TRACE("seed " + std::to_string(seed));
        const SolverRun run = solveWith(problem, GetParam(), everyRoundOnThreads());
        flow_checks::expectMaximumFlow(problem, run.result);
        const flow_checks::BruteForceCut cut = flow_checks::bruteForceMinimumCut(problem);
        ASSERT_EQ(run.result.value, cut.capacity);
        ASSERT_EQ(run.result.sourceSide, cut.smallestSourceSide);
    }
}

TEST_P(PushRelabelDischargeOnThreads, TooFewActiveNodesForTheThreadsGiveTheSerialRun) {
    PushRelabelTuning tuning;
    tuning.threadedDischarge = true;
    tuning.threadedActive = 1U << 30U;
    for (const Family& family : families()) {
        SCOPED_TRACE(family.name);
        const SolverRun serial = solveWith(family.problem, 1, PushRelabelTuning{});
        const SolverRun run = solveWith(family.problem, GetParam(), tuning);
        EXPECT_EQ(run.counts.threadedRounds, 0);
        EXPECT_EQ(run.counts.pushes, serial.counts.pushes);
        EXPECT_EQ(run.counts.relabels, serial.counts.relabels);
        EXPECT_EQ(run.counts.globalRelabels, serial.counts.globalRelabels);
        EXPECT_TRUE(run.result.flow == serial.result.flow) << "the flows differ";
    }
}

INSTANTIATE_TEST_SUITE_P(Threads, PushRelabelDischargeOnThreads, ::testing::Values(1, 2, 8),
                         [](const ::testing::TestParamInfo<int>& threads) {
                             return std::to_string(threads.param) + "_threads";
                         });

struct BandsCase {
    int threads;
    int bands;
    std::int64_t run;  // arcs
    std::int32_t buckets = 65536;
};

class PushRelabelByBands : public ::testing::TestWithParam<BandsCase> {};

TEST_P(PushRelabelByBands, GivesAFlowOfTheSerialValueAndSourceSideOnEachFamily) {
    const BandsCase& run = GetParam();
    for (const Family& family : families()) {
        SCOPED_TRACE(family.name);
        const SolverRun serial = solveWith(family.problem, 1, PushRelabelTuning{});
        const SolverRun banded =
            solveWith(family.problem, run.threads, byBands(run.bands, run.run, run.buckets));
        flow_checks::expectMaximumFlow(family.problem, banded.result);
        EXPECT_EQ(banded.result.value, serial.result.value);
        EXPECT_EQ(banded.result.sourceSide, serial.result.sourceSide);
        const SolverRun valueOnly =
            solveWith(family.problem, run.threads, byBands(run.bands, run.run, run.buckets), false);
        EXPECT_EQ(valueOnly.result.value, serial.result.value);
        EXPECT_EQ(valueOnly.result.sourceSide, serial.result.sourceSide);
        // Two bands are always neighbours; one thread has no bands.
        if (run.bands == 2) {
            EXPECT_EQ(banded.counts.bandRuns > 0, run.threads > 1 && serial.counts.pushes > 0)
                << serial.counts.pushes;
        }
    }
}

TEST_P(PushRelabelByBands, MatchesTheBruteForceCutOnAwkwardNetworks) {
    const BandsCase& run = GetParam();
    for (std::uint64_t seed = 1; seed <= 300; ++seed) {
        const FlowProblem problem = flow_checks::awkwardNetwork(seed, 11);
        SCOPED_TRACE("seed " + std::to_string(seed));
        const SolverRun banded =
            solveWith(problem, run.threads, byBands(run.bands, run.run, run.buckets));
        flow_checks::expectMaximumFlow(problem, banded.result);
        const flow_checks::BruteForceCut cut = flow_checks::bruteForceMinimumCut(problem);
        ASSERT_EQ(banded.result.value, cut.capacity);
        ASSERT_EQ(banded.result.sourceSide, cut.smallestSourceSide);
    }
}

// threads, bands (0: three a thread), arcs a run (0: no limit), labels
// in buckets (the rest in the heap).
INSTANTIATE_TEST_SUITE_P(Threads, PushRelabelByBands,
                         ::testing::Values(BandsCase{1, 0, 0}, BandsCase{2, 2, 0},
                                           BandsCase{2, 2, 16}, BandsCase{8, 2, 1},
                                           BandsCase{2, 0, 0}, BandsCase{8, 0, 64},
                                           BandsCase{8, 5, 0}, BandsCase{2, 2, 0, 1},
                                           BandsCase{8, 0, 16, 3}),
                         [](const ::testing::TestParamInfo<BandsCase>& run) {
                             return std::to_string(run.param.threads) + "_threads_" +
                                    std::to_string(run.param.bands) + "_bands_" +
                                    std::to_string(run.param.run) + "_run_" +
                                    std::to_string(run.param.buckets) + "_buckets";
                         });

// Bands of a network numbered level by level: every level's arcs go to the
// next, so bands of whole levels are each other's neighbours only. Levels
// of 2,000 nodes have the bands' relabellings search each level on the
// threads, where two threads may both reach a node and only one copy is
// kept: a node labelled twice, or left with a thread's claim as its label,
// would break the flow or the cut.
TEST(PushRelabelByBandsSlabs, LevelGraphsAreCutIntoBandsAndSolvedByThem) {
    const struct {
        const char* name = "";
        FlowProblem problem;
    } cases[] = {
        {"levels of 40 nodes", randomLevelGraph(40, 60, 3, 49)},
        {"levels of 2,000 nodes", randomLevelGraph(2000, 48, 3, 53)},
    };
    for (const auto& graph : cases) {
        const SolverRun serial = solveWith(graph.problem, 1, PushRelabelTuning{});
        for (const int threads : {2, 8}) {
            SCOPED_TRACE(std::string(graph.name) + ", " + std::to_string(threads) + " threads");
            const SolverRun banded = solveWith(graph.problem, threads, byBands(0));
            EXPECT_GT(banded.counts.bandRuns, 0);
            flow_checks::expectMaximumFlow(graph.problem, banded.result);
            EXPECT_EQ(banded.result.value, serial.result.value);
            EXPECT_EQ(banded.result.sourceSide, serial.result.sourceSide);
        }
    }
}

// A path's flow crosses from band to band within one round of runs: the
// node given its first excess across a boundary is woken when its band
// runs next, not left for the next global relabelling.
TEST(PushRelabelByBandsSlabs, ExcessPassedToTheNextBandIsDischargedInTheSameRun) {
    constexpr std::int32_t kLength = 400;
    FlowProblem problem = emptyProblem(kLength + 2, 0, kLength + 1);
    for (std::int32_t v = 0; v <= kLength; ++v) {
        addEdge(problem, v, v + 1, 7);
    }
    for (const int bands : {2, 4, 16}) {
        SCOPED_TRACE(std::to_string(bands) + " bands");
        const SolverRun banded = solveWith(problem, 8, byBands(bands, 16));
        EXPECT_EQ(banded.result.value, 7);
        EXPECT_EQ(banded.counts.threadedRounds, 1);
        EXPECT_GE(banded.counts.bandRuns, 2 * (bands - 1));
    }
}

// A level graph whose source also has arcs to 100 nodes that lead nowhere:
// 140 arcs, but only the first level's 40 nodes can reach the sink.
FlowProblem levelGraphWithDeadEnds() {
    FlowProblem problem = randomLevelGraph(40, 60, 3, 49);
    const std::int32_t firstDeadEnd = problem.vertexCount;
    problem.vertexCount += 100;
    for (std::int32_t v = firstDeadEnd; v < problem.vertexCount; ++v) {
        addEdge(problem, problem.source, v, 5);
    }
    return problem;
}

// Where the bands cannot run, the discharge is the serial one, push for
// push, even after the bands' first search: a random network joins far
// bands, and a level graph's source feeds fewer nodes a thread than
// bandActive asks (10 a thread: 80 on 8), though it has arcs enough.
TEST(PushRelabelByBandsSlabs, WhereTheBandsCannotRunTheRunIsTheSerialOnePushForPush) {
    PushRelabelTuning fewFed = byBands(0);
    fewFed.bandActive = 10;
    const struct {
        const char* name = "";
        FlowProblem problem;
        PushRelabelTuning tuning;
    } cases[] = {
        {"far bands", randomSparse(3000, 15000, 10000, 41), byBands(0)},
        {"few fed", levelGraphWithDeadEnds(), fewFed},
    };
    for (const auto& run : cases) {
        SCOPED_TRACE(run.name);
        const SolverRun serial = solveWith(run.problem, 1, PushRelabelTuning{});
        const SolverRun banded = solveWith(run.problem, 8, run.tuning);
        EXPECT_EQ(banded.counts.bandRuns, 0);
        EXPECT_EQ(banded.counts.pushes, serial.counts.pushes);
        EXPECT_TRUE(banded.result.flow == serial.result.flow) << "the flows differ";
    }
}

// Runs that leave the work to one band hand it to the serial discharge
// after the first round of them.
TEST(PushRelabelByBandsSlabs, BandsThatDoNotShareTheWorkHandOverToTheSerialDischarge) {
    const FlowProblem problem = akStyle(300);
    PushRelabelTuning tuning = byBands(2);
    tuning.bandSpread = 3;
    const SolverRun banded = solveWith(problem, 2, tuning);
    EXPECT_EQ(banded.counts.threadedRounds, 1);
    flow_checks::expectMaximumFlow(problem, banded.result);
    EXPECT_EQ(banded.result.value, solveWith(problem, 1, PushRelabelTuning{}).result.value);
}

}  // namespace
