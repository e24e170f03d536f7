#!/usr/bin/env bash
# Bad command lines against the real program, as a table: each must print
# its one message and the pointer to --help on standard error, nothing on
# standard output, read nothing and end with status 2. A file the run cannot
# open or write is reported the same way, without the pointer to --help.
#   command_line_errors.sh PROGRAM
set -u
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir folder
try="Try 'maxflow --help' for more information."
failures=0

# expected first line of standard error | arguments, separated by spaces
usage_errors=(
  "maxflow: unrecognized option '--colour'|--colour"
  "maxflow: unrecognized option '--quiet-ly'|--quiet-ly"
  "maxflow: invalid option -- 'x'|-x"
  "maxflow: invalid option -- 'z'|-qz"
  "maxflow: option '--html' requires an argument|--html"
  "maxflow: option '--dot' requires an argument|-q --dot"
  "maxflow: option '--export-dimacs' requires an argument|--export-dimacs"
  "maxflow: option '--quiet' doesn't allow an argument|--quiet=1"
  "maxflow: option '--d' is ambiguous; possibilities: '--dot' '--dimacs'|--d"
  "maxflow: extra operand 'b'|a b"
  "maxflow: extra operand 'c'|-q a -- c"
)
file_errors=(
  "maxflow: cannot open 'missing.txt': No such file or directory|missing.txt"
  "maxflow: cannot open 'folder': Is a directory|folder"
  "maxflow: cannot open 'missing.max': No such file or directory|--dimacs missing.max"
  "maxflow: cannot write 'nowhere/page.html': No such file or directory|--html nowhere/page.html"
  "maxflow: cannot write 'folder': Is a directory|--dot folder"
  "maxflow: cannot write 'nowhere/net.max': No such file or directory|--export-dimacs nowhere/net.max"
)

check() {  # EXPECTED_STDERR ARGUMENTS
  local expected=$1 arguments=$2
  # shellcheck disable=SC2086
  echo "3 0 1 4 -1 -1 -1 0 1" | timeout 10 "$program" $arguments > out 2> err
  local status=$?
  local problem=""
  [ "$status" -eq 2 ] || problem="status $status"
  [ -s out ] && problem="$problem; wrote to standard output"
  [ "$(cat err)" = "$expected" ] || problem="$problem; standard error was: $(cat err)"
  if [ -n "$problem" ]; then
    echo "maxflow $arguments: $problem"
    failures=$((failures + 1))
  fi
}

for row in "${usage_errors[@]}"; do
  check "${row%%|*}"$'\n'"$try" "${row#*|}"
done
for row in "${file_errors[@]}"; do
  check "${row%%|*}" "${row#*|}"
done

# --help and --version win over anything else on the line.
for arguments in "--colour --help" "a b -V" "--help --dot" "-x -h" "--version missing.txt"; do
  # shellcheck disable=SC2086
  timeout 10 "$program" $arguments < /dev/null > out 2> err
  status=$?
  if [ "$status" -ne 0 ] || [ -s err ] || ! grep -Eq '^(Usage: maxflow|maxflow [0-9])' out; then
    echo "maxflow $arguments: status $status, help or version not shown alone"
    failures=$((failures + 1))
  fi
done

echo "$failures failures"
[ "$failures" -eq 0 ]
