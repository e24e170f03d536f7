#!/usr/bin/env bash
# Builds the file solvers' libFuzzer target and fuzzes it for a bounded time.
#   fuzz/run_solver_fuzz.sh [SECONDS] [WORKERS]   (default 60 seconds, 1 worker)
# Each input is read as a small problem (fuzz/solver_fuzzer.cpp says how)
# that every solver must solve to its brute-force minimum cut, or refuse as
# checkSolvable does. The corpus grows in fuzz/solver_corpus/, seeded from
# fuzz/solver_seeds/. Exits non-zero when the fuzzer finds a crash, a hang,
# a leak, undefined behaviour or a result that breaks a solver's promises;
# the input that did it is kept in fuzz/artifacts/, and
# `SOLVER_FUZZ_PRINT=1 build/fuzz/fuzz/solver_fuzzer INPUT` prints its problem.
set -euo pipefail
cd "$(dirname "$0")/.."
# Six bytes of header and 30 edges of three bytes.
fuzz/fuzz_target.sh solver_fuzzer solver_corpus 96 "${1:-60}" "${2:-1}" fuzz/solver_seeds/*
