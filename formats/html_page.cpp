#include "formats/html_page.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "formats/dot_writer.h"
#include "formats/drawing_common.h"
#include "formats/graph_layout.h"

namespace {

using Json = nlohmann::ordered_json;

const char* const kStyle = R"css(
* { box-sizing: border-box; }
html, body { height: 100%; margin: 0; }
body {
    display: flex; flex-direction: column;
    font: 15px/1.4 system-ui, "Segoe UI", Helvetica, Arial, sans-serif;
    color: #1b1b1b; background: #f7f7f7;
}
header { padding: 10px 18px 8px; background: #fff; border-bottom: 1px solid #d6d6d6; }
h1 { font-size: 18px; margin: 0 0 8px; font-weight: 600; }
.controls { display: flex; align-items: center; gap: 12px; flex-wrap: wrap; }
.controls button { font: inherit; padding: 3px 16px; min-width: 6.5em; cursor: pointer; }
.controls button:disabled { cursor: default; }
#step-indicator { font-weight: 700; min-width: 7.5em; text-align: center; }
.controls label { margin-left: 18px; cursor: pointer; user-select: none; }
.step-text { margin: 8px 0 0; display: flex; gap: 22px; flex-wrap: wrap; min-height: 1.4em; }
#step-title { font-weight: 600; }
#step-numbers { font-weight: 600; color: #0d47a1; }
main { flex: 1; display: flex; min-height: 0; }
#drawing { flex: 1; min-width: 0; padding: 8px; }
#drawing > svg { display: block; width: 100%; height: 100%; margin: 0 auto; }
aside {
    width: 265px; flex: none; overflow-y: auto; padding: 10px 14px;
    background: #fff; border-left: 1px solid #d6d6d6; font-size: 13px;
}
aside h2 { font-size: 14px; margin: 4px 0 6px; }
aside ul { list-style: none; margin: 0 0 10px; padding: 0; }
aside li { display: flex; align-items: center; gap: 8px; margin: 5px 0; }
aside li svg { flex: none; width: 44px; height: 20px; }
aside p { margin: 4px 0 8px; color: #444; }

/* The drawing's own colours belong to the final state; each step sets its own. */
#drawing .node ellipse { fill: #fff; stroke: #263238; stroke-width: 1.3px; stroke-dasharray: none; }
#drawing .node ellipse ~ ellipse { fill: none; }
#drawing .node text { fill: #1b1b1b; }
#drawing .edge path { fill: none; stroke: #455a64; stroke-width: 1.3px; stroke-dasharray: none; }
#drawing .edge polygon { fill: #455a64; stroke: #455a64; stroke-width: 1px; stroke-dasharray: none; }
#drawing .edge text { fill: #263238; font-weight: normal; text-decoration: none; }
#drawing .edge.no-capacity path { stroke: #9e9e9e; stroke-dasharray: 1.5 4; }
#drawing .edge.no-capacity polygon { fill: #bdbdbd; stroke: #9e9e9e; }
#drawing .edge.no-capacity text { fill: #757575; }

#drawing .node.on-path ellipse { stroke: #1565c0; stroke-width: 3px; }
#drawing .edge.path-forward path { stroke: #1565c0; stroke-width: 4.5px; }
#drawing .edge.path-forward polygon { fill: #1565c0; stroke: #1565c0; }
#drawing .edge.path-backward path { stroke: #e65100; stroke-width: 4.5px; stroke-dasharray: 9 5; }
#drawing .edge.path-backward polygon { fill: #e65100; stroke: #e65100; }
#drawing .edge.changed text {
    font-weight: bold; text-decoration: underline; fill: #0d47a1;
    paint-order: stroke; stroke: #fff; stroke-width: 3px;
}
#drawing .edge.path-backward.changed text { fill: #bf360c; }
.travel-mark { stroke: #fff; stroke-width: 1px; }
.travel-mark.forward { fill: #0d47a1; }
.travel-mark.backward { fill: #bf360c; }

body.cut-step #drawing .edge:not(.cut-edge) { opacity: 0.5; }
#drawing .node.source-side ellipse { fill: #bbdefb; stroke: #0d47a1; stroke-width: 2.5px; }
#drawing .node.sink-side ellipse { fill: #ffe0b2; stroke: #bf360c; stroke-width: 2px; stroke-dasharray: 5 3; }
#drawing .node.source-side ellipse ~ ellipse, #drawing .node.sink-side ellipse ~ ellipse { fill: none; }
#drawing .edge.cut-edge path { stroke: #c62828; stroke-width: 4.5px; stroke-dasharray: 12 4; }
#drawing .edge.cut-edge.no-capacity path { stroke-dasharray: 2 6; }
#drawing .edge.cut-edge polygon { fill: #c62828; stroke: #c62828; }
#drawing .edge.cut-edge text { fill: #b71c1c; font-weight: bold; }

body.residual #drawing .edge { opacity: 0.18; }
body.residual #drawing .edge text { visibility: hidden; }
body.residual #travel-marks { display: none; }
.residual-arc path { fill: none; stroke-width: 2px; }
.residual-arc.forward path { stroke: #2e7d32; }
.residual-arc.forward polygon { fill: #2e7d32; }
.residual-arc.backward path { stroke: #6a1b9a; stroke-dasharray: 6 3; }
.residual-arc.backward polygon { fill: #6a1b9a; }
.residual-room {
    font: bold 12px Helvetica, Arial, sans-serif; text-anchor: middle; dominant-baseline: central;
    paint-order: stroke; stroke: #fff; stroke-width: 3px;
}
.residual-arc.forward .residual-room { fill: #1b5e20; }
.residual-arc.backward .residual-room { fill: #4a148c; }
)css";

const char* const kLegend = R"html(<aside id="legend">
<h2>Legend</h2>
<ul>
<li><svg viewBox="0 0 44 20"><circle cx="22" cy="10" r="6" fill="#fff" stroke="#263238"/><circle cx="22" cy="10" r="9" fill="none" stroke="#263238"/></svg>source s and sink t (double border)</li>
<li><svg viewBox="0 0 44 20"><line x1="2" y1="10" x2="42" y2="10" stroke="#455a64" stroke-width="1.3"/></svg>edge, labelled flow/capacity</li>
<li><svg viewBox="0 0 44 20"><line x1="2" y1="10" x2="42" y2="10" stroke="#9e9e9e" stroke-width="1.3" stroke-dasharray="1.5 4"/></svg>capacity 0 or less: carries nothing</li>
</ul>
<h2>Augmenting path</h2>
<ul>
<li><svg viewBox="0 0 44 20"><line x1="2" y1="10" x2="42" y2="10" stroke="#1565c0" stroke-width="4.5"/><polygon points="29,10 19,4 19,16" fill="#0d47a1" stroke="#fff"/></svg>crossed tail to head: flow added</li>
<li><svg viewBox="0 0 44 20"><line x1="2" y1="10" x2="42" y2="10" stroke="#e65100" stroke-width="4.5" stroke-dasharray="9 5"/><polygon points="15,10 25,4 25,16" fill="#bf360c" stroke="#fff"/></svg>crossed head to tail: flow cancelled</li>
<li><svg viewBox="0 0 44 20"><text x="22" y="15" text-anchor="middle" font-size="13" font-weight="bold" text-decoration="underline" fill="#0d47a1">5/8</text></svg>label changed by this path</li>
</ul>
<p>The triangle on a path edge points the way the path travels, from the source to the sink.</p>
<h2>Minimum cut (last step)</h2>
<ul>
<li><svg viewBox="0 0 44 20"><circle cx="22" cy="10" r="8" fill="#bbdefb" stroke="#0d47a1" stroke-width="2.5"/></svg>source side: reachable from s</li>
<li><svg viewBox="0 0 44 20"><circle cx="22" cy="10" r="8" fill="#ffe0b2" stroke="#bf360c" stroke-width="2" stroke-dasharray="5 3"/></svg>sink side</li>
<li><svg viewBox="0 0 44 20"><line x1="2" y1="10" x2="42" y2="10" stroke="#c62828" stroke-width="4.5" stroke-dasharray="12 4"/></svg>cut edge: source side to sink side</li>
</ul>
<h2>Residual network</h2>
<ul>
<li><svg viewBox="0 0 44 20"><line x1="2" y1="10" x2="34" y2="10" stroke="#2e7d32" stroke-width="2"/><polygon points="42,10 33,5 33,15" fill="#2e7d32"/></svg>along an edge, room capacity &minus; flow</li>
<li><svg viewBox="0 0 44 20"><line x1="10" y1="10" x2="42" y2="10" stroke="#6a1b9a" stroke-width="2" stroke-dasharray="6 3"/><polygon points="2,10 11,5 11,15" fill="#6a1b9a"/></svg>back along an edge, room flow</li>
</ul>
<p>Only arcs with room are drawn, each labelled with its room.</p>
<p>Keys: &larr; previous step, &rarr; next step.</p>
</aside>
)html";

const char* const kScript = R"js(
(() => {
    'use strict';
    const run = JSON.parse(document.getElementById('maxflow-run').textContent);
    const steps = JSON.parse(document.getElementById('maxflow-steps').textContent);
    const svg = document.querySelector('#drawing > svg');
    const layer = svg.querySelector('g.graph') || svg;
    const ns = svg.namespaceURI;  // the SVG namespace, without spelling out its address
    const firstId = steps.firstId;
    const pathCount = run.paths.length;
    const lastStep = pathCount + 1;
    const byId = (id) => document.getElementById(id);
    // A small network is scaled up to fit, but not so far that it looks coarse.
    const box = svg.viewBox.baseVal;
    if (box && box.width > 0 && box.height > 0) {
        svg.style.maxWidth = 2 * box.width + 'px';
        svg.style.maxHeight = 2 * box.height + 'px';
    }

    const edgeGroups = run.edges.map((edge, index) => byId('e' + index));
    const edgeLabels = edgeGroups.map((group) => group.querySelector('text'));
    const nodeGroups = [];
    for (let vertex = 0; vertex < run.vertexCount; ++vertex) {
        nodeGroups.push(byId('v' + (vertex + firstId)));
    }
    const nodeOf = (id) => nodeGroups[id - firstId];
    const sourceSide = new Set(run.sourceSide);
    const cutEdges = new Set(steps.cutEdges);
    run.edges.forEach((edge, index) => {
        edgeGroups[index].classList.toggle('no-capacity', edge.capacity <= 0);
    });

    const make = (name, attributes, parent) => {
        const element = document.createElementNS(ns, name);
        for (const [key, value] of Object.entries(attributes)) {
            element.setAttribute(key, String(value));
        }
        parent.appendChild(element);
        return element;
    };
    const travelLayer = make('g', {id: 'travel-marks'}, layer);
    const residualLayer = make('g', {id: 'residual-arcs'}, layer);
    const points = (list) => list.map((p) => p.x.toFixed(2) + ',' + p.y.toFixed(2)).join(' ');

    // A triangle at `tip` pointing along the unit vector (dx, dy).
    const arrowhead = (tip, dx, dy, size) => {
        const back = {x: tip.x - dx * size, y: tip.y - dy * size};
        const side = size * 0.55;
        return points([tip, {x: back.x - dy * side, y: back.y + dx * side},
                       {x: back.x + dy * side, y: back.y - dx * side}]);
    };

    // Flows after `step` paths; moving a step applies or undoes one path.
    const flows = run.edges.map(() => 0);
    let step = 0;
    let value = 0;

    const applyPath = (index, direction) => {
        const bottleneck = run.paths[index].bottleneck;
        for (const [edge, sign] of steps.arcs[index]) {
            flows[edge] += direction * sign * bottleneck;
        }
        value += direction * bottleneck;
    };

    // Points along each edge's drawn line, tail to head, taken once when first needed.
    const routes = [];
    const routeOf = (edge) => {
        if (!routes[edge]) {
            const line = edgeGroups[edge].querySelector('path');
            const length = line ? line.getTotalLength() : 0;
            const samples = [];
            for (let i = 0; i <= 24 && length > 0; ++i) {
                samples.push(line.getPointAtLength((length * i) / 24));
            }
            routes[edge] = samples;
        }
        return routes[edge];
    };
    // `samples` moved `offset` to the left of their own direction.
    const shifted = (samples, offset) => samples.map((p, i) => {
        const before = samples[Math.max(0, i - 1)];
        const after = samples[Math.min(samples.length - 1, i + 1)];
        const dx = after.x - before.x;
        const dy = after.y - before.y;
        const norm = Math.hypot(dx, dy) || 1;
        return {x: p.x + (dy / norm) * offset, y: p.y - (dx / norm) * offset};
    });
    const direction = (from, to) => {
        const norm = Math.hypot(to.x - from.x, to.y - from.y) || 1;
        return {x: (to.x - from.x) / norm, y: (to.y - from.y) / norm};
    };

    // A triangle on the edge, a third of the way along the path's direction of travel.
    const markTravel = (edge, sign) => {
        const route = sign > 0 ? routeOf(edge) : routeOf(edge).slice().reverse();
        if (route.length < 2) {
            return;
        }
        const at = Math.round((route.length - 1) / 3);
        const way = direction(route[at - 1], route[at + 1]);
        const tip = {x: route[at].x + way.x * 7, y: route[at].y + way.y * 7};
        make('polygon', {
            class: 'travel-mark ' + (sign > 0 ? 'forward' : 'backward'),
            points: arrowhead(tip, way.x, way.y, 14),
        }, travelLayer);
    };

    // A residual arc follows its edge's line on its own left: the forward arc
    // on one side, the backward arc (the line reversed) on the other.
    const addResidualArc = (edge, room, kind) => {
        const route = kind === 'forward' ? routeOf(edge) : routeOf(edge).slice().reverse();
        const tail = run.edges[edge][kind === 'forward' ? 'tail' : 'head'];
        const head = run.edges[edge][kind === 'forward' ? 'head' : 'tail'];
        const group = make('g', {
            class: 'residual-arc ' + kind,
            'data-edge': edge,
            'data-direction': kind,
            'data-from': tail,
            'data-to': head,
            'data-room': room,
        }, residualLayer);
        if (route.length < 2) {
            return;
        }
        const line = shifted(route, 4);
        const end = line[line.length - 1];
        const way = direction(line[line.length - 2], end);
        const middle = shifted(route, 13)[Math.floor(route.length / 2)];
        const stem = line.slice(0, -1).concat([{x: end.x - way.x * 8, y: end.y - way.y * 8}]);
        make('path', {d: 'M' + points(stem)}, group);
        make('polygon', {points: arrowhead(end, way.x, way.y, 10)}, group);
        make('text', {class: 'residual-room', x: middle.x.toFixed(2), y: middle.y.toFixed(2)}, group)
            .textContent = String(room);
    };

    const toggle = byId('residual-toggle');
    const drawResidual = () => {
        residualLayer.replaceChildren();
        document.body.classList.toggle('residual', toggle.checked);
        if (!toggle.checked) {
            return;
        }
        run.edges.forEach((edge, index) => {
            const forwardRoom = edge.capacity - flows[index];
            const backwardRoom = flows[index];
            if (forwardRoom > 0) {
                addResidualArc(index, forwardRoom, 'forward');
            }
            if (backwardRoom > 0) {
                addResidualArc(index, backwardRoom, 'backward');
            }
        });
    };

    const setText = (id, text) => {
        byId(id).textContent = text;
    };
    const idsWhere = (onSourceSide) => {
        const ids = [];
        for (let vertex = 0; vertex < run.vertexCount; ++vertex) {
            if (sourceSide.has(vertex + firstId) === onSourceSide) {
                ids.push(vertex + firstId);
            }
        }
        return ids.length > 0 ? ids.join(', ') : 'none';
    };

    const show = () => {
        for (const group of edgeGroups) {
            group.classList.remove('path-forward', 'path-backward', 'changed', 'cut-edge');
        }
        for (const group of nodeGroups) {
            group.classList.remove('on-path', 'source-side', 'sink-side');
        }
        run.edges.forEach((edge, index) => {
            if (edgeLabels[index]) {
                edgeLabels[index].textContent = flows[index] + '/' + edge.capacity;
            }
        });
        travelLayer.replaceChildren();
        const onPath = step >= 1 && step <= pathCount;
        const onCut = step === lastStep;
        document.body.classList.toggle('path-step', onPath);
        document.body.classList.toggle('cut-step', onCut);
        if (onPath) {
            const path = run.paths[step - 1];
            for (const [edge, sign] of steps.arcs[step - 1]) {
                edgeGroups[edge].classList.add(sign > 0 ? 'path-forward' : 'path-backward');
                edgeGroups[edge].classList.add('changed');
                markTravel(edge, sign);
            }
            for (const id of path.vertices) {
                nodeOf(id).classList.add('on-path');
            }
            setText('step-title', 'Augmenting path ' + step + ' of ' + pathCount);
            setText('step-detail', 'Path: ' + path.vertices.join(', '));
            setText('step-numbers',
                    'Bottleneck ' + path.bottleneck + ' \u00b7 Flow value ' + value);
        } else if (onCut) {
            nodeGroups.forEach((group, vertex) => {
                group.classList.add(sourceSide.has(vertex + firstId) ? 'source-side' : 'sink-side');
            });
            for (const edge of cutEdges) {
                edgeGroups[edge].classList.add('cut-edge');
            }
            setText('step-title', 'Minimum cut');
            setText('step-detail',
                    'Source side: ' + idsWhere(true) + ' \u00b7 Sink side: ' + idsWhere(false));
            setText('step-numbers',
                    'Cut capacity ' + steps.cutCapacity + ' = flow value ' + run.value);
        } else {
            setText('step-title', 'The network as entered');
            setText('step-detail', 'Every flow is 0.');
            setText('step-numbers', 'Flow value 0');
        }
        setText('step-indicator', 'Step ' + step + ' of ' + lastStep);
        byId('previous').disabled = step === 0;
        byId('next').disabled = step === lastStep;
        document.body.dataset.step = String(step);
        drawResidual();
    };

    const moveTo = (target) => {
        const wanted = Math.max(0, Math.min(lastStep, target));
        while (step < wanted) {
            if (step < pathCount) {
                applyPath(step, 1);
            }
            ++step;
        }
        while (step > wanted) {
            if (step <= pathCount) {
                applyPath(step - 1, -1);
            }
            --step;
        }
        show();
    };

    byId('previous').addEventListener('click', () => moveTo(step - 1));
    byId('next').addEventListener('click', () => moveTo(step + 1));
    toggle.addEventListener('change', drawResidual);
    document.addEventListener('keydown', (event) => {
        if (event.altKey || event.ctrlKey || event.metaKey) {
            return;
        }
        if (event.key === 'ArrowRight') {
            moveTo(step + 1);
            event.preventDefault();
        } else if (event.key === 'ArrowLeft') {
            moveTo(step - 1);
            event.preventDefault();
        }
    });
    moveTo(0);
})();
)js";

std::string id(const DrawnRun& run, int vertex) { return std::to_string(vertex + run.firstId); }

// A JSON array of `items`, each turned into JSON by `convert`.
template <class Item, class Convert>
Json arrayOf(const std::vector<Item>& items, Convert convert) {
    Json array = Json::array();
    std::transform(items.begin(), items.end(), std::back_inserter(array), convert);
    return array;
}

Json runJson(const DrawnRun& run) {
    const auto shown = [&run](int vertex) { return vertex + run.firstId; };
    return {{"vertexCount", run.vertexCount},
            {"source", shown(run.source)},
            {"sink", shown(run.sink)},
            {"value", run.value},
            {"edges", arrayOf(run.edges,
                              [&shown](const DrawnEdge& edge) {
                                  return Json{{"tail", shown(edge.tail)},
                                              {"head", shown(edge.head)},
                                              {"capacity", edge.capacity},
                                              {"flow", edge.flow}};
                              })},
            {"paths", arrayOf(run.paths,
                              [&shown](const DrawnPath& path) {
                                  return Json{{"vertices", arrayOf(path.vertices, shown)},
                                              {"bottleneck", path.bottleneck}};
                              })},
            {"sourceSide", arrayOf(run.sourceSide, shown)}};
}

// What the page's script needs beyond the run: each path's edges with +1 for
// crossed tail to head (flow += bottleneck) and -1 for head to tail, and the
// cut's edges and capacity.
Json stepsJson(const DrawnRun& run) {
    const Json arcs = arrayOf(run.paths, [](const DrawnPath& path) {
        return arrayOf(path.arcs, [](const DrawnArc& arc) {
            return Json{arc.edge, arc.forward ? 1 : -1};
        });
    });
    const std::vector<bool> onSourceSide = sourceSideFlags(run);
    Json cutEdges = Json::array();
    for (std::size_t index = 0; index < run.edges.size(); ++index) {
        if (crossesCut(run.edges[index], onSourceSide)) {
            cutEdges.push_back(index);
        }
    }
    return {{"firstId", run.firstId},
            {"arcs", arcs},
            {"cutEdges", cutEdges},
            {"cutCapacity", cutCapacity(run)}};
}

// `text` without each piece from `begin` up to and including the next `end`,
// copied in one pass.
std::string withoutAll(const std::string& text, const std::string& begin, const std::string& end) {
    std::string kept;
    kept.reserve(text.size());
    std::size_t from = 0;
    for (std::size_t at = text.find(begin); at != std::string::npos; at = text.find(begin, from)) {
        kept.append(text, from, at - from);
        const std::size_t close = text.find(end, at + begin.size());
        from = close == std::string::npos ? text.size() : close + end.size();
    }
    kept.append(text, from);
    return kept;
}

// Graphviz's SVG document as an element of the page: from <svg> on, without
// comments, and without the namespace declarations an HTML parser supplies
// itself (they are the only addresses in it).
std::string inlineSvg(const std::string& document) {
    const std::size_t start = document.find("<svg");
    if (start == std::string::npos) {
        throw std::runtime_error("graph layout: the SVG has no <svg> element");
    }
    const std::string svg = withoutAll(document.substr(start), "<!--", "-->");
    const std::size_t tagEnd = svg.find('>');
    const std::string tag =
        withoutAll(withoutAll(svg.substr(0, tagEnd), " xmlns=\"", "\""), " xmlns:xlink=\"", "\"");
    return tag + svg.substr(tagEnd);
}

}  // namespace

std::string escapeForScriptElement(const std::string& json) {
    std::string out;
    out.reserve(json.size());
    for (std::size_t i = 0; i < json.size(); ++i) {
        out += json[i];
        if (json[i] == '<' && i + 1 < json.size() && json[i + 1] == '/') {
            out += '\\';
        }
    }
    return out;
}

std::string renderHtmlPage(const DrawnRun& run) {
    checkDrawnRun(run);
    if (!fitsDrawing(run)) {
        throw std::invalid_argument("drawn run: too large to draw");
    }
    const std::string svg =
        inlineSvg(layOutAsSvg(renderDot(run), layoutEngineFor(run.vertexCount, run.edges.size())));
    const std::string title =
        "Maximum flow from s = " + id(run, run.source) + " to t = " + id(run, run.sink);
    const std::string lastStep = std::to_string(run.paths.size() + 1);

    std::string page;
    page.reserve(svg.size() + 32768);
    page += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    page += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    page += "<title>" + title + "</title>\n<style>" + kStyle + "</style>\n</head>\n";
    page += "<body>\n<header>\n<h1>" + title + "</h1>\n";
    page += "<div class=\"controls\">\n";
    page += "<button type=\"button\" id=\"previous\" disabled>Previous</button>\n";
    page += "<span id=\"step-indicator\">Step 0 of " + lastStep + "</span>\n";
    page += "<button type=\"button\" id=\"next\">Next</button>\n";
    page += "<label><input type=\"checkbox\" id=\"residual-toggle\"> Residual network</label>\n";
    page += "</div>\n<p class=\"step-text\"><span id=\"step-title\">The network as entered</span>";
    page += "<span id=\"step-detail\">Every flow is 0.</span>";
    page += "<span id=\"step-numbers\">Flow value 0</span></p>\n";
    page +=
        "<noscript><p>Stepping through the run needs JavaScript; the drawing below shows "
        "the labels of the final flow.</p></noscript>\n</header>\n";
    page += "<main>\n<div id=\"drawing\">\n" + svg + "</div>\n";
    page += kLegend;
    page += "</main>\n";
    page += R"(<script type="application/json" id="maxflow-run">)" +
            escapeForScriptElement(runJson(run).dump()) + "</script>\n";
    page += R"(<script type="application/json" id="maxflow-steps">)" +
            escapeForScriptElement(stepsJson(run).dump()) + "</script>\n";
    page += "<script>";
    page += kScript;
    page += "</script>\n</body>\n</html>\n";
    return page;
}
