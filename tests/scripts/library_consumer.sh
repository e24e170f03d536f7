#!/usr/bin/env bash
# Installs the build into a fresh prefix and uses the library from there as
# a project outside this one would: tests/library/consumer built with CMake
# (find_package(maxflow), maxflow::maxflow) and with pkg-config
# (maxflowkit), each run on the installed example D and a grid of 10^6
# arcs. Also: the installed header compiles alone under strict warnings;
# nothing installed asks for Graphviz or nlohmann's JSON, and a consumer
# links libmaxflowkit alone; no installed file is one of Debian's
# libmaxflow-dev or libmaxflow0; a staged install (DESTDIR) names the final
# prefix. The consumer is compiled with the build's compiler and flags, so
# a sanitizer build's library gets the runtime it needs.
#   library_consumer.sh BUILD_DIR SOURCE_DIR
set -u
build=$1 source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
cxx=$(cached CMAKE_CXX_COMPILER)
cxxflags=$(cached CMAKE_CXX_FLAGS)
ldflags=$(cached CMAKE_EXE_LINKER_FLAGS)
libdir=$(cached CMAKE_INSTALL_LIBDIR)
strict="-std=c++17 -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Werror"

if ! cmake --install "$build" --prefix "$prefix" > "$work/install.log" 2>&1; then
  cat "$work/install.log"
  exit 1
fi
installed=$(cd "$prefix" && find . \( -type f -o -type l \) | sed 's|^\./||' | sort)
printf 'installed:\n%s\n' "$installed"
for file in "$libdir/libmaxflowkit.so" "$libdir/pkgconfig/maxflowkit.pc" \
  "$libdir/cmake/maxflow/maxflowConfig.cmake" "$libdir/cmake/maxflow/maxflowConfigVersion.cmake" \
  include/maxflow/maxflow.h; do
  [ -e "$prefix/$file" ] || fail "missing $file"
done

# Debian's libmaxflow (another project) owns these names.
while read -r file; do
  case "/$file" in
    */libmaxflow.so* | */maxflow.pc | */maxflow-3.0/*) fail "$file is a name of Debian's libmaxflow" ;;
  esac
done <<< "$installed"
if debian_files=$(dpkg -L libmaxflow-dev libmaxflow0 2> /dev/null); then
  while read -r file; do
    [ -f "$prefix/$file" ] || continue
    grep -qxF "/usr/${file/#$libdir\//lib/x86_64-linux-gnu/}" <<< "$debian_files" &&
      fail "$file is also installed by Debian's libmaxflow"
  done <<< "$installed"
fi

# What a consumer is told to need.
if grep -EniH 'graphviz|cgraph|gvc|nlohmann|json' "$prefix/$libdir"/cmake/maxflow/* \
  "$prefix/$libdir"/pkgconfig/maxflowkit.pc; then
  fail "the package files above name the program's own dependencies"
fi
export PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig
pc_flags=$(pkg-config --cflags --libs maxflowkit) || fail "pkg-config cannot read maxflowkit.pc"
pc_flags=${pc_flags% } # pkgconf ends its line with a space
[ "$pc_flags" = "-I$prefix/include -L$prefix/$libdir -lmaxflowkit" ] ||
  fail "pkg-config says '$pc_flags'"
[ "$(pkg-config --modversion maxflowkit)" = "$(cached CMAKE_PROJECT_VERSION)" ] ||
  fail "maxflowkit.pc's version is not the project's"

# The header alone, first in its file, from the installed prefix only.
printf '#include <maxflow/maxflow.h>\nint main() { return maxflow::version()[0] == 0; }\n' \
  > "$work/alone.cpp"
for standard in c++17 c++20; do
  # shellcheck disable=SC2086 # the flags are lists of words
  "$cxx" $cxxflags $strict -std=$standard -I"$prefix/include" -c "$work/alone.cpp" \
    -o "$work/alone.o" || fail "the installed header does not compile alone as $standard"
done

# The consumer with CMake; its link line must name the library and nothing else.
if cmake -S "$source/tests/library/consumer" -B "$work/cmake-build" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_CXX_FLAGS="$cxxflags $strict" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
  > "$work/cmake.log" 2>&1 && cmake --build "$work/cmake-build" >> "$work/cmake.log" 2>&1; then
  found=$(sed -n 's/^maxflow_DIR:PATH=//p' "$work/cmake-build/CMakeCache.txt")
  [ "$found" = "$prefix/$libdir/cmake/maxflow" ] || fail "CMake found the package in '$found'"
  link=$(cat "$work/cmake-build/CMakeFiles/consumer.dir/link.txt")
  libraries=$(tr ' ' '\n' <<< "$link" | grep -E '^-l|\.(so|a)(\.[0-9]+)*$')
  [ "$libraries" = "$prefix/$libdir/libmaxflowkit.so.$(cached CMAKE_PROJECT_VERSION)" ] ||
    fail "the CMake consumer links: $libraries"
else
  cat "$work/cmake.log"
  fail "the consumer does not build with CMake"
fi

# The consumer with pkg-config, run with LD_LIBRARY_PATH.
# shellcheck disable=SC2086
"$cxx" $cxxflags $strict "$source/tests/library/consumer/main.cpp" -o "$work/pkg-consumer" \
  $pc_flags $ldflags || fail "the consumer does not build with pkg-config"

# Each consumer: its answers, the library it loads, what it needs.
run() {
  local name=$1 program=$2
  shift 2
  [ -x "$program" ] || return
  local output
  if ! output=$(env "$@" "$program" "$prefix/share/doc/maxflow/examples/example_d.max"); then
    echo "$output"
    fail "the $name consumer's checks failed"
    return
  fi
  printf '%s consumer:\n%s\n' "$name" "$output"
  grep -q '^example_d.max: value 28 ' <<< "$output" || fail "the $name consumer's example D is not 28"
  [ "$(grep -c 'the flow is within the capacities and conserved' <<< "$output")" -eq 3 ] ||
    fail "the $name consumer did not check three solves"
  env "$@" ldd "$program" | grep -q "libmaxflowkit.so.1 => $prefix/$libdir/libmaxflowkit.so.1 " ||
    fail "the $name consumer does not load the installed library"
  if readelf -d "$program" "$prefix/$libdir/libmaxflowkit.so" | grep NEEDED |
    grep -Ei 'gvc|cgraph|cdt|graphviz|json|libmaxflow\.'; then
    fail "the $name consumer or the library needs the libraries above"
  fi
}
run CMake "$work/cmake-build/consumer"
run pkg-config "$work/pkg-consumer" LD_LIBRARY_PATH="$prefix/$libdir"

# A staged install, as packagers make one, names the prefix it is meant for.
if DESTDIR=$work/stage cmake --install "$build" --prefix /opt/maxflow > "$work/stage.log" 2>&1; then
  grep -qx 'prefix=/opt/maxflow' "$work/stage/opt/maxflow/$libdir/pkgconfig/maxflowkit.pc" ||
    fail "the staged maxflowkit.pc does not name /opt/maxflow"
  [ -e "$work/stage/opt/maxflow/include/maxflow/maxflow.h" ] ||
    fail "the staged install did not go under DESTDIR"
else
  cat "$work/stage.log"
  fail "the staged install failed"
fi

echo "$failures failures"
[ "$failures" -eq 0 ]
