#!/usr/bin/env bash
# Runs that run out of memory. A problem too large for the smallest of the
# address-space and data-segment limits and the memory available is refused
# on its problem line, the message naming that limit. Under a real
# address-space limit (ulimit -v), raised 1000 KiB at a time from the least
# the program starts with to one the whole run fits in, every run must end
# in one of three ways:
#   - refused on the problem line, the message naming the address-space limit;
#   - "maxflow: NAME: not enough memory to read the problem" (or to solve the
#     problem, record the paths, write the solution), status 2, with every
#     output file as it was before the run and no temporary file beside it;
#   - the whole run, status 0.
# Never std::terminate's abort (status 134). Each row says which endings its
# sweep must meet at least once: the estimate passes yet the solve fails, for
# one. The problem's estimate is sized below what the program itself maps,
# so low limits pass the estimate and fail later.
# AddressSanitizer cannot start under a small address-space limit, so in a
# sanitizer build only the cases without a limit run.
#   out_of_memory.sh PROGRAM
set -u
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "$1"; failures=$((failures + 1)); }

# The solver's layout: two residual arcs an edge, 2^31 arcs.
printf 'p max 2 1073741825\nn 1 s\nn 2 t\n' > "$work/past_layout.max"
"$program" --dimacs "$work/past_layout.max" > "$work/out" 2> "$work/err"
status=$?
expected="maxflow: $work/past_layout.max:1: the problem has more arcs than the solver can hold: 1073741825, at most 1073741824"
[ "$status" -eq 2 ] || fail "past the layout: status $status, expected 2"
[ "$(cat "$work/err")" = "$expected" ] || fail "past the layout: standard error was '$(head -c 300 "$work/err")'"

# With no resource limit, the limit named is the memory available (the
# machine's, or what its control group leaves), not the machine's total:
# 2147483646 nodes and 2^30 arcs need 168.0 GB.
available_kb=$(awk '$1 == "MemAvailable:" { print $2 }' /proc/meminfo 2> /dev/null)
if [ -n "$available_kb" ] && [ "$available_kb" -lt 160000000 ]; then
  printf 'p max 2147483646 1073741824\nn 1 s\nn 2 t\n' > "$work/huge.max"
  "$program" --dimacs "$work/huge.max" > "$work/out" 2> "$work/err"
  status=$?
  [ "$status" -eq 2 ] || fail "no limit: status $status, expected 2"
  grep -qE "^maxflow: $work/huge.max:1: the problem needs about 168.0 GB, more than (this machine's|the control group's) available memory of [0-9.]+ [MG]B\$" "$work/err" ||
    fail "no limit: standard error was '$(head -c 300 "$work/err")'"
fi

if [ -n "${ASAN_OPTIONS:-}" ]; then
  [ "$failures" -eq 0 ] || exit 1
  exit 0
fi

# The smallest limit is the one named: 1000000 * 48 + 10^8 * 72 bytes is 6.8 GB.
printf 'p max 1000000 100000000\nn 1 s\nn 2 t\n' > "$work/large.max"
needs="maxflow: $work/large.max:1: the problem needs about 6.8 GB, more than"
# LIMITS (ulimit's options) | THE LIMIT NAMED
limit_rows=(
  "-v 1048576|the address-space limit (ulimit -v) of 1.0 GB"
  "-d 1048576|the data-segment limit (ulimit -d) of 1.0 GB"
  "-v 2097152 -d 1048576|the data-segment limit (ulimit -d) of 1.0 GB"
  "-v 1048576 -d 2097152|the address-space limit (ulimit -v) of 1.0 GB"
)
for row in "${limit_rows[@]}"; do
  IFS='|' read -r limits named <<< "$row"
  # shellcheck disable=SC2086 # the limits are words
  (ulimit $limits && exec "$program" --dimacs "$work/large.max") > "$work/out" 2> "$work/err"
  status=$?
  [ "$status" -eq 2 ] || fail "ulimit $limits: status $status, expected 2"
  [ "$(cat "$work/err")" = "$needs $named" ] ||
    fail "ulimit $limits: standard error was '$(head -c 300 "$work/err")'"
  [ -s "$work/out" ] && fail "ulimit $limits: wrote a solution"
