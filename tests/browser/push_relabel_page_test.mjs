// Drives push-relabel pages in Chromium: Example D as a DIMACS file, and a
// chain whose middle vertex is left holding excess (1 -> 2 of 5, 2 -> 3 of
// 2). Every step is walked with Next, then back with Previous and the
// slider; at each one the heights and excesses beneath the vertices, every
// edge's label, the highlighted edges and the header must be those of the
// run's events replayed here, from flow 0, independently of the page's
// script; the first step's heights are the distances to t worked out here
// by a breadth-first search, the last step of the run is the final flow
// and the one after it the cut. Jumps (End, Home, the slider far across,
// which start from the page's snapshots of its state) land on the same
// replayed state. At every step no height label overlaps an edge's label,
// a vertex or another height label, and the legend explains the heights
// and the pushes rather than augmenting paths. The chain's steps are said in words
// written out by hand. A dense drawing (a 300-vertex network) zoomed in
// shows the replayed heights of the vertices in view. Any console error, page error or request leaving
// the file fails the test.
//   node push_relabel_page_test.mjs PAGE_DIR      (MAXFLOW_CHROMIUM: the browser)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { chromiumPages } from './chromium_pages.mjs';

const [pageDir] = process.argv.slice(2);
const R = '\u2192';

const { open, problems } = chromiumPages(pageDir);

// The run and its events as the page carries them (small numbers only here).
const islands = (page) => page.evaluate(() => ({
  run: JSON.parse(document.getElementById('maxflow-run').textContent),
  events: JSON.parse(document.getElementById('maxflow-steps').textContent).pushRelabel.events,
}));

// The events replayed: after each step (a global relabelling, the source's
// pushes, a discharge, a cycle, a return), the heights and excesses by id,
// the flows by edge, the edges pushed along and the step's words.
function replay(run, events) {
  const n = run.vertexCount;
  const heights = new Map();
  const excess = new Map();
  for (let id = 1; id <= n; ++id) {
    excess.set(id, 0);
  }
  const flows = run.edges.map(() => 0);
  const states = [];
  let step = null;
  let seenGlobal = false;
  let phaseTwo = false;
  const snapshot = () => ({ heights: new Map(heights), excess: new Map(excess), flows: [...flows] });
  const begin = () => {
    step = { words: [], rules: new Set(), pushed: new Set(), vertices: new Set() };
    states.push(step);
    return step;
  };
  const close = () => {
    if (step) {
      Object.assign(step, snapshot());
    }
  };
  for (const event of events) {
    if (event[0] === 0) {
      close();
      const at = begin();
      const pairs = event[1];
      if (!seenGlobal) {
        for (let id = 1; id <= n; ++id) heights.set(id, n);
      }
      seenGlobal = true;
      for (let i = 0; i < pairs.length; i += 2) heights.set(pairs[i], pairs[i + 1]);
      at.words.push(`global relabelling: ${pairs.length / 2} heights set to the distance to t in the residual network (rule 1)`);
      at.rules.add('start');
      close();
      step = null;
    } else if (event[0] === 1 || event[0] === 6) {
      close();
      const at = begin();
      if (event[0] === 1) {
        at.vertices.add(event[1]);
        at.returning = phaseTwo;
      }
    } else if (event[0] === 2 || event[0] === 7) {
      const fromSource = !step;
      const at = step || begin();
      const [, e, sign, amount] = event;
      const edge = run.edges[e];
      const [from, to] = sign > 0 ? [edge.tail, edge.head] : [edge.head, edge.tail];
      flows[e] += sign * amount;
      excess.set(from, excess.get(from) - amount);
      excess.set(to, excess.get(to) + amount);
      at.pushed.add(e);
      at.vertices.add(from).add(to);
      const rule = event[0] === 7 ? 5 : fromSource || at.fromSource ? 1 : 2;
      at.fromSource = fromSource || at.fromSource;
      at.rules.add(['start', 'push', 'phaseTwo'][[1, 2, 5].indexOf(rule)]);
      at.words.push(`${event[0] === 7 && at.returning ? 'return' : 'push'} ${amount} from ${from} to ${to} (rule ${rule})`);
    } else if (event[0] === 3) {
      const [, id, before, after] = event;
      heights.set(id, after);
      step.words.push(`relabel ${id}: ${before} ${R} ${after} (rule 3)`);
      step.rules.add('relabel');
    } else if (event[0] === 4) {
      const pairs = event[2];
      for (let i = 0; i < pairs.length; i += 2) heights.set(pairs[i], pairs[i + 1]);
      const ids = pairs.filter((_, i) => i % 2 === 0);
      const named = ids.length === 1 ? `vertex ${ids[0]}`
        : ids.length <= 4 ? `vertices ${ids.slice(0, -1).join(', ')} and ${ids[ids.length - 1]}`
          : `vertices ${ids.slice(0, 4).join(', ')} and ${ids.length - 4} more`;
      step.words.push(`gap at height ${event[1]}: ${named} lifted to ${n} (rule 4)`);
      step.rules.add('gap');
      step.gap = true;
    } else if (event[0] === 5) {
      close();
      step = null;
      phaseTwo = true;
    }
  }
  close();
  return states;
}

