// Drives the program's pages in Chromium, from file://, at 1280x800.
//
// Example D: walks every step with Next, back with the left arrow key,
// forward with the right one, and reaches the last and the first step at once
// with End and Home, with the slider's own keys and by setting the slider.
// At each step it checks the indicator, every label (the flow after that
// many paths), exactly the path's edges highlighted and its bottleneck
// marked, the header (the path from the source, the bottleneck and its edge,
// the value), and in the residual view exactly the arcs with room, with
// their rooms, and each vertex's breadth-first distance from s, all worked
// out here from the network; at the cut step the sides, the cut's edges and
// their sum. Zoom (wheel, keys, buttons) and pan change the drawing's scale
// and position, keeping the point under the pointer; Fit restores the view;
// the drawing is sized in CSS pixels; the legend folds away. No label covers
// a vertex id or an arrowhead, in Example D and in a 14-vertex network of
// antiparallel pairs, in either view. The other pages: a backward crossing,
// a DIMACS page with ids from 1, the refused edges, a run without paths,
// capacities and sums past 2^53 shown exactly, a run of more crossings than
// a page holds, a dense drawing. "Your turn" on Example D: picks by click
// and by keyboard (the list before the bottleneck in the Tab order), a
// wrong bottleneck, a non-path, an empty answer, right answers and the
// tally; and why practice is unavailable without paths.
// Any console error, page error or request
// leaving the file fails the test. Screenshots of Example D go to SHOT_DIR.
//   node page_test.mjs PAGE_DIR SHOT_DIR      (MAXFLOW_CHROMIUM: the browser)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { chromiumPages } from './chromium_pages.mjs';
import { exampleDEdges, exampleDFlowsAfter } from '../drawing/example_d.mjs';

const [pageDir, shotDir] = process.argv.slice(2);
mkdirSync(shotDir, { recursive: true });
const R = '\u2192';
const B = '\u21e0';

