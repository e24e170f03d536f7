#!/usr/bin/env bash
# Runs the program under valgrind's memcheck on each input: no memory error
# and no definite or indirect leak is allowed, and the run must end normally.
#   memcheck.sh VALGRIND PROGRAM INPUT...
set -u
valgrind=$1 program=$2
shift 2
log=$(mktemp)
trap 'rm -f "$log"' EXIT
failed=0
for input in "$@"; do
  "$valgrind" --quiet --error-exitcode=99 --leak-check=full \
    --show-leak-kinds=definite,indirect --errors-for-leak-kinds=definite,indirect \
    --log-file="$log" "$program" < "$input" > /dev/null
  status=$?
  if [ "$status" -ne 0 ] && [ "$status" -ne 1 ]; then
    echo "$(basename "$input"): memcheck status $status"
    cat "$log"
    failed=1
  fi
done
exit $failed
