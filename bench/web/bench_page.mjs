// The page in headless Chromium: how long it takes to be ready for a folder,
// how long it checks the largest ghost of the corpus against dicheck-ghost
// on the same ghost and, with DICHECK_PAGE_BEFORE (the page of another
// build, such as the one before a change), against that page (all measured
// in turn, round by round, in the same run), and its size.
// Prints figures and ratios; it never passes or fails.
//   node bench/web/bench_page.mjs [runs]
// The paths come from the same variables as the page's tests (DICHECK_PAGE,
// DICHECK_GHOST, DICHECK_LUA_CPATH, DICHECK_CORPUS).
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import {
  dicheckGhost, instrument, largestCorpusGhost, launchChromium, listFiles, paths, utf8,
} from '../../tests/web/browser/support.mjs';

const runs = Number(process.argv[2] ?? 7);
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const ms = (value) => `${value.toFixed(1)} ms`;

// Before the page's own script: the time the worker says it has compiled
// the checker, and the times a folder is given and a check ends, all on the
// page's clock (0 = the start of the navigation).
function probe() {
  const Base = window.Worker;
  window.Worker = class extends Base {
    constructor(...args) {
      super(...args);
      this.addEventListener('message', (event) => {
        if (event.data?.type === 'ready' && window.__workerReady === undefined) window.__workerReady = performance.now();
      });
    }
  };
  window.__times = {};
  document.addEventListener('change', () => { window.__times.given = performance.now(); }, true);
  new MutationObserver(() => {
    if (document.documentElement?.dataset.state !== 'done') return;
    window.__times.done = performance.now();
    // The report shown: the frame after the results were written.
    requestAnimationFrame(() => setTimeout(() => { window.__times.shown = performance.now(); }));
  }).observe(document, { attributes: true, subtree: true, attributeFilter: ['data-state'] });
}

const browser = await launchChromium();
try {
  const url = pathToFileURL(paths.page).href;
  console.log(`page: ${paths.page}`);
  console.log(`size: ${fs.statSync(paths.page).size} bytes`);

  // Ready: the page's script has run (state idle) and its worker has
  // compiled the checker.
  const ready = [];
  const loaded = [];
  for (let i = 0; i < runs; i++) {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(probe);
    await page.goto(url);
    await page.waitForFunction(() => window.__workerReady !== undefined &&
      document.documentElement.dataset.state === 'idle', { polling: 10, timeout: 60000 });
    const times = await page.evaluate(() => ({
      ready: window.__workerReady,
      load: performance.getEntriesByType('navigation')[0].loadEventEnd,
    }));
    ready.push(times.ready);
    loaded.push(times.load);
    await page.close();
  }
  console.log(`load event: median ${ms(median(loaded))} over ${runs} loads`);
  console.log(`ready for a folder (worker compiled): median ${ms(median(ready))}, ` +
    `min ${ms(Math.min(...ready))}, max ${ms(Math.max(...ready))} over ${runs} loads`);

  // The largest ghost: the page from the folder given to the report shown,
  // dicheck-ghost and the page before, in turn.
  const ghost = largestCorpusGhost();
  const bytes = listFiles(ghost).reduce((sum, [, file]) => sum + fs.statSync(file).size, 0);
  console.log(`ghost: ${path.basename(ghost)} (${bytes} bytes in ${listFiles(ghost).length} files)`);
  const expected = dicheckGhost(ghost).stdout;
  const opened = async (file) => {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(probe);
    await page.goto(pathToFileURL(file).href);
    await instrument(page);
    await page.waitForFunction(() => window.__workerReady !== undefined, { timeout: 60000 });
    return page;
  };
  // One check: [folder given to report shown, upload call to report shown].
  const checkOn = async (page) => {
    // A page behind another draws no frames.
    await page.bringToFront();
    await page.evaluate(() => { window.__times = {}; });
    const input = await page.$('#ghost-folder');
    const given = process.hrtime.bigint();
    await input.uploadFile(ghost);
    await page.waitForFunction(() => window.__times.shown !== undefined, { polling: 5, timeout: 60000 });
    const wall = Number(process.hrtime.bigint() - given) / 1e6;
    const times = await page.evaluate(() => window.__times);
    const report = await page.$eval('#report-text', (node) => node.textContent);
    if (!utf8(report).equals(expected)) throw new Error('the page showed another report than dicheck-ghost');
    return [times.shown - times.given, wall];
  };
  const page = await opened(paths.page);
  const before = process.env.DICHECK_PAGE_BEFORE ? await opened(process.env.DICHECK_PAGE_BEFORE) : null;
  const inPage = [];
  const wall = [];
  const native = [];
  const inBefore = [];
  const paired = [];
  for (let i = 0; i < runs; i++) {
    const start = process.hrtime.bigint();
    const run = dicheckGhost(ghost);
    native.push(Number(process.hrtime.bigint() - start) / 1e6);
    if (!run.stdout.equals(expected)) throw new Error('dicheck-ghost printed another report');

    // Each goes first in every other round, so that neither always comes
    // after the other.
    const order = before && i % 2 ? [before, page] : [page, before];
    const taken = new Map();
    for (const which of order.filter(Boolean)) taken.set(which, await checkOn(which));
    const [p, w] = taken.get(page);
    inPage.push(p);
    wall.push(w);
    if (before) {
      inBefore.push(taken.get(before)[0]);
      paired.push(p / taken.get(before)[0]);
    }
  }
  const [p, w, n] = [median(inPage), median(wall), median(native)];
  console.log(`page, folder given to report shown: median ${ms(p)} over ${runs} checks`);
  console.log(`page, upload call to report shown (with the browser's upload): median ${ms(w)}`);
  console.log(`dicheck-ghost: median ${ms(n)} over ${runs} runs`);
  console.log(`ratio page / dicheck-ghost: ${(p / n).toFixed(2)} (with the upload: ${(w / n).toFixed(2)})`);
  if (before) {
    const b = median(inBefore);
    console.log(`page before (${process.env.DICHECK_PAGE_BEFORE}), folder given to report shown: median ${ms(b)}`);
    console.log(`ratio page / page before: ${(p / b).toFixed(3)} (medians); median of the rounds' ratios ${median(paired).toFixed(3)}; ` +
      `the fastest of each ${(Math.min(...inPage) / Math.min(...inBefore)).toFixed(3)}`);
  }
} finally {
  await browser.close();
}