const edges = exampleDEdges;
const flowsAfter = exampleDFlowsAfter;
// Each path from the source, the edges it crosses (all tail to head here),
// its bottleneck, the edge with the least room before it, and the value after it.
const paths = [
  { text: `Path: 0 ${R} 1 ${R} 2 ${R} 7`, edges: [0, 1, 2], bottleneck: 9, at: [1, `1 ${R} 2`], value: 9 },
  { text: `Path: 0 ${R} 1 ${R} 4 ${R} 7`, edges: [0, 7, 5], bottleneck: 1, at: [0, `0 ${R} 1`], value: 10 },
  { text: `Path: 0 ${R} 3 ${R} 4 ${R} 7`, edges: [3, 4, 5], bottleneck: 5, at: [3, `0 ${R} 3`], value: 15 },
  { text: `Path: 0 ${R} 5 ${R} 6 ${R} 7`, edges: [11, 12, 14], bottleneck: 10, at: [14, `6 ${R} 7`], value: 25 },
  {
    text: `Path: 0 ${R} 5 ${R} 6 ${R} 3 ${R} 4 ${R} 7`, edges: [11, 12, 13, 4, 5], bottleneck: 3,
    at: [4, `3 ${R} 4`], value: 28,
  },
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
// Breadth-first distances from 0 over those arcs, '\u221e' where unreached.
const distancesAt = (step) => {
  const flows = flowsAt(step);
  const distance = Array(8).fill(-1);
  distance[0] = 0;
  const queue = [0];
  while (queue.length > 0) {
    const v = queue.shift();
    edges.forEach(([t, h, c], i) => {
      const next = t === v && c - flows[i] > 0 ? h : h === v && flows[i] > 0 ? t : -1;
      if (next >= 0 && distance[next] < 0) {
        distance[next] = distance[v] + 1;
        queue.push(next);
      }
    });
  }
  return distance.map((d) => (d >= 0 ? String(d) : '\u221e'));
};

const { open, problems } = chromiumPages(pageDir);

// What the page shows, read in one go.
const shown = (page) => page.evaluate((edgeCount) => {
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
  const nodes = [...document.querySelectorAll('#nodes .node')].map((group) => {
    const style = getComputedStyle(group.querySelector('ellipse'));
    return { id: group.id, fill: style.fill, dash: style.strokeDasharray };
  });
  const residual = [...document.querySelectorAll('#residual-arcs .residual-arc')]
    .filter((arc) => getComputedStyle(arc).display !== 'none' &&
      getComputedStyle(arc).visibility !== 'hidden')
    .map((arc) => ({
      key: `${arc.dataset.edge}:${arc.dataset.direction}:${arc.dataset.room}`,
      text: arc.querySelector('text')?.textContent,
      drawn: arc.querySelector('path')?.getTotalLength() > 0,
    }));
  const layerShown = (id) => getComputedStyle(document.getElementById(id)).visibility !== 'hidden';
  const text = (id) => document.getElementById(id).textContent;
  return {
    indicator: text('step-indicator'), title: text('step-title'), path: text('step-path'),
    bottleneck: text('step-bottleneck'), numbers: text('step-numbers'), cut: text('step-cut'),
    note: text('residual-note'),
    edges: edgeState, nodes, residual,
    distances: layerShown('distances')
      ? [...document.querySelectorAll('#distances .distance')].map((label) => label.textContent) : [],
    previousDisabled: document.getElementById('previous').disabled,
    nextDisabled: document.getElementById('next').disabled,
    slider: document.getElementById('step-slider').value,
  };
}, edges.length);

async function checkLabels(page, step) {
  const state = await shown(page);
  assert.equal(state.indicator, `Step ${step} of ${lastStep}`);
  assert.equal(state.slider, String(step), 'the slider follows the step');
  assert.deepEqual(state.edges.map((e) => e.label), labelsAt(step), `labels at step ${step}`);
  return state;
}

// Label boxes that cover a vertex id or an arrowhead, on the screen.
const coveringLabels = (page) => page.evaluate(() => {
  const visible = (element) => {
    for (let at = element; at && at instanceof SVGElement; at = at.parentNode) {
      const style = getComputedStyle(at);
      if (style.display === 'none' || style.visibility === 'hidden') return false;
    }
    return element.textContent.trim() !== '' || element.tagName !== 'text';
  };
  const boxes = (selector) => [...document.querySelectorAll(selector)].filter(visible)
    .map((element) => ({ element, box: element.getBoundingClientRect() }));
  const residualView = document.getElementById('residual-toggle').checked;
  const labels = boxes(residualView ? '.residual-room, .distance' : '#edges .edge text');
  const kept = boxes(['#nodes .node text', residualView ? '.residual-arc polygon' : '#edges .edge polygon',
    residualView ? '' : '.travel-mark'].filter((s) => s).join(', '));
  const slack = 1.5;
  const overlap = (a, b) => a.left + slack < b.right && b.left + slack < a.right &&
    a.top + slack < b.bottom && b.top + slack < a.bottom;
  const name = (element) => {
    const group = element.closest('[id]');
    return `${element.tagName} "${element.textContent}" in ${group ? group.id : '?'}` +
      (element.closest('.residual-arc') ? ` arc ${element.closest('.residual-arc').dataset.edge}` : '');
  };
  const found = [];
  for (const label of labels) {
    for (const other of kept) {
      if (overlap(label.box, other.box)) found.push(`${name(label.element)} covers ${name(other.element)}`);
    }
  }
  return found;
});

async function checkStep(page, step) {
  const state = await checkLabels(page, step);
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
    assert.equal(state.title, `Augmenting path ${step} of ${paths.length}`);
    assert.equal(state.path, path.text);
    assert.equal(state.bottleneck, `Bottleneck ${path.bottleneck}, on ${path.at[1]}`);
    assert.equal(state.numbers, `Flow value ${path.value}`);
    const marked = state.edges.flatMap((edge, i) => (edge.classes.includes('bottleneck') ? [i] : []));
    assert.deepEqual(marked, [path.at[0]], 'the bottleneck edge is marked');
    assert.ok(state.edges[path.at[0]].strokeWidth > 5, 'the bottleneck edge is drawn thicker');
  }
  if (step === 0) {
    assert.equal(state.title, 'The network as entered');
    assert.equal(state.numbers, 'Flow value 0');
  }
  if (step === lastStep) {
    assert.equal(state.title, 'Minimum cut');
    assert.equal(state.path, 'Source side: 0, 3, 5, 6 \u00b7 Sink side: 1, 2, 4, 7');
    assert.equal(state.cut, `Cut edges: 0${R}1 (10) + 3${R}4 (8) + 6${R}7 (10) = 28`);
    assert.equal(state.numbers, 'Cut capacity 28 = flow value 28');
    const fillOf = (v) => state.nodes.find((node) => node.id === `v${v}`);
    const sourceFills = new Set(sourceSide.map((v) => fillOf(v).fill));
    const sinkNodes = [1, 2, 4, 7].map(fillOf);
    const sinkFills = new Set(sinkNodes.map((node) => node.fill));
    assert.equal(sourceFills.size, 1, 'one fill on the source side');
    assert.equal(sinkFills.size, 1, 'one fill on the sink side');
    assert.notDeepEqual([...sourceFills], [...sinkFills], 'the two sides are filled differently');
    assert.ok(!sourceFills.has('rgb(255, 255, 255)'), 'the source side is filled');
    assert.ok(sinkNodes.every((node) => node.dash !== 'none'), 'the sink side has dashed borders');
    assert.ok(sourceSide.every((v) => fillOf(v).dash === 'none'), 'solid source borders');
    state.edges.forEach((edge, i) => {
      assert.equal(edge.classes.includes('cut-edge'), cutEdges.includes(i), `e${i} cut mark`);
    });
    assert.equal(new Set(cutEdges.map((i) => state.edges[i].stroke)).size, 1);
  } else {
    assert.ok(state.nodes.every((node) => node.fill === 'rgb(255, 255, 255)'), 'no side filled');
    assert.ok(state.edges.every((edge) => !edge.classes.includes('cut-edge')), 'no cut edges');
    assert.equal(state.cut, '');
  }
  assert.deepEqual(await coveringLabels(page), [], `labels clear at step ${step}`);

  await page.check('#residual-toggle');
  const residual = await shown(page);
  assert.deepEqual(residual.residual.map((arc) => arc.key).sort(), residualAt(step), `residual at ${step}`);
  for (const arc of residual.residual) {
    assert.equal(arc.text, arc.key.split(':')[2], 'the room is written on the arc');
    assert.ok(arc.drawn, `arc ${arc.key} is drawn`);
  }
  assert.deepEqual(residual.distances, distancesAt(step), `distances at step ${step}`);
  const when = step === 0 ? 'before any augmentation' : step === lastStep ? 'of the final flow'
    : 'after this augmentation';
  assert.ok(residual.note.startsWith(`Residual network ${when}.`), residual.note);
  assert.ok(residual.note.includes('breadth-first distance from s'), residual.note);
  assert.deepEqual(await coveringLabels(page), [], `residual labels clear at step ${step}`);
  if (step === 5) {
    await page.screenshot({ path: join(shotDir, 'example_d_residual.png') });
  }
  await page.uncheck('#residual-toggle');
  const after = await shown(page);
  assert.equal(after.residual.length, 0, 'residual arcs gone when unchecked');
  assert.equal(after.note, '', 'no residual note when unchecked');
  assert.deepEqual(after.distances, [], 'no distances when unchecked');
}

