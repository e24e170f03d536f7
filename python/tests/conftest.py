"""Networks for maxflowkit's tests, and the checks every result must pass.

A network is an Arcs: vertex_count, tails, heads, capacities (numpy arrays),
source and sink. The families are small, so that networkx and scipy answer
quickly, and each has something the solvers must get right (parallel arcs,
self-loops, zero capacities, unreachable vertices).
"""

from __future__ import annotations

import os
from dataclasses import dataclass

import numpy as np
import pytest

import maxflowkit as mf

EXAMPLES_DIR = os.environ.get(
    "MAXFLOW_EXAMPLES_DIR", os.path.join(os.path.dirname(__file__), "..", "..", "examples")
)


@dataclass
class Arcs:
    vertex_count: int
    tails: np.ndarray
    heads: np.ndarray
    capacities: np.ndarray
    source: int
    sink: int

    def solve(self, **options) -> mf.Result:
        return mf.solve(
            self.vertex_count, self.tails, self.heads, self.capacities, self.source, self.sink,
            **options,
        )


def _arcs(n, tails, heads, capacities, source, sink) -> Arcs:
    return Arcs(
        n,
        np.asarray(tails, dtype=np.int32),
        np.asarray(heads, dtype=np.int32),
        np.asarray(capacities, dtype=np.int64),
        source,
        sink,
    )


def random_sparse(seed: int, n: int = 40, m: int = 200) -> Arcs:
    rng = np.random.default_rng(seed)
    return _arcs(n, rng.integers(0, n, m), rng.integers(0, n, m), rng.integers(0, 20, m), 0, n - 1)


def bipartite_matching(seed: int, left: int = 15, right: int = 12, density: float = 0.25) -> Arcs:
    """Unit capacities from the source to each left vertex, from the right ones to the sink."""
    rng = np.random.default_rng(seed)
    source, sink = left + right, left + right + 1
    pairs = [(u, left + v) for u in range(left) for v in range(right) if rng.random() < density]
    tails = [source] * left + [u for u, _ in pairs] + list(range(left, left + right))
    heads = list(range(left)) + [v for _, v in pairs] + [sink] * right
    return _arcs(left + right + 2, tails, heads, [1] * len(tails), source, sink)


def segmentation_grid(seed: int, rows: int = 8, columns: int = 9) -> Arcs:
    """Pixels joined to their four neighbours both ways, each with an arc from
    the source and one to the sink, as an image segmentation builds it."""
    rng = np.random.default_rng(seed)
    pixels = rows * columns
    source, sink = pixels, pixels + 1
    tails, heads = [], []
    for r in range(rows):
        for c in range(columns):
            p = r * columns + c
            for q in ([p + 1] if c + 1 < columns else []) + ([p + columns] if r + 1 < rows else []):
                tails += [p, q]
                heads += [q, p]
    neighbour_capacities = rng.integers(1, 10, len(tails)).tolist()
    tails += [source] * pixels + list(range(pixels))
    heads += list(range(pixels)) + [sink] * pixels
    capacities = neighbour_capacities + rng.integers(0, 20, 2 * pixels).tolist()
    return _arcs(pixels + 2, tails, heads, capacities, source, sink)


def layered(seed: int, layers: int = 5, width: int = 6, degree: int = 3) -> Arcs:
    """The source, layers of vertices each joined to random ones of the next, the sink."""
    rng = np.random.default_rng(seed)
    source, sink = layers * width, layers * width + 1
    tails = [source] * width
    heads = list(range(width))
    for layer in range(layers - 1):
        for u in range(layer * width, (layer + 1) * width):
            for v in rng.integers((layer + 1) * width, (layer + 2) * width, degree):
                tails.append(u)
                heads.append(int(v))
    tails += list(range((layers - 1) * width, layers * width))
    heads += [sink] * width
    return _arcs(layers * width + 2, tails, heads, rng.integers(1, 30, len(tails)), source, sink)


def parallel_arcs_and_self_loops(seed: int, n: int = 20, m: int = 60) -> Arcs:
    """A random network with every arc doubled, self-loops on every vertex
    (the source's and the sink's among them), zero capacities and arcs into
    the source and out of the sink."""
    rng = np.random.default_rng(seed)
    tails = rng.integers(0, n, m)
    heads = rng.integers(0, n, m)
    capacities = rng.integers(0, 9, m)
    return _arcs(
        n,
        np.concatenate([tails, tails, np.arange(n), [n - 1, 3]]),
        np.concatenate([heads, heads, np.arange(n), [0, 0]]),
        np.concatenate([capacities, capacities[::-1], np.full(n, 50), [7, 7]]),
        0,
        n - 1,
    )


