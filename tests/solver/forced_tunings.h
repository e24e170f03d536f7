// Push-relabel's threaded passes forced onto problems of any size, which the
// solver takes only on large ones: for the tests and the solver fuzzer.
#ifndef MAXFLOW_TESTS_SOLVER_FORCED_TUNINGS_H
#define MAXFLOW_TESTS_SOLVER_FORCED_TUNINGS_H

#include <cstdint>

#include "solver/push_relabel.h"

// Every level of each global relabelling's search on the threads; the
// discharge serial.
inline PushRelabelTuning everyLevelOnThreads() {
    PushRelabelTuning tuning;
    tuning.bandDischarge = false;
    tuning.threadedLevel = 1;
    return tuning;
}

// ... and every round of phase one's discharge on them too, asynchronously.
inline PushRelabelTuning dischargeOnThreads() {
    PushRelabelTuning tuning = everyLevelOnThreads();
    tuning.threadedDischarge = true;
    tuning.threadedActive = 0;
    return tuning;
}

// Phase one by `bands` bands (0: three a thread) on any problem, however
// little the runs share the work out.
inline PushRelabelTuning byBands(int bands = 0, std::int64_t run = 0,
                                 std::int32_t buckets = 65536) {
    PushRelabelTuning tuning;
    tuning.threadedLevel = 1;
    tuning.bandDischarge = true;
    tuning.bands = bands;
    tuning.bandRun = run;
    tuning.bandBuckets = buckets;
    tuning.bandSpread = 0;
    tuning.bandActive = 0;
    tuning.bandMinEdges = 0;
    tuning.bandMinThreads = 0;
    return tuning;
}

#endif
