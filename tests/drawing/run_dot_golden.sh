#!/usr/bin/env bash
# Runs PROGRAM --dot on INPUT and compares the DOT file it writes with
# EXPECTED byte for byte, then has Graphviz read it back (dot -Tcanon). The
# program must exit 0 and write nothing to standard error. On a mismatch it
# prints a unified diff and keeps the actual file in ACTUAL_DIR.
#   run_dot_golden.sh PROGRAM INPUT EXPECTED DOT_PROGRAM ACTUAL_DIR
set -u
program=$1 input=$2 expected=$3 dot_program=$4 actual_dir=$5
name=$(basename "$expected")
mkdir -p "$actual_dir"
actual="$actual_dir/$name"
errors="$actual_dir/$name.stderr"
rm -f "$actual"

timeout 60 "$program" --dot "$actual" "$input" > /dev/null 2> "$errors"
status=$?
failed=0
if [ "$status" != 0 ]; then
  echo "exit status $status, expected 0"
  failed=1
fi
if [ -s "$errors" ]; then
  echo "standard error was not empty:"
  head -n 20 "$errors"
  failed=1
fi
if [ ! -f "$actual" ]; then
  echo "no DOT file was written"
  exit 1
fi
if ! cmp -s "$expected" "$actual"; then
  echo "the DOT file differs from $name (kept in $actual):"
  diff -u --label "expected/$name" --label "actual/$name" "$expected" "$actual" | head -n 100
  failed=1
fi
if ! "$dot_program" -Tcanon "$actual" > /dev/null 2> "$errors.canon" || [ -s "$errors.canon" ]; then
  echo "Graphviz does not read the DOT file cleanly:"
  head -n 20 "$errors.canon"
  failed=1
fi
exit "$failed"
