"""What help() and type checkers see: a docstring on every public name, the
examples in them true, and the stubs naming what the module has."""

import ast
import doctest
import inspect
import os

import pytest

import maxflowkit as mf

CLASSES = [mf.Network, mf.Problem, mf.Result, mf.Status]


def public(names):
    return {name for name in names if not name.startswith("_")}


def test_every_public_name_has_a_docstring():
    assert mf.__doc__ and "solve" in mf.__doc__
    for name in public(mf.__all__) - {"ALGORITHMS"}:
        assert (getattr(mf, name).__doc__ or "").strip(), name
    for cls in CLASSES[:3]:
        for name in public(vars(cls)):
            assert (getattr(cls, name).__doc__ or "").strip(), f"{cls.__name__}.{name}"


def test_solve_help_names_every_way_to_call_it():
    text = mf.solve.__doc__
    for signature in ("solve(problem:", "solve(network:", "solve(vertex_count:"):
        assert signature in text
    assert "KeyboardInterrupt" in text


def test_docstring_examples_are_true():
    pytest.importorskip("networkx")
    failed, attempted = doctest.testmod(mf, optionflags=doctest.NORMALIZE_WHITESPACE)
    assert attempted > 0 and failed == 0


def test_stubs_name_what_the_module_has():
    stub_path = os.path.join(os.path.dirname(mf.__file__), "_core.pyi")
    with open(stub_path) as stub:
        tree = ast.parse(stub.read())
    stubbed = {}
    top = set()
    for node in tree.body:
        if isinstance(node, (ast.FunctionDef, ast.ClassDef)):
            top.add(node.name)
        elif isinstance(node, ast.AnnAssign):
            top.add(node.target.id)
        if isinstance(node, ast.ClassDef):
            stubbed[node.name] = {
                item.name if isinstance(item, ast.FunctionDef) else item.target.id
                for item in node.body
                if isinstance(item, (ast.FunctionDef, ast.AnnAssign))
            }
    runtime = {name for name in dir(mf._core) if not name.startswith("__")}
    assert top == runtime
    for cls in CLASSES:
        assert public(stubbed[cls.__name__]) == public(
            name for name, _ in inspect.getmembers(cls)
        ), cls.__name__
