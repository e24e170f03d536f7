#!/usr/bin/env bash
# The static checks: formatting, clang-tidy and cppcheck, each failing on any
# finding. Uses the dev build's compile database (configured here if needed).
set -euo pipefail
cd "$(dirname "$0")/.."
sources=$(git ls-files '*.cpp' '*.h')

clang-format --dry-run -Werror $sources

cmake --preset dev -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
# One file per process; the count of suppressed warnings from system headers is noise.
tidy_log=$(mktemp)
trap 'rm -f "$tidy_log"' EXIT
# The Python module's sources, where the build has the module.
python_sources=()
if grep -q 'python/src/module.cpp' build/dev/compile_commands.json; then
  python_sources=(python/src/*.cpp)
fi
if ! printf '%s\n' app/*.cpp formats/*.cpp solver/*.cpp library/*.cpp tests/unit/*.cpp \
    tests/process/*.cpp tests/dimacs/*.cpp tests/formats/*.cpp tests/drawing/*.cpp \
    tests/solver/*.cpp tests/library/*.cpp "${python_sources[@]}" |
  xargs -P "$(nproc)" -n 1 clang-tidy --quiet -p build/dev > "$tidy_log" 2>&1; then
  grep -v 'warnings generated\.$' "$tidy_log"
  echo "clang-tidy: findings above"
  exit 1
fi

cppcheck --enable=warning,style,performance,portability --std=c++17 --language=c++ \
  --library=googletest --inline-suppr --suppressions-list=.cppcheck-suppressions \
  --error-exitcode=1 --quiet -I . -I include app network solver formats library fuzz bench \
  tests/unit tests/process tests/dimacs tests/drawing tests/solver tests/library
echo "lint: clean"