// What the page shows, read in one go.
const shown = (page) => page.evaluate(() => {
  const text = (id) => document.getElementById(id).textContent;
  return {
    indicator: text('step-indicator'), title: text('step-title'), path: text('step-path'),
    numbers: text('step-numbers'),
    labels: [...document.querySelectorAll('#edges .edge')].map((group) => group.querySelector('text').textContent),
    heights: [...document.querySelectorAll('#heights text')].map((label) => label.textContent),
    pushed: [...document.querySelectorAll('#edges .edge.path-forward, #edges .edge.path-backward')]
      .map((group) => Number(group.id.slice(1))),
    marked: [...document.querySelectorAll('#nodes .node.on-path')].map((group) => Number(group.id.slice(1))),
    rules: [...document.querySelectorAll('#rules-list li.in-use')].map((item) => item.dataset.rule),
  };
});

// Checks the page at `step` (1..count) against the replayed state.
function expectStep(view, run, states, step) {
  const state = states[step - 1];
  const where = `step ${step}`;
  assert.equal(view.indicator, `Step ${step} of ${states.length + 1}`, where);
  const ids = [...Array(run.vertexCount).keys()].map((v) => v + 1);
  assert.deepEqual(view.heights, ids.map((id) => `h ${state.heights.get(id)}, e ${state.excess.get(id)}`),
    `${where}: heights and excesses`);
  assert.deepEqual(view.labels, state.flows.map((flow, e) => `${flow}/${run.edges[e].capacity}`), `${where}: labels`);
  assert.deepEqual(view.pushed.sort((a, b) => a - b), [...state.pushed].sort((a, b) => a - b),
    `${where}: pushed edges`);
  assert.deepEqual(view.marked.sort((a, b) => a - b), [...state.vertices].sort((a, b) => a - b), `${where}: vertices`);
  assert.equal(view.path, state.words.join('; '), `${where}: words`);
  assert.deepEqual(view.rules.sort(), [...state.rules].sort(), `${where}: the rules marked in the panel`);
  assert.equal(view.numbers.replace(/ \(the final flow\)$/, ''), `Flow value ${state.excess.get(run.sink)}`, where);
}

// Breadth-first distances to t along edges with capacity (every flow 0), by id; n where unreached.
function distancesToSink(run) {
  const distance = new Map([[run.sink, 0]]);
  const queue = [run.sink];
  while (queue.length > 0) {
    const v = queue.shift();
    for (const edge of run.edges) {
      if (edge.head === v && edge.capacity > 0 && !distance.has(edge.tail) && edge.tail !== run.source) {
        distance.set(edge.tail, distance.get(v) + 1);
        queue.push(edge.tail);
      }
    }
  }
  return [...Array(run.vertexCount).keys()].map((v) => (distance.has(v + 1) ? distance.get(v + 1) : run.vertexCount));
}

test('Example D by push-relabel, a discharge at a time, forward and back', async () => {
  const page = await open('push_relabel');
  const { run, events } = await islands(page);
  const states = replay(run, events);
  assert.ok(states.length > 3, 'more than the global relabelling and the source');
  const start = await shown(page);
  assert.equal(start.indicator, `Step 0 of ${states.length + 1}`);
  assert.equal(start.title, 'The network as entered');
  assert.deepEqual(start.labels, run.edges.map((edge) => `0/${edge.capacity}`), 'every flow 0 at first');
  assert.ok(start.heights.every((label) => label === 'h \u2013, e 0'), 'no height set yet');
  for (let step = 1; step <= states.length; ++step) {
    await page.click('#next');
    const view = await shown(page);
    expectStep(view, run, states, step);
    if (step === 1) {
      assert.equal(view.title, 'Global relabelling');
      assert.deepEqual(view.heights.map((label) => Number(label.split(',')[0].slice(2))), distancesToSink(run),
        'the first heights are the distances to t');
    }
  }
  const last = await shown(page);
  assert.deepEqual(last.labels, run.edges.map((edge) => `${edge.flow}/${edge.capacity}`), 'the last run step is the final flow');
  assert.equal(last.numbers, `Flow value ${run.value} (the final flow)`);
  await page.click('#next');
  const cut = await shown(page);
  assert.equal(cut.title, 'Minimum cut');
  assert.equal(cut.indicator, `Step ${states.length + 1} of ${states.length + 1}`);
  for (let step = states.length - 1; step >= 1; step -= 3) {
    await page.evaluate((to) => {
      const slider = document.getElementById('step-slider');
      slider.value = String(to);
      slider.dispatchEvent(new Event('input'));
    }, step);
    expectStep(await shown(page), run, states, step);
  }
  await page.keyboard.press('Home');
  assert.deepEqual((await shown(page)).labels, start.labels, 'back at the network as entered');
  await page.close();
});

