#!/usr/bin/env bash
# Builds the libFuzzer target and fuzzes the dialogue for a bounded time.
#   fuzz/run_fuzz.sh [SECONDS] [WORKERS]   (default 60 seconds, 1 worker)
# The corpus grows in fuzz/corpus/, seeded from the examples and the golden
# inputs. Exits non-zero when the fuzzer finds a crash, a hang, a leak or
# undefined behaviour; the input that did it is kept in fuzz/artifacts/.
set -euo pipefail
seconds=${1:-60}
workers=${2:-1}
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target dialogue_fuzzer >/dev/null
mkdir -p fuzz/corpus fuzz/artifacts
cp examples/*.txt tests/golden/*.in tests/regressions/*.in fuzz/corpus/ 2>/dev/null || true
# Large vertex counts only make the transcript long (they are tested on their
# own), so inputs are kept short enough that each run ends in well under a second.
parallel=()
[ "$workers" -gt 1 ] && parallel=(-fork="$workers")
build/fuzz/fuzz/dialogue_fuzzer "${parallel[@]}" fuzz/corpus \
  -max_total_time="$seconds" -max_len=160 -timeout=25 -rss_limit_mb=4096 \
  -dict=fuzz/dialogue.dict -artifact_prefix=fuzz/artifacts/ -print_final_stats=1 2>&1 | tail -n 25
