#!/usr/bin/env bash
# Pipes INPUT into the program: it must end within the time limit with status
# 0 or 1 and write nothing to standard error.
#   ends_cleanly.sh PROGRAM INPUT
set -u
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
timeout 60 "$1" < "$2" > /dev/null 2> "$errors"
status=$?
if [ "$status" -ne 0 ] && [ "$status" -ne 1 ]; then
  echo "exit status $status"
  head -n 50 "$errors"
  exit 1
fi
if [ -s "$errors" ]; then
  echo "standard error was not empty:"
  head -n 50 "$errors"
  exit 1
fi
