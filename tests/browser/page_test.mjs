// Drives Example D's page in Chromium, from file://, at 1280x800: walks every
// step with Next, then back with the left arrow key and forward again with
// the right one, then back to step 0 with Previous. At each step it checks
// the indicator, that every label shows the flow after that many paths, that
// exactly the path's edges are highlighted, and, with "Residual network" on,
// that exactly the arcs with room are drawn, with their rooms. At the last
// step it checks the two sides of the cut, the cut edges and "Cut capacity
// 28 = flow value 28". Any console error or page error fails the test.
// Screenshots of step 0, a path step, its residual network and the cut step
// go to SCREENSHOT_DIR.
//   node page_test.mjs PAGE SCREENSHOT_DIR      (MAXFLOW_CHROMIUM: the browser)
import { test, after, before } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdirSync } from 'node:fs';
import { resolve, join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';

const [pagePath, screenshotDir] = process.argv.slice(2);
mkdirSync(screenshotDir, { recursive: true });

// Example D's edges in entry order, as tail->head and capacity.
const edges = [
  [0, 1, 10], [1, 2, 9], [2, 7, 10], [0, 3, 5], [3, 4, 8], [4, 7, 10], [1, 3, 4], [1, 4, 15],
  [2, 4, 15], [3, 5, 4], [4, 6, 15], [0, 5, 15], [5, 6, 16], [6, 3, 6], [6, 7, 10],
];
// The flows after k paths, read off the listings of tests/golden/example_d.out.
const flowsAfter = [
  [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0],
  [9, 9, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0],
  [10, 9, 9, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0],
  [10, 9, 9, 5, 5, 6, 0, 1, 0, 0, 0, 0, 0, 0, 0],
  [10, 9, 9, 5, 5, 6, 0, 1, 0, 0, 0, 10, 10, 0, 10],
  [10, 9, 9, 5, 8, 9, 0, 1, 0, 0, 0, 13, 13, 3, 10],
];
// Each path as the transcript prints it, the edges it crosses (all from tail
// to head in this network), its bottleneck and the value after it.
const paths = [
  { text: 'Path: 7, 2, 1, 0', edges: [2, 1, 0], bottleneck: 9, value: 9 },
  { text: 'Path: 7, 4, 1, 0', edges: [5, 7, 0], bottleneck: 1, value: 10 },
  { text: 'Path: 7, 4, 3, 0', edges: [5, 4, 3], bottleneck: 5, value: 15 },
  { text: 'Path: 7, 6, 5, 0', edges: [14, 12, 11], bottleneck: 10, value: 25 },
  { text: 'Path: 7, 4, 3, 6, 5, 0', edges: [5, 4, 13, 12, 11], bottleneck: 3, value: 28 },
];
const lastStep = paths.length + 1;
const sourceSide = [0, 3, 5, 6];
const cutEdges = [0, 4, 14];  // 0->1, 3->4, 6->7: 10 + 8 + 10 = 28

const flowsAt = (step) => flowsAfter[Math.min(step, paths.length)];
const labelsAt = (step) => flowsAt(step).map((flow, i) => `${flow}/${edges[i][2]}`);

// "edge:direction:room" for every residual arc with room, from the definition:
// forward room capacity - flow, backward room flow.
const residualAt = (step) => {
  const arcs = [];
  flowsAt(step).forEach((flow, i) => {
    if (edges[i][2] - flow > 0) arcs.push(`${i}:forward:${edges[i][2] - flow}`);
    if (flow > 0) arcs.push(`${i}:backward:${flow}`);
  });
  return arcs.sort();
};

let browser;
let page;
const problems = [];

before(async () => {
  const executablePath = process.env.MAXFLOW_CHROMIUM || '/usr/bin/chromium';
  assert.ok(existsSync(executablePath), `no browser at ${executablePath}`);
  browser = await chromium.launch({
    executablePath,
    args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update',
      '--no-first-run'],
  });
  page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console error: ${message.text()}`);
  });
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('request', (request) => {
    if (!request.url().startsWith('file:')) problems.push(`request: ${request.url()}`);
  });
  await page.goto(pathToFileURL(resolve(pagePath)).href);
});

after(async () => {
  await browser?.close();
});

// What the page shows, read in one go.
const shown = () => page.evaluate((edgeCount) => {
  const edgeState = [];
  for (let i = 0; i < edgeCount; ++i) {
    const group = document.getElementById('e' + i);
    const line = group.querySelector('path');
    const label = group.querySelector('text');
    edgeState.push({
      label: label.textContent,
      classes: [...group.classList],
      strokeWidth: parseFloat(getComputedStyle(line).strokeWidth),
      stroke: getComputedStyle(line).stroke,
      labelWeight: getComputedStyle(label).fontWeight,
    });
  }
  const nodes = [];
  for (let v = 0; v < 8; ++v) {
    const ring = document.querySelector(`#v${v} ellipse`);
    const style = getComputedStyle(ring);
    nodes.push({ fill: style.fill, dash: style.strokeDasharray });
  }
  const residual = [...document.querySelectorAll('#residual-arcs .residual-arc')].map((arc) => ({
    key: `${arc.dataset.edge}:${arc.dataset.direction}:${arc.dataset.room}`,
    text: arc.querySelector('text')?.textContent,
    drawn: arc.querySelector('path')?.getTotalLength() > 0,
  }));
  const text = (id) => document.getElementById(id).textContent;
  return {
    indicator: text('step-indicator'), detail: text('step-detail'),
    numbers: text('step-numbers'), edges: edgeState, nodes, residual,
    previousDisabled: document.getElementById('previous').disabled,
    nextDisabled: document.getElementById('next').disabled,
  };
}, edges.length);

