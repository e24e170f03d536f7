#!/usr/bin/env bash
# Builds the DIMACS reader's libFuzzer target and fuzzes it for a bounded time.
#   fuzz/run_dimacs_fuzz.sh [SECONDS] [WORKERS]   (default 60 seconds, 1 worker)
# The corpus grows in fuzz/dimacs_corpus/, seeded from fuzz/dimacs_seeds/ and
# the example problems.
# Exits non-zero when the fuzzer finds a crash, a hang, a leak, undefined
# behaviour or a result that breaks the reader's promises; the input that did
# it is kept in fuzz/artifacts/.
set -euo pipefail
seconds=${1:-60}
workers=${2:-1}
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target dimacs_fuzzer >/dev/null
mkdir -p fuzz/dimacs_corpus fuzz/artifacts
cp fuzz/dimacs_seeds/* examples/*.max fuzz/dimacs_corpus/
# The line-length limit (1 MiB) is tested on its own; short inputs keep the
# fuzzer on the many small lines where the rules meet.
parallel=()
[ "$workers" -gt 1 ] && parallel=(-fork="$workers")
build/fuzz/fuzz/dimacs_fuzzer "${parallel[@]}" fuzz/dimacs_corpus \
  -max_total_time="$seconds" -max_len=4096 -timeout=25 -rss_limit_mb=4096 \
  -dict=fuzz/dimacs.dict -artifact_prefix=fuzz/artifacts/ -print_final_stats=1 2>&1 | tail -n 25
