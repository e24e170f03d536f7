// Drives "Your turn" past its first checks, in Chromium at 1280x800: the
// list of edges (first in the Tab order, ordered by tail then head, each
// with its flow and room), Example D's five paths answered by keyboard alone
// in at most 40 key presses, clicks that pick the edge whose line is nearest
// (the midpoints of 50 edges of a 30-vertex drawing, drawn dense), the
// rooms a path leaves (typed and checked, or filled in as the program does
// it, matching the residual view, which shows "?" on those arcs until then) and the cut (marked by clicks and by
// keys, checked against the program's).
//   node practice_test.mjs PAGE_DIR      (MAXFLOW_CHROMIUM: the browser)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { chromiumPages } from './chromium_pages.mjs';

const [pageDir] = process.argv.slice(2);
const { open, problems } = chromiumPages(pageDir);
const R = '\u2192';

const status = (page) => page.locator('#practice-status').textContent();
const focused = (page) => page.evaluate(() => {
  const at = document.activeElement;
  return at.dataset.edge !== undefined ? `edge ${at.dataset.edge}` : at.id || at.tagName;
});
const picked = (page) => page.evaluate(() => [...document.querySelectorAll('#edges .edge.picked')]
  .map((group) => group.id).sort());

test('the list of edges comes first in the Tab order, by tail then head, with each edge\'s flow and room', async () => {
  const page = await open('example_d');
  await page.check('#practice-toggle');
  await page.evaluate(() => window.maxflowPage.moveTo(1));
  await page.click('#practice-bottleneck');
  await page.fill('#practice-bottleneck', '9');
  for (const e of [0, 1, 2]) await page.click(`#practice-edges button[data-edge="${e}"]`);
  await page.click('#practice-check');
  await page.click('#practice-next');
  const entries = await page.evaluate(() => [...document.querySelectorAll('#practice-edges button')]
    .map((button) => `${button.dataset.edge} ${button.textContent}`));
  assert.deepEqual(entries.slice(0, 6), [
    `0 0 ${R} 1: flow 9/10, room 1`, `3 0 ${R} 3: flow 0/5, room 5`, `11 0 ${R} 5: flow 0/15, room 15`,
    `1 1 ${R} 2: flow 9/9, room 0`, `6 1 ${R} 3: flow 0/4, room 4`, `7 1 ${R} 4: flow 0/15, room 15`,
  ]);
  assert.equal(entries.length, 15);
  assert.equal(await focused(page), 'edge 2', 'Next path hands the focus to the list, at its last entry used');
  await page.keyboard.press('Tab');
  assert.equal(await focused(page), 'practice-bottleneck', 'one Tab leaves the list');
  await page.keyboard.press('Tab');
  assert.equal(await focused(page), 'practice-check');
  await page.keyboard.press('Shift+Tab');
  await page.keyboard.press('Shift+Tab');
  assert.equal(await focused(page), 'edge 2', 'the list is one stop, before the bottleneck');
  await page.keyboard.press('ArrowUp');
  await page.keyboard.press('ArrowUp');
  assert.equal(await focused(page), 'edge 7', 'the arrows move along the list: 1 -> 4, 2 -> 4, 2 -> 7');
  await page.keyboard.press('Enter');
  assert.deepEqual(await picked(page), ['e7']);
  await page.keyboard.press('Shift+Tab');
  await page.keyboard.press('Tab');
  assert.equal(await focused(page), 'edge 7', 'the list keeps the entry last focused');
  await page.close();
});