test('Example D, step by step', async (t) => {
  const page = await open('example_d');
  await t.test('opens at step 0 with every flow 0', async () => {
    await checkStep(page, 0);
  });
  await t.test('Next walks every path and then the cut', async () => {
    for (let step = 1; step <= lastStep; ++step) {
      await page.click('#next');
      await checkStep(page, step);
      if (step === 3) await page.screenshot({ path: join(shotDir, 'example_d_path.png') });
      if (step === lastStep) await page.screenshot({ path: join(shotDir, 'example_d_cut.png') });
    }
  });
  await t.test('nothing lies past the last step', async () => {
    await page.keyboard.press('ArrowRight');
    await checkLabels(page, lastStep);
  });
  await t.test('the arrow keys walk back to step 0 and forward again', async () => {
    for (let step = lastStep - 1; step >= 0; --step) {
      await page.keyboard.press('ArrowLeft');
      await checkStep(page, step);
    }
    for (let step = 1; step <= lastStep; ++step) {
      await page.keyboard.press('ArrowRight');
      await checkLabels(page, step);
    }
  });
  await t.test('Previous walks back to step 0', async () => {
    for (let step = lastStep - 1; step >= 0; --step) {
      await page.click('#previous');
      await checkLabels(page, step);
    }
  });
  await t.test('End and Home reach the last and the first step at once', async () => {
    await page.evaluate(() => document.activeElement.blur());
    await page.keyboard.press('End');
    await checkStep(page, lastStep);
    await page.keyboard.press('Home');
    await checkStep(page, 0);
  });
  await t.test('the slider reaches any step, with its own keys too', async () => {
    await page.locator('#step-slider').fill('4');
    await checkLabels(page, 4);
    await page.locator('#step-slider').focus();
    await page.keyboard.press('End');
    await checkLabels(page, lastStep);
    await page.keyboard.press('ArrowLeft');
    await checkLabels(page, lastStep - 1);
    await page.keyboard.press('Home');
    await checkLabels(page, 0);
  });
  await t.test('keys with Ctrl, Alt or Meta are left to the browser', async () => {
    await page.evaluate(() => document.activeElement.blur());
    for (const key of ['Control+ArrowRight', 'Alt+ArrowRight', 'Meta+ArrowRight', 'Control+End']) {
      await page.keyboard.press(key);
      await checkLabels(page, 0);
    }
  });
  await page.close();
});

// The drawing's box on the screen.
const drawingBox = (page) => page.evaluate(() => {
  const box = document.querySelector('#drawing > svg').getBoundingClientRect();
  return { left: box.left, top: box.top, width: box.width, height: box.height };
});

