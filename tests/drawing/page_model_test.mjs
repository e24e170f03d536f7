// The page's logic (formats/page/model.js) under Node, without a browser:
// the flows at each step, the path from the source with its backward
// crossings, the bottleneck and its edge, the residual network's
// breadth-first distances, the cut's sides and sum, ids from 1, the header
// texts, the islands read exactly and every amount exact up to 2^63 - 1,
// the page of paths too many to keep, the keys, the zoom arithmetic and the
// checks of the practice mode (the learner's path and bottleneck, the tally,
// the rooms a path leaves, the learner's cut, a path picked by typing its vertices).
// Expected values are worked out by hand from the networks below.
//   node --test page_model_test.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { exampleDEdges, exampleDFlowsAfter } from './example_d.mjs';

const require = createRequire(import.meta.url);
const M = require('../../formats/page/model.js');

// A run and its step data as the page's two islands hold them, from the
// edges [tail, head, capacity] (internal vertices), the paths (source first,
// as vertex lists; each hop crosses the edge joining its ends, backward when
// only head -> tail exists) with their bottlenecks, the source side and the
// final flows. Ids are shown with `firstId` added; past `denseEdges` edges
// the drawing is dense (the program writes its own threshold there).
function islands({ n, source, sink, edges, paths, sourceSide, flows, firstId = 0, algorithm = 'edmonds-karp', stepsArePaths = true, pathsNotKept = null, denseEdges = 60 }) {
  const id = (v) => v + firstId;
  const arcs = paths.map(({ vertices }) => {
    const hops = [];
    for (let i = 0; i + 1 < vertices.length; ++i) {
      const [a, b] = [vertices[i], vertices[i + 1]];
      const forward = edges.findIndex(([t, h]) => t === a && h === b);
      const backward = edges.findIndex(([t, h]) => t === b && h === a);
      hops.push(forward >= 0 ? [forward, 1] : [backward, -1]);
    }
    return hops;
  });
  const inSource = new Set(sourceSide);
  const cutEdges = edges.flatMap(([t, h], e) => (inSource.has(t) && !inSource.has(h) ? [e] : []));
  const cutCapacity = cutEdges.reduce((sum, e) => sum + (BigInt(edges[e][2]) > 0n ? BigInt(edges[e][2]) : 0n), 0n);
  const run = {
    vertexCount: n, source: id(source), sink: id(sink),
    value: paths.reduce((sum, p) => sum + BigInt(p.bottleneck), 0n), algorithm,
    edges: edges.map(([t, h, c], e) => ({ tail: id(t), head: id(h), capacity: c, flow: flows[e] })),
    paths: stepsArePaths ? paths.map((p) => ({ vertices: p.vertices.map(id), bottleneck: p.bottleneck })) : [],
    sourceSide: sourceSide.map(id), refused: [],
  };
  const steps = { firstId, arcs: stepsArePaths ? arcs : [], cutEdges, cutCapacity, stepsArePaths, pathsNotKept, denseEdges };
  return M.createModel(run, steps);
}

// An island's JSON text as the program writes it: every integer with all its digits.
const jsonText = (value) => JSON.stringify(value, (key, v) => (typeof v === 'bigint' ? `@${v}@` : v))
  .replace(/"@(-?\d+)@"/g, '$1');

// The same network as `islands`, but through the islands' text and the
// page's own reader, as the page gets it.
function islandsRead(network) {
  const model = islands(network);
  return M.createModel(M.parseExactJson(jsonText(model.run)), M.parseExactJson(jsonText(model.steps)));
}

// Example D (examples/example_d.txt), its five paths from the transcript.
const exampleD = {
  n: 8, source: 0, sink: 7,
  edges: exampleDEdges,
  paths: [
    { vertices: [0, 1, 2, 7], bottleneck: 9 },
    { vertices: [0, 1, 4, 7], bottleneck: 1 },
    { vertices: [0, 3, 4, 7], bottleneck: 5 },
    { vertices: [0, 5, 6, 7], bottleneck: 10 },
    { vertices: [0, 5, 6, 3, 4, 7], bottleneck: 3 },
  ],
  sourceSide: [0, 3, 5, 6],
  flows: [10, 9, 9, 5, 8, 9, 0, 1, 0, 0, 0, 13, 13, 3, 10],
};

// tests/golden/backward_arc.in: the second path crosses 1 -> 2 from 2 back to 1.
const backwardArc = {
  n: 6, source: 0, sink: 5,
  edges: [[0, 1, 1], [1, 2, 1], [2, 5, 1], [0, 3, 1], [3, 2, 1], [1, 4, 1], [4, 5, 1]],
  paths: [{ vertices: [0, 1, 2, 5], bottleneck: 1 }, { vertices: [0, 3, 2, 1, 4, 5], bottleneck: 1 }],
  sourceSide: [0],
  flows: [1, 0, 1, 1, 1, 1, 1],
};

// The backward crossing is the bottleneck, and its edge's capacity is not
// its flow: 0->1 (2), 1->2 (4), 0->2 (5), 2->3 (2), 1->3 (5); path 0,1,2,3
// (2) leaves 2 of 4 on 1->2, then 0,2 <- 1,3 can cancel just those 2 (the
// other crossings have room 5 and 5).
const backwardBottleneck = {
  n: 4, source: 0, sink: 3,
  edges: [[0, 1, 2], [1, 2, 4], [0, 2, 5], [2, 3, 2], [1, 3, 5]],
  paths: [{ vertices: [0, 1, 2, 3], bottleneck: 2 }, { vertices: [0, 2, 1, 3], bottleneck: 2 }],
  sourceSide: [0, 2],
  flows: [2, 0, 2, 2, 2],
};

