// A push-relabel run's steps on the page (formats/page/push_relabel_view.js)
// under Node: the events grouped a discharge at a time, the heights and
// excesses after each step, undoing a step exactly, jumps through the
// kept snapshots landing on the same state as a replay, the last step's flows
// being the final ones, amounts past 2^53 kept whole, the words of each
// event and the page of a run whose events were too many to keep.
// The events are written by hand as html_page.cpp writes them (ids from 1),
// for the two networks below, and the expected values worked out by hand.
//   node --test push_relabel_view_test.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const M = require('../../formats/page/model.js');
const PR = require('../../formats/page/push_relabel_view.js');

// The model of a push-relabel page from its edges [tail, head, capacity,
// final flow] (shown ids), read through the islands' text as the page reads it.
function pageModel({ n, source, sink, edges, value, pushRelabel }) {
  const run = {
    vertexCount: n, source, sink, value, algorithm: 'push-relabel',
    edges: edges.map(([tail, head, capacity, flow]) => ({ tail, head, capacity, flow })),
    paths: [], sourceSide: [source], refused: [],
  };
  const steps = { firstId: 1, arcs: [], cutEdges: [], cutCapacity: 0, stepsArePaths: false,
                  pathsNotKept: null, pushRelabel };
  return M.createModel(M.parseExactJson(JSON.stringify(run)), M.parseExactJson(JSON.stringify(steps)));
}

// s = 1, t = 4: 1->2 (3), 1->3 (2), 2->4 (2), 3->4 (5), 2->3 (1); value 5.
// The first global relabelling sets t to 0 and 2, 3 to 1 (s stays at n = 4);
// 2 pushes 2 to t and is relabelled to 2 with 1 left, which it then pushes
// to 3; 3 pushes 3 to t.
const diamond = {
  n: 4, source: 1, sink: 4, value: 5,
  edges: [[1, 2, 3, 3], [1, 3, 2, 2], [2, 4, 2, 2], [3, 4, 5, 3], [2, 3, 1, 1]],
  pushRelabel: { events: [
    [0, [4, 0, 2, 1, 3, 1]],
    [2, 0, 1, 3], [2, 1, 1, 2],
    [1, 2], [2, 2, 1, 2], [3, 2, 1, 2],
    [1, 2], [2, 4, 1, 1],
    [1, 3], [2, 3, 1, 3],
  ] },
};

// s = 1, t = 3: 1->2 (5), 2->3 (2); value 2. Vertex 2 passes 2 on, its
// relabel empties height 1 (a gap: 2 lifted to n = 3), and phase two
// returns its 3 to s against edge 1->2.
const strandedChain = {
  n: 3, source: 1, sink: 3, value: 2,
  edges: [[1, 2, 5, 2], [2, 3, 2, 2]],
  pushRelabel: { events: [
    [0, [3, 0, 2, 1]],
    [2, 0, 1, 5],
    [1, 2], [2, 1, 1, 2], [4, 1, [2, 3]],
    [5], [1, 2], [7, 0, -1, 3],
  ] },
};

const heightsOf = (state) => [...state.heights];
const excessOf = (state) => [...state.excess].map(String);
const flowsOf = (state) => [...state.flows].map(String);

test('the events group into the first global relabelling, the source pushes and one step a discharge', () => {
  const model = pageModel(diamond);
  const steps = PR.stepsOf(model);
  assert.deepEqual(steps.map((step) => [step.kind, step.vertex + 1]),
    [['global', 0], ['source', 1], ['discharge', 2], ['discharge', 2], ['discharge', 3]]);
  assert.deepEqual(steps.map((step) => step.words.join('; ')), [
    'global relabelling: 3 heights set to the distance to t in the residual network',
    'push 3 from 1 to 2; push 2 from 1 to 3',
    'push 2 from 2 to 4; relabel 2: 1 \u2192 2',
    'push 1 from 2 to 3',
    'push 3 from 3 to 4',
  ]);
});