test('Example D zooms, pans and fits', async (t) => {
  const page = await open('example_d');
  const area = await page.evaluate(() => {
    const box = document.getElementById('drawing').getBoundingClientRect();
    return { left: box.left, top: box.top, width: box.width, height: box.height };
  });
  const fitted = await drawingBox(page);
  await t.test('the drawing is sized in CSS pixels and uses the area beside the controls', async () => {
    const sizes = await page.evaluate(() => {
      const svg = document.querySelector('#drawing > svg');
      return { width: Number(svg.getAttribute('width')), viewBox: svg.viewBox.baseVal.width,
        legend: document.querySelector('aside').getBoundingClientRect().width };
    });
    assert.equal(sizes.width, sizes.viewBox, 'the SVG is as wide as its viewBox, in CSS pixels');
    assert.ok(area.width >= 1280 - sizes.legend - 2, 'the drawing area takes the rest of the width');
    assert.ok(area.height >= 800 - area.top - 2, 'and the rest of the height');
    const fills = Math.max(fitted.width / area.width, fitted.height / area.height);
    assert.ok(fills > 0.9, `the fitted drawing fills its area (${fills})`);
  });
  await t.test('the wheel zooms about the pointer', async () => {
    const x = area.left + area.width * 0.3;
    const y = area.top + area.height * 0.6;
    const before = await drawingBox(page);
    await page.mouse.move(x, y);
    await page.mouse.wheel(0, -300);
    await page.waitForFunction((w) => document.querySelector('#drawing > svg').getBoundingClientRect().width > w,
      before.width);
    const zoomed = await drawingBox(page);
    assert.ok(zoomed.width > before.width * 1.2, 'the drawing grows');
    // The drawing point under the pointer stays under it.
    const u = (x - before.left) / before.width;
    const v = (y - before.top) / before.height;
    assert.ok(Math.abs(zoomed.left + u * zoomed.width - x) < 1, 'x under the pointer');
    assert.ok(Math.abs(zoomed.top + v * zoomed.height - y) < 1, 'y under the pointer');
  });
  await t.test('dragging pans', async () => {
    const before = await drawingBox(page);
    const x = area.left + 200;
    const y = area.top + 200;
    await page.mouse.move(x, y);
    await page.mouse.down();
    await page.mouse.move(x + 120, y + 45, { steps: 5 });
    await page.mouse.up();
    const moved = await drawingBox(page);
    assert.ok(Math.abs(moved.left - before.left - 120) < 1, 'moved right by the drag');
    assert.ok(Math.abs(moved.top - before.top - 45) < 1, 'moved down by the drag');
    assert.ok(Math.abs(moved.width - before.width) < 0.01, 'the scale stays');
  });
  await t.test('Fit restores the whole drawing', async () => {
    await page.click('#fit');
    const box = await drawingBox(page);
    for (const key of ['left', 'top', 'width', 'height']) {
      assert.ok(Math.abs(box[key] - fitted[key]) < 0.5, `${key} ${box[key]} vs ${fitted[key]}`);
    }
  });
  await t.test('the keys and the buttons zoom, 0 fits', async () => {
    await page.evaluate(() => document.activeElement.blur());
    await page.keyboard.press('+');
    const larger = await drawingBox(page);
    assert.ok(larger.width > fitted.width * 1.1, 'the + key zooms in');
    await page.keyboard.press('-');
    await page.keyboard.press('-');
    const smaller = await drawingBox(page);
    assert.ok(smaller.width < fitted.width * 0.9, 'the - key zooms out');
    await page.keyboard.press('0');
    assert.ok(Math.abs((await drawingBox(page)).width - fitted.width) < 0.5, 'the 0 key fits');
    await page.click('#zoom-in');
    assert.ok((await drawingBox(page)).width > fitted.width * 1.1, 'the + button zooms in');
    await page.click('#zoom-out');
    await page.click('#zoom-out');
    assert.ok((await drawingBox(page)).width < fitted.width, 'the - button zooms out');
    await page.keyboard.press('Control+0');
    assert.ok((await drawingBox(page)).width < fitted.width, 'Ctrl+0 is the browser\'s');
  });
  await t.test('the legend folds away and leaves the drawing more room', async () => {
    await page.click('#legend > summary');
    const wider = await page.evaluate(() => document.getElementById('drawing').getBoundingClientRect().width);
    assert.ok(wider > area.width + 150, `the drawing area widens (${area.width} to ${wider})`);
    await page.click('#legend > summary');
  });
  await t.test('pointing at an edge or a vertex shows its numbers', async () => {
    await page.click('#fit');
    await page.evaluate(() => window.maxflowPage.moveTo(3));
    const point = async (selector) => {
      const box = await page.locator(selector).boundingBox();
      await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
      return page.locator('#hover-info').textContent();
    };
    assert.equal(await point('#v4 ellipse'), 'Vertex 4: flow in 6, out 6');
    assert.equal(await point('#e4 text'),
      `3 ${R} 4: flow 5 of capacity 8 \u00b7 room 3 along (3 ${R} 4), 5 back (4 ${R} 3)`);
    await page.mouse.move(2, 2);
  });
  await page.close();
});

test('no label covers a vertex id or an arrowhead in a network of antiparallel pairs', async () => {
  const page = await open('antiparallel_14');
  const last = await page.evaluate(() => Number(document.getElementById('step-slider').max));
  for (let step = 0; step <= last; ++step) {
    await page.evaluate((s) => window.maxflowPage.moveTo(s), step);
    assert.deepEqual(await coveringLabels(page), [], `step ${step}`);
    await page.check('#residual-toggle');
    assert.deepEqual(await coveringLabels(page), [], `residual view, step ${step}`);
    await page.uncheck('#residual-toggle');
  }
  await page.close();
});