test('Example D\'s five paths take at most 40 key presses, from the Your turn box on', async () => {
  const page = await open('example_d');
  await page.focus('#practice-toggle');
  let presses = 0;
  const press = async (key) => {
    ++presses;
    await page.keyboard.press(key);
  };
  await press('Space');
  await press('ArrowRight');
  while (!(await focused(page)).startsWith('edge')) {
    await press('Tab');
    assert.ok(presses < 10, 'Tab reaches the list of edges');
  }
  // Each path as the vertices after s, typed in the list, then its bottleneck.
  const answers = [['127', '9'], ['147', '1'], ['347', '5'], ['567', '10'], ['56347', '3']];
  for (const [i, [vertices, bottleneck]] of answers.entries()) {
    for (const v of vertices) await press(v);
    assert.equal(await focused(page), 'practice-bottleneck', 'a walk that reaches t hands on the focus');
    for (const digit of bottleneck) await press(digit);
    await press('Enter');
    assert.ok((await status(page)).startsWith('Right: a shortest augmenting path'), await status(page));
    assert.equal(await focused(page), 'practice-next');
    if (i + 1 < answers.length) await press('Enter');
  }
  assert.equal(await page.locator('#practice-tally').textContent(), '5 of 5 paths right');
  assert.ok(presses <= 40, `${presses} key presses`);
  await page.close();
});

test('a typed vertex no edge reaches is said, and Backspace takes the last edge back', async () => {
  const page = await open('example_d');
  await page.check('#practice-toggle');
  await page.evaluate(() => window.maxflowPage.moveTo(1));
  await page.locator('#practice-edges button[data-edge="0"]').focus();
  await page.keyboard.press('1');
  await page.keyboard.press('7');
  assert.equal(await status(page), 'No edge joins 1 to 7 (off the walk so far).');
  await page.keyboard.press('2');
  assert.deepEqual(await picked(page), ['e0', 'e1']);
  await page.keyboard.press('Backspace');
  assert.deepEqual(await picked(page), ['e0']);
  assert.equal(await status(page), `Your walk from s: 0 ${R} 1. Type the next vertex.`);
  await page.close();
});

// A seeded choice, the same at every run (Park-Miller).
const chooser = (seed) => {
  let x = seed;
  return (n) => {
    x = (x * 16807) % 2147483647;
    return x % n;
  };
};

test('a click picks the edge whose line passes nearest, at the midpoints of 50 edges of a dense drawing', async () => {
  const page = await open('network_30');
  await page.check('#practice-toggle');
  await page.evaluate(() => window.maxflowPage.moveTo(1));
  const middles = await page.evaluate(() => [...document.querySelectorAll('#edges .edge')].map((group) => {
    const line = group.querySelector('path');
    const middle = line.getPointAtLength(line.getTotalLength() / 2);
    const screen = middle.matrixTransform(line.getScreenCTM());
    return { id: group.id, x: screen.x, y: screen.y };
  }));
  assert.ok(middles.length > 50, 'some edges of the 70 are refused, most are drawn');
  const next = chooser(4242);
  const expected = new Set();
  for (let i = 0; i < 50; ++i) {
    const { id, x, y } = middles[next(middles.length)];
    await page.mouse.click(x, y);
    if (expected.has(id)) expected.delete(id);
    else expected.add(id);
    assert.deepEqual(await picked(page), [...expected].sort(), `click ${i + 1}, on ${id}`);
  }
  await page.close();
});

// Path 1 of Example D (0 -> 1 -> 2 -> 7, bottleneck 9) answered by clicks in the list.
const answerFirstPath = async (page) => {
  await page.check('#practice-toggle');
  await page.evaluate(() => window.maxflowPage.moveTo(1));
  for (const e of [0, 1, 2]) await page.click(`#practice-edges button[data-edge="${e}"]`);
  await page.fill('#practice-bottleneck', '9');
  await page.click('#practice-check');
};

