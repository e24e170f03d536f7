// Drives the page of Dinic's run of Example D (examples/example_d.max) in
// Chromium: each path's phase in the run's island (and none in Edmonds-Karp's
// page of the same file), the legend's level graph; the header names each step's phase and its path within it;
// in the residual view a path's step shows its phase's level graph with the
// rooms the path was found in (each vertex's level beside it, the arcs that
// do not go one level up faded, those that do kept) and the note says which
// phase; step 0 and the cut fade nothing and show their own rooms; and "Your turn" takes a path of the level graph and refuses
// one with an arc that stays on its level, naming the levels. Any console
// error, page error or request leaving the file fails the test.
//   node level_graph_page_test.mjs PAGE_DIR      (MAXFLOW_CHROMIUM: the browser)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { chromiumPages } from './chromium_pages.mjs';

const [pageDir] = process.argv.slice(2);
const R = '\u2192';

const { open, problems } = chromiumPages(pageDir);

// What the header and the residual view show now: the arcs with room,
// faded or kept, by "edge:direction", and the distances beside the vertices.
const look = (page) => page.evaluate(() => {
  const text = (id) => document.getElementById(id).textContent;
  const arcs = [...document.querySelectorAll('.residual-arc')].filter((g) => g.dataset.room !== '0');
  const name = (g) => g.dataset.edge + ':' + g.dataset.direction;
  return {
    title: text('step-title'), note: text('residual-note'),
    faded: arcs.filter((g) => g.classList.contains('off-level')).map(name).sort(),
    kept: arcs.filter((g) => !g.classList.contains('off-level')).map(name).sort(),
    fadedOpacity: arcs.filter((g) => g.classList.contains('off-level'))
      .map((g) => getComputedStyle(g).opacity),
    distances: [...document.querySelectorAll('#distances text.distance')].map((t) => t.textContent),
    rooms: Object.fromEntries(arcs.map((g) => [name(g), g.querySelector('text').textContent])),
  };
});

const islandPaths = (page) => page.evaluate(() => JSON.parse(document.getElementById('maxflow-run').textContent).paths);

test('the run\'s island gives each of Dinic\'s paths its phase, and Edmonds-Karp\'s none', async () => {
  const dinic = await open('dinic');
  assert.deepEqual((await islandPaths(dinic)).map((path) => path.phase), [1, 1, 1, 1, 2]);
  assert.equal(await dinic.locator('#legend h2', { hasText: 'Level graph' }).count(), 1, 'the legend explains it');
  await dinic.close();
  const karp = await open('example_d_dimacs');
  assert.ok((await islandPaths(karp)).every((path) => !('phase' in path)));
  assert.equal(await karp.locator('#legend h2', { hasText: 'Level graph' }).count(), 0);
  await karp.close();
});