test('each event names the rule it uses, and the step marks those rules', () => {
  const cases = [
    // [network, step, the header's words, the rules marked]
    [diamond, 1, 'global relabelling: 3 heights set to the distance to t in the residual network (rule 1)', ['start']],
    [diamond, 2, 'push 3 from 1 to 2 (rule 1); push 2 from 1 to 3 (rule 1)', ['start']],
    [diamond, 3, 'push 2 from 2 to 4 (rule 2); relabel 2: 1 \u2192 2 (rule 3)', ['push', 'relabel']],
    [strandedChain, 3, 'push 2 from 2 to 3 (rule 2); gap at height 1: vertex 2 lifted to 3 (rule 4)', ['push', 'gap']],
    [strandedChain, 4, 'return 3 from 2 to 1 (rule 5)', ['phaseTwo']],
  ];
  for (const [network, at, words, rules] of cases) {
    const model = pageModel(network);
    const steps = PR.stepsOf(model);
    const texts = PR.stepTexts(model, steps, at, PR.stateAfter(model, steps, at));
    assert.equal(texts.path, words, `step ${at}`);
    assert.deepEqual(texts.rules, rules, `step ${at}`);
  }
  const rules = PR.rulesOf(8);
  assert.deepEqual(rules.map((rule) => [rule.number, rule.key]),
    [[1, 'start'], [2, 'push'], [3, 'relabel'], [4, 'gap'], [5, 'phaseTwo']]);
  assert.match(rules[0].text, /source\u2019s height is n = 8/);
  assert.match(rules[1].text, /one level down/);
  assert.match(rules[2].text, /one more than its lowest neighbour with room/);
  assert.match(rules[3].text, /lifted to n = 8/);
  assert.match(rules[4].text, /back to s/);
});

test('a gap names the vertices it lifts, the first few of many', () => {
  // s = 1, t = 7 on 7 vertices: one gap at height 2 lifting `count` of them.
  const lifting = (count) => {
    const pairs = [];
    for (let id = 2; id < 2 + count; ++id) pairs.push(id, 7);
    return pageModel({
      n: 7, source: 1, sink: 7, value: 0, edges: [[1, 2, 1, 0]],
      pushRelabel: { events: [[0, [7, 0]], [1, 2], [4, 2, pairs]] },
    });
  };
  const cases = [
    [1, 'gap at height 2: vertex 2 lifted to 7'],
    [2, 'gap at height 2: vertices 2 and 3 lifted to 7'],
    [4, 'gap at height 2: vertices 2, 3, 4 and 5 lifted to 7'],
    [5, 'gap at height 2: vertices 2, 3, 4, 5 and 1 more lifted to 7'],
    [0, 'gap at height 2: no vertex above it'],
  ];
  for (const [count, words] of cases) {
    const steps = PR.stepsOf(lifting(count));
    assert.equal(steps[1].words.join('; '), words, `${count} lifted`);
  }
});

test('vertices are called by the names the input gave them, by their ids otherwise', () => {
  const named = (names) => {
    const model = pageModel(strandedChain);
    model.steps.names = names;
    return model;
  };
  const model = named(['', 'Alice', '']);
  const steps = PR.stepsOf(model);
  assert.equal(steps[1].words.join('; '), 'push 5 from 1 to Alice');
  assert.equal(steps[2].words.join('; '), 'push 2 from Alice to 3; gap at height 1: vertex Alice lifted to 3');
  const texts = PR.stepTexts(model, steps, 4, PR.stateAfter(model, steps, 4));
  assert.equal(texts.title, 'Phase two begins: excess back to s from Alice');
  assert.equal(texts.bottleneck, 'Alice now: height 3, excess 0');
  assert.equal(PR.vertexText(named([]), 1), '2');
});

test('heights and excesses after each step follow the pushes and relabels', () => {
  const model = pageModel(diamond);
  const steps = PR.stepsOf(model);
  const cases = [
    // [after steps, heights by vertex 1..4 (-1: not set), excesses, flows]
    [0, [-1, -1, -1, -1], ['0', '0', '0', '0'], ['0', '0', '0', '0', '0']],
    [1, [4, 1, 1, 0], ['0', '0', '0', '0'], ['0', '0', '0', '0', '0']],
    [2, [4, 1, 1, 0], ['-5', '3', '2', '0'], ['3', '2', '0', '0', '0']],
    [3, [4, 2, 1, 0], ['-5', '1', '2', '2'], ['3', '2', '2', '0', '0']],
    [4, [4, 2, 1, 0], ['-5', '0', '3', '2'], ['3', '2', '2', '0', '1']],
    [5, [4, 2, 1, 0], ['-5', '0', '0', '5'], ['3', '2', '2', '3', '1']],
  ];
  for (const [count, heights, excess, flows] of cases) {
    const state = PR.stateAfter(model, steps, count);
    assert.deepEqual(heightsOf(state), heights, `heights after ${count}`);
    assert.deepEqual(excessOf(state), excess, `excess after ${count}`);
    assert.deepEqual(flowsOf(state), flows, `flows after ${count}`);
  }
});