// tests/drawing/backward_bottleneck.in: the first path, 0 1 2 3, leaves 2 of
// 5 on 1 -> 2; the second, 0 4 7 2 1 5 6 3, cancels those 2 (every other
// crossing has room 9), so its bottleneck is that flow, never the capacity.
test('a backward bottleneck is its edge\'s flow, in the header and the residual view', async () => {
  const page = await open('backward_bottleneck');
  await page.click('#next');
  await page.check('#residual-toggle');
  const rooms = await page.evaluate(() => [...document.querySelectorAll('.residual-arc[data-edge="1"]')]
    .map((arc) => `${arc.dataset.direction}:${arc.dataset.room}`).sort());
  assert.deepEqual(rooms, ['backward:2', 'forward:3']);
  await page.uncheck('#residual-toggle');
  await page.click('#next');
  const state = await page.evaluate(() => ({
    bottleneck: document.getElementById('step-bottleneck').textContent,
    marked: [...document.querySelectorAll('#edges .edge.bottleneck')].map((group) => group.id),
  }));
  assert.equal(state.bottleneck, `Bottleneck 2, on 2 ${B} 1 (cancels flow on 1 ${R} 2)`);
  assert.deepEqual(state.marked, ['e1']);
  await page.close();
});

test('a backward crossing is drawn against its edge and said to cancel flow', async () => {
  const page = await open('backward_arc');
  await page.click('#next');
  await page.click('#next');
  const state = await page.evaluate(() => ({
    path: document.getElementById('step-path').textContent,
    bottleneck: document.getElementById('step-bottleneck').textContent,
    classes: [...document.getElementById('e1').classList],
    label: document.querySelector('#e1 text').textContent,
    marks: [...document.querySelectorAll('.travel-mark')].map((mark) => mark.classList[1]).sort(),
  }));
  assert.equal(state.path, `Path: 0 ${R} 3 ${R} 2 ${B} 1 (cancels flow) ${R} 4 ${R} 5`);
  assert.equal(state.bottleneck, `Bottleneck 1, on 0 ${R} 3`);
  assert.ok(state.classes.includes('path-backward'), 'edge 1 -> 2 is crossed backward');
  assert.equal(state.label, '0/1', 'its unit is cancelled');
  assert.deepEqual(state.marks, ['backward', 'forward', 'forward', 'forward', 'forward']);
  await page.close();
});

test('a DIMACS page shows every id from 1', async () => {
  const page = await open('example_d_dimacs');
  const ids = await page.evaluate(() => [...document.querySelectorAll('#nodes .node')].map((n) => n.id).sort());
  assert.deepEqual(ids, ['v1', 'v2', 'v3', 'v4', 'v5', 'v6', 'v7', 'v8']);
  await page.click('#next');
  const header = () => page.evaluate(() => ['step-path', 'step-bottleneck', 'step-cut']
    .map((id) => document.getElementById(id).textContent));
  assert.deepEqual(await header(), [`Path: 1 ${R} 2 ${R} 3 ${R} 8`, `Bottleneck 9, on 2 ${R} 3`, '']);
  await page.keyboard.press('End');
  assert.deepEqual(await header(), ['Source side: 1, 4, 6, 7 \u00b7 Sink side: 2, 3, 5, 8', '',
    `Cut edges: 1${R}2 (10) + 4${R}5 (8) + 7${R}8 (10) = 28`]);
  await page.check('#residual-toggle');
  const distances = await page.evaluate(() => [...document.querySelectorAll('.distance')].map((d) => d.textContent));
  assert.deepEqual(distances, distancesAt(lastStep), 'the distances of the vertices 1..8');
  await page.close();
});

test('the edges refused on entry are listed with why', async () => {
  const page = await open('mixed_edges');
  const items = await page.evaluate(() => ({
    heading: document.querySelector('#refused > summary')?.textContent,
    open: document.getElementById('refused')?.open,
    items: [...document.querySelectorAll('#refused li')].map((li) => li.textContent),
    island: JSON.parse(document.getElementById('maxflow-run').textContent).refused,
  }));
  assert.equal(items.heading, 'Not in the network: 3 edges');
  assert.equal(items.open, true, 'a short list is shown unfolded');
  assert.deepEqual(items.items, [`0 ${R} 1, capacity 5: duplicate`, `1 ${R} 7, capacity 4: out of bounds`,
    `1 ${R} 4, capacity 9: duplicate`]);
  assert.deepEqual(items.island.map((e) => e.reason), ['duplicate', 'out of bounds', 'duplicate']);
  const plain = await open('example_d');
  assert.equal(await plain.locator('#refused').count(), 0, 'no list when nothing was refused');
  await plain.close();
  await page.close();
});

