// Drives the pages of the three models in examples/ (docs/models.md) in
// Chromium: each loads without a fault, labels its vertices with the names
// its `c name` lines give them, says its steps with those names, and
// steps on to the minimum cut, whose sides and edges are said with them
// too, and so are an augmenting-path run's paths. A page of the same file
// without its name lines shows ids instead.
//   node model_pages_test.mjs PAGE_DIR      (MAXFLOW_CHROMIUM: the browser)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { chromiumPages } from './chromium_pages.mjs';

const [pageDir] = process.argv.slice(2);
const R = '\u2192';
const { open, problems } = chromiumPages(pageDir);

// The vertex labels of the drawing, by id, each its text lines joined by '|'.
const labels = (page) => page.evaluate(() => Object.fromEntries(
  [...document.querySelectorAll('#nodes .node')].map((group) => [Number(group.id.slice(1)),
    [...group.querySelectorAll('text')].map((text) => text.textContent).join('|')])));

const header = (page) => page.evaluate(() => ({
  title: document.getElementById('step-title').textContent,
  path: document.getElementById('step-path').textContent,
  cut: document.getElementById('step-cut').textContent,
  numbers: document.getElementById('step-numbers').textContent,
  last: window.maxflowPage.view ? Number(document.getElementById('step-slider').max) : 0,
}));

// Every step's path text, then the cut step's texts.
async function walk(page) {
  const { last } = await header(page);
  const paths = [];
  for (let step = 1; step < last; ++step) {
    await page.evaluate((to) => window.maxflowPage.moveTo(to), step);
    paths.push((await header(page)).path);
  }
  await page.evaluate((to) => window.maxflowPage.moveTo(to), last);
  return { paths, cut: await header(page) };
}

const cases = [
  {
    name: 'matching', value: 3,
    labels: { 1: 'start|s', 2: 'Alice', 5: 'Dave', 6: 'Cook', 9: 'Nurse', 10: 'end|t' },
    said: /push 1 from start to Alice/,
    sides: 'Source side: start, Bob, Carol, Cook',
    cutEdges: [`start${R}Alice (1)`, `start${R}Dave (1)`, `Cook${R}end (1)`],
  },
  {
    name: 'baseball', value: 6,
    labels: { 1: 'games|s', 2: 'Atlanta-New York (6 left)', 4: 'Atlanta (83 won)', 7: 'at most 83|t' },
    said: /push 6 from games to Atlanta-New York \(6 left\)/,
    sides: 'Source side: games, Atlanta-New York (6 left), Atlanta (83 won), New York (78 won)',
    cutEdges: [`games${R}Atlanta-Montreal (1 left) (1)`, `New York (78 won)${R}at most 83 (5)`],
  },
  {
    name: 'disjoint_paths', value: 2,
    labels: { 1: 'Home|s', 3: 'Bridge', 7: 'Office|t' },
    said: /from Home to Park/,
    sides: 'Source side: Home, Park, Bridge, Market, Station, School',
    cutEdges: [`Station${R}Office (1)`, `School${R}Office (1)`],
  },
];

for (const c of cases) {
  test(`the ${c.name} model's page names its vertices and steps to the cut`, async () => {
    const page = await open(`model_${c.name}`);
    const shown = await labels(page);
    for (const [id, label] of Object.entries(c.labels)) {
      assert.equal(shown[id], label, `vertex ${id}`);
    }
    const { paths, cut } = await walk(page);
    assert.ok(paths.some((path) => c.said.test(path)), paths.join('\n'));
    assert.ok(paths.every((path) => /\(rule [1-5]\)/.test(path)), 'every step names its rules');
    assert.match(cut.title, /cut/i);
    assert.ok(cut.path.startsWith(c.sides), cut.path);
    for (const edge of c.cutEdges) {
      assert.ok(cut.cut.includes(edge), `${edge} in ${cut.cut}`);
    }
    assert.ok(cut.cut.endsWith(`= ${c.value}`), cut.cut);
    await page.close();
  });
}

test('an augmenting-path run of a model says its paths and bottlenecks with the names', async () => {
  const page = await open('model_matching_paths');
  const { last } = await header(page);
  const said = [];
  for (let step = 1; step < last; ++step) {
    await page.evaluate((to) => window.maxflowPage.moveTo(to), step);
    const { path } = await header(page);
    said.push(path + ' / ' + await page.evaluate(() => document.getElementById('step-bottleneck').textContent));
  }
  // Edmonds-Karp's shortest paths: the third moves Alice from Cook to Driver.
  assert.deepEqual(said, [
    `Path: start ${R} Alice ${R} Cook ${R} end / Bottleneck 1, on start ${R} Alice`,
    `Path: start ${R} Dave ${R} Teacher ${R} end / Bottleneck 1, on start ${R} Dave`,
    `Path: start ${R} Bob ${R} Cook \u21e0 Alice (cancels flow) ${R} Driver ${R} end / Bottleneck 1, on start ${R} Bob`,
  ]);
  await page.close();
});

test('the same model without its name lines shows ids', async () => {
  const page = await open('model_matching_unnamed');
  const shown = await labels(page);
  assert.equal(shown[1], '1|s');
  assert.equal(shown[2], '2');
  const { paths, cut } = await walk(page);
  assert.ok(paths.some((path) => /push 1 from 1 to 2/.test(path)), paths.join('\n'));
  assert.ok(cut.path.startsWith('Source side: 1, 3, 4, 6'), cut.path);
  await page.close();
});

test('no console error, page error or request leaving the file', () => {
  assert.deepEqual(problems, []);
});
