#!/usr/bin/env bash
# Pipes INPUT into the program and compares the whole standard output with
# EXPECTED.out byte for byte, and the exit status with EXPECTED.status (0 when
# that file is absent). Nothing may reach standard error. On a mismatch it
# prints a unified diff and keeps the actual output in ACTUAL_DIR.
#   run_golden.sh PROGRAM INPUT EXPECTED ACTUAL_DIR
set -u
program=$1 input=$2 expected=$3 actual_dir=$4
name=$(basename "$expected")
mkdir -p "$actual_dir"
actual="$actual_dir/$name.actual"
errors="$actual_dir/$name.stderr"
expected_status=0
[ -f "$expected.status" ] && expected_status=$(tr -d '[:space:]' < "$expected.status")

timeout 60 "$program" < "$input" > "$actual" 2> "$errors"
status=$?
failed=0
if ! cmp -s "$expected.out" "$actual"; then
  echo "standard output differs from $name.out (kept in $actual):"
  diff -u --label "expected/$name.out" --label "actual/$name.out" "$expected.out" "$actual" | head -n 200
  failed=1
fi
if [ "$status" != "$expected_status" ]; then
  echo "exit status $status, expected $expected_status"
  failed=1
fi
if [ -s "$errors" ]; then
  echo "standard error was not empty:"
  head -n 50 "$errors"
  failed=1
fi
exit $failed
