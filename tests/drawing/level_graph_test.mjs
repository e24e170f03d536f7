// A run in phases on the page (formats/page/level_graph.js) under Node:
// each path's phase and the header's "Phase 2, path 1"; each phase's levels,
// the breadth-first distances as the phase began; the arcs kept (one level
// up, with room) and faded, with the rooms a path was found in or the
// page's own; the residual note at a phase's end; practice
// refusing an arc that does not go one level up, naming the levels; and a
// run without phases left as it was. The network is Example D with
// Dinic's run of it (as the program records it: four paths of three arcs in
// phase 1, then one of five in phase 2); the levels are worked out by hand.
//   node --test level_graph_test.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { exampleDEdges, exampleDFlowsAfter } from './example_d.mjs';

const require = createRequire(import.meta.url);
const M = require('../../formats/page/model.js');
const LG = require('../../formats/page/level_graph.js');

const dinicPaths = [
  { vertices: [0, 1, 2, 7], bottleneck: 9, phase: 1 },
  { vertices: [0, 1, 4, 7], bottleneck: 1, phase: 1 },
  { vertices: [0, 3, 4, 7], bottleneck: 5, phase: 1 },
  { vertices: [0, 5, 6, 7], bottleneck: 10, phase: 1 },
  { vertices: [0, 5, 6, 3, 4, 7], bottleneck: 3, phase: 2 },
];

// The model of Example D's page (ids from 0) with these paths, through the
// islands' text as the page reads them.
function exampleDModel(paths, algorithm) {
  const edges = exampleDEdges;
  const arcs = paths.map(({ vertices }) => vertices.slice(1).map((head, i) => {
    const tail = vertices[i];
    const forward = edges.findIndex(([t, h]) => t === tail && h === head);
    return forward >= 0 ? [forward, 1] : [edges.findIndex(([t, h]) => t === head && h === tail), -1];
  }));
  const run = {
    vertexCount: 8, source: 0, sink: 7, value: 28, algorithm,
    edges: edges.map(([tail, head, capacity], e) => ({ tail, head, capacity, flow: exampleDFlowsAfter[5][e] })),
    paths, sourceSide: [0, 3, 5, 6], refused: [],
  };
  const steps = { firstId: 0, arcs, cutEdges: [0, 4, 14], cutCapacity: 28, stepsArePaths: true,
                  pathsNotKept: null, denseEdges: 60 };
  return LG.attach(M.createModel(M.parseExactJson(JSON.stringify(run)), M.parseExactJson(JSON.stringify(steps))));
}

const flowsAfter = (k) => BigInt64Array.from(exampleDFlowsAfter[k], BigInt);

test('a run without phases gets no level graph and keeps its header', () => {
  const karp = exampleDModel(dinicPaths.map(({ vertices, bottleneck }) => ({ vertices, bottleneck })), 'edmonds-karp');
  assert.equal(karp.levelGraph, undefined);
  assert.equal(M.stepTexts(karp, 5, flowsAfter(4), 28n).title, 'Augmenting path 5 of 5');
});

test('the header names the phase and the path within it', () => {
  const model = exampleDModel(dinicPaths, 'dinic');
  assert.equal(model.levelGraph.phaseCount, 2);
  assert.deepEqual([0, 1, 2, 3, 4].map((k) => LG.phaseOf(model, k)), [1, 1, 1, 1, 2]);
  assert.equal(M.stepTexts(model, 2, flowsAfter(1), 10n).title, 'Phase 1, path 2 of 4 (augmenting path 2 of 5)');
  assert.equal(M.stepTexts(model, 5, flowsAfter(4), 28n).title, 'Phase 2, path 1 of 1 (augmenting path 5 of 5)');
});

test('a phase\'s levels are the distances from s as the phase began', () => {
  const model = exampleDModel(dinicPaths, 'dinic');
  // Phase 1, on the empty flow: s; 1, 3, 5; 2, 4, 6; t.
  for (const k of [0, 1, 2, 3]) {
    assert.deepEqual([...model.levelGraph.levels(k)], [0, 1, 2, 1, 2, 1, 2, 3]);
  }
  // Phase 2, after phase 1's four paths: s -> 5 -> 6 -> 3 -> 4 -> t, and
  // back from 4 to 1 along edge 1 -> 4's flow; 1 -> 2 is full, so 2 is
  // reached only back from t, along edge 2 -> t's flow.
  assert.deepEqual([...model.levelGraph.levels(4)], [0, 5, 6, 3, 4, 1, 2, 5]);
});

test('the level graph keeps the arcs with room one level up and fades the rest', () => {
  const model = exampleDModel(dinicPaths, 'dinic');
  const view = model.levelGraph.view(1, flowsAfter(1));
  const edge = (tail, head) => exampleDEdges.findIndex(([t, h]) => t === tail && h === head);
  assert.equal(view.kept.along[edge(0, 1)], 1, 's -> 1 has room 1 and goes from level 0 to 1');
  assert.equal(view.kept.along[edge(1, 2)], 0, '1 -> 2 is full after the first path');
  assert.equal(view.kept.along[edge(1, 3)], 0, '1 -> 3 stays on level 1');
  assert.equal(view.kept.along[edge(2, 4)], 0, '2 -> 4 stays on level 2');
  assert.equal(view.kept.along[edge(6, 3)], 0, '6 -> 3 goes down a level');
  assert.equal(view.kept.back[edge(1, 2)], 0, '2 -> 1 (cancelling) goes down a level');
  assert.equal(view.kept.along[edge(1, 4)], 1);
  assert.deepEqual([...view.distances], [0, 1, 2, 1, 2, 1, 2, 3]);
  assert.match(view.note, /^Level graph of phase 1 of 2, after its path 1 of 4\. /);
  assert.match(view.note, /Every path of this phase has 3 arcs\. After this path the level graph still leads from s to t/);
  assert.equal(model.levelGraph.view(0, flowsAfter(0)), null, 'step 0 is no path\'s');
  assert.equal(model.levelGraph.view(6, flowsAfter(5)), null, 'nor is the cut\'s');
});