test('Home, End and long jumps of the slider land on the replayed state', async () => {
  const page = await open('push_relabel');
  const { run, events } = await islands(page);
  const states = replay(run, events);
  const count = states.length;
  const slide = (to) => page.evaluate((step) => {
    const slider = document.getElementById('step-slider');
    slider.value = String(step);
    slider.dispatchEvent(new Event('input'));
  }, to);
  await page.keyboard.press('End');
  assert.equal((await shown(page)).title, 'Minimum cut');
  assert.deepEqual((await shown(page)).labels, run.edges.map((edge) => `${edge.flow}/${edge.capacity}`),
    'the cut shows the final flow');
  for (const to of [count, 1, count - 1, Math.floor(count / 2), 2, count, 17, 16, 3]) {
    await slide(to);
    expectStep(await shown(page), run, states, to);
  }
  await page.keyboard.press('Home');
  const start = await shown(page);
  assert.equal(start.indicator, `Step 0 of ${count + 1}`);
  assert.deepEqual(start.labels, run.edges.map((edge) => `0/${edge.capacity}`), 'Home: every flow 0');
  assert.ok(start.heights.every((label) => label === 'h \u2013, e 0'), 'Home: no height set');
  await page.keyboard.press('End');
  await page.keyboard.press('ArrowLeft');
  expectStep(await shown(page), run, states, count);
  await page.close();
});

// The boxes of the height labels and of what they must keep clear of.
const heightBoxes = (page) => page.evaluate(() => {
  const box = (element) => {
    const { x, y, width, height } = element.getBBox();
    return { x, y, width, height };
  };
  return {
    heights: [...document.querySelectorAll('#heights text')].map(box),
    labels: [...document.querySelectorAll('#edges .edge text')].map(box),
    vertices: [...document.querySelectorAll('#nodes .node ellipse')].map(box),
  };
});
const overlap = (a, b) => a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;

test('no height label overlaps an edge label, a vertex or another height label, at any step', async () => {
  const page = await open('push_relabel');
  const last = await page.evaluate(() => Number(document.getElementById('step-slider').max));
  for (let step = 0; step <= last; ++step) {
    await page.evaluate((to) => window.maxflowPage.moveTo(to), step);
    const { heights, labels, vertices } = await heightBoxes(page);
    assert.equal(labels.length, 15, 'every edge labelled');
    heights.forEach((label, v) => {
      const id = v + 1;
      labels.forEach((other, e) => assert.ok(!overlap(label, other), `step ${step}: ${id}'s height on edge ${e}'s label`));
      vertices.forEach((other, k) => assert.ok(!overlap(label, other), `step ${step}: ${id}'s height on vertex ${k}`));
      heights.forEach((other, w) => assert.ok(w === v || !overlap(label, other), `step ${step}: ${id}'s height on ${w + 1}'s`));
    });
  }
  await page.close();
});

test('Example D\'s gap names the vertices it lifts, the rules panel marks the gap, and phase two is said once', async () => {
  const page = await open('push_relabel');
  const rules = await page.evaluate(() => [...document.querySelectorAll('#rules-list li')].map((item) => item.textContent));
  assert.equal(rules.length, 5);
  assert.match(rules[0], /^Start\. The source\u2019s height is n = 8/);
  assert.match(rules[3], /^Gap\. .*lifted to n = 8/);
  const { run, events } = await islands(page);
  const states = replay(run, events);
  const gapStep = states.findIndex((state) => state.gap) + 1;
  assert.ok(gapStep > 0, 'the run has a gap');
  await page.evaluate((to) => window.maxflowPage.moveTo(to), gapStep);
  const view = await shown(page);
  assert.match(view.path, /gap at height 4: vertices 4, 6 and 7 lifted to 8 \(rule 4\)/);
  assert.ok(view.rules.includes('gap'));
  const titles = [];
  for (let step = 1; step <= states.length; ++step) {
    await page.evaluate((to) => window.maxflowPage.moveTo(to), step);
    titles.push((await shown(page)).title);
  }
  const phaseTwo = titles.filter((title) => /phase two/i.test(title));
  assert.ok(phaseTwo.length > 1);
  assert.equal(phaseTwo[0], 'Phase two begins: a flow cycle cancelled');
  assert.ok(phaseTwo.slice(1).every((title) => /^Phase two: (a flow cycle cancelled|excess back to s from \d+)$/.test(title)),
    phaseTwo.join(' | '));
  await page.close();
});

