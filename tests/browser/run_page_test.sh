#!/usr/bin/env bash
# Writes the pages the browser tests drive, with PROGRAM --html, into a
# folder of its own, and runs the browser tests (page_test.mjs, large_page_test.mjs,
# push_relabel_page_test.mjs, practice_test.mjs) on them
# in Chromium. Installs the npm packages
# (playwright-core, which downloads no browser) when they are missing. With
# no Chromium installed it exits 77, which CTest reports as skipped, except
# when CI is set: there a missing browser is a failure. The folder is removed
# when the test passes and kept, and named, when it fails; screenshots of
# Example D go to SHOT_DIR when one is given.
#   run_page_test.sh PROGRAM REPO_ROOT [SHOT_DIR]
set -euo pipefail
program=$1 root=$2 shot_dir=${3:-}
here=$(cd "$(dirname "$0")" && pwd)

browser=${MAXFLOW_CHROMIUM:-$(command -v chromium || true)}
if [ -z "$browser" ] && [ -x /usr/bin/chromium ]; then
  browser=/usr/bin/chromium
fi
if [ -z "$browser" ]; then
  if [ -n "${CI:-}" ] && [ "${CI}" != false ]; then
    echo "no chromium on PATH or at /usr/bin/chromium; CI runs the browser test, so this fails"
    exit 1
  fi
  echo "no chromium on PATH or at /usr/bin/chromium: browser test skipped"
  exit 77
fi

if [ ! -d "$here/node_modules/playwright-core" ]; then
  (cd "$here" && npm ci --no-audit --no-fund)
fi

pages=$(mktemp -d "${TMPDIR:-/tmp}/maxflow_page_test.XXXXXX")
finish() {
  status=$?
  if [ "$status" = 0 ]; then
    rm -rf "$pages"
  else
    echo "pages and program output kept in $pages"
  fi
}
trap finish EXIT

# page NAME [OPTION...] INPUT: the program's page of INPUT, quietly made.
page() {
  local name=$1
  shift
  if ! "$program" --quiet "$@" --html "$pages/$name.html" > /dev/null 2> "$pages/$name.stderr"; then
    echo "$program $* --html failed:"
    cat "$pages/$name.stderr"
    exit 1
  fi
  if [ -s "$pages/$name.stderr" ]; then
    echo "$program $*: standard error was not empty:"
    cat "$pages/$name.stderr"
    exit 1
  fi
}
page example_d "$root/examples/example_d.txt"
page example_d_dimacs --dimacs --algorithm=edmonds-karp "$root/examples/example_d.max"
# Dinic's run: its phases' level graphs, then their paths.
page dinic --dimacs --algorithm=dinic "$root/examples/example_d.max"
# Boykov-Kolmogorov's run keeps no steps; push-relabel, the file solver's
# default, steps through its events.
page without_paths --dimacs --algorithm=boykov-kolmogorov "$root/examples/example_d.max"
page push_relabel --dimacs --algorithm=push-relabel "$root/examples/example_d.max"
printf 'p max 3 2\nn 1 s\nn 3 t\na 1 2 5\na 2 3 2\n' > "$pages/chain.max"
page push_relabel_chain --dimacs --algorithm=push-relabel "$pages/chain.max"
page backward_arc "$root/tests/golden/backward_arc.in"
page backward_bottleneck "$root/tests/drawing/backward_bottleneck.in"
page mixed_edges "$root/tests/drawing/mixed_edges.in"
page antiparallel_14 "$root/tests/drawing/antiparallel_14.in"
# A dense network (more than 60 edges): 60 vertices, 150 edges from the
# Park-Miller sequence (exact in awk's doubles), capacities 1..20.
awk 'BEGIN { n = 60; m = 150; x = 12345; print n
  for (i = 0; i < m; i++) {
    x = (x * 16807) % 2147483647; t = x % n
    x = (x * 16807) % 2147483647; h = x % n
    x = (x * 16807) % 2147483647; print t, h, 1 + x % 20 }
  print "-1 -1 -1"; print 0; print n - 1 }' > "$pages/dense.in"
page dense "$pages/dense.in"
# Networks of 30 vertices and 70 edges and of 300 and 1500, from the same
# sequence, whose sinks the source reaches.
network() {
  awk -v n="$1" -v m="$2" -v x="$3" 'BEGIN { print n
    for (i = 0; i < m; i++) {
      x = (x * 16807) % 2147483647; t = x % n
      x = (x * 16807) % 2147483647; h = x % n
      x = (x * 16807) % 2147483647; print t, h, 1 + x % 20 }
    print "-1 -1 -1"; print 0; print n - 1 }'
}
network 30 70 7 > "$pages/network_30.in"
page network_30 "$pages/network_30.in"
network 300 1500 777 > "$pages/network_300.in"
page network_300 "$pages/network_300.in"
# The same network by push-relabel: a dense drawing stepping through its discharges.
"$program" --quiet --export-dimacs "$pages/network_300.max" "$pages/network_300.in" > /dev/null
page push_relabel_300 --dimacs --algorithm=push-relabel "$pages/network_300.max"

# Capacities past 2^53 whose sum out of the source is exactly 2^63 - 1.
max=9223372036854775807
printf 'p max 5 6\nn 1 s\nn 5 t\na 1 2 4620693217682128898\na 1 3 3074457345618258602
a 1 4 1528221473554388307\na 2 5 %s\na 3 5 %s\na 4 5 %s\n' $max $max $max > "$pages/near_max.max"
page near_max --dimacs --algorithm=edmonds-karp "$pages/near_max.max"
# More crossings than a page keeps (300,000): 231 paths of 1,301 arcs each.
awk 'BEGIN { k = 231; n = 1302; print "p max", n, k + n - 2; print "n 1 s"; print "n", n, "t"
  for (i = 0; i < k; i++) print "a 1 2 1"
  for (v = 2; v < n; v++) print "a", v, v + 1, k }' > "$pages/over_budget.max"
page over_budget --dimacs --algorithm=edmonds-karp "$pages/over_budget.max"

# The models of docs/models.md, their vertices named, and one without its names.
for model in matching baseball disjoint_paths; do
  page "model_$model" --dimacs "$root/examples/$model.max"
done
page model_matching_paths --dimacs --algorithm=edmonds-karp "$root/examples/matching.max"
grep -v '^c name' "$root/examples/matching.max" > "$pages/matching_unnamed.max"
page model_matching_unnamed --dimacs "$pages/matching_unnamed.max"

MAXFLOW_CHROMIUM=$browser node "$here/page_test.mjs" "$pages" "${shot_dir:-$pages}"
MAXFLOW_CHROMIUM=$browser node "$here/large_page_test.mjs" "$pages"
MAXFLOW_CHROMIUM=$browser node "$here/push_relabel_page_test.mjs" "$pages"
MAXFLOW_CHROMIUM=$browser node "$here/level_graph_page_test.mjs" "$pages"
MAXFLOW_CHROMIUM=$browser node "$here/practice_test.mjs" "$pages"
MAXFLOW_CHROMIUM=$browser node "$here/model_pages_test.mjs" "$pages"
