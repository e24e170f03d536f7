#!/usr/bin/env bash
# Threads take no address space past the memory check's estimate. Under an
# address-space limit (ulimit -v) of the program's own estimate for a problem
# plus a quarter, plus the least limit a tiny problem runs in, a problem large
# enough for threads solves on one thread, two and every core (the default)
# exactly as it does with no limit, for each solver that runs on threads; and
# so it does under every larger limit, a quarter more each time up to ten
# times the estimate, since a heap that a thread reserves for itself fits
# under some limits only to leave too little for the solve.
#   threads_fit_the_estimate.sh GENERATOR PROGRAM
# AddressSanitizer and ThreadSanitizer cannot start under such a limit, so a
# sanitizer build skips the test.
set -u
generator=$1 program=$2
if [ -n "${ASAN_OPTIONS:-}${TSAN_OPTIONS:-}" ]; then
  exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "$1"; failures=$((failures + 1)); }

# 200,000 nodes and 10^6 random arcs: the least the program runs on threads.
"$generator" sparse 200000 5 "$work/sparse.max" || exit 1
printf 'p max 2 1\nn 1 s\nn 2 t\na 1 2 5\n' > "$work/tiny.max"

# What the program maps before any problem, in KiB.
base=4000
while [ "$base" -lt 400000 ] &&
  ! (ulimit -v "$base" && exec "$program" --dimacs "$work/tiny.max") > /dev/null 2>&1; do
  base=$((base + 1000))
done

# The estimate, as the refusal under a limit below it gives it (20 MB past
# the base, for what the reader takes before the problem line).
probe=$((base + 20000))
(ulimit -v "$probe" && exec "$program" --dimacs --quiet "$work/sparse.max") > /dev/null 2> "$work/err"
estimate=$(sed -nE 's/^maxflow: .*:[0-9]+: the problem needs about ([0-9.]+) MB, more than .*/\1/p' \
  "$work/err")
if [ -z "$estimate" ]; then
  echo "no estimate under ulimit -v $probe: standard error was '$(head -c 300 "$work/err")'"
  exit 1
fi
# shellcheck disable=SC2207 # numbers
limits=($(awk -v mib="$estimate" -v base="$base" \
  'BEGIN { for (f = 1.25; f <= 10; f *= 1.25) printf "%d\n", mib * 1024 * f + base }'))

cores=$(env -u OMP_NUM_THREADS -u OMP_THREAD_LIMIT nproc)
for algorithm in push-relabel boykov-kolmogorov; do
  for threads in --threads=1 --threads=2 ""; do
    # shellcheck disable=SC2086 # no option, or one word
    "$program" --dimacs --quiet --algorithm=$algorithm $threads "$work/sparse.max" \
      > "$work/free" 2> /dev/null || fail "$algorithm $threads: failed with no limit"
    # One thread starts none: the least limit is enough for it.
    [ "$threads" = --threads=1 ] && sweep=("${limits[0]}") || sweep=("${limits[@]}")
    for limit in "${sweep[@]}"; do
      run="$algorithm ${threads:-on every core}, ulimit -v $limit (estimate $estimate MB)"
      # shellcheck disable=SC2086
      (ulimit -v "$limit" && exec "$program" --dimacs --quiet --algorithm=$algorithm $threads \
        "$work/sparse.max") > "$work/limited" 2> "$work/err"
      status=$?
      if [ "$status" -ne 0 ] || [ -s "$work/err" ]; then
        fail "$run: status $status, standard error '$(head -c 300 "$work/err")'"
      elif ! cmp -s "$work/free" "$work/limited"; then
        fail "$run: the solution differs from the one with no limit"
      fi
    done
  done
  # Boykov-Kolmogorov names its thread count past one: the default run was on every core.
  if [ "$algorithm" = boykov-kolmogorov ] && [ "$cores" -gt 1 ]; then
    grep -q "^c algorithm: boykov-kolmogorov, $cores threads" "$work/limited" ||
      fail "$algorithm on every core: ran on '$(sed -n 2p "$work/limited")', expected $cores threads"
  fi
done

[ "$failures" -eq 0 ] || exit 1
