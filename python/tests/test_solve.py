"""Solves through the module against networkx and scipy, every flow and cut
checked on its own, and the ways a problem is given and solved again."""

import pickle

import numpy as np
import pytest

import maxflowkit as mf
from conftest import (
    ALGORITHMS,
    FAMILIES,
    SEEDS,
    Arcs,
    check_cut,
    check_flow,
    networkx_value,
    scipy_value,
)

CASES = [(family, seed) for family in FAMILIES for seed in SEEDS]


def case_id(case):
    return f"{case[0]}-{case[1]}"


@pytest.fixture(scope="module", params=CASES, ids=case_id)
def case(request):
    family, seed = request.param
    arcs = FAMILIES[family](seed)
    return arcs, networkx_value(arcs)


@pytest.mark.parametrize("threads", [1, 4])
@pytest.mark.parametrize("algorithm", ALGORITHMS, ids=str)
def test_every_algorithm_finds_networkx_value_with_a_valid_flow_and_cut(case, algorithm, threads):
    arcs, expected = case
    result = arcs.solve(algorithm=algorithm, threads=threads)
    assert result.value == expected
    assert result.status == mf.Status.OPTIMAL
    assert result.message == "solved"
    check_flow(arcs, result)
    check_cut(arcs, result)


@pytest.mark.parametrize("method", ["edmonds_karp", "dinic"])
def test_value_is_scipys(case, method):
    arcs, _ = case
    assert arcs.solve().value == scipy_value(arcs, method)


@pytest.mark.parametrize("algorithm", ALGORITHMS, ids=str)
def test_without_flows_the_value_and_cut_stay(case, algorithm):
    arcs, expected = case
    result = arcs.solve(algorithm=algorithm, flows=False)
    assert result.flow is None
    assert result.value == expected
    check_cut(arcs, result)


@pytest.mark.parametrize("algorithm", ALGORITHMS, ids=str)
def test_largest_capacities_on_parallel_paths_do_not_wrap(algorithm):
    # Three paths 0 -> k -> 4 whose capacities out of the source add up to 2^63 - 1.
    big = (2**63 - 1) // 3
    arcs = Arcs(
        5,
        np.array([0, 0, 0, 1, 2, 3], np.int32),
        np.array([1, 2, 3, 4, 4, 4], np.int32),
        np.array([big, big, big + 1, 2**63 - 1, 2**63 - 1, 2**63 - 1], np.int64),
        0,
        4,
    )
    result = arcs.solve(algorithm=algorithm)
    assert result.value == 2**63 - 1
    assert result.value == networkx_value(arcs)
    check_flow(arcs, result)
    check_cut(arcs, result)


@pytest.mark.parametrize(
    "name, arcs, value",
    [
        ("no arcs", Arcs(3, np.array([], np.int32), np.array([], np.int32), np.array([], np.int64), 0, 2), 0),
        ("unreachable sink", Arcs(4, np.array([0, 1], np.int32), np.array([1, 0], np.int32), np.array([5, 5]), 0, 3), 0),
        ("only self-loops", Arcs(2, np.array([0, 1], np.int32), np.array([0, 1], np.int32), np.array([9, 9]), 0, 1), 0),
        ("arc into the source", Arcs(2, np.array([1, 0], np.int32), np.array([0, 1], np.int32), np.array([9, 4]), 0, 1), 4),
    ],
    ids=lambda x: x if isinstance(x, str) else "",
)
def test_degenerate_networks(name, arcs, value):
    for algorithm in ALGORITHMS:
        result = arcs.solve(algorithm=algorithm)
        assert result.value == value, name
        check_flow(arcs, result)
        check_cut(arcs, result)


def test_large_grid_on_four_threads_agrees_with_one():
    # Past the size from which the solvers run on threads.
    rows, columns = 410, 410
    rng = np.random.default_rng(7)
    p = np.arange(rows * columns).reshape(rows, columns)
    right = (p[:, :-1].ravel(), p[:, 1:].ravel())
    down = (p[:-1, :].ravel(), p[1:, :].ravel())
    source, sink = rows * columns, rows * columns + 1
    pixels = p.ravel()
    tails = np.concatenate([right[0], right[1], down[0], down[1], np.full(pixels.size, source), pixels])
    heads = np.concatenate([right[1], right[0], down[1], down[0], pixels, np.full(pixels.size, sink)])
    capacities = rng.integers(0, 100, tails.size)
    arcs = Arcs(rows * columns + 2, tails.astype(np.int32), heads.astype(np.int32), capacities, source, sink)
    assert tails.size >= 1_000_000
    values = set()
    for algorithm in ("push-relabel", "boykov-kolmogorov"):
        for threads in (1, 4):
            result = arcs.solve(algorithm=algorithm, threads=threads)
            values.add(result.value)
            flow = result.flow
            assert ((flow >= 0) & (flow <= capacities)).all()
            balance = np.bincount(heads, weights=flow, minlength=arcs.vertex_count) - np.bincount(
                tails, weights=flow, minlength=arcs.vertex_count
            )
            balance[[source, sink]] = 0
            assert not balance.any()
            assert capacities[result.cut_arcs].sum() == result.value
    assert len(values) == 1


