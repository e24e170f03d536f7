// Writers of the DIMACS max-flow format: a network as a problem, and a
// solved problem's solution.
//
// DIMACS ids start at 1, so every vertex v is written as v + 1.
//
// Problem: "c" lines saying what wrote it and what was left out, "p max
// NODES ARCS", "n S s", "n T t", then one "a TAIL HEAD CAPACITY" line per
// stored edge whose two ends are vertices and differ, in entry order. The
// format holds no negative capacity; such an edge can never carry flow, so it
// is written with capacity 0, which keeps the problem the same.
//
// Solution: "c" lines saying what was solved, "s VALUE", one "f TAIL HEAD
// FLOW" line per stored edge in entry order, and "c source side: ..." with
// the vertices reachable from the source in the final residual network.
#ifndef MAXFLOW_FORMATS_DIMACS_WRITER_H
#define MAXFLOW_FORMATS_DIMACS_WRITER_H

#include <ostream>
#include <string>

#include "network/flow_network.h"
#include "solver/ford_fulkerson.h"

std::string dimacsProblemText(const FlowNetwork& network, int source, int sink);

// For a network read from a DIMACS problem, every arc of it stored; written
// to `out` piece by piece, then flushed.
void writeDimacsSolution(std::ostream& out, const FlowNetwork& network, const FordFulkerson& solver,
                         int source, int sink);

#endif
