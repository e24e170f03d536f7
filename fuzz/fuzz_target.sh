#!/usr/bin/env bash
# Builds one libFuzzer target with the fuzz preset and fuzzes it for a
# bounded time, its corpus in fuzz/CORPUS/ (filled first from the SEED
# files) and any input that crashes, hangs, leaks or breaks a promise kept
# in fuzz/artifacts/. Exits non-zero on such a finding.
#   fuzz/fuzz_target.sh TARGET CORPUS MAX_LEN SECONDS WORKERS SEED...
set -euo pipefail
target=$1 corpus=$2 max_len=$3 seconds=$4 workers=$5
shift 5
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "$target" >/dev/null
mkdir -p "fuzz/$corpus" fuzz/artifacts
cp "$@" "fuzz/$corpus/" 2>/dev/null || true
parallel=()
[ "$workers" -gt 1 ] && parallel=(-fork="$workers")
dictionary=fuzz/${target%_fuzzer}.dict
"build/fuzz/fuzz/$target" "${parallel[@]}" "fuzz/$corpus" \
  -max_total_time="$seconds" -max_len="$max_len" -timeout=25 -rss_limit_mb=4096 \
  -dict="$dictionary" -artifact_prefix=fuzz/artifacts/ -print_final_stats=1 2>&1 | tail -n 25