test('with the rooms before the path, a phase\'s first step shows the level graph its search made', () => {
  const model = exampleDModel(dinicPaths, 'dinic');
  const edge = (tail, head) => exampleDEdges.findIndex(([t, h]) => t === tail && h === head);
  const first = model.levelGraph.view(1, flowsAfter(1), true);
  assert.deepEqual([...first.flows], exampleDFlowsAfter[0].map(BigInt), 'the flows before path 1');
  assert.equal(first.kept.along[edge(1, 2)], 1, '1 -> 2 has its whole room before path 1');
  assert.equal(first.kept.along[edge(1, 3)], 0, '1 -> 3 stays on level 1 all the same');
  assert.match(first.note, /^Level graph of phase 1 of 2, with the rooms its path 1 of 4 is found in\. /);
  // Phase 2's first step, after phase 1 has blocked its level graph.
  const second = model.levelGraph.view(5, flowsAfter(5), true);
  assert.deepEqual([...second.flows], exampleDFlowsAfter[4].map(BigInt));
  assert.equal(second.kept.along[edge(6, 3)], 1, '6 -> 3 goes from level 2 to 3 in phase 2');
  assert.equal(second.kept.back[edge(1, 4)], 1, '4 -> 1 goes from level 4 to 5: kept, though it leads nowhere');
});

test('the note says when a phase\'s flow blocks its level graph and when the flow is maximum', () => {
  const model = exampleDModel(dinicPaths, 'dinic');
  assert.match(model.levelGraph.view(4, flowsAfter(4), true).note,
               /After this path none is left in it from s to t: the flow blocks it, and phase 2 builds a new level graph\.$/);
  assert.match(model.levelGraph.view(5, flowsAfter(5), true).note,
               /t cannot be reached at all: the flow is maximum\.$/);
});

test('practice refuses an arc that does not go one level up, naming the levels', () => {
  const model = exampleDModel(dinicPaths, 'dinic');
  const edge = (tail, head) => exampleDEdges.findIndex(([t, h]) => t === tail && h === head);
  const sideways = new Set([edge(0, 1), edge(1, 3), edge(3, 4), edge(4, 7)]);
  const refused = M.checkPractice(model, 1, flowsAfter(1), sideways, '1');
  assert.equal(refused.kind, 'not-level');
  assert.equal(refused.message, 'Not in the level graph of phase 1: 1 \u2192 3 goes from level 1 to level 1; ' +
                                'the level graph keeps only the arcs that go from a level to the next.');
  assert.equal(refused.counts, true);
  assert.match(M.practiceComparison(model, 1, refused), /not one of the level graph\.$/);
  const right = M.checkPractice(model, 1, flowsAfter(1), new Set([edge(0, 1), edge(1, 4), edge(4, 7)]), '1');
  assert.equal(right.kind, 'right');
  // Phase 2's path crosses 6 -> 3, from level 2 to 3: down a level in phase 1, up one now.
  const phaseTwo = new Set([edge(0, 5), edge(5, 6), edge(6, 3), edge(3, 4), edge(4, 7)]);
  assert.equal(M.checkPractice(model, 4, flowsAfter(4), phaseTwo, '3').kind, 'right');
});

test('the faded arcs are those the level graph does not keep, and none off a path\'s step', () => {
  const model = exampleDModel(dinicPaths, 'dinic');
  const group = () => ({ classes: new Set(), style: { opacity: '' }, room: '', lastChild: { textContent: '' },
                         setAttribute(name, value) { this.room = value; },
                         classList: { toggle(name, on) { this.owner.classes[on ? 'add' : 'delete'](name); } } });
  const arcs = exampleDEdges.map(() => [group(), group()]);
  arcs.forEach((pair) => pair.forEach((g) => { g.classList.owner = g; }));
  const view = model.levelGraph.view(1, flowsAfter(1));
  LG.fadeArcs(arcs, view.kept);
  arcs.forEach((pair, e) => {
    assert.equal(pair[0].classes.has('off-level'), view.kept.along[e] === 0, 'edge ' + e);
    assert.equal(pair[1].classes.has('off-level'), view.kept.back[e] === 0, 'edge ' + e + ' back');
    assert.equal(pair[0].style.opacity, view.kept.along[e] === 0 ? '0.2' : '', 'edge ' + e + ' fades');
  });
  LG.fadeArcs(arcs, null);
  assert.ok(arcs.every((pair) => pair.every((g) => !g.classes.has('off-level') && g.style.opacity === '')));
  LG.fadeArcs(null, view.kept);  // a view not yet built is left alone
  // The rooms: path 1's edges shown as before it, then put back.
  const before = model.levelGraph.view(1, flowsAfter(1), true);
  LG.showLevelGraph(model, arcs, flowsAfter(1), before);
  assert.deepEqual(arcs.map((pair) => pair[0].room).slice(0, 3), ['10', '9', '10']);
  assert.equal(arcs[0][1].lastChild.textContent, '0');
  assert.equal(arcs[5][0].room, '', 'an edge whose flow the path left alone is the page\'s to draw');
  LG.showLevelGraph(model, arcs, flowsAfter(1), null);
  assert.deepEqual(arcs.map((pair) => pair[0].room).slice(0, 3), ['1', '0', '1']);
  assert.equal(arcs[0][1].lastChild.textContent, '9');
  assert.ok(arcs.every((pair) => pair.every((g) => !g.classes.has('off-level'))));
});