test('a Boykov-Kolmogorov run shows its final flow, then the cut', async () => {
  const page = await open('without_paths');
  const state = () => page.evaluate(() => ({
    indicator: document.getElementById('step-indicator').textContent,
    title: document.getElementById('step-title').textContent,
    path: document.getElementById('step-path').textContent,
    labels: [...document.querySelectorAll('#edges .edge')].map((e) => e.querySelector('text').textContent),
    final: JSON.parse(document.getElementById('maxflow-run').textContent).edges
      .map((e) => `${e.flow}/${e.capacity}`),
  }));
  const first = await state();
  assert.equal(first.indicator, 'Step 0 of 1');
  assert.equal(first.title, 'Final flow');
  assert.equal(first.path,
    'The boykov-kolmogorov algorithm finds no augmenting paths: this page shows the final flow and the cut.');
  assert.deepEqual(first.labels.slice().sort(), first.final.slice().sort(), 'the final flow is shown');
  await page.click('#next');
  const second = await state();
  assert.equal(second.indicator, 'Step 1 of 1');
  assert.equal(second.title, 'Minimum cut');
  assert.equal(await page.locator('#step-cut').textContent(), `Cut edges: 1${R}2 (10) + 4${R}5 (8) + 7${R}8 (10) = 28`);
  await page.close();
});

// 1 -> 2, 1 -> 3, 1 -> 4 of 4620693217682128898, 3074457345618258602 and
// 1528221473554388307 (2^63 - 1 together), each on into the sink 5 through
// an edge of 2^63 - 1: a double would round every one of them.
test('capacities past 2^53 are shown exactly, and so are the value and the cut\'s sum', async () => {
  const page = await open('near_max');
  const read = (step) => page.evaluate((to) => {
    window.maxflowPage.moveTo(to);
    const text = (id) => document.getElementById(id).textContent;
    return {
      numbers: text('step-numbers'), bottleneck: text('step-bottleneck'), cut: text('step-cut'),
      labels: [0, 1, 2, 3, 4, 5].map((e) => document.querySelector(`#e${e} text`).textContent),
    };
  }, step);
  const [a, b, c] = ['4620693217682128898', '3074457345618258602', '1528221473554388307'];
  const max = '9223372036854775807';
  const first = await read(1);
  assert.equal(first.numbers, 'Flow value 4,620,693,217,682,128,898');
  assert.equal(first.bottleneck, `Bottleneck 4,620,693,217,682,128,898, on 1 ${R} 2`);
  assert.deepEqual(first.labels, [`${a}/${a}`, `0/${b}`, `0/${c}`, `${a}/${max}`, `0/${max}`, `0/${max}`]);
  assert.equal((await read(2)).numbers, 'Flow value 7,695,150,563,300,387,500');
  const third = await read(3);
  assert.equal(third.numbers, 'Flow value 9,223,372,036,854,775,807');
  assert.deepEqual(third.labels, [`${a}/${a}`, `${b}/${b}`, `${c}/${c}`, `${a}/${max}`, `${b}/${max}`, `${c}/${max}`]);
  // The room left along 2 -> 5: 2^63 - 1 less the first path's flow.
  const room = await page.evaluate(() => {
    window.maxflowPage.setResidual(true);
    return document.querySelector('.residual-arc[data-edge="3"][data-direction="forward"]').dataset.room;
  });
  assert.equal(room, '4602678819172646909');
  await page.evaluate(() => window.maxflowPage.setResidual(false));
  const cut = await read(4);
  assert.equal(cut.cut, `Cut edges: 1${R}2 (4,620,693,217,682,128,898) + 1${R}3 (3,074,457,345,618,258,602) + ` +
    `1${R}4 (1,528,221,473,554,388,307) = 9,223,372,036,854,775,807`);
  assert.equal(cut.numbers, 'Cut capacity 9,223,372,036,854,775,807 = flow value 9,223,372,036,854,775,807');
  await page.close();
});

test('a run of more crossings than a page holds shows its final flow and the cut, and says why', async () => {
  const page = await open('over_budget');
  const text = (id) => page.locator('#' + id).textContent();
  assert.equal(await text('step-indicator'), 'Step 0 of 1');
  assert.equal(await text('step-title'), 'Final flow');
  assert.equal(await text('step-path'), 'The run took 231 augmenting paths, 300,531 crossings in all: ' +
    'more than this page holds (300,000), so it shows the final flow and the cut.');
  assert.equal(await text('step-numbers'), 'Flow value 231');
  await page.click('#next');
  assert.equal(await text('step-title'), 'Minimum cut');
  assert.equal(await text('step-numbers'), 'Cut capacity 231 = flow value 231');
  await page.close();
});