test('the rooms a path leaves are checked arc by arc, with the rule and its arithmetic', async () => {
  const page = await open('example_d');
  await answerFirstPath(page);
  const arcs = await page.evaluate(() => [...document.querySelectorAll('#practice-room-list li')]
    .map((item) => item.textContent));
  assert.deepEqual(arcs, [`0 ${R} 1 (crossed), was 10:`, `1 ${R} 0 (back), was 0:`, `1 ${R} 2 (crossed), was 9:`,
    `2 ${R} 1 (back), was 0:`, `2 ${R} 7 (crossed), was 10:`, `7 ${R} 2 (back), was 0:`]);
  // The residual view asks too: the path's arcs show "?", the one left without room as well.
  const shownRooms = () => page.evaluate(() => [...document.querySelectorAll('#practice-room-list input')]
    .map((input) => {
      const [from, to] = input.dataset.arc.split('-');
      const arc = [...document.querySelectorAll('g.residual-arc')]
        .find((group) => group.dataset.from === from && group.dataset.to === to);
      return `${arc.querySelector('text').textContent} ${getComputedStyle(arc).display !== 'none'}`;
    }));
  await page.check('#residual-toggle');
  assert.deepEqual(await shownRooms(), Array(6).fill('? true'));
  const typed = ['1', '9', '9', '0', '1', '9'];
  const inputs = page.locator('#practice-room-list input');
  for (const [i, value] of typed.entries()) await inputs.nth(i).fill(value);
  await inputs.nth(5).press('Enter');
  assert.ok((await status(page)).endsWith(`2 rooms are wrong: 1 ${R} 2: you typed 9, the room is 0 (forward room ` +
    `falls by the bottleneck: 9 - 9 = 0); 2 ${R} 1: you typed 0, the room is 9 (backward room rises by it: ` +
    '0 + 9 = 9).'), await status(page));
  assert.deepEqual(await shownRooms(), ['1 true', '9 true', '0 false', '9 true', '1 true', '9 true'],
    'once checked, the residual view shows the rooms');
  await page.click('#practice-rooms-fill');
  const filled = await page.evaluate(() => [...document.querySelectorAll('#practice-room-list input')]
    .map((input) => {
      const [from, to] = input.dataset.arc.split('-');
      const arc = [...document.querySelectorAll('g.residual-arc')]
        .find((group) => group.dataset.from === from && group.dataset.to === to);
      return [input.value, arc.dataset.room];
    }));
  assert.deepEqual(filled.map(([value]) => value), ['1', '9', '0', '9', '1', '9']);
  for (const [value, room] of filled) assert.equal(value, room, 'the residual view shows the same rooms');
  await page.click('#practice-rooms-check');
  assert.ok((await status(page)).endsWith('Every room is right.'), await status(page));
  await page.close();
});

test('the learner marks the cut by clicks and keys, and is told which vertex is on the wrong side', async () => {
  const page = await open('example_d');
  await page.check('#practice-toggle');
  await page.evaluate(() => window.maxflowPage.moveTo(6));
  assert.equal(await page.locator('#step-title').textContent(), 'Minimum cut: your turn');
  assert.equal(await page.locator('#edges .edge.cut-edge').count(), 0, 'the cut stays hidden');
  const centre = (id) => page.evaluate((v) => {
    const ring = document.querySelector(`#v${v} ellipse`);
    const box = ring.getBoundingClientRect();
    return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  }, id);
  for (const v of [5, 6]) {
    const at = await centre(v);
    await page.mouse.click(at.x, at.y);
  }
  assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll('#nodes .node.marked')]
    .map((group) => group.id)), ['v0', 'v5', 'v6'], 's starts marked');
  await page.click('#practice-cut-check');
  assert.equal(await status(page), `Not the minimum cut the program found: vertex 3 is reachable: the arc 6 ${R} 3 ` +
    'still has room 3 from source-side vertex 6. Your cut\'s capacity is 31; the flow is 28.');
  await page.locator('#practice-vertices button[data-vertex="0"]').focus();
  for (let i = 0; i < 3; ++i) await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Space');
  await page.keyboard.press('Tab');
  assert.equal(await focused(page), 'practice-cut-check', 'the list of vertices is one stop');
  await page.keyboard.press('Enter');
  assert.equal(await status(page), 'Right: the minimum cut the program found. Your cut\'s capacity is 28; the flow is 28.');
  assert.equal(await page.locator('#step-title').textContent(), 'Minimum cut');
  assert.equal(await page.locator('#edges .edge.cut-edge').count(), 3, 'the program\'s cut shows');
  assert.equal(await page.locator('#nodes .node.marked').count(), 0);
  await page.close();
});

test('no console error, page error or request leaving the file', () => {
  assert.deepEqual(problems, []);
});