done

# 20,000 nodes on a path from the source to the sink, 200,000 arcs in all.
awk 'BEGIN { n = 20000; m = 200000; srand(7); print "p max", n, m; print "n 1 s"; print "n", n, "t"
  for (i = 0; i < m; i++) { t = int(rand() * n) + 1; h = int(rand() * n) + 1
    if (i < n - 1) { t = i + 1; h = i + 2 }
    print "a", t, h, int(rand() * 100) } }' > "$work/sparse.max"
# A typed network of a million vertices: the dialogue's largest.
printf '1000000\n0 1 5\n999998 999999 4\n1 999998 3\n-1 -1 -1\n0\n999999\n' > "$work/typed.txt"

least=4000
while [ "$least" -lt 400000 ] && ! (ulimit -v "$least" && "$program" --version) > /dev/null 2>&1; do
  least=$((least + 1000))
done

# NAME | ENDINGS THE SWEEP MUST MEET | INPUT (- for standard input) | OUTPUTS | ARGUMENTS...
rows=(
  "file solved, its export kept back|estimate solve whole|$work/sparse.max|export.max|--dimacs --quiet --export-dimacs=$work/export.max"
  "file from standard input|estimate solve whole|-|export.max|--dimacs --quiet --export-dimacs=$work/export.max"
  "typed network from standard input|read solve whole|-||--quiet"
  "typed network from a file|read solve whole|$work/typed.txt||--quiet"
)

for row in "${rows[@]}"; do
  IFS='|' read -r name wanted input outputs arguments <<< "$row"
  # shellcheck disable=SC2206 # the arguments are words without blanks
  args=($arguments)
  shown=$input
  if [ "$input" = "-" ]; then
    case $name in typed*) feed=$work/typed.txt ;; *) feed=$work/sparse.max ;; esac
  else
    args+=("$input")
    feed=/dev/null
  fi
  seen=" "
  limit=$least
  while [ "$limit" -lt 400000 ]; do
    for output in $outputs; do echo old > "$work/$output"; done
    (ulimit -v "$limit" && exec "$program" "${args[@]}") < "$feed" > "$work/out" 2> "$work/err"
    status=$?
    err=$(cat "$work/err")
    case $err in
      "maxflow: $shown:1: the problem needs about "*", more than the address-space limit (ulimit -v) of "*) ending=estimate ;;
      "maxflow: $shown: not enough memory to read the problem") ending="read" ;;
      "maxflow: $shown: not enough memory to solve the problem") ending=solve ;;
      "maxflow: $shown: not enough memory to record the paths") ending=paths ;;
      "maxflow: $shown: not enough memory to write the solution") ending="write" ;;
      "") ending=whole ;;
      *) ending=other ;;
    esac
    if [ "$ending" = whole ]; then
      [ "$status" -eq 0 ] || fail "$name, ulimit -v $limit: status $status without a message"
    elif [ "$ending" = other ] || [ "$status" -ne 2 ] || [ "$(wc -l < "$work/err")" -ne 1 ]; then
      fail "$name, ulimit -v $limit: status $status, standard error '$(head -c 300 "$work/err")'"
    else
      for output in $outputs; do
        [ "$(cat "$work/$output")" = old ] || fail "$name, ulimit -v $limit: $output was written"
      done
    fi
    leftovers=$(find "$work" -name '.maxflow-*')
    [ -z "$leftovers" ] || fail "$name, ulimit -v $limit: left $leftovers"
    seen+="$ending "
    [ "$ending" = whole ] && break
    limit=$((limit + 1000))
  done
  for ending in $wanted; do
    [[ $seen == *" $ending "* ]] || fail "$name: never ended in '$ending' (endings:$seen)"
  done
  if [[ $seen == *" whole "* ]]; then
    for output in $outputs; do
      [ "$(cat "$work/$output")" != old ] || fail "$name: the whole run left $output as it was"
    done
    grep -q . "$work/out" || fail "$name: the whole run printed nothing"
  fi
done

[ "$failures" -eq 0 ] || exit 1