test('a dense drawing fades the edges off the path and shows their labels when zoomed in', async () => {
  const page = await open('dense');
  const look = () => page.evaluate(() => {
    const labelShown = (group) => {
      const label = group.querySelector('text');
      return !!label && getComputedStyle(label).visibility !== 'hidden';
    };
    const pathClass = (g) => g.classList.contains('path-forward') || g.classList.contains('path-backward');
    // The path as drawn, over the still drawing; the drawing's own copies of its edges show no label.
    const onPath = [...document.querySelectorAll('svg.overlay .edge')].filter(pathClass);
    const under = [...document.querySelectorAll('#edges .edge')].filter(pathClass);
    const off = [...document.querySelectorAll('#edges .edge')].filter((g) => !pathClass(g));
    return {
      dense: document.body.classList.contains('dense'),
      onPathLabels: onPath.filter(labelShown).length, onPath: onPath.length, under: under.length,
      underLabels: under.filter(labelShown).length,
      offLabels: off.filter(labelShown).length,
      offStroke: getComputedStyle(off[0].querySelector('path')).stroke,
      onStroke: onPath.length ? getComputedStyle(onPath[0].querySelector('path')).stroke : '',
    };
  });
  await page.evaluate(() => {
    window.maxflowPage.moveTo(1);
    window.maxflowPage.zoomBy(0.1);  // far out: labels 12 units high are unreadable
  });
  const fitted = await look();
  assert.ok(fitted.dense);
  assert.ok(fitted.onPath > 0);
  // Culled only where one would overlap a vertex or another of the path's labels.
  assert.ok(fitted.onPathLabels > 0 && fitted.onPathLabels >= fitted.onPath - 1, 'the path\'s labels show');
  assert.equal(fitted.offLabels, 0, 'no other label shows');
  assert.equal(fitted.under, fitted.onPath, 'the drawing\'s own groups of the path are marked too');
  assert.equal(fitted.underLabels, 0, 'beneath the overlay, the path\'s labels do not show twice');
  assert.notEqual(fitted.offStroke, fitted.onStroke, 'the edges off the path fade');
  await page.evaluate(() => window.maxflowPage.zoomBy(40));
  const zoomed = await look();
  assert.ok(zoomed.offLabels > 0, 'zoomed in, the other labels show');
  assert.equal(zoomed.underLabels, 0, 'zoomed in, the path\'s labels show once');
  await page.close();
});

// A point on edge e's line, half way along, on the screen.
const edgePoint = (page, e) => page.evaluate((index) => {
  const line = document.querySelector(`#e${index} path`);
  const middle = line.getPointAtLength(line.getTotalLength() / 2);
  const screen = middle.matrixTransform(line.getScreenCTM());
  return { x: screen.x, y: screen.y };
}, e);

const practiceState = (page) => page.evaluate(() => {
  const text = (id) => document.getElementById(id).textContent;
  return {
    title: text('step-title'), status: text('practice-status'), tally: text('practice-tally'),
    picked: [...document.querySelectorAll('#edges .edge.picked')].map((g) => Number(g.id.slice(1))).sort((a, b) => a - b),
    pressed: [...document.querySelectorAll('#practice-edges button[aria-pressed="true"]')]
      .map((b) => Number(b.dataset.edge)).sort((a, b) => a - b),
    onPath: [...document.querySelectorAll('#edges .edge.path-forward, #edges .edge.path-backward')].length,
    labels: [...document.querySelectorAll('#edges .edge')].map((g) => g.querySelector('text').textContent),
    checkDisabled: document.getElementById('practice-check').disabled,
    live: document.getElementById('practice-status').getAttribute('aria-live'),
  };
});

