#!/usr/bin/env bash
# Name lines (c name ID TEXT) change only the page. For each model in
# examples/ with its names and without them (its c name lines left out):
# every solver's standard output (the solution) and standard error, the
# --dot drawing and the exported problem are the same byte for byte but for
# the file's name; the page of the named one holds the names in its steps
# island and as vertex labels, the other neither.
#   names_change_only_the_page.sh PROGRAM REPO_ROOT WORK_DIR
set -u
program=$1 root=$2 work=$3
mkdir -p "$work"
failed=0
fail() { echo "$*"; failed=1; }

for model in matching baseball disjoint_paths; do
  named=$work/named.max plain=$work/plain.max
  cp "$root/examples/$model.max" "$named"
  grep -v '^c name ' "$named" > "$plain"
  cmp -s "$named" "$plain" && fail "$model: has no name lines"
  for algorithm in push-relabel edmonds-karp boykov-kolmogorov; do
    for kind in named plain; do
      "$program" --dimacs --algorithm=$algorithm --threads=2 --dot="$work/$kind.dot" \
        --export-dimacs="$work/$kind.export" "$work/$kind.max" \
        > "$work/$kind.out" 2> "$work/$kind.err" || fail "$model $algorithm $kind: status $?"
      for file in out err dot export; do
        sed "s/$kind\.max/FILE/g" "$work/$kind.$file" > "$work/$kind.$file.seen"
      done
    done
    for file in out err dot export; do
      diff -u "$work/named.$file.seen" "$work/plain.$file.seen" > /dev/null ||
        fail "$model $algorithm: the $file differs with names: $(diff "$work/named.$file.seen" "$work/plain.$file.seen" | head -5)"
    done
  done
  "$program" --quiet --dimacs --html="$work/named.html" "$named" > /dev/null
  "$program" --quiet --dimacs --html="$work/plain.html" "$plain" > /dev/null
  name=$(grep -m1 '^c name 2 ' "$named" | cut -d' ' -f4-)
  grep -q '"names":\[' "$work/named.html" || fail "$model: no names in the named page's island"
  drawn=${name//-/\&#45;}  # as Graphviz writes a hyphen
  grep -qF ">$drawn</text>" "$work/named.html" || fail "$model: vertex 2 is not labelled $name"
  grep -q '"names":' "$work/plain.html" && fail "$model: names in the page of a file without them"
done
[ "$failed" = 0 ] && echo "names change only the page"
exit "$failed"