test('the last step of the run shows the final flow, for both networks', () => {
  for (const network of [diamond, strandedChain]) {
    const model = pageModel(network);
    const steps = PR.stepsOf(model);
    const state = PR.stateAfter(model, steps, steps.length);
    assert.deepEqual([...state.flows], [...model.finalFlows]);
    assert.equal(state.excess[model.sink], model.value);
  }
});

test('undoing every step from the last brings back the network as entered', () => {
  const model = pageModel(strandedChain);
  const steps = PR.stepsOf(model);
  const state = PR.stateAfter(model, steps, steps.length);
  const changed = new Set();
  for (let k = steps.length - 1; k >= 0; --k) {
    PR.applyStep(state, steps[k], -1, changed);
    assert.deepEqual(heightsOf(state), heightsOf(PR.stateAfter(model, steps, k)), `heights back at ${k}`);
    assert.deepEqual(excessOf(state), excessOf(PR.stateAfter(model, steps, k)), `excess back at ${k}`);
  }
  assert.deepEqual(flowsOf(state), ['0', '0']);
  assert.deepEqual([...changed].sort(), [0, 1]);
});

// A long run on the diamond: 120 discharges of 2 and 3 in turn, each pushing
// a little along one edge or back and relabelling, so that every stretch
// of steps leaves its own flows, heights and excesses.
function longDiamond() {
  const events = [[0, [4, 0, 2, 1, 3, 1]], [2, 0, 1, 3], [2, 1, 1, 2]];
  for (let k = 0; k < 120; ++k) {
    const vertex = 2 + (k % 2);
    events.push([1, vertex], [2, [2, 3, 4][k % 3], k % 5 === 4 ? -1 : 1, 1 + (k % 7)],
      [3, vertex, 1 + k, 2 + k]);
  }
  return pageModel({ ...diamond, pushRelabel: { events } });
}

test('a jump through the snapshots lands where replaying every step does, and names each edge it changed', () => {
  const model = longDiamond();
  const steps = PR.stepsOf(model);
  assert.equal(steps.length, 122);
  const snapshots = PR.snapshotsOf(model, steps, 4);
  assert.ok(snapshots.every < 61, 'more than one snapshot besides the start');
  const state = PR.initialState(model);
  let applied = 0;
  const jumps = [['to the last step', 122], ['to the first', 0], ['past the middle', 70], ['back near the start', 3],
    ['onto a snapshot', 2 * snapshots.every], ['just before the last', 121], ['one back', 120],
    ['to a snapshot from beside it', snapshots.every], ['to the start', 0]];
  for (const [name, goal] of jumps) {
    const before = flowsOf(state);
    const changed = new Set();
    applied = snapshots.move(state, applied, goal, changed);
    const expected = PR.stateAfter(model, steps, goal);
    assert.equal(applied, goal, name);
    assert.deepEqual(heightsOf(state), heightsOf(expected), `${name}: heights`);
    assert.deepEqual(excessOf(state), excessOf(expected), `${name}: excesses`);
    assert.deepEqual(flowsOf(state), flowsOf(expected), `${name}: flows`);
    const differ = before.map((flow, e) => (flow !== flowsOf(state)[e] ? e : -1)).filter((e) => e >= 0);
    assert.ok(differ.every((e) => changed.has(e)), `${name}: changed names ${differ}`);
  }
  assert.ok(snapshots.kept.length > 2, 'the jumps kept snapshots');
});

test('snapshots made ahead a little at a time are the states after their steps', () => {
  const model = longDiamond();
  const steps = PR.stepsOf(model);
  const snapshots = PR.snapshotsOf(model, steps, 4);
  let calls = 0;
  while (snapshots.extendBy(1)) {
    ++calls;
  }
  assert.equal(snapshots.kept.length, Math.floor(steps.length / snapshots.every) + 1);
  assert.ok(calls >= snapshots.kept.length - 2, 'a snapshot or so a call');
  snapshots.kept.forEach((kept, j) => {
    const expected = PR.stateAfter(model, steps, j * snapshots.every);
    assert.deepEqual(heightsOf(kept), heightsOf(expected), `snapshot ${j}: heights`);
    assert.deepEqual(flowsOf(kept), flowsOf(expected), `snapshot ${j}: flows`);
    assert.deepEqual(excessOf(kept), excessOf(expected), `snapshot ${j}: excesses`);
  });
});

