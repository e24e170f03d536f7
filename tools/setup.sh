#!/usr/bin/env bash
# Installs what building maxflow needs and the machine lacks, from Debian's
# packages; with --tests, also what the test suite, lint and fuzzing need;
# with --bench, also the peer libraries bench/ measures the program against.
#
#   tools/setup.sh [--tests] [--bench] [--check]
#
# Each requirement is checked first (a command on PATH, or an installed
# package), so a machine that has everything is left alone and nothing is
# downloaded. What is missing is installed with apt-get when this runs as
# root; otherwise the script prints the one command that would install it
# and fails. --check only reports what is missing (status 1 if anything is).
set -euo pipefail

want_tests=0
want_bench=0
check_only=0
for argument in "$@"; do
  case $argument in
    --tests) want_tests=1 ;;
    --bench) want_bench=1 ;;
    --check) check_only=1 ;;
    -h | --help)
      sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'
      exit 0
      ;;
    *)
      echo "setup: unknown argument '$argument' (try --help)" >&2
      exit 2
      ;;
  esac
done

# One requirement a line: the Debian package, then how to tell it is there
# ("cmd NAME": a command on PATH; "pkg": the package itself is installed).
build_requirements='
cmake              cmd cmake
g++                cmd g++
make               cmd make
pkgconf            cmd pkg-config
libgraphviz-dev    pkg
nlohmann-json3-dev pkg
zlib1g-dev         pkg
pybind11-dev       pkg
python3-pybind11   pkg
python3-dev        pkg
python3-numpy      pkg
'
test_requirements='
libgtest-dev       pkg
libgmock-dev       pkg
libboost-graph-dev pkg
libigraph-dev      pkg
graphviz           cmd dot
groff-base         cmd groff
valgrind           cmd valgrind
strace             cmd strace
nodejs             cmd node
npm                cmd npm
chromium           cmd chromium
clang              cmd clang++
libclang-rt-14-dev pkg
clang-format       cmd clang-format
clang-tidy         cmd clang-tidy
cppcheck           cmd cppcheck
python3-pytest     pkg
python3-networkx   pkg
python3-scipy      pkg
'
bench_requirements='
libboost-graph-dev pkg
libigraph-dev      pkg
liblemon-dev       pkg
libmaxflow-dev     pkg
python3-scipy      pkg
python3-networkx   pkg
python3-igraph     pkg
'

is_installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

missing=()
check() {
  local package kind name
  while read -r package kind name; do
    [ -n "$package" ] || continue
    case $kind in
      cmd) command -v "$name" >/dev/null 2>&1 || missing+=("$package") ;;
      pkg) is_installed "$package" || missing+=("$package") ;;
    esac
  done <<<"$1"
}

check "$build_requirements"
[ "$want_tests" -eq 0 ] || check "$test_requirements"
[ "$want_bench" -eq 0 ] || check "$bench_requirements"

if [ "${#missing[@]}" -eq 0 ]; then
  exit 0
fi
# --tests and --bench share packages: name each once.
mapfile -t missing < <(printf '%s\n' "${missing[@]}" | awk '!seen[$0]++')
command_line="apt-get install -y ${missing[*]}"
if [ "$check_only" -eq 1 ]; then
  echo "setup: missing: ${missing[*]}"
  exit 1
fi
if [ "$(id -u)" -ne 0 ] || ! command -v apt-get >/dev/null 2>&1; then
  echo "setup: missing: ${missing[*]}" >&2
  echo "setup: install them with: sudo apt-get update && sudo $command_line" >&2
  exit 1
fi
echo "setup: installing ${missing[*]}"
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" </dev/null
