"""Maximum flows and minimum cuts of directed networks with 64-bit integer capacities.

The maxflow program's solvers (push-relabel, Edmonds-Karp, Boykov-Kolmogorov),
its automatic choice among them and its DIMACS reader, for Python:

    >>> import maxflowkit as mf
    >>> r = mf.solve(4, tails=[0, 0, 1, 2], heads=[1, 2, 3, 3],
    ...              capacities=[5, 3, 4, 7], source=0, sink=3)
    >>> r.value
    7
    >>> r.flow.tolist()          # by arc, in the order given
    [4, 3, 4, 3]
    >>> r.source_side.tolist()   # the source's side of a minimum cut
    [True, True, False, False]

Vertices are 0..vertex_count-1; arc k runs from tails[k] to heads[k] and carries
at most capacities[k] (0 to 2^63 - 1). Self-loops and parallel arcs are allowed.
The columns may be lists or numpy arrays of any integer dtype; int32 vertices and
int64 capacities are read without a copy. Bad input raises ValueError,
OverflowError or TypeError naming the argument ("capacities[3] is negative: -1").

Problems also come from files (read_dimacs), from networkx graphs
(from_networkx) and from scipy sparse matrices (from_scipy); a Network can be
built arc by arc, changed (set_capacity) and solved again.
"""

from __future__ import annotations

import re
from typing import Any, Hashable, Optional

from ._core import (
    ALGORITHMS,
    DimacsError,
    Network,
    Problem,
    Result,
    Status,
    max_arcs,
    max_vertices,
    read_dimacs,
    solve,
    version,
)

__version__: str = version()

__all__ = [
    "ALGORITHMS",
    "DimacsError",
    "Network",
    "Problem",
    "Result",
    "Status",
    "__version__",
    "from_networkx",
    "from_scipy",
    "max_arcs",
    "max_vertices",
    "read_dimacs",
    "solve",
    "version",
]

# A refused column value, as _core names it: "capacities[3] is negative: -1".
_COLUMN_FAULT = re.compile(r"^(tails|heads|capacities)\[(\d+)\] (.*)$", re.DOTALL)


def _problem_naming(arc_labels: list, what: str, make: Any) -> Problem:
    """make(), with a refused arc named by its label rather than its index."""
    try:
        return make()
    except (ValueError, OverflowError, TypeError) as error:
        found = _COLUMN_FAULT.match(str(error))
        if found is None:
            raise
        column, arc, fault = found.group(1), int(found.group(2)), found.group(3)
        noun = "capacity" if column == "capacities" else column[:-1]
        raise type(error)(f"{what} {arc_labels[arc]!r}: its {noun} {fault}") from error


def from_networkx(
    graph: Any,
    source: Hashable,
    sink: Hashable,
    capacity: str = "capacity",
    default_capacity: Optional[int] = None,
) -> Problem:
    """A Problem from a networkx graph, from node `source` to node `sink`.

    Each edge is an arc whose capacity is the edge's attribute named `capacity`;
    an edge without it takes default_capacity, or raises ValueError when that is
    None (networkx reads a missing capacity as infinite, which 64-bit
    capacities cannot say). An undirected graph's edge is an arc each way; a
    multigraph's parallel edges are parallel arcs.

    The Problem maps back to the graph: problem.labels[v] is vertex v's node,
    problem.index[node] the node's vertex, and problem.arc_labels[k] the edge of
    arc k, as (u, v) or (u, v, key) for a multigraph:

        >>> import networkx as nx
        >>> G = nx.DiGraph()
        >>> G.add_edge("s", "a", capacity=3); G.add_edge("a", "t", capacity=2)
        >>> p = from_networkx(G, "s", "t")
        >>> r = p.solve()
        >>> r.value
        2
        >>> {p.arc_labels[k]: int(f) for k, f in enumerate(r.flow)}
        {('s', 'a'): 2, ('a', 't'): 2}
        >>> sorted(p.labels[v] for v in r.source_side.nonzero()[0])
        ['a', 's']
    """
    labels = list(graph.nodes)
    index = {node: vertex for vertex, node in enumerate(labels)}
    for name, node in (("source", source), ("sink", sink)):
        if node not in index:
            raise ValueError(f"{name} {node!r} is not a node of the graph")
    multigraph = graph.is_multigraph()
    directed = graph.is_directed()
    tails: list = []
    heads: list = []
    capacities: list = []
    arc_labels: list = []
    edges = graph.edges(keys=True, data=True) if multigraph else graph.edges(data=True)
    for edge in edges:
        data = edge[-1]
        label = edge[:-1]
        value = data.get(capacity, default_capacity)
        if value is None:
            raise ValueError(f"edge {label!r} has no {capacity!r} and default_capacity is None")
        u, v = index[edge[0]], index[edge[1]]
        ends = [(u, v, label)]
        if not directed and u != v:
            ends.append((v, u, (edge[1], edge[0]) + tuple(label[2:])))
        for tail, head, arc_label in ends:
            tails.append(tail)
            heads.append(head)
            capacities.append(value)
            arc_labels.append(arc_label)
    problem = _problem_naming(
        arc_labels,
        "edge",
        lambda: Problem(len(labels), tails, heads, capacities, index[source], index[sink]),
    )
    problem.labels = labels
    problem.index = index
    problem.arc_labels = arc_labels
    return problem


def from_scipy(matrix: Any, source: int, sink: int) -> Problem:
    """A Problem from a square scipy sparse matrix of capacities, as
    scipy.sparse.csgraph.maximum_flow takes it: entry (i, j) is an arc from i to
    j with that capacity (explicit zeros are arcs of capacity 0; duplicate
    entries of a COO matrix are parallel arcs).

    Arc k is the k-th stored entry of matrix.tocoo(), and problem.arc_labels[k]
    its (row, column); the flow as a matrix is

        scipy.sparse.coo_matrix((r.flow, (p.tails, p.heads)), shape=matrix.shape)

    Any integer dtype is taken, and floats that are whole numbers.
    """
    import scipy.sparse

    if not scipy.sparse.issparse(matrix):
        raise TypeError(f"matrix must be a scipy sparse matrix, not {type(matrix).__name__}")
    rows, columns = matrix.shape
    if rows != columns:
        raise ValueError(f"matrix must be square, not {rows}x{columns}")
    entries = matrix.tocoo()
    arc_labels = list(zip(entries.row.tolist(), entries.col.tolist()))
    problem = _problem_naming(
        arc_labels,
        "matrix entry",
        lambda: Problem(rows, entries.row, entries.col, entries.data, source, sink),
    )
    problem.arc_labels = arc_labels
    return problem
