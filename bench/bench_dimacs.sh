#!/usr/bin/env bash
# Measures the program on DIMACS problems against Boost Graph: the whole run
# (`maxflow --dimacs FILE`, output to /dev/null) against Boost's reader and
# Edmonds-Karp, and the reader alone against Boost's reader alone.
#   bench/bench_dimacs.sh [RUNS]   (default 7)
# Builds preset bench, generates sparse and layered problems of 10,000
# nodes / 50,000 arcs and 100,000 nodes / 500,000 arcs with fixed seeds, and
# checks that the program and Boost find the same flow value. Then, per file,
# it alternates the program and Boost RUNS times each and prints the median
# of the time ratios program/Boost, their spread, both medians, both peak
# memories, and Boost push-relabel's median time for the record; and the
# same for reading only.
set -euo pipefail
runs=${1:-7}
# shellcheck source=bench/build_bench.sh
source "$(dirname "$0")/build_bench.sh"

files=()
seed=1
for size in "10000 50000" "100000 500000"; do
  read -r nodes arcs <<<"$size"
  for kind in sparse layered; do
    file=$data/${kind}_${nodes}_${arcs}.max
    "$tools/generate_dimacs" "$kind" "$nodes" "$arcs" "$seed" > "$file"
    files+=("$file")
    seed=$((seed + 1))
  done
done

for file in "${files[@]}"; do
  "$program" --dimacs "$file" > "$data/answer.txt" || { echo "maxflow failed on $file"; exit 1; }
  ours=$(grep -m 1 '^s ' "$data/answer.txt") || { echo "maxflow printed no s line for $file"; exit 1; }
  theirs=$("$tools/boost_max_flow" ek "$file")
  if [ "$ours" != "$theirs" ]; then
    echo "$(basename "$file"): maxflow says '$ours', Boost says '$theirs'"
    exit 1
  fi
  echo "$(basename "$file"): both find ${ours#s }"
done

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
spread() { printf '%s\n' "$@" | sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%.2f-%.2f", lo, hi }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f", a / b }'; }
megabytes() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

# Alternates two commands RUNS times (the rest of the arguments: the first
# command, "--", the second) and sets: ratio_median, ratio_spread, first_median,
# second_median, first_peak, second_peak (kilobytes).
compare() {
  local first=() second=() ratios=() first_times=() second_times=() t1 k1 t2 k2 i
  while [ "$1" != "--" ]; do first+=("$1"); shift; done
  shift
  second=("$@")
  first_peak=0 second_peak=0
  for ((i = 0; i < runs; i++)); do
    read -r t1 k1 < <("$tools/measure" /dev/null "${first[@]}")
    read -r t2 k2 < <("$tools/measure" /dev/null "${second[@]}")
    ratios+=("$(ratio "$t1" "$t2")")
    first_times+=("$t1") second_times+=("$t2")
    [ "$k1" -gt "$first_peak" ] && first_peak=$k1
    [ "$k2" -gt "$second_peak" ] && second_peak=$k2
  done
  ratio_median=$(median "${ratios[@]}")
  ratio_spread=$(spread "${ratios[@]}")
  first_median=$(median "${first_times[@]}")
  second_median=$(median "${second_times[@]}")
}

echo
echo "whole run: maxflow --dimacs FILE against Boost read_dimacs_max_flow + edmonds_karp_max_flow"
printf '%-26s %8s %11s %10s %10s %10s %10s %10s\n' file ratio spread maxflow boost-ek "maxflow MB" "boost MB" boost-pr
for file in "${files[@]}"; do
  compare "$program" --dimacs "$file" -- "$tools/boost_max_flow" ek "$file"
  pr_times=()
  for ((i = 0; i < runs; i++)); do
    read -r t _ < <("$tools/measure" /dev/null "$tools/boost_max_flow" pr "$file")
    pr_times+=("$t")
  done
  printf '%-26s %8.3f %11s %9.3fs %9.3fs %10s %10s %9.3fs\n' "$(basename "$file")" "$ratio_median" \
    "$ratio_spread" "$first_median" "$second_median" "$(megabytes "$first_peak")" \
    "$(megabytes "$second_peak")" "$(median "${pr_times[@]}")"
done

echo
echo "reading only: the program's reader (read_dimacs) against Boost's (boost_max_flow read)"
printf '%-26s %8s %11s %10s %10s %10s %10s\n' file ratio spread ours boost "ours MB" "boost MB"
for file in "${files[@]}"; do
  compare "$tools/read_dimacs" "$file" -- "$tools/boost_max_flow" read "$file"
  printf '%-26s %8.3f %11s %9.3fs %9.3fs %10s %10s\n' "$(basename "$file")" "$ratio_median" \
    "$ratio_spread" "$first_median" "$second_median" "$(megabytes "$first_peak")" \
    "$(megabytes "$second_peak")"
done