def test_problem_network_and_arrays_give_one_answer():
    arcs = FAMILIES["layered"](4)
    expected = arcs.solve().value
    problem = mf.Problem(arcs.vertex_count, arcs.tails, arcs.heads, arcs.capacities, arcs.source, arcs.sink)
    network = mf.Network(arcs.vertex_count, arcs.tails, arcs.heads, arcs.capacities)
    assert problem.solve().value == expected
    assert mf.solve(problem).value == expected
    assert network.solve(arcs.source, arcs.sink).value == expected
    assert mf.solve(network, arcs.source, arcs.sink).value == expected
    assert mf.Problem(network, arcs.source, arcs.sink).solve().value == expected
    assert problem.tails.tolist() == arcs.tails.tolist()
    assert problem.heads.tolist() == arcs.heads.tolist()
    assert problem.capacities.tolist() == arcs.capacities.tolist()
    assert (problem.vertex_count, problem.arc_count) == (arcs.vertex_count, len(arcs.tails))


def test_lists_and_every_integer_dtype_give_one_answer():
    arcs = FAMILIES["random_sparse"](5)
    expected = arcs.solve().value
    assert mf.solve(arcs.vertex_count, arcs.tails.tolist(), arcs.heads.tolist(),
                    arcs.capacities.tolist(), arcs.source, arcs.sink).value == expected
    for dtype in (np.int8, np.uint8, np.int16, np.uint16, np.int32, np.uint32, np.int64, np.uint64,
                  np.float32, np.float64, ">i4", ">i8"):
        assert mf.solve(arcs.vertex_count, arcs.tails.astype(dtype), arcs.heads.astype(dtype),
                        arcs.capacities.astype(dtype), np.int64(arcs.source),
                        np.uint8(arcs.sink)).value == expected, dtype
    # Strided views and Python objects.
    doubled = np.repeat(arcs.tails, 2)[::2]
    assert mf.solve(arcs.vertex_count, doubled, arcs.heads, arcs.capacities.astype(object),
                    arcs.source, arcs.sink).value == expected


def test_python_ints_beside_floats_stay_exact():
    # NumPy would read this list as float64, rounding 2^62 + 1 to 2^62.
    result = mf.solve(3, [0, 1, 0], [1, 2, 2], [2**62 + 1, 2.0**62 * 1.5, 3.0], 0, 2)
    assert result.value == 2**62 + 4
    assert result.flow.tolist() == [2**62 + 1, 2**62 + 1, 3]


def test_native_int32_vertices_and_int64_capacities_are_read_in_place():
    assert mf._core._reads_in_place(np.arange(5, dtype=np.int32), "vertices")
    assert mf._core._reads_in_place(np.arange(5, dtype=np.int64), "capacities")
    assert not mf._core._reads_in_place(np.arange(5, dtype=np.int64), "vertices")
    assert not mf._core._reads_in_place(np.arange(10, dtype=np.int32)[::2], "vertices")
    assert not mf._core._reads_in_place(np.arange(5, dtype=">i8"), "capacities")
    assert not mf._core._reads_in_place([0, 1, 2], "vertices")


def test_result_arrays_view_the_solves_own_memory():
    result = FAMILIES["random_sparse"](1).solve()
    assert result.flow.dtype == np.int64 and not result.flow.flags.owndata
    assert result.cut_arcs.dtype == np.int64
    assert result.source_side.dtype == np.bool_
    assert isinstance(result.value, int) and isinstance(result.algorithm, str)


def test_changed_capacities_are_solved_again():
    # 0 -> 1 -> 3 and 0 -> 2 -> 3.
    network = mf.Network(4)
    assert network.add_arc(0, 1, 5) == 0
    assert list(network.add_arcs([1, 0, 2], [3, 2, 3], [4, 3, 7])) == [1, 2, 3]
    assert network.solve(0, 3).value == 7
    network.set_capacity(2, 10)
    assert network.capacity(2) == 10
    assert network.solve(0, 3).value == 11
    network.set_capacity(1, 0)
    assert network.solve(0, 3, algorithm="edmonds-karp").value == 7
    assert (network.tail(3), network.head(3)) == (2, 3)
    assert network.tails.tolist() == [0, 1, 0, 2]
    assert network.capacities.tolist() == [5, 0, 10, 7]


def test_problem_ends_may_be_set_one_at_a_time():
    problem = mf.Problem(3, [0, 1], [1, 2], [4, 6], 0, 2)
    problem.sink = 0
    with pytest.raises(ValueError, match="source and sink are the same vertex: 0"):
        problem.solve()
    problem.source = 5
    with pytest.raises(ValueError, match="source is no vertex: 5"):
        problem.solve()
    problem.source, problem.sink = 2, 1
    assert problem.solve().value == 0
    problem.source, problem.sink = 0, 1
    assert problem.solve().value == 4


def test_pickled_problem_solves_alike():
    arcs = FAMILIES["segmentation_grid"](2)
    problem = mf.Problem(arcs.vertex_count, arcs.tails, arcs.heads, arcs.capacities, arcs.source, arcs.sink)
    problem.labels = ["pixel"] * arcs.vertex_count
    copy = pickle.loads(pickle.dumps(problem))
    assert copy.solve().value == problem.solve().value
    assert copy.labels == problem.labels
    copy.network.set_capacity(0, 0)
    assert problem.network.capacity(0) == arcs.capacities[0]


def test_version_is_the_librarys():
    assert mf.__version__ == mf.version()
    major, minor = mf.__version__.split(".")
    assert major.isdigit() and minor.isdigit()
