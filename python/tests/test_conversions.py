"""Problems from networkx graphs and scipy sparse matrices: the same value as
the library they came from, and the labels that map the answer back."""

import numpy as np
import pytest

import maxflowkit as mf
from conftest import FAMILIES, SEEDS, merged_capacities

nx = pytest.importorskip("networkx")


def test_digraph_maps_back_to_its_nodes_and_edges():
    graph = nx.DiGraph()
    graph.add_edge("s", "a", capacity=3)
    graph.add_edge("a", "t", capacity=2)
    graph.add_edge("s", "b", capacity=1)
    graph.add_edge("b", "t", capacity=5)
    problem = mf.from_networkx(graph, "s", "t")
    result = problem.solve()
    assert result.value == 3 == nx.maximum_flow_value(graph, "s", "t")
    assert problem.labels == list(graph.nodes)
    assert problem.index == {node: k for k, node in enumerate(graph.nodes)}
    assert problem.arc_labels == list(graph.edges)
    flows = {problem.arc_labels[k]: int(f) for k, f in enumerate(result.flow)}
    assert flows == {("s", "a"): 2, ("a", "t"): 2, ("s", "b"): 1, ("b", "t"): 1}
    source_side = {problem.labels[v] for v in np.flatnonzero(result.source_side)}
    assert source_side == {"s", "a"}


@pytest.mark.parametrize("family", FAMILIES)
@pytest.mark.parametrize("seed", SEEDS)
def test_networkx_graphs_of_every_kind_give_networkx_value(family, seed):
    arcs = FAMILIES[family](seed)
    multigraph = nx.MultiDiGraph()
    multigraph.add_nodes_from(range(arcs.vertex_count))
    for u, v, c in zip(arcs.tails.tolist(), arcs.heads.tolist(), arcs.capacities.tolist()):
        multigraph.add_edge(u, v, weight=c)
    digraph = nx.DiGraph()
    digraph.add_nodes_from(range(arcs.vertex_count))
    for (u, v), c in merged_capacities(arcs).items():
        digraph.add_edge(u, v, weight=c)
    expected = nx.maximum_flow_value(digraph, arcs.source, arcs.sink, capacity="weight")
    for graph in (multigraph, digraph):
        problem = mf.from_networkx(graph, arcs.source, arcs.sink, capacity="weight")
        assert problem.solve().value == expected
    # Undirected: each edge an arc both ways, as networkx reads it.
    undirected = digraph.to_undirected()
    assert mf.from_networkx(undirected, arcs.source, arcs.sink, capacity="weight").solve().value == (
        nx.maximum_flow_value(undirected, arcs.source, arcs.sink, capacity="weight")
    )


def test_undirected_edges_carry_flow_either_way():
    # Each edge is stored from the sink's end: as arcs those alone would carry nothing.
    graph = nx.Graph()
    graph.add_edge("t", "a", capacity=2)
    graph.add_edge("a", "s", capacity=3)
    problem = mf.from_networkx(graph, "s", "t")
    assert problem.solve().value == 2
    assert sorted(problem.arc_labels) == [("a", "s"), ("a", "t"), ("s", "a"), ("t", "a")]


def test_multigraph_arcs_carry_their_keys():
    graph = nx.MultiDiGraph()
    graph.add_edge(0, 1, key="x", capacity=2)
    graph.add_edge(0, 1, key="y", capacity=3)
    problem = mf.from_networkx(graph, 0, 1)
    assert problem.arc_labels == [(0, 1, "x"), (0, 1, "y")]
    assert problem.solve().value == 5


def test_missing_capacity_takes_the_default_or_raises():
    graph = nx.DiGraph([(0, 1), (1, 2)])
    with pytest.raises(ValueError, match=r"edge \(0, 1\) has no 'capacity'"):
        mf.from_networkx(graph, 0, 2)
    assert mf.from_networkx(graph, 0, 2, default_capacity=4).solve().value == 4


@pytest.mark.parametrize(
    "capacity, error, message",
    [
        (-1, ValueError, "edge ('a', 'b'): its capacity is negative: -1"),
        (1.5, ValueError, "edge ('a', 'b'): its capacity is not a whole number: 1.5"),
        (2**63, OverflowError, "edge ('a', 'b'): its capacity is past 2^63 - 1"),
    ],
)
def test_bad_edge_is_named_by_its_nodes(capacity, error, message):
    graph = nx.DiGraph()
    graph.add_edge("s", "a", capacity=1)
    graph.add_edge("a", "b", capacity=capacity)
    with pytest.raises(error) as raised:
        mf.from_networkx(graph, "s", "b")
    assert message in str(raised.value)


def test_source_that_is_no_node_raises():
    with pytest.raises(ValueError, match="source 'q' is not a node of the graph"):
        mf.from_networkx(nx.DiGraph([(0, 1)]), "q", 1)


def test_scipy_matrix_gives_scipys_value_and_flow_matrix():
    sparse = pytest.importorskip("scipy.sparse")
    csgraph = pytest.importorskip("scipy.sparse.csgraph")
    for family in FAMILIES:
        arcs = FAMILIES[family](1)
        merged = merged_capacities(arcs)
        matrix = sparse.csr_matrix(
            (np.array(list(merged.values()), np.int32), tuple(zip(*merged))),
            shape=(arcs.vertex_count, arcs.vertex_count),
        )
        problem = mf.from_scipy(matrix, arcs.source, arcs.sink)
        result = problem.solve()
        expected = csgraph.maximum_flow(matrix, arcs.source, arcs.sink, method="dinic")
        assert result.value == expected.flow_value
        flow = sparse.coo_matrix((result.flow, (problem.tails, problem.heads)), shape=matrix.shape)
        assert ((matrix - flow.tocsr()).toarray() >= 0).all()
        coo = matrix.tocoo()
        assert problem.arc_labels == list(zip(coo.row.tolist(), coo.col.tolist()))


def test_scipy_duplicate_entries_are_parallel_arcs_and_bad_ones_are_named():
    sparse = pytest.importorskip("scipy.sparse")
    matrix = sparse.coo_matrix(([2, 3, 4], ([0, 0, 1], [1, 1, 2])), shape=(3, 3))
    assert mf.from_scipy(matrix, 0, 2).solve().value == 4
    negative = sparse.coo_matrix(([2, -3], ([0, 1], [1, 2])), shape=(3, 3))
    with pytest.raises(ValueError, match=r"matrix entry \(1, 2\): its capacity is negative: -3"):
        mf.from_scipy(negative, 0, 2)
    with pytest.raises(ValueError, match="matrix must be square, not 2x3"):
        mf.from_scipy(sparse.csr_matrix((2, 3)), 0, 1)
    with pytest.raises(TypeError, match="matrix must be a scipy sparse matrix"):
        mf.from_scipy(np.zeros((3, 3)), 0, 2)