test('Your turn: the learner picks each path of Example D and is told exactly what is wrong', async (t) => {
  const page = await open('example_d');
  await page.check('#practice-toggle');
  await t.test('before the first path the page says what to do', async () => {
    const state = await practiceState(page);
    assert.equal(state.status, 'Press Next: the first augmenting path is yours to find.');
    assert.equal(state.tally, 'No path answered yet: 5 paths to go');
    assert.equal(state.live, 'polite', 'the feedback is read out');
  });
  await t.test('a path step hides the program\'s path and shows the flows before it', async () => {
    await page.click('#next');
    const state = await practiceState(page);
    assert.equal(state.title, 'Augmenting path 1 of 5: your turn');
    assert.equal(state.onPath, 0, 'no path is highlighted yet');
    assert.deepEqual(state.labels, labelsAt(0));
    assert.equal(state.checkDisabled, false);
  });
  await t.test('a click on an edge in the drawing picks it, a second click drops it', async () => {
    for (const e of [0, 1, 2, 14]) {
      const at = await edgePoint(page, e);
      await page.mouse.click(at.x, at.y);
    }
    assert.deepEqual((await practiceState(page)).picked, [0, 1, 2, 14]);
    const at = await edgePoint(page, 14);
    await page.mouse.click(at.x, at.y);
    const state = await practiceState(page);
    assert.deepEqual(state.picked, [0, 1, 2]);
    assert.deepEqual(state.pressed, [0, 1, 2], 'the list shows the same picks');
  });
  await t.test('a wrong bottleneck is named with the arc that limits it, then the program\'s path shows', async () => {
    await page.fill('#practice-bottleneck', '10');
    await page.click('#practice-check');
    const state = await practiceState(page);
    assert.equal(state.status, `Wrong bottleneck: you typed 10, but 1 ${R} 2 limits it, with room 9. ` +
      `The program took 0 ${R} 1 ${R} 2 ${R} 7, bottleneck 9: the same path as yours.`);
    assert.equal(state.title, 'Augmenting path 1 of 5');
    assert.deepEqual(state.labels, labelsAt(1), 'the path is applied');
    assert.equal(state.onPath, 3);
    assert.equal(state.tally, 'So far 0 of 1 path right (4 to go)');
    assert.equal(state.checkDisabled, true, 'one answer a path');
  });
  await t.test('by keyboard alone: the list toggles with Space and Enter, Tab reaches the input and Check', async () => {
    await page.click('#next');
    await page.locator('#practice-edges button[data-edge="0"]').focus();
    await page.keyboard.press('Space');
    // The list runs by tail then head: 0->1, 0->3, 0->5, 1->2, 1->3, 1->4.
    for (let i = 0; i < 5; ++i) await page.keyboard.press('ArrowDown');
    assert.equal(await page.evaluate(() => document.activeElement.dataset.edge), '7');
    await page.keyboard.press('Enter');
    assert.deepEqual((await practiceState(page)).picked, [0, 7]);
    await page.keyboard.press('Tab');
    await page.keyboard.type('10');  // a 0 typed in the field does not fit the drawing
    assert.equal(await page.inputValue('#practice-bottleneck'), '10');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Enter');
    const state = await practiceState(page);
    assert.equal(state.status, 'Not a path from s to t: it stops at 4, before t. ' +
      `The program took 0 ${R} 1 ${R} 4 ${R} 7, bottleneck 1. Yours differs and is not an augmenting path.`);
    assert.equal(state.tally, 'So far 0 of 2 paths right (3 to go)');
    assert.equal(await page.evaluate(() => window.maxflowPage.step()), 2, 'the keys moved no step');
  });
  await t.test('Check with nothing picked is no answer yet', async () => {
    await page.click('#next');
    await page.click('#practice-check');
    const state = await practiceState(page);
    assert.equal(state.status, 'Pick the edges of a path from s to t first: click them in the drawing or press them in the list.');
    assert.equal(state.title, 'Augmenting path 3 of 5: your turn');
    assert.equal(state.tally, 'So far 0 of 2 paths right (3 to go)');
  });
  await t.test('right answers are said to be right, and the tally ends the run', async () => {
    const answer = async (picks, bottleneck) => {
      for (const e of picks) {
        const at = await edgePoint(page, e);
        await page.mouse.click(at.x, at.y);
      }
      await page.fill('#practice-bottleneck', bottleneck);
      await page.click('#practice-check');
      return practiceState(page);
    };
    const third = await answer([3, 4, 5], '5');
    assert.equal(third.status, 'Right: a shortest augmenting path, bottleneck 5. ' +
      `The program took 0 ${R} 3 ${R} 4 ${R} 7, bottleneck 5: the same path as yours.`);
    assert.equal(third.tally, 'So far 1 of 3 paths right (2 to go)');
    await page.click('#next');
    await answer([11, 12, 14], '10');
    await page.click('#next');
    const fifth = await answer([11, 12, 13, 4, 5], '3');
    assert.equal(fifth.tally, '3 of 5 paths right');
    await page.click('#next');
    assert.equal((await practiceState(page)).tally, '3 of 5 paths right');
  });
  await t.test('an answered path keeps its verdict when revisited', async () => {
    await page.evaluate(() => window.maxflowPage.moveTo(1));
    const state = await practiceState(page);
    assert.ok(state.status.startsWith('Wrong bottleneck: you typed 10'), state.status);
    assert.deepEqual(state.picked, [0, 1, 2]);
    assert.equal(state.checkDisabled, true);
  });
  await t.test('turned off, the page steps as before', async () => {
    await page.uncheck('#practice-toggle');
    await checkStep(page, 1);
  });
  await page.close();
});

test('Your turn is disabled without the run\'s paths, and says why', async () => {
  const cases = [
    ['without_paths', 'Practice is not available: the boykov-kolmogorov algorithm finds no augmenting paths.'],
    ['push_relabel', 'Practice is not available: the push-relabel algorithm finds no augmenting paths.'],
    ['over_budget', 'Practice is not available: the run took 231 augmenting paths, more than this page holds, ' +
      'so it keeps none of them to practise on.'],
  ];
  for (const [name, why] of cases) {
    const page = await open(name);
    assert.equal(await page.locator('#practice-toggle').isDisabled(), true, name);
    assert.equal(await page.locator('#practice-toggle').isChecked(), false, name);
    assert.equal(await page.locator('label:has(#practice-toggle)').getAttribute('title'), why, name);
    assert.equal(await page.locator('#practice').isHidden(), true, name);
    await page.close();
  }
});

test('no console error, page error or request leaving the file', () => {
  assert.deepEqual(problems, []);
});
