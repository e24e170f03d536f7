# Sourced by the benchmark scripts: builds the optimised program and the
# benchmark tools (preset bench, in build/bench or in MAXFLOW_BENCH_BUILD_DIR)
# from the repository root, and sets where they are:
#   tools (the tools), program (maxflow), data (generated inputs).
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
build=${MAXFLOW_BENCH_BUILD_DIR:-build/bench}
cmake --preset bench -B "$build" >/dev/null
cmake --build "$build" -j 4 >/dev/null
tools=$build/bench
program=$build/app/maxflow
data=$build/data
mkdir -p "$data"