const stepTextsAt = (model, step) => {
  const before = M.flowsAt(model, Math.max(0, step - 1));
  const value = model.run.paths.slice(0, Math.min(step, model.pathCount))
    .reduce((sum, p) => sum + BigInt(p.bottleneck), model.stepsArePaths ? 0n : BigInt(model.run.value));
  return M.stepTexts(model, step, before, value);
};
const bigs = (list) => list.map(BigInt);

test('the flows after each step are the transcript\'s', () => {
  const model = islands(exampleD);
  exampleDFlowsAfter.forEach((expected, step) => {
    assert.deepEqual([...M.flowsAt(model, step)], bigs(expected), `after ${step} paths`);
  });
  assert.deepEqual([...M.flowsAt(model, model.lastStep)], bigs(exampleD.flows), 'the cut step keeps the final flow');
});

test('a path reads from the source with arrows, a backward crossing marked', () => {
  assert.equal(M.pathText(M.pathHops(islands(exampleD), 2)), '0 \u2192 3 \u2192 4 \u2192 7');
  assert.equal(M.pathText(M.pathHops(islands(backwardArc), 1)),
    '0 \u2192 3 \u2192 2 \u21e0 1 (cancels flow) \u2192 4 \u2192 5');
  const hops = M.pathHops(islands(backwardArc), 1);
  assert.deepEqual(hops.map((hop) => [hop.edge, hop.forward]),
    [[3, true], [4, true], [1, false], [5, true], [6, true]]);
});

test('the bottleneck names the first crossing with the least room', () => {
  const d = islands(exampleD);
  assert.equal(stepTextsAt(d, 3).bottleneck, 'Bottleneck 5, on 0 \u2192 3');
  assert.equal(stepTextsAt(d, 5).bottleneck, 'Bottleneck 3, on 3 \u2192 4');
  assert.equal(stepTextsAt(d, 1).bottleneck, 'Bottleneck 9, on 1 \u2192 2');
});

test('a backward crossing\'s room is its edge\'s flow, not its capacity, in the bottleneck too', () => {
  const back = islands(backwardBottleneck);
  const before = M.flowsAt(back, 1);
  const hops = M.pathHops(back, 1);
  assert.deepEqual(hops.map((hop) => M.roomOf(back, hop, before)), [5n, 2n, 5n]);
  assert.equal(M.bottleneckHop(back, hops, 2n, before).edge, 1);
  assert.equal(stepTextsAt(back, 2).bottleneck,
    'Bottleneck 2, on 2 \u21e0 1 (cancels flow on 1 \u2192 2)');
  assert.equal(M.edgeInfo(back, 1, before),
    '1 \u2192 2: flow 2 of capacity 4 \u00b7 room 2 along (1 \u2192 2), 2 back (2 \u2192 1)');
  assert.deepEqual([...M.residualDistances(back, before)], [0, 2, 1, 3]);
  const answer = M.checkPractice(back, 1, before, new Set([2, 1, 4]), '2');
  assert.equal(answer.kind, 'right', answer.message);
});

test('of crossings with equal room, the one nearest the source is the bottleneck', () => {
  const tie = islands({
    n: 3, source: 0, sink: 2, edges: [[0, 1, 3], [1, 2, 3]],
    paths: [{ vertices: [0, 1, 2], bottleneck: 3 }], sourceSide: [0], flows: [3, 3],
  });
  assert.equal(stepTextsAt(tie, 1).bottleneck, 'Bottleneck 3, on 0 \u2192 1');
});

test('the residual distances are breadth-first from the source over the arcs with room', () => {
  const d = islands(exampleD);
  assert.deepEqual([...M.residualDistances(d, M.flowsAt(d, 0))], [0, 1, 2, 1, 2, 1, 2, 3]);
  // After the last path only the source side is reached; 3 through 5 -> 6 -> 3.
  assert.deepEqual([...M.residualDistances(d, M.flowsAt(d, 5))], [0, -1, -1, 3, -1, 1, 2, -1]);
  // Backward arcs count: after path 1 of backward_arc, 0 -> 1 and 1 -> 2 are
  // full, so 1 is reached only from 2, back along 1 -> 2.
  const b = islands(backwardArc);
  assert.deepEqual([...M.residualDistances(b, M.flowsAt(b, 1))], [0, 3, 2, 1, 4, 5]);
});

test('the residual note says when and why, and whether t is still reached', () => {
  const d = islands(exampleD);
  const note = (step) => M.residualText(d, step, M.residualDistances(d, M.flowsAt(d, step)));
  assert.match(note(0), /^Residual network before any augmentation\./);
  assert.match(note(0), /The next augmenting path is a shortest one: 3 arcs from s to t\.$/);
  assert.match(note(2), /^Residual network after this augmentation\. Beside each vertex: its breadth-first distance from s/);
  assert.match(note(5), /t cannot be reached: no augmenting path is left, the flow is maximum\.$/);
  assert.match(note(6), /^Residual network of the final flow\./);
});

test('the cut step lists both sides and sums the cut edges', () => {
  const texts = stepTextsAt(islands(exampleD), 6);
  assert.equal(texts.title, 'Minimum cut');
  assert.equal(texts.path, 'Source side: 0, 3, 5, 6 \u00b7 Sink side: 1, 2, 4, 7');
  assert.equal(texts.cut, 'Cut edges: 0\u21921 (10) + 3\u21924 (8) + 6\u21927 (10) = 28');
  assert.equal(texts.numbers, 'Cut capacity 28 = flow value 28');
});

test('a cut edge that cannot carry flow adds nothing and is left out of the sum', () => {
  const model = islands({
    n: 3, source: 0, sink: 2, edges: [[0, 1, 0], [0, 2, 4], [1, 2, -2]],
    paths: [{ vertices: [0, 2], bottleneck: 4 }], sourceSide: [0], flows: [0, 4, 0],
  });
  assert.equal(M.cutSum(model), '0\u21922 (4) = 4');
  const none = islands({ n: 2, source: 0, sink: 1, edges: [], paths: [], sourceSide: [0], flows: [] });
  assert.equal(M.cutSum(none), 'No edge leaves the source side: 0');
});

