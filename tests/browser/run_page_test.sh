#!/usr/bin/env bash
# Writes the page of INPUT with PROGRAM --html and drives it in Chromium with
# page_test.mjs, keeping the page and the screenshots in OUT_DIR. Installs
# the npm packages (playwright-core, which downloads no browser) when they
# are missing. With no Chromium installed it exits 77, which CTest reports as
# skipped, except when CI is set: there a missing browser is a failure.
#   run_page_test.sh PROGRAM INPUT OUT_DIR
set -euo pipefail
program=$1 input=$2 out_dir=$3
here=$(cd "$(dirname "$0")" && pwd)

browser=${MAXFLOW_CHROMIUM:-$(command -v chromium || true)}
if [ -z "$browser" ] && [ -x /usr/bin/chromium ]; then
  browser=/usr/bin/chromium
fi
if [ -z "$browser" ]; then
  if [ -n "${CI:-}" ]; then
    echo "no chromium on PATH or at /usr/bin/chromium; CI runs the browser test, so this fails"
    exit 1
  fi
  echo "no chromium on PATH or at /usr/bin/chromium: browser test skipped"
  exit 77
fi

if [ ! -d "$here/node_modules/playwright-core" ]; then
  (cd "$here" && npm ci --no-audit --no-fund)
fi

mkdir -p "$out_dir"
page="$out_dir/example_d.html"
rm -f "$page"
errors="$out_dir/program.stderr"
if ! "$program" --html "$page" "$input" > /dev/null 2> "$errors"; then
  echo "$program --html failed:"
  cat "$errors"
  exit 1
fi
if [ -s "$errors" ]; then
  echo "standard error was not empty:"
  cat "$errors"
  exit 1
fi
MAXFLOW_CHROMIUM=$browser node "$here/page_test.mjs" "$page" "$out_dir"
