#!/usr/bin/env bash
# Cuts each example input at every byte and pipes the prefix in. Each run must
# end promptly, write nothing to standard error, and either end with status 1
# and the end-of-input message, or, when the prefix already holds the whole
# dialogue, with status 0 and exactly the full run's transcript.
#   end_of_input_sweep.sh PROGRAM GOLDEN_DIR EXAMPLE...
set -u
program=$1 golden_dir=$2
shift 2
ended=$'\nInput ended before the dialogue was complete.'
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0 runs=0
for example in "$@"; do
  name=$(basename "$example" .txt)
  full="$golden_dir/$name.out"
  size=$(wc -c < "$example")
  for ((cut = 0; cut <= size; cut++)); do
    head -c "$cut" "$example" > "$work/in"
    timeout 20 "$program" < "$work/in" > "$work/out" 2> "$work/err"
    status=$?
    runs=$((runs + 1))
    verdict=""
    if [ -s "$work/err" ]; then
      verdict="wrote to standard error"
    elif [ "$status" -eq 0 ]; then
      cmp -s "$work/out" "$full" || verdict="status 0 without the full transcript"
    elif [ "$status" -eq 1 ]; then
      [ "$(tail -c 47 "$work/out")" = "$ended" ] || verdict="status 1 without the end-of-input message"
    else
      verdict="status $status"
    fi
    if [ -n "$verdict" ]; then
      [ "$failures" -lt 20 ] && echo "$name cut at byte $cut: $verdict"
      failures=$((failures + 1))
    fi
  done
done
echo "$runs prefixes, $failures failures"
[ "$failures" -eq 0 ]
