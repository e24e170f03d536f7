#!/usr/bin/env bash
# Builds the libFuzzer target and fuzzes the dialogue for a bounded time.
#   fuzz/run_fuzz.sh [SECONDS] [WORKERS]   (default 60 seconds, 1 worker)
# The corpus grows in fuzz/corpus/, seeded from the examples and the golden
# inputs. Exits non-zero when the fuzzer finds a crash, a hang, a leak or
# undefined behaviour; the input that did it is kept in fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
# Large vertex counts only make the transcript long (they are tested on their
# own), so inputs are kept short enough that each run ends in well under a second.
shopt -s nullglob
fuzz/fuzz_target.sh dialogue_fuzzer corpus 160 "${1:-60}" "${2:-1}" \
  examples/*.txt tests/golden/*.in tests/regressions/*.in
