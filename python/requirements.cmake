# What the Python module needs, looked for quietly so that the top level can
# build it by default where it can: Debian's Python 3 (its interpreter, its
# headers for extension modules, NumPy) and pybind11. Sets
# MAXFLOW_PYTHON_REQUIREMENTS_FOUND.
#
# Debian's interpreter is the one whose packages (python3-numpy, -pytest,
# -networkx, -scipy) setup.sh installs, so it is preferred to whatever
# python3 comes first on PATH (a pyenv shim, say).
if(NOT DEFINED Python3_EXECUTABLE AND EXISTS /usr/bin/python3)
  set(Python3_EXECUTABLE /usr/bin/python3 CACHE FILEPATH "The Python the module is built for")
endif()
find_package(Python3 QUIET COMPONENTS Interpreter Development.Module NumPy)
if(Python3_FOUND)
  find_package(pybind11 CONFIG QUIET)
endif()
if(Python3_FOUND AND Python3_NumPy_FOUND AND pybind11_FOUND)
  set(MAXFLOW_PYTHON_REQUIREMENTS_FOUND ON)
else()
  set(MAXFLOW_PYTHON_REQUIREMENTS_FOUND OFF)
endif()