FAMILIES = {
    "random_sparse": random_sparse,
    "bipartite_matching": bipartite_matching,
    "segmentation_grid": segmentation_grid,
    "layered": layered,
    "parallel_arcs_and_self_loops": parallel_arcs_and_self_loops,
}
SEEDS = (1, 2, 3)
ALGORITHMS = (None,) + mf.ALGORITHMS


def merged_capacities(arcs: Arcs) -> dict:
    """Each ordered pair's capacities added up, self-loops left out, as
    references without parallel arcs take them. Python ints: no overflow."""
    merged: dict = {}
    for u, v, c in zip(arcs.tails.tolist(), arcs.heads.tolist(), arcs.capacities.tolist()):
        if u != v:
            merged[(u, v)] = merged.get((u, v), 0) + c
    return merged


def networkx_value(arcs: Arcs) -> int:
    nx = pytest.importorskip("networkx")
    graph = nx.DiGraph()
    graph.add_nodes_from(range(arcs.vertex_count))
    for (u, v), c in merged_capacities(arcs).items():
        graph.add_edge(u, v, capacity=c)
    return nx.maximum_flow_value(graph, arcs.source, arcs.sink)


def scipy_value(arcs: Arcs, method: str) -> int:
    sparse = pytest.importorskip("scipy.sparse")
    csgraph = pytest.importorskip("scipy.sparse.csgraph")
    merged = merged_capacities(arcs)
    rows = [u for u, _ in merged]
    columns = [v for _, v in merged]
    matrix = sparse.csr_matrix(
        (np.array(list(merged.values()), dtype=np.int32), (rows, columns)),
        shape=(arcs.vertex_count, arcs.vertex_count),
    )
    return int(csgraph.maximum_flow(matrix, arcs.source, arcs.sink, method=method).flow_value)


def check_flow(arcs: Arcs, result: mf.Result) -> None:
    """Within the capacities, conserved at every vertex but the source and the
    sink, and worth the value at both."""
    flow = result.flow.tolist()
    assert len(flow) == len(arcs.tails)
    balance = [0] * arcs.vertex_count
    for u, v, c, f in zip(arcs.tails.tolist(), arcs.heads.tolist(), arcs.capacities.tolist(), flow):
        assert 0 <= f <= c
        balance[u] -= f
        balance[v] += f
    assert balance[arcs.source] == -result.value
    assert balance[arcs.sink] == result.value
    assert all(b == 0 for k, b in enumerate(balance) if k not in (arcs.source, arcs.sink))


def check_cut(arcs: Arcs, result: mf.Result) -> None:
    """The source side holds the source and not the sink, its cut arcs are
    every arc with capacity leaving it, their capacity is the value, and (with
    flows) no residual arc leaves it."""
    side = result.source_side.tolist()
    assert len(side) == arcs.vertex_count
    assert side[arcs.source] and not side[arcs.sink]
    crossing = [
        k
        for k, (u, v, c) in enumerate(
            zip(arcs.tails.tolist(), arcs.heads.tolist(), arcs.capacities.tolist())
        )
        if side[u] and not side[v] and c > 0
    ]
    assert result.cut_arcs.tolist() == crossing
    assert sum(int(arcs.capacities[k]) for k in crossing) == result.value
    if result.flow is not None:
        for u, v, c, f in zip(
            arcs.tails.tolist(), arcs.heads.tolist(), arcs.capacities.tolist(), result.flow.tolist()
        ):
            if side[u] and not side[v]:
                assert f == c
            if side[v] and not side[u]:
                assert f == 0


def wide_layered(width: int, layers: int, degree: int, seed: int = 1) -> Arcs:
    """Layers of `width` vertices, each joined to `degree` random ones of the
    next by arcs of capacity `width`, fed by unit arcs from the source and
    drained by unit arcs to the sink: Edmonds-Karp needs about `width`
    breadth-first searches over nearly every arc, so it takes long."""
    rng = np.random.default_rng(seed)
    n = width * layers + 2
    source, sink = n - 2, n - 1
    tails = [np.full(width, source), np.repeat(np.arange((layers - 1) * width), degree)]
    heads = [np.arange(width)]
    for layer in range(1, layers):
        heads.append(rng.integers(layer * width, (layer + 1) * width, width * degree))
    tails.append(np.arange((layers - 1) * width, layers * width))
    heads.append(np.full(width, sink))
    middle = (layers - 1) * width * degree
    capacities = np.concatenate([np.ones(width), np.full(middle, width), np.ones(width)])
    return _arcs(n, np.concatenate(tails), np.concatenate(heads), capacities, source, sink)