test('long lists fold to their first entries and a count', () => {
  const ids = Array.from({ length: 40 }, (_, i) => i);
  assert.equal(M.foldList(ids), '0, 1, 2, 3, 4, 5, 6, 7, 8, 9, \u2026 30 more');
  assert.equal(M.foldList(ids.slice(0, 12)), '0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11');
  assert.equal(M.foldList([]), 'none');
  // A star of 30 vertices cut at the source: the sum folds too.
  const n = 31;
  const star = islands({
    n, source: 0, sink: n - 1, edges: Array.from({ length: n - 1 }, (_, i) => [0, i + 1, 1]),
    paths: [], sourceSide: [0], flows: Array(n - 1).fill(0),
  });
  assert.equal(M.cutSum(star),
    '0\u21921 (1) + 0\u21922 (1) + 0\u21923 (1) + 0\u21924 (1) + 0\u21925 (1) + 0\u21926 (1) + ' +
    '0\u21927 (1) + 0\u21928 (1) + 0\u21929 (1) + 0\u219210 (1) + \u2026 20 more = 30');
  assert.equal(stepTextsAt(star, 1).path,
    'Source side: 0 \u00b7 Sink side: 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, \u2026 20 more');
});

test('a DIMACS page shows every id from 1', () => {
  const d = islands({ ...exampleD, firstId: 1 });
  assert.equal(stepTextsAt(d, 3).path, 'Path: 1 \u2192 4 \u2192 5 \u2192 8');
  assert.equal(stepTextsAt(d, 5).bottleneck, 'Bottleneck 3, on 4 \u2192 5');
  assert.equal(stepTextsAt(d, 6).cut, 'Cut edges: 1\u21922 (10) + 4\u21925 (8) + 7\u21928 (10) = 28');
  assert.equal(stepTextsAt(d, 6).path, 'Source side: 1, 4, 6, 7 \u00b7 Sink side: 2, 3, 5, 8');
  assert.equal(M.vertexInfo(d, 7, M.flowsAt(d, 5), -1),
    'Vertex 8 (sink t): flow in 28, out 0 \u00b7 not reachable from s in the residual network');
  assert.equal(M.edgeInfo(d, 4, M.flowsAt(d, 3)),
    '4 \u2192 5: flow 5 of capacity 8 \u00b7 room 3 along (4 \u2192 5), 5 back (5 \u2192 4)');
  // The internal numbering stays 0-based: the source is vertex 0 of the arrays.
  assert.deepEqual([...M.residualDistances(d, M.flowsAt(d, 0))], [0, 1, 2, 1, 2, 1, 2, 3]);
});

test('the header of each step of Example D', () => {
  const d = islands(exampleD);
  assert.deepEqual(stepTextsAt(d, 0), {
    indicator: 'Step 0 of 6', title: 'The network as entered', path: 'Every flow is 0.',
    bottleneck: '', numbers: 'Flow value 0', cut: '',
  });
  assert.deepEqual(stepTextsAt(d, 5), {
    indicator: 'Step 5 of 6', title: 'Augmenting path 5 of 5',
    path: 'Path: 0 \u2192 5 \u2192 6 \u2192 3 \u2192 4 \u2192 7',
    bottleneck: 'Bottleneck 3, on 3 \u2192 4', numbers: 'Flow value 28', cut: '',
  });
});

test('a run without paths has the final flow and then the cut', () => {
  const model = islands({ ...exampleD, algorithm: 'push-relabel', stepsArePaths: false });
  assert.equal(model.lastStep, 1);
  assert.deepEqual([...M.initialFlows(model)], bigs(exampleD.flows));
  const first = stepTextsAt(model, 0);
  assert.equal(first.title, 'Final flow');
  assert.equal(first.path,
    'The push-relabel algorithm finds no augmenting paths: this page shows the final flow and the cut.');
  assert.equal(first.numbers, 'Flow value 28');
  assert.equal(stepTextsAt(model, 1).title, 'Minimum cut');
});

test('paths too many to keep are counted in words instead of shown', () => {
  const over = (paths, crossings, budget) => stepTextsAt(islands({
    ...exampleD, stepsArePaths: false, pathsNotKept: { paths, crossings, budget },
  }), 0);
  const first = over(8312, 2950113, 300000);
  assert.equal(first.title, 'Final flow');
  assert.equal(first.path, 'The run took 8,312 augmenting paths, 2,950,113 crossings in all: ' +
    'more than this page holds (300,000), so it shows the final flow and the cut.');
  assert.equal(first.numbers, 'Flow value 28');
  assert.equal(over(1, 12, 10).path, 'The run took 1 augmenting path, 12 crossings in all: ' +
    'more than this page holds (10), so it shows the final flow and the cut.');
});

// Integers at and past Number's exact range, as the islands hold them.
const TWO_53_PLUS_1 = 9007199254740993n;
const TWO_62 = 4611686018427387904n;
const MAX = 9223372036854775807n;  // 2^63 - 1
// Three paths of 0 -> v -> 4 whose bottlenecks add up to exactly 2^63 - 1;
// the edges into the sink have room to spare, so the cut is the source's edges.
const nearMax = {
  n: 5, source: 0, sink: 4,
  edges: [[0, 1, 4620693217682128898n], [0, 2, 3074457345618258602n], [0, 3, 1528221473554388307n],
    [1, 4, MAX], [2, 4, MAX], [3, 4, MAX]],
  paths: [{ vertices: [0, 1, 4], bottleneck: 4620693217682128898n },
    { vertices: [0, 2, 4], bottleneck: 3074457345618258602n },
    { vertices: [0, 3, 4], bottleneck: 1528221473554388307n }],
  sourceSide: [0],
  flows: [4620693217682128898n, 3074457345618258602n, 1528221473554388307n,
    4620693217682128898n, 3074457345618258602n, 1528221473554388307n],
};

