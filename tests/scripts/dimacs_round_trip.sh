#!/usr/bin/env bash
# Every dialogue input that completes is saved with --export-dimacs and the
# saved problem solved with --dimacs: the value and the source side of the
# cut must be the dialogue's (ids plus one), and the transcript must be the
# one the dialogue gives without the option.
#   dimacs_round_trip.sh PROGRAM INPUT...
set -u
program=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0 checked=0
for input in "$@"; do
  name=$(basename "$input")
  timeout 60 "$program" < "$input" > "$work/plain" 2> /dev/null || continue
  timeout 60 "$program" --export-dimacs "$work/saved.max" < "$input" > "$work/typed" 2> "$work/err"
  status=$?
  problem=""
  [ "$status" -eq 0 ] || problem="export run ended with status $status: $(cat "$work/err")"
  cmp -s "$work/plain" "$work/typed" || problem="$problem; the transcript changed"
  if [ -z "$problem" ]; then
    timeout 60 "$program" --dimacs "$work/saved.max" > "$work/solution" 2> "$work/err" ||
      problem="solving the saved problem failed: $(cat "$work/err")"
  fi
  if [ -z "$problem" ]; then
    typed_value=$(sed -n 's/^The max flow in the network from .* is \(.*\) gallons per second $/\1/p' "$work/typed")
    typed_side=$(sed -n 's/^Vertices Reachable from Source that are in the residual network: //p' "$work/typed" |
      tr -d ',' | awk '{ for (i = 1; i <= NF; i++) printf "%s%d", (i > 1 ? " " : ""), $i + 1 }')
    solved_value=$(sed -n 's/^s //p' "$work/solution")
    solved_side=$(awk '/^c source side:/ { for (i = 4; i <= NF; i++) printf "%s%s", (n++ ? " " : ""), $i }' "$work/solution")
    # The dialogue writes large values in exponent form; compare those as numbers.
    if ! awk -v a="$typed_value" -v b="$solved_value" 'BEGIN { d = a - b; exit !(d * d <= (a * 1e-5) ^ 2) }'; then
      problem="value $typed_value typed, $solved_value solved"
    fi
    [ "$typed_side" = "$solved_side" ] || problem="$problem; source side '$typed_side' typed, '$solved_side' solved"
  fi
  checked=$((checked + 1))
  if [ -n "$problem" ]; then
    echo "$name: $problem"
    failures=$((failures + 1))
  fi
done
echo "$checked inputs, $failures failures"
[ "$checked" -gt 0 ] && [ "$failures" -eq 0 ]
