// The record the pictures are drawn from, taken from a finished run: the
// network's drawn edges (stored, both ends vertices, self-loops included) in
// entry order with their final flows, the solver's augmentations and the
// source side of its cut.
#ifndef MAXFLOW_FORMATS_RUN_DRAWING_H
#define MAXFLOW_FORMATS_RUN_DRAWING_H

#include "formats/drawn_run.h"
#include "network/flow_network.h"
#include "solver/ford_fulkerson.h"

// `firstId` is what vertex 0 is called where the network came from: 0 in
// the dialogue, 1 in a DIMACS file. The solver must have kept its record.
DrawnRun drawnRunOf(const FlowNetwork& network, const FordFulkerson& solver, int source, int sink,
                    int firstId);

#endif