async function checkLabels(step) {
  const state = await shown();
  assert.equal(state.indicator, `Step ${step} of ${lastStep}`);
  assert.deepEqual(state.edges.map((e) => e.label), labelsAt(step), `labels at step ${step}`);
  return state;
}

async function checkStep(step) {
  const state = await checkLabels(step);
  assert.equal(state.previousDisabled, step === 0);
  assert.equal(state.nextDisabled, step === lastStep);
  const onPath = step >= 1 && step <= paths.length ? paths[step - 1].edges : [];
  state.edges.forEach((edge, i) => {
    const highlighted = onPath.includes(i);
    assert.equal(edge.classes.includes('path-forward'), highlighted, `e${i} class at ${step}`);
    assert.equal(edge.strokeWidth >= 4, highlighted || (step === lastStep && cutEdges.includes(i)),
      `e${i} stroke width ${edge.strokeWidth} at step ${step}`);
    if (highlighted) {
      assert.equal(edge.labelWeight, '700', `e${i} label marked as changed at step ${step}`);
    }
  });
  if (onPath.length > 0) {
    const path = paths[step - 1];
    assert.equal(state.detail, path.text);
    assert.equal(state.numbers, `Bottleneck ${path.bottleneck} \u00b7 Flow value ${path.value}`);
  }
  if (step === 0) {
    assert.equal(state.numbers, 'Flow value 0');
  }
  if (step === lastStep) {
    assert.equal(state.numbers, 'Cut capacity 28 = flow value 28');
    const sourceFills = new Set(sourceSide.map((v) => state.nodes[v].fill));
    const sinkNodes = state.nodes.filter((_, v) => !sourceSide.includes(v));
    const sinkFills = new Set(sinkNodes.map((node) => node.fill));
    assert.equal(sourceFills.size, 1, 'one fill on the source side');
    assert.equal(sinkFills.size, 1, 'one fill on the sink side');
    assert.notDeepEqual([...sourceFills], [...sinkFills], 'the two sides are filled differently');
    assert.ok(!sourceFills.has('rgb(255, 255, 255)'), 'the source side is filled');
    assert.ok(sinkNodes.every((node) => node.dash !== 'none'), 'the sink side has dashed borders');
    assert.ok(sourceSide.every((v) => state.nodes[v].dash === 'none'), 'solid source borders');
    state.edges.forEach((edge, i) => {
      assert.equal(edge.classes.includes('cut-edge'), cutEdges.includes(i), `e${i} cut mark`);
    });
    assert.equal(new Set(cutEdges.map((i) => state.edges[i].stroke)).size, 1);
  } else {
    assert.ok(state.nodes.every((node) => node.fill === 'rgb(255, 255, 255)'), 'no side filled');
    assert.ok(state.edges.every((edge) => !edge.classes.includes('cut-edge')), 'no cut edges');
  }

  await page.check('#residual-toggle');
  const residual = (await shown()).residual;
  assert.deepEqual(residual.map((arc) => arc.key).sort(), residualAt(step), `residual at ${step}`);
  for (const arc of residual) {
    assert.equal(arc.text, arc.key.split(':')[2], 'the room is written on the arc');
    assert.ok(arc.drawn, `arc ${arc.key} is drawn`);
  }
  if (step === 5) {
    await page.screenshot({ path: join(screenshotDir, 'step5_residual.png') });
  }
  await page.uncheck('#residual-toggle');
  assert.equal((await shown()).residual.length, 0, 'residual arcs gone when unchecked');
}

test('opens at step 0 with every flow 0', async () => {
  await checkStep(0);
  await page.screenshot({ path: join(screenshotDir, 'step0.png') });
});

test('Next walks every path and then the cut', async () => {
  for (let step = 1; step <= lastStep; ++step) {
    await page.click('#next');
    await checkStep(step);
    if (step === 5) await page.screenshot({ path: join(screenshotDir, 'step5_path.png') });
    if (step === lastStep) await page.screenshot({ path: join(screenshotDir, 'step6_cut.png') });
  }
});

test('nothing lies past the last step', async () => {
  await page.keyboard.press('ArrowRight');
  await checkLabels(lastStep);
});

test('the arrow keys walk back to step 0 and forward again', async () => {
  for (let step = lastStep - 1; step >= 0; --step) {
    await page.keyboard.press('ArrowLeft');
    await checkStep(step);
  }
  for (let step = 1; step <= lastStep; ++step) {
    await page.keyboard.press('ArrowRight');
    await checkLabels(step);
  }
});

test('Previous walks back to step 0', async () => {
  for (let step = lastStep - 1; step >= 0; --step) {
    await page.click('#previous');
    await checkLabels(step);
  }
  await checkStep(0);
});

test('no console error, page error or request leaving the file', () => {
  assert.deepEqual(problems, []);
});