test('each step names its phase, and a path\'s step shows its phase\'s level graph', async (t) => {
  const page = await open('dinic');
  const titles = [];
  for (let step = 1; step <= 6; ++step) {
    await page.click('#next');
    titles.push((await look(page)).title);
  }
  assert.deepEqual(titles, [
    'Phase 1, path 1 of 4 (augmenting path 1 of 5)', 'Phase 1, path 2 of 4 (augmenting path 2 of 5)',
    'Phase 1, path 3 of 4 (augmenting path 3 of 5)', 'Phase 1, path 4 of 4 (augmenting path 4 of 5)',
    'Phase 2, path 1 of 1 (augmenting path 5 of 5)', 'Minimum cut']);
  await page.keyboard.press('Home');
  await page.check('#residual-toggle');
  await t.test('step 0 fades nothing', async () => {
    const state = await look(page);
    assert.deepEqual(state.faded, []);
    assert.match(state.note, /^Residual network before any augmentation/);
  });
  await t.test('phase 1\'s first step: levels by distance, arcs not one level up faded', async () => {
    await page.click('#next');
    const state = await look(page);
    assert.match(state.note, /^Level graph of phase 1 of 2, with the rooms its path 1 of 4 is found in\. /);
    // Edges by number: 1 -> 2 is 0, 2 -> 4 is 6, 3 -> 5 is 8, 7 -> 4 is 13.
    // Levels s 0; 2, 4, 6 at 1; 3, 5, 7 at 2; t 3.
    assert.deepEqual(state.distances, ['0', '1', '2', '1', '2', '1', '2', '3']);
    for (const arc of ['6:forward', '8:forward', '13:forward']) {
      assert.ok(state.faded.includes(arc), arc + ' is faded');
    }
    for (const arc of ['0:forward', '1:forward', '3:forward', '7:forward', '11:forward']) {
      assert.ok(state.kept.includes(arc), arc + ' is kept');
    }
    // The rooms path 1 was found in: 2 -> 3 (edge 1) still has all of its 9,
    // and nothing can be sent back yet.
    assert.equal(state.rooms['1:forward'], '9');
    assert.ok(state.kept.every((arc) => arc.endsWith(':forward')));
    assert.ok(state.fadedOpacity.every((opacity) => Number(opacity) < 0.5), 'faded arcs are faint');
  });
  await t.test('phase 2\'s step shows phase 2\'s levels', async () => {
    for (let step = 2; step <= 5; ++step) {
      await page.click('#next');
    }
    const state = await look(page);
    assert.match(state.note, /^Level graph of phase 2 of 2, with the rooms its path 1 of 1 is found in\. .*the flow is maximum\.$/);
    assert.deepEqual(state.distances, ['0', '5', '6', '3', '4', '1', '2', '5']);
    assert.ok(state.faded.length > 0);
  });
  await t.test('the cut step fades nothing', async () => {
    await page.click('#next');
    const state = await look(page);
    assert.deepEqual(state.faded, []);
    assert.match(state.note, /^Residual network of the final flow/);
    // The final rooms again: 2 -> 3 is full, and 3 -> 2 has its 9.
    assert.equal(state.rooms['1:forward'], undefined);
    assert.equal(state.rooms['1:backward'], '9');
    assert.equal(state.rooms['13:forward'], '3', '7 -> 4 carries phase 2\'s 3 of its 6');
  });
  await page.close();
});

// A point on edge e's line, half way along, on the screen.
const edgePoint = (page, e) => page.evaluate((index) => {
  const line = document.querySelector(`#e${index} path`);
  const middle = line.getPointAtLength(line.getTotalLength() / 2);
  const screen = middle.matrixTransform(line.getScreenCTM());
  return { x: screen.x, y: screen.y };
}, e);

const answer = async (page, edges, bottleneck) => {
  for (const e of edges) {
    const at = await edgePoint(page, e);
    await page.mouse.click(at.x, at.y);
  }
  await page.fill('#practice-bottleneck', bottleneck);
  await page.click('#practice-check');
  return page.evaluate(() => ({
    title: document.getElementById('step-title').textContent,
    status: document.getElementById('practice-status').textContent,
    tally: document.getElementById('practice-tally').textContent,
  }));
};

test('Your turn takes the level graph\'s paths and refuses an arc that stays on its level', async () => {
  const page = await open('dinic');
  await page.check('#practice-toggle');
  await page.click('#next');
  assert.equal(await page.textContent('#step-title'),
               'Phase 1, path 1 of 4 (augmenting path 1 of 5): your turn');
  const right = await answer(page, [0, 1, 2], '9');
  assert.match(right.status, /^Right: a shortest augmenting path, bottleneck 9\./);
  // Practice asks the rooms the path leaves, so the residual view keeps them.
  await page.check('#residual-toggle');
  const residual = await page.evaluate(() => ({
    note: document.getElementById('residual-note').textContent,
    room: document.querySelector('.residual-arc[data-edge="1"][data-direction="forward"]').dataset.room,
  }));
  assert.match(residual.note, /^Level graph of phase 1 of 2, after its path 1 of 4\. /);
  assert.equal(residual.room, '0', '2 -> 3 is full after the path');
  await page.uncheck('#residual-toggle');
  await page.click('#next');
  // 1 -> 2 -> 4 -> 5 -> 8: every arc has room, but 2 -> 4 stays on level 1.
  const sideways = await answer(page, [0, 6, 4, 5], '1');
  assert.equal(sideways.status, `Not in the level graph of phase 1: 2 ${R} 4 goes from level 1 to level 1; ` +
    'the level graph keeps only the arcs that go from a level to the next. ' +
    `The program took 1 ${R} 2 ${R} 5 ${R} 8, bottleneck 1. Yours differs: an augmenting path, ` +
    'but not one of the level graph.');
  assert.equal(sideways.title, 'Phase 1, path 2 of 4 (augmenting path 2 of 5)');
  assert.equal(sideways.tally, 'So far 1 of 2 paths right (3 to go)');
  await page.close();
});

test('no console error, page error or request leaving the file', () => {
  assert.deepEqual(problems, []);
});
