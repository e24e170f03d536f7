#!/usr/bin/env bash
# Solves a few hundred generated DIMACS problems with the program and with
# Boost Graph's Edmonds-Karp and push-relabel (through the peer program), and
# requires all three to agree on the flow value (the "s" line) and on the
# source side of the minimum cut (the "c source side:" lines), and the
# program's arc flows (the "f" lines) to be a valid flow of that value.
#   agree_with_boost.sh PROGRAM PEER GENERATOR [COUNT]   (default 300 problems)
# Prints each problem where they differ with the three answers, and exits 1
# if there was any.
set -uo pipefail
if [ $# -lt 3 ]; then
  echo "usage: agree_with_boost.sh PROGRAM PEER GENERATOR [COUNT]"
  exit 2
fi
program=$1 peer=$2 generator=$3 count=${4:-300}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Checks the program's "f TAIL HEAD FLOW" lines against the problem: one per
# arc in input order, each flow within 0..capacity, every node but the
# source and sink passing on all it receives, and the source sending out the
# value on the "s" line. Prints the first fault found, nothing when the flow
# is valid.
flow_fault() {
  awk '
    FNR == NR && /^n / { if ($3 == "s") source = $2; else sink = $2; next }
    FNR == NR && /^a / { tail[++arcs] = $2; head[arcs] = $3; capacity[arcs] = $4; next }
    FNR == NR { next }
    /^s / { value = $2; next }
    /^f / {
      if (++flows > arcs) { print "more f lines than arcs"; exit }
      if ($2 != tail[flows] || $3 != head[flows]) {
        print "f line " flows " is " $2 " -> " $3 ", arc " flows " is " tail[flows] " -> " head[flows]; exit
      }
      if ($4 < 0 || $4 > capacity[flows]) { print "f line " flows " carries " $4 " of " capacity[flows]; exit }
      net[$2] -= $4; net[$3] += $4
    }
    END {
      if (flows != arcs) { print "found " flows " f lines for " arcs " arcs"; exit }
      for (node in net) {
        if (node != source && node != sink && net[node] != 0) { print "node " node " keeps " net[node]; exit }
      }
      if (-net[source] != value) { print "the source sends out " -net[source] ", the s line says " value }
    }' "$1" "$2"
}

# The value and source-side lines of an answer, or a note of what is missing.
answer() {
  local value side
  value=$(grep -m 1 '^s ' "$1") || value="(no s line)"
  # The source side may be split over several lines; their ids in one.
  side=$(awk '/^c source side:/ { seen = 1; for (i = 4; i <= NF; i++) ids = ids " " $i }
    END { print seen ? "c source side:" ids : "(no source side line)" }' "$1")
  printf '%s | %s' "$value" "$side"
}

failures=0
for ((seed = 1; seed <= count; ++seed)); do
  problem=$work/problem_$seed.max
  "$generator" "$seed" > "$problem"
  "$program" --dimacs "$problem" > "$work/program.out" 2> "$work/program.err"
  status=$?
  "$peer" ek < "$problem" > "$work/ek.out" 2>&1
  "$peer" pr < "$problem" > "$work/pr.out" 2>&1
  ours=$(answer "$work/program.out")
  ek=$(answer "$work/ek.out")
  pr=$(answer "$work/pr.out")
  fault=$(flow_fault "$problem" "$work/program.out")
  if [ "$status" -ne 0 ] || [ "$ours" != "$ek" ] || [ "$ek" != "$pr" ] || [ -n "$fault" ]; then
    failures=$((failures + 1))
    if [ "$failures" -le 5 ]; then
      echo "seed $seed ($generator $seed) disagrees:"
      echo "  program (status $status): $ours"
      [ -n "$fault" ] && echo "  program's flow: $fault"
      echo "  boost ek: $ek"
      echo "  boost pr: $pr"
      [ -s "$work/program.err" ] && sed 's/^/  program stderr: /' "$work/program.err"
      sed 's/^/  | /' "$problem"
    fi
  fi
done
if [ "$failures" -gt 0 ]; then
  echo "$failures of $count problems disagree"
  exit 1
fi
echo "all $count problems agree"