test('a gap lifts its vertices to n and phase two returns the stranded excess against the edge', () => {
  const model = pageModel(strandedChain);
  const steps = PR.stepsOf(model);
  assert.deepEqual(steps.map((step) => step.kind), ['global', 'source', 'discharge', 'return']);
  assert.equal(steps[2].words.join('; '), 'push 2 from 2 to 3; gap at height 1: vertex 2 lifted to 3');
  assert.deepEqual(steps[2].gap, { height: 1, count: 1 });
  assert.deepEqual(heightsOf(PR.stateAfter(model, steps, 3)), [3, 3, 0]);
  assert.deepEqual(excessOf(PR.stateAfter(model, steps, 3)), ['-5', '3', '2']);
  assert.deepEqual(excessOf(PR.stateAfter(model, steps, 4)), ['-2', '0', '2']);
  const texts = PR.stepTexts(model, steps, 4, PR.stateAfter(model, steps, 4));
  assert.equal(texts.title, 'Phase two begins: excess back to s from 2');
  assert.equal(texts.path, 'return 3 from 2 to 1 (rule 5)');
  assert.equal(texts.numbers, 'Flow value 2 (the final flow)');
  assert.equal(texts.indicator, 'Step 4 of 5');
});

test('the header names the discharged vertex with its height and excess after the step', () => {
  const model = pageModel(diamond);
  const steps = PR.stepsOf(model);
  const cases = [
    [0, { title: 'The network as entered', path: 'Every flow is 0; no height is set yet.', bottleneck: '',
          numbers: 'Flow value 0' }],
    [1, { title: 'Global relabelling', bottleneck: '', numbers: 'Flow value 0' }],
    [2, { title: 'The source sends', path: 'push 3 from 1 to 2 (rule 1); push 2 from 1 to 3 (rule 1)',
          numbers: 'Flow value 0' }],
    [3, { title: 'Discharge of 2', bottleneck: 'Vertex 2 now: height 2, excess 1', numbers: 'Flow value 2' }],
    [5, { title: 'Discharge of 3', bottleneck: 'Vertex 3 now: height 1, excess 0',
          numbers: 'Flow value 5 (the final flow)', indicator: 'Step 5 of 6' }],
  ];
  for (const [at, expected] of cases) {
    const texts = PR.stepTexts(model, steps, at, PR.stateAfter(model, steps, at));
    for (const [field, text] of Object.entries(expected)) {
      assert.equal(texts[field], text, `step ${at}, ${field}`);
    }
  }
  assert.equal(PR.vertexLabel(PR.stateAfter(model, steps, 3), 1), 'h 2, e 1');
  assert.equal(PR.vertexLabel(PR.stateAfter(model, steps, 0), 0), 'h \u2013, e 0');
});

test('amounts past 2^53 stay exact from the island to the excess', () => {
  const big = '9223372036854775807';  // 2^63 - 1
  const text = JSON.stringify({ firstId: 1, arcs: [], cutEdges: [], cutCapacity: 0, stepsArePaths: false,
                                pathsNotKept: null, pushRelabel: { events: [[0, [2, 0]], [2, 0, 1, '@']] } })
    .replace('"@"', big);
  const model = M.createModel(M.parseExactJson(JSON.stringify({
    vertexCount: 2, source: 1, sink: 2, value: 0, algorithm: 'push-relabel',
    edges: [{ tail: 1, head: 2, capacity: 0, flow: 0 }], paths: [], sourceSide: [1], refused: [],
  })), M.parseExactJson(text));
  const steps = PR.stepsOf(model);
  const state = PR.stateAfter(model, steps, 2);
  assert.equal(state.excess[1], BigInt(big));
  assert.equal(state.flows[0], BigInt(big));
  assert.equal(steps[1].words[0], 'push 9,223,372,036,854,775,807 from 1 to 2');
});

test('a run whose events were too many keeps no steps and says why', () => {
  const model = pageModel({ ...diamond, pushRelabel: { notKept: { events: 300001, pushes: 250000, relabels: 1, budget: 250000 } } });
  assert.equal(PR.stepsOf(model), null);
  assert.equal(PR.notKeptText(model), 'The run took 250,000 pushes and 1 relabel, 300,001 events in all: ' +
    'more than this page holds (250,000), so it shows the final flow and the cut.');
  assert.equal(PR.stepsOf(pageModel({ ...diamond, pushRelabel: null })), null);
  assert.equal(PR.notKeptText(pageModel({ ...diamond, pushRelabel: null })), null);
  assert.equal(PR.notKeptText(pageModel(diamond)), null, 'a run that kept its events says nothing of a budget');
});