test('the islands\' reader keeps every integer past 2^53 whole and the rest as JSON.parse does', () => {
  const cases = [
    ['2^53 + 1', '9007199254740993', TWO_53_PLUS_1],
    ['-(2^53 + 1)', '-9007199254740993', -TWO_53_PLUS_1],
    ['2^53, the first integer past the exact range', '9007199254740992', 9007199254740992n],
    ['2^62', '4611686018427387904', TWO_62],
    ['2^63 - 1', '9223372036854775807', MAX],
    ['2^53 - 1 stays a Number', '9007199254740991', 9007199254740991],
  ];
  for (const [name, digits, expected] of cases) {
    assert.deepEqual(M.parseExactJson(`{"value": ${digits}, "list": [${digits}, 7]}`),
      { value: expected, list: [expected, 7] }, name);
  }
  const mixed = '{"a": [1, -2.5, 1e3, 0, -0.25E-2], "s": "x\\"9223372036854775807\\u00e9", ' +
    '"t": true, "f": false, "n": null, "o": {}, "e": [], "big": 12345678901234567}';
  const expected = JSON.parse(mixed);
  expected.big = 12345678901234567n;
  assert.deepEqual(M.parseExactJson(mixed), expected);
  assert.deepEqual(M.parseExactJson(' [1, {"b": [2]}] '), [1, { b: [2] }], 'short numbers: JSON.parse');
  for (const broken of ['[1, 2', '{"a" 12345678901234567}', '[12345678901234567] x', '[tru, 12345678901234567]']) {
    assert.throws(() => M.parseExactJson(broken), SyntaxError, broken);
  }
});

test('every flow, room, value and sum is exact up to 2^63 - 1', () => {
  const model = islandsRead(nearMax);
  assert.equal(typeof model.run.edges[0].capacity, 'bigint', 'read exactly from the text');
  assert.equal(model.capacities[0], 4620693217682128898n);
  assert.deepEqual([...M.flowsAt(model, 3)], nearMax.flows);
  const at = (step) => stepTextsAt(model, step);
  assert.equal(at(1).numbers, 'Flow value 4,620,693,217,682,128,898');
  assert.equal(at(1).bottleneck, 'Bottleneck 4,620,693,217,682,128,898, on 0 \u2192 1');
  assert.equal(at(2).numbers, 'Flow value 7,695,150,563,300,387,500');
  assert.equal(at(3).numbers, 'Flow value 9,223,372,036,854,775,807');
  assert.equal(at(4).cut, 'Cut edges: 0\u21921 (4,620,693,217,682,128,898) + 0\u21922 (3,074,457,345,618,258,602) + ' +
    '0\u21923 (1,528,221,473,554,388,307) = 9,223,372,036,854,775,807');
  assert.equal(at(4).numbers, 'Cut capacity 9,223,372,036,854,775,807 = flow value 9,223,372,036,854,775,807');
  // Room along 1 -> 4 after the first path: 2^63 - 1 less the flow.
  assert.equal(M.edgeInfo(model, 3, M.flowsAt(model, 1)),
    '1 \u2192 4: flow 4,620,693,217,682,128,898 of capacity 9,223,372,036,854,775,807 \u00b7 ' +
    'room 4,602,678,819,172,646,909 along (1 \u2192 4), 4,620,693,217,682,128,898 back (4 \u2192 1)');
  // Into the sink: the three flows, summed past what one edge could hold.
  assert.equal(M.vertexInfo(model, 4, M.flowsAt(model, 3)),
    'Vertex 4 (sink t): flow in 9,223,372,036,854,775,807, out 0');
  assert.deepEqual([...M.residualDistances(model, M.flowsAt(model, 3))], [0, -1, -1, -1, -1]);

  // 2^53 + 1 and 2^62 on one path: the bottleneck is found on its exact edge.
  const odd = islandsRead({
    n: 3, source: 0, sink: 2, edges: [[0, 1, TWO_62], [1, 2, TWO_53_PLUS_1]],
    paths: [{ vertices: [0, 1, 2], bottleneck: TWO_53_PLUS_1 }], sourceSide: [0, 1],
    flows: [TWO_53_PLUS_1, TWO_53_PLUS_1],
  });
  assert.equal(stepTextsAt(odd, 1).bottleneck, 'Bottleneck 9,007,199,254,740,993, on 1 \u2192 2');
  assert.equal(M.edgeInfo(odd, 0, M.flowsAt(odd, 1)),
    '0 \u2192 1: flow 9,007,199,254,740,993 of capacity 4,611,686,018,427,387,904 \u00b7 ' +
    'room 4,602,678,819,172,646,911 along (0 \u2192 1), 9,007,199,254,740,993 back (1 \u2192 0)');
  assert.equal(stepTextsAt(odd, 2).cut, 'Cut edges: 1\u21922 (9,007,199,254,740,993) = 9,007,199,254,740,993');
});

