"""DIMACS problem files read through the module: plain and gzip, paths as
str, bytes or os.PathLike, and files with faults reported as the program
reports them."""

import gzip
import os
import pathlib
import shutil

import pytest

import maxflowkit as mf
from conftest import EXAMPLES_DIR

EXAMPLE_D = os.path.join(EXAMPLES_DIR, "example_d.max")


def test_example_d_is_read_and_solved():
    problem = mf.read_dimacs(EXAMPLE_D)
    assert (problem.vertex_count, problem.arc_count) == (8, 15)
    # The file's ids less one.
    assert (problem.source, problem.sink) == (0, 7)
    assert (problem.tails[0], problem.heads[0], problem.capacities[0]) == (0, 1, 10)
    assert problem.solve().value == 28
    assert mf.solve(problem, algorithm="edmonds-karp").value == 28


def test_gzip_file_and_every_kind_of_path_read_alike(tmp_path):
    compressed = tmp_path / "example_d.max.gz"
    with open(EXAMPLE_D, "rb") as plain, gzip.open(compressed, "wb") as packed:
        shutil.copyfileobj(plain, packed)
    expected = mf.read_dimacs(EXAMPLE_D)
    for path in (str(compressed), compressed, os.fsencode(compressed), pathlib.Path(EXAMPLE_D)):
        problem = mf.read_dimacs(path, threads=2)
        assert problem.tails.tolist() == expected.tails.tolist()
        assert problem.capacities.tolist() == expected.capacities.tolist()
        assert problem.solve().value == 28


@pytest.mark.parametrize(
    "text, line",
    [
        ("p max 3 2\nn 1 s\nn 3 t\na 1 2 5\na 2 4 5\n", 5),
        ("p max 3 1\nn 1 s\nn 3 t\na 1 2 -5\n", 4),
        ("p max 3 1\nn 1 s\na 1 3 5\n", 3),
        ("c no problem line\n", 1),
    ],
    ids=["head past the vertices", "negative capacity", "no sink", "no problem line"],
)
def test_faulty_file_raises_dimacs_error_naming_file_and_line(tmp_path, text, line):
    path = tmp_path / "faulty.max"
    path.write_text(text)
    with pytest.raises(mf.DimacsError) as raised:
        mf.read_dimacs(path)
    assert str(raised.value).startswith(f"{path}:{line}: ")
    assert raised.value.line == line
    assert isinstance(raised.value, ValueError)


def test_missing_file_raises_file_not_found(tmp_path):
    path = tmp_path / "missing.max"
    with pytest.raises(FileNotFoundError) as raised:
        mf.read_dimacs(path)
    assert raised.value.filename == str(path)
