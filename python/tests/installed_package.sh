#!/usr/bin/env bash
# The package as `cmake --install` lays it out: installed into a temporary
# prefix, imported from there alone by the Python it was built for, and
# solving Example D (max flow 28).
#
#   installed_package.sh CMAKE BUILD_DIR PYTHON SITE_PACKAGES_UNDER_PREFIX EXAMPLE_D
set -euo pipefail
cmake=$1 build=$2 python=$3 site=$4 example=$5

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" --component python >/dev/null
package=$prefix/$site/maxflowkit
for file in __init__.py _core.pyi py.typed; do
  [ -f "$package/$file" ] || { echo "not installed: $package/$file" >&2; exit 1; }
done
ls "$package"/_core*.so >/dev/null

cd "$prefix"
MAXFLOW_PREFIX=$prefix PYTHONPATH=$prefix/$site "$python" -s - "$package" "$example" <<'PY'
import os, site, sys
import maxflowkit
package, example = sys.argv[1:]
# Where this Python looks for packages under that prefix, with no PYTHONPATH.
site_packages = os.path.dirname(package)
searched = site.getsitepackages([os.environ["MAXFLOW_PREFIX"]])
assert site_packages in searched, (site_packages, searched)
assert os.path.dirname(maxflowkit.__file__) == package, maxflowkit.__file__
assert os.path.dirname(maxflowkit._core.__file__) == package, maxflowkit._core.__file__
value = maxflowkit.read_dimacs(example).solve().value
assert value == 28, value
print(f"maxflowkit {maxflowkit.__version__} from {package}: Example D's max flow is {value}")
PY