test('keys with Ctrl, Alt or Meta stay the browser\'s', () => {
  const key = (k, extra = {}) => M.keyAction({ key: k, ...extra }, false);
  assert.equal(key('ArrowRight'), 'next');
  assert.equal(key('ArrowLeft'), 'previous');
  assert.equal(key('Home'), 'first');
  assert.equal(key('End'), 'last');
  assert.equal(key('+', { shiftKey: true }), 'zoomIn');
  assert.equal(key('='), 'zoomIn');
  assert.equal(key('-'), 'zoomOut');
  assert.equal(key('0'), 'fit');
  assert.equal(key('x'), null);
  for (const modifier of ['ctrlKey', 'altKey', 'metaKey']) {
    for (const k of ['ArrowRight', 'ArrowLeft', 'Home', 'End', '+', '-', '0']) {
      assert.equal(key(k, { [modifier]: true }), null, `${modifier} ${k}`);
    }
  }
  // On the slider its own keys move it; the zoom keys still work.
  assert.equal(M.keyAction({ key: 'ArrowRight' }, true), null);
  assert.equal(M.keyAction({ key: 'End' }, true), null);
  assert.equal(M.keyAction({ key: '+' }, true), 'zoomIn');
});

test('zooming keeps the point under the pointer where it is; fitting centres the drawing', () => {
  const view = { scale: 0.5, x: 40, y: -20 };
  const zoomed = M.zoomAt(view, 2, 300, 200, 0.05, 8);
  assert.equal(zoomed.scale, 1);
  // The drawing point under (300, 200) before: ((300-40)/0.5, (200+20)/0.5) = (520, 440).
  assert.equal(zoomed.x + 520 * zoomed.scale, 300);
  assert.equal(zoomed.y + 440 * zoomed.scale, 200);
  assert.equal(M.zoomAt(view, 100, 0, 0, 0.05, 8).scale, 8, 'the largest scale holds');
  const fitted = M.fitView(1000, 500, 616, 416, 2);
  assert.equal(fitted.scale, 0.6);
  assert.equal(fitted.x, 8);
  assert.equal(fitted.y, (416 - 300) / 2);
  assert.equal(M.fitView(10, 10, 616, 416, 2).scale, 2, 'a small drawing is not blown up past 2');
});

test('an edge line is read from Graphviz\'s path data, tail first', () => {
  const points = M.linePoints('M57.23,-57.71C77.61,-71.13 105.98,-89.83 125.71,-102.83', 4);
  assert.equal(points.length, 5);
  assert.deepEqual(points[0], { x: 57.23, y: -57.71 });
  assert.ok(Math.abs(points[4].x - 125.71) < 1e-9 && Math.abs(points[4].y + 102.83) < 1e-9);
  const middle = M.alongLine([{ x: 0, y: 0 }, { x: 10, y: 0 }, { x: 10, y: 10 }], 0.75);
  assert.deepEqual(middle, { x: 10, y: 5, dx: 0, dy: 1 });
  const left = M.shiftedLine([{ x: 0, y: 0 }, { x: 10, y: 0 }], 3);
  assert.deepEqual(left.map((p) => p.y), [-3, -3], 'left of travel is up on the screen');
});

test('the drawing is dense past the threshold its steps island gives, and only then', () => {
  const edges = (count) => Array.from({ length: count }, (_, i) => [0, 1 + (i % 3), 1]);
  const at = (count, denseEdges) => islands({ n: 4, source: 0, sink: 3, edges: edges(count), paths: [], sourceSide: [0], flows: Array(count).fill(0), denseEdges });
  for (const [count, denseEdges, dense] of [[60, 60, false], [61, 60, true], [3, 3, false], [4, 3, true], [61, 100, false]]) {
    assert.equal(at(count, denseEdges).dense, dense, `${count} edges, dense past ${denseEdges}`);
  }
});

const R = '\u2192';
const B = '\u21e0';

// Practice: each case picks edges before path `k` (0-based) of a network,
// types a bottleneck, and expects the verdict's kind and message, worked out
// by hand from the flows before that path (exampleDFlowsAfter[k]).
const practiceCases = [
  { name: 'the program\'s own path with its bottleneck is right', network: exampleD, k: 0, picked: [0, 1, 2], typed: '9',
    kind: 'right', message: 'Right: a shortest augmenting path, bottleneck 9.' },
  { name: 'another shortest path with its bottleneck is right too', network: exampleD, k: 0, picked: [5, 3, 4], typed: ' 5 ',
    kind: 'right', message: 'Right: a shortest augmenting path, bottleneck 5.' },
  { name: 'a wrong bottleneck names the arc that limits it and its room', network: exampleD, k: 0, picked: [0, 1, 2], typed: '10',
    kind: 'wrong-bottleneck', message: `Wrong bottleneck: you typed 10, but 1 ${R} 2 limits it, with room 9.` },
  { name: 'nothing picked is no answer yet', network: exampleD, k: 0, picked: [], typed: '9',
    kind: 'incomplete', message: 'Pick the edges of a path from s to t first: click them in the drawing or press them in the list.' },
  { name: 'a right path without a number asks for the bottleneck', network: exampleD, k: 0, picked: [0, 1, 2], typed: 'nine',
    kind: 'incomplete', message: 'Your path is a shortest augmenting path; now type its bottleneck as a whole number.' },
  { name: 'edges that stop short of t are not a path', network: exampleD, k: 0, picked: [0, 1], typed: '9',
    kind: 'not-path', message: 'Not a path from s to t: it stops at 2, before t.' },
  { name: 'edges away from s are not a path', network: exampleD, k: 0, picked: [1, 2], typed: '9',
    kind: 'not-path', message: 'Not a path from s to t: no picked edge touches s (0).' },
  { name: 'edges that branch are not a path', network: exampleD, k: 0, picked: [0, 6, 7, 4, 5], typed: '1',
    kind: 'not-path', message: `Not a path from s to t: it branches at 1 (1 ${R} 3, 1 ${R} 4).` },
  { name: 'a cycle beside the path is not on the way', network: exampleD, k: 0, picked: [0, 1, 2, 13, 9, 12], typed: '9',
    kind: 'not-path', message: `Not a path from s to t: 3 ${R} 5, 5 ${R} 6, 6 ${R} 3 are not on the way from s to t.` },
  { name: 'a cycle through the path branches', network: exampleD, k: 0, picked: [11, 12, 13, 9], typed: '4',
    kind: 'not-path', message: `Not a path from s to t: it branches at 5 (5 ${R} 6, 3 ${R} 5).` },
  { name: 'an edge off the way from s to t is named', network: exampleD, k: 0, picked: [0, 1, 2, 14], typed: '9',
    kind: 'not-path', message: `Not a path from s to t: 6 ${R} 7 is not on the way from s to t.` },
  { name: 'a full edge has no room, and it is named', network: exampleD, k: 2, picked: [0, 7, 5], typed: '1',
    kind: 'no-room', message: `No room on 0 ${R} 1: its flow 10 fills its capacity 10.` },
  { name: 'a longer augmenting path is not a shortest one', network: exampleD, k: 0, picked: [0, 6, 4, 5], typed: '4',
    kind: 'not-shortest', message: 'Not a shortest path: yours has 4 arcs; breadth-first search finds one of 3 arcs.' },
  { name: 'an edge with flow is crossed from head to tail', network: backwardArc, k: 1, picked: [3, 4, 1, 5, 6], typed: '1',
    kind: 'right', message: 'Right: a shortest augmenting path, bottleneck 1.' },
  { name: 'an edge without flow cannot be crossed from head to tail', network: backwardArc, k: 0, picked: [3, 4, 1, 5, 6], typed: '1',
    kind: 'no-room', message: `No room on 2 ${B} 1: crossing 1 ${R} 2 from head to tail cancels flow, and it carries none.` },
  { name: 'a bottleneck past 2^53 is compared exactly', network: nearMax, k: 0, picked: [0, 3], typed: '4620693217682128899',
    kind: 'wrong-bottleneck', message: `Wrong bottleneck: you typed 4,620,693,217,682,128,899, but 0 ${R} 1 limits it, with room 4,620,693,217,682,128,898.` },
  { name: 'a bottleneck of 2^63 - 1 less a path is right', network: nearMax, k: 1, picked: [1, 4], typed: '3074457345618258602',
    kind: 'right', message: 'Right: a shortest augmenting path, bottleneck 3,074,457,345,618,258,602.' },
];

