// Raising Python's own exceptions from C++: the message is set on the
// interpreter and pybind11 carries it out of the binding as it is.
#ifndef MAXFLOWKIT_PYTHON_ERRORS_H
#define MAXFLOWKIT_PYTHON_ERRORS_H

#include <pybind11/pybind11.h>

#include <string>

namespace maxflowkit {

// Raises `type` (PyExc_ValueError, PyExc_OverflowError, ...) with `message`.
[[noreturn]] inline void throwPython(PyObject* type, const std::string& message) {
    PyErr_SetString(type, message.c_str());
    throw pybind11::error_already_set();
}

}  // namespace maxflowkit

#endif