test('the legend explains heights, excesses and pushes, not augmenting paths', async () => {
  const page = await open('push_relabel');
  const legend = await page.evaluate(() => document.getElementById('legend').textContent);
  assert.match(legend, /Push-relabel step/);
  assert.match(legend, /its height and its excess/);
  assert.match(legend, /pushed along this step/);
  assert.match(legend, /The line above the drawing says the step/);
  assert.doesNotMatch(legend, /Augmenting path/);
  assert.doesNotMatch(legend, /the bottleneck/);
  const pathPage = await open('example_d');
  assert.match(await pathPage.evaluate(() => document.getElementById('legend').textContent), /Augmenting path/);
  assert.doesNotMatch(await pathPage.evaluate(() => document.getElementById('legend').textContent), /Push-relabel/);
  await page.close();
  await pathPage.close();
});

test('a chain says its push, its gap and the excess returned in words', async () => {
  const page = await open('push_relabel_chain');
  const { run, events } = await islands(page);
  const states = replay(run, events);
  const cases = [
    [1, 'Global relabelling', 'global relabelling: 2 heights set to the distance to t in the residual network (rule 1)',
      ['h 3, e 0', 'h 1, e 0', 'h 0, e 0']],
    [2, 'The source sends', `push 5 from 1 to 2 (rule 1)`, ['h 3, e -5', 'h 1, e 5', 'h 0, e 0']],
    [3, 'Discharge of 2', 'push 2 from 2 to 3 (rule 2); gap at height 1: vertex 2 lifted to 3 (rule 4)',
      ['h 3, e -5', 'h 3, e 3', 'h 0, e 2']],
    [4, 'Phase two begins: excess back to s from 2', 'return 3 from 2 to 1 (rule 5)',
      ['h 3, e -2', 'h 3, e 0', 'h 0, e 2']],
  ];
  assert.equal(states.length, cases.length);
  for (const [step, title, words, heights] of cases) {
    await page.evaluate((to) => window.maxflowPage.moveTo(to), step);
    const view = await shown(page);
    expectStep(view, run, states, step);
    assert.equal(view.title, title, `step ${step}`);
    assert.equal(view.path, words, `step ${step}`);
    assert.deepEqual(view.heights, heights, `step ${step}`);
  }
  assert.deepEqual((await shown(page)).labels, ['2/5', '2/2']);
  await page.close();
});

// A dense drawing makes its heights only once zoomed in far enough to read
// them, and then sets those in view: each label wholly on the screen, at
// steps walked and jumped to, is the replayed state's.
test('a dense drawing zoomed in shows the replayed heights in view, after steps and jumps', async () => {
  const page = await open('push_relabel_300');
  const { run, events } = await islands(page);
  const states = replay(run, events);
  const count = states.length;
  const inView = () => page.evaluate(() => {
    const area = document.getElementById('drawing').getBoundingClientRect();
    return [...document.querySelectorAll('#heights text')].map((label, v) => {
      const box = label.getBoundingClientRect();
      const seen = box.width > 0 && box.left >= area.left && box.right <= area.right &&
        box.top >= area.top && box.bottom <= area.bottom && getComputedStyle(label).visibility !== 'hidden';
      return seen ? [v + 1, label.textContent] : null;
    }).filter((entry) => entry);
  });
  const expectHeights = async (step) => {
    const state = states[step - 1];
    const labels = await inView();
    assert.ok(labels.length > 0, `step ${step}: some heights in view`);
    for (const [id, text] of labels) {
      assert.equal(text, `h ${state.heights.get(id)}, e ${state.excess.get(id)}`, `step ${step}: vertex ${id}`);
    }
  };
  await page.evaluate(() => window.maxflowPage.moveTo(5));
  await page.evaluate(() => {
    while (window.maxflowPage.view().scale < 0.6) window.maxflowPage.zoomBy(1.25);
  });
  await expectHeights(5);
  for (const to of [6, 7, count, 1, Math.floor(count / 2), count - 1, 2]) {
    await page.evaluate((step) => window.maxflowPage.moveTo(step), to);
    await expectHeights(to);
  }
  await page.close();
});

test('no console error, page error or request leaving the file', () => {
  assert.deepEqual(problems, []);
});