test('practice says exactly what is wrong with an answer, or that it is right', async (t) => {
  for (const c of practiceCases) {
    await t.test(c.name, () => {
      const model = islands(c.network);
      const answer = M.checkPractice(model, c.k, M.flowsAt(model, c.k), new Set(c.picked), c.typed);
      assert.equal(answer.kind, c.kind);
      assert.equal(answer.message, c.message);
      assert.equal(answer.right, c.kind === 'right');
      assert.equal(answer.counts, c.kind !== 'incomplete');
    });
  }
});

test('after an answer the program\'s path is given, and whether the learner\'s differs and is valid', () => {
  const d = islands(exampleD);
  const compare = (k, picked, typed) => M.practiceComparison(d, k,
    M.checkPractice(d, k, M.flowsAt(d, k), new Set(picked), typed));
  const program = `The program took 0 ${R} 1 ${R} 2 ${R} 7, bottleneck 9`;
  assert.equal(compare(0, [2, 0, 1], '9'), `${program}: the same path as yours.`);
  assert.equal(compare(0, [0, 1, 2], '3'), `${program}: the same path as yours.`);
  assert.equal(compare(0, [3, 4, 5], '5'), `${program}. Yours differs and is still valid: another shortest augmenting path.`);
  assert.equal(compare(0, [0, 6, 4, 5], '4'), `${program}. Yours differs: an augmenting path, but not a shortest one.`);
  assert.equal(compare(0, [0, 1], '9'), `${program}. Yours differs and is not an augmenting path.`);
  // Path 5 crosses 6 -> 3 and 3 -> 4; 0 -> 1 is full by then.
  assert.equal(compare(4, [0, 7, 5], '1'),
    `The program took 0 ${R} 5 ${R} 6 ${R} 3 ${R} 4 ${R} 7, bottleneck 3. Yours differs and is not an augmenting path.`);
});

test('the tally counts the paths right, and says how many are to go', () => {
  const right = { right: true };
  const wrong = { right: false };
  assert.equal(M.tallyText([right, wrong, right, right, right]), '4 of 5 paths right');
  assert.equal(M.tallyText([wrong]), '0 of 1 path right');
  assert.equal(M.tallyText([right, null, wrong, null, null]), 'So far 1 of 2 paths right (3 to go)');
  assert.equal(M.tallyText([right, null]), 'So far 1 of 1 path right (1 to go)');
  assert.equal(M.tallyText([null, null, null]), 'No path answered yet: 3 paths to go');
});

test('practice needs the run\'s paths, and says why it is not available without them', () => {
  assert.equal(M.practiceUnavailable(islands(exampleD)), null);
  assert.equal(M.practiceUnavailable(islands({ ...exampleD, algorithm: 'push-relabel', stepsArePaths: false })),
    'Practice is not available: the push-relabel algorithm finds no augmenting paths.');
  assert.equal(M.practiceUnavailable(islands({
    ...exampleD, stepsArePaths: false, pathsNotKept: { paths: 8312, crossings: 2950113, budget: 300000 },
  })), 'Practice is not available: the run took 8,312 augmenting paths, more than this page holds, ' +
    'so it keeps none of them to practise on.');
  assert.equal(M.practiceUnavailable(islands({ n: 2, source: 0, sink: 1, edges: [], paths: [], sourceSide: [0], flows: [] })),
    'Practice is not available: the run took no augmenting path (t cannot be reached from s).');
});

