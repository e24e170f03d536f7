// HTML page: one self-contained page that steps through a run on a drawing
// of its network. Step 0 is the network as entered (every flow 0), step k
// (1..P) the flows after the k-th augmenting path, with that path's edges
// highlighted in its direction of travel and the changed labels marked, and
// step P+1 the minimum cut. Previous and Next (or the arrow keys) move
// between steps; "Residual network" shows the current step's residual arcs.
//
// The network is laid out once (graph_layout.h) from the DOT text of the
// final flow (dot_writer.h) and inlined as one SVG; the page's script restyles
// that drawing for each step through the node ids "v<id>" and edge ids
// "e<index>", so a step costs the data of its path only.
//
// Invariants: the page loads nothing (inline style, script and SVG; no URL
// of any kind), so it works offline and from file://; it carries the run as
// JSON in <script type="application/json" id="maxflow-run">: vertexCount,
// source, sink, value, edges [{tail, head, capacity, flow}] in entry order
// with final flows, paths [{vertices (sink first), bottleneck}], sourceSide
// (increasing), every vertex id with firstId added; its own step data sits in
// a second island, id "maxflow-steps".
#ifndef MAXFLOW_FORMATS_HTML_PAGE_H
#define MAXFLOW_FORMATS_HTML_PAGE_H

#include <string>

#include "formats/drawn_run.h"

// Throws std::invalid_argument for a run that is not drawn (see fitsDrawing)
// or is not consistent, and std::runtime_error when the layout fails.
std::string renderHtmlPage(const DrawnRun& run);

// `json` with every "</" written "<\/" (the same JSON value), so that it
// cannot close the script element holding it.
std::string escapeForScriptElement(const std::string& json);

#endif