test('in a text field every key is the field\'s', () => {
  for (const k of ['0', '+', '-', 'ArrowLeft', 'ArrowRight', 'Home', 'End']) {
    assert.equal(M.keyAction({ key: k }, false, true), null, k);
  }
});

test('labels are placed by priority where they overlap nothing placed before them', () => {
  const box = (x, y) => ({ x, y, width: 30, height: 14 });
  const obstacles = [{ x: 100, y: 100, width: 20, height: 20 }];
  const items = [
    [box(0, 0)],  // first: its only box is free
    [box(10, 5), box(10, 20)],  // the first box overlaps item 0's, the second is free
    [box(95, 95), box(300, 300)],  // the first box covers the obstacle
    [box(5, 0), box(10, 18)],  // both taken by items 0 and 1: culled
    [box(60, 60)],  // far from all: placed, across grid cells
  ];
  assert.deepEqual(M.placeLabels(items, obstacles, 64), [0, 1, 1, -1, 0]);
  // Priority decides: the same boxes in the other order keep the first one.
  assert.deepEqual(M.placeLabels([[box(5, 0)], [box(0, 0)]], [], 16), [0, -1]);
  // Boxes that only touch do not overlap.
  assert.deepEqual(M.placeLabels([[box(0, 0)], [box(30, 0)]], [], 8), [0, 0]);
});

test('a path edge bends around the vertices in its way, and only those', () => {
  const circles = [{ x: 0, y: 0, r: 10 }, { x: 100, y: 0, r: 10 }, { x: 50, y: 2, r: 10 }, { x: 50, y: 60, r: 10 }];
  const straight = [{ x: 10, y: 0 }, { x: 90, y: 0 }];
  // Clear of every vertex but its ends: unchanged.
  assert.equal(M.detour(straight, circles.slice(0, 2).concat([circles[3]]), [0, 1], 4), null);
  const route = M.detour(straight, circles, [0, 1], 4);
  assert.ok(route, 'vertex 2 is in the way');
  assert.deepEqual([route[0], route[route.length - 1]], straight, 'from the same start to the same end');
  for (let i = 0; i + 1 < route.length; ++i) {
    for (const k of [2, 3]) {
      const c = circles[k];
      assert.equal(M.segmentHit(route[i], route[i + 1], c, c.r), -1, `piece ${i} clear of vertex ${k}`);
    }
  }
  // The centre of 2 lies below the line (y 2 > 0), so the route passes above it.
  assert.ok(route.slice(1, -1).every((p) => p.y < 0), 'on the side the centre is not');
  assert.equal(M.polylineData([{ x: 0, y: 0 }, { x: 3, y: 6 }]), 'M0.00,0.00C1.00,2.00 2.00,4.00 3.00,6.00');
  assert.deepEqual(M.linePoints(M.polylineData(route), 1), route, 'read back as the same corners');
});

// The rooms a path leaves: after path k, each arc it crossed and the arc back.
const roomsOf = (network, k) => {
  const model = islands(network);
  return M.roomUpdates(model, k, M.flowsAt(model, k))
    .map((u) => `${u.from}${R}${u.to} ${u.before}>${u.after}`);
};

test('a path\'s crossings lower their rooms by the bottleneck and raise the rooms back by it', () => {
  assert.deepEqual(roomsOf(exampleD, 0),
    [`0${R}1 10>1`, `1${R}0 0>9`, `1${R}2 9>0`, `2${R}1 0>9`, `2${R}7 10>1`, `7${R}2 0>9`]);
  // 2 <- 1 cancels the first path's flow on 1 -> 2: its room is that flow.
  assert.deepEqual(roomsOf(backwardArc, 1).slice(4, 6), [`2${R}1 1>0`, `1${R}2 0>1`]);
  assert.deepEqual(roomsOf(nearMax, 0).slice(2), [`1${R}4 ${MAX}>4602678819172646909`, `4${R}1 0>4620693217682128898`]);
});

test('each wrong room is named with the right one and the arithmetic of its rule', () => {
  const model = islands(exampleD);
  const updates = M.roomUpdates(model, 0, M.flowsAt(model, 0));
  const right = ['1', '9', '0', '9', '1', '9'];
  assert.deepEqual(M.checkRoomUpdates(updates, right), { complete: true, right: true, message: 'Every room is right.' });
  assert.deepEqual(M.checkRoomUpdates(updates, ['1', '9', '9', '0', '1', '9']), {
    complete: true, right: false,
    message: `2 rooms are wrong: 1 ${R} 2: you typed 9, the room is 0 (forward room falls by the bottleneck: 9 - 9 = 0); ` +
      `2 ${R} 1: you typed 0, the room is 9 (backward room rises by it: 0 + 9 = 9).`,
  });
  const missing = M.checkRoomUpdates(updates, ['1', '9', '', '9', '1', '9']);
  assert.equal(missing.complete, false);
  assert.equal(missing.message, `Type the new room of every arc as a whole number (1 ${R} 2 has none yet), ` +
    'or press "As the program does it".');
  const big = islands(nearMax);
  const bigUpdates = M.roomUpdates(big, 0, M.flowsAt(big, 0));
  const typed = ['0', '4620693217682128898', '4602678819172646908', '4620693217682128898'];
  assert.equal(M.checkRoomUpdates(bigUpdates, typed).message, `One room is wrong: 1 ${R} 4: you typed ` +
    '4,602,678,819,172,646,908, the room is 4,602,678,819,172,646,909 (forward room falls by the bottleneck: ' +
    '9,223,372,036,854,775,807 - 4,620,693,217,682,128,898 = 4,602,678,819,172,646,909).');
});

// A backward arc reaches a vertex: the flow runs 0 -> 1 -> 2 -> 3, and 0 -> 2
// has room, so 2 reaches 1 by cancelling the flow on 1 -> 2.
const cancelReach = {
  n: 4, source: 0, sink: 3,
  edges: [[0, 1, 1], [1, 2, 1], [0, 2, 5], [2, 3, 1]],
  paths: [{ vertices: [0, 1, 2, 3], bottleneck: 1 }],
  sourceSide: [0, 1, 2],
  flows: [1, 1, 0, 1],
};

// Two edges of capacity 1 in a row: either is a minimum cut; the program's is the first.
const chain = {
  n: 3, source: 0, sink: 2, edges: [[0, 1, 1], [1, 2, 1]],
  paths: [{ vertices: [0, 1, 2], bottleneck: 1 }], sourceSide: [0], flows: [1, 1],
};

test('the learner\'s cut is checked against the program\'s, with the vertex on the wrong side and why', async (t) => {
  const cases = [
    ['the program\'s source side is right', exampleD, [0, 3, 5, 6],
      'Right: the minimum cut the program found. Your cut\'s capacity is 28; the flow is 28.'],
    ['a reachable vertex left out is named with the arc that reaches it', exampleD, [0, 5, 6],
      `Not the minimum cut the program found: vertex 3 is reachable: the arc 6 ${R} 3 still has room 3 from ` +
      'source-side vertex 6. Your cut\'s capacity is 31; the flow is 28.'],
    ['a vertex the source cannot reach is named', exampleD, [0, 3, 4, 5, 6],
      'Not the minimum cut the program found: vertex 4 cannot be reached from the source in the residual network. ' +
      'Your cut\'s capacity is 30; the flow is 28.'],
    ['the source belongs on the source side', exampleD, [3, 5, 6],
      'Not the minimum cut the program found: vertex 0 is the source: it is on the source side of every cut. ' +
      'Your cut\'s capacity is 18; the flow is 28.'],
    ['the sink does not', exampleD, [0, 3, 5, 6, 7],
      'Not the minimum cut the program found: vertex 7 cannot be reached from the source in the residual network ' +
      '(it is the sink). Your cut\'s capacity is 18; the flow is 28.'],
    ['a vertex reached by cancelling flow says so', cancelReach, [0, 2],
      `Not the minimum cut the program found: vertex 1 is reachable: the arc 2 ${R} 1 still has room 1 from ` +
      `source-side vertex 2 (it cancels flow on 1 ${R} 2). Your cut's capacity is 2; the flow is 1.`],
    ['another minimum cut is said to be one, though not the program\'s', chain, [0, 1],
      'Not the minimum cut the program found: vertex 1 cannot be reached from the source in the residual network. ' +
      'Your cut\'s capacity is 1; the flow is 1. It is a minimum cut too, but not the one the program found.'],
  ];
  for (const [name, network, side, message] of cases) {
    await t.test(name, () => {
      const model = islands(network);
      const verdict = M.checkCut(model, model.finalFlows, new Set(side));
      assert.equal(verdict.message, message);
      assert.equal(verdict.right, message.startsWith('Right'));
    });
  }
});

test('typing a vertex extends the picked walk from s by the edge to it, an arc with room first', () => {
  const model = islands(exampleD);
  const flows = M.flowsAt(model, 0);
  const first = M.walkTo(model, flows, new Set());
  assert.equal(first.end, 0);
  assert.deepEqual([...first.choices], [[1, 0], [3, 3], [5, 11]]);
  const second = M.walkTo(model, flows, new Set([0]));
  assert.deepEqual([second.end, second.walk], [1, [0]]);
  assert.deepEqual([...second.choices].sort((a, b) => a[0] - b[0]), [[2, 1], [3, 6], [4, 7]]);
  assert.equal(M.walkTo(model, flows, new Set([0, 1, 2])).end, 7, 'the walk ends at t');
  const back = islands(backwardArc);
  const cancel = M.walkTo(back, M.flowsAt(back, 1), new Set([3, 4]));
  assert.equal(cancel.end, 2);
  assert.equal(cancel.choices.get(1), 1, '2 reaches 1 against 1 -> 2, which carries flow');
  assert.equal(M.edgeEntryText(model, 1, M.flowsAt(model, 1)), `1 ${R} 2: flow 9/9, room 0`);
});

test('the rooms, the cut and the list of edges call the vertices by their names where the input gives them', () => {
  const model = islands(exampleD);
  model.steps.names = ['s', 'a', 'b', 'c', 'd', 'e', 'f', 't'];
  const updates = M.roomUpdates(model, 0, M.flowsAt(model, 0));
  assert.equal(M.checkRoomUpdates(updates, ['1', '9', '9', '9', '1', '9']).message, `One room is wrong: a ${R} b: ` +
    'you typed 9, the room is 0 (forward room falls by the bottleneck: 9 - 9 = 0).');
  assert.ok(M.checkCut(model, model.finalFlows, new Set([0, 5, 6])).message.includes(
    `vertex c is reachable: the arc f ${R} c still has room 3 from source-side vertex f.`));
  assert.equal(M.edgeEntryText(model, 1, M.flowsAt(model, 0)), `a ${R} b: flow 0/9, room 9`);
});

test('of two edges to the typed vertex, the walk takes the one with room', () => {
  const model = islands({
    n: 3, source: 0, sink: 2, edges: [[0, 1, 5], [1, 0, 5], [1, 2, 5]],
    paths: [{ vertices: [0, 1, 2], bottleneck: 5 }], sourceSide: [0], flows: [5, 0, 5],
  });
  assert.equal(M.walkTo(model, BigInt64Array.from([0n, 0n, 0n]), new Set()).choices.get(1), 0, 'along 0 -> 1');
  assert.equal(M.walkTo(model, BigInt64Array.from([5n, 3n, 0n]), new Set()).choices.get(1), 1,
    '0 -> 1 is full: against 1 -> 0, cancelling its flow');
});
