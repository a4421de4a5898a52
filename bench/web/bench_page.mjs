// The page in headless Chromium: its size by part; how long it takes to be
// ready for a folder; how long it checks the largest ghost of the corpus,
// from the folder given to the results drawn, and where that time goes,
// against dicheck-ghost on the same ghost and, with DICHECK_PAGE_BEFORE (the
// page of another build, such as the one before a change), against that page
// (all measured in turn, round by round, in the same run); and the goals.
// Prints figures and ratios; it never passes or fails.
//   node bench/web/bench_page.mjs [runs]
// The paths come from the same variables as the page's tests (DICHECK_PAGE,
// DICHECK_GHOST, DICHECK_LUA_CPATH, DICHECK_CORPUS) and DICHECK_WEB_BUILD,
// the web build's tree, whose files tell what the WebAssembly holds.
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import {
  dicheckGhost, instrument, largestCorpusGhost, launchChromium, listFiles, paths, utf8,
} from '../../tests/web/browser/support.mjs';
import { pageParts } from './page_parts.mjs';

const runs = Number(process.argv[2] ?? 7);
const GOALS = { ratio: 2.0, pageBytes: 1.2e6, readyMs: 100, editorRatio: 1.1 };

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const ms = (value) => `${value.toFixed(1)} ms`;
const met = (value, goal) => (value <= goal ? 'met' : 'NOT met');

// Before the page's own script: the time the worker says it has compiled
// the checker (on the page's clock, 0 = the start of the navigation), and
// the moments of one check on the clock that the page and its worker share
// (performance.timeOrigin): the folder given, the choice of files back from
// the worker, the check posted to it, its result back (with the worker's
// own times), the results drawn (state done) and the frame after them.
function probe() {
  const now = () => performance.timeOrigin + performance.now();
  const Base = window.Worker;
  window.Worker = class extends Base {
    constructor(...args) {
      super(...args);
      // Added before the page's handler, so it hears each message first.
      this.addEventListener('message', ({ data }) => {
        if (data?.type === 'ready' && window.__workerReady === undefined) window.__workerReady = performance.now();
        if (data?.type === 'choice') window.__times.chosen = now();
        if (data?.type === 'result') {
          Object.assign(window.__times, { result: now(), worker: data.times, stages: data.decisions?.times });
        }
      });
    }

    postMessage(message, ...rest) {
      if (message?.type === 'check') window.__times.posted = now();
      return super.postMessage(message, ...rest);
    }
  };
  window.__times = {};
  document.addEventListener('change', () => { window.__times.given = now(); }, true);
  new MutationObserver(() => {
    if (document.documentElement?.dataset.state !== 'done') return;
    window.__times.done = now();
    requestAnimationFrame(() => setTimeout(() => { window.__times.shown = now(); }));
  }).observe(document, { attributes: true, subtree: true, attributeFilter: ['data-state'] });
}

// The parts of one check, in milliseconds, from the probe's moments.
function breakdown({ given, chosen, posted, result, done, shown, worker, stages }) {
  const inLua = stages.checker + stages.places + (stages.suggestions ?? 0) + stages.ghost;
  return {
    'listing the files and choosing them (ghost module)': chosen - given,
    'reading the files': posted - chosen,
    'passing the files to the worker': worker.received - posted,
    'waiting for the instance of the checker': worker.instance,
    'writing the files into its memory': worker.write,
    'checker': stages.checker,
    'places': stages.places,
    'suggestions': stages.suggestions ?? 0,
    'ghost module (directives, suppressions file)': stages.ghost,
    'the run besides (Lua\'s start, modules, decisions written)': worker.run - inLua,
    'reading the decisions back': worker.read,
    'passing the results to the page': result - worker.posted,
    'drawing them': done - result,
    'until the next frame': shown - done,
    'from the folder given to the results shown': shown - given,
  };
}

const browser = await launchChromium();
try {
  const url = pathToFileURL(paths.page).href;
  console.log(`page: ${paths.page}`);
  const sizes = pageParts(paths.page, process.env.DICHECK_WEB_BUILD);
  const width = Math.max(...sizes.map(([name]) => name.length));
  for (const [name, size, note] of sizes) {
    console.log(`${name.padEnd(width)} ${String(size).padStart(9)} bytes${note ? ` (${note})` : ''}`);
  }
  const pageBytes = fs.statSync(paths.page).size;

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
  // One check: [its moments, upload call to report shown].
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
    return [times, wall];
  };
  const page = await opened(paths.page);
  const before = process.env.DICHECK_PAGE_BEFORE ? await opened(process.env.DICHECK_PAGE_BEFORE) : null;
  const checks = [];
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
    const [times, w] = taken.get(page);
    checks.push(times);
    wall.push(w);
    if (before) {
      const [beforeTimes] = taken.get(before);
      const took = beforeTimes.shown - beforeTimes.given;
      inBefore.push(took);
      paired.push((times.shown - times.given) / took);
    }
  }

  // Every part's median over the checks; the parts' medians need not add up
  // to the median of the whole.
  console.log(`where a check's time goes (medians over ${runs} checks):`);
  const breakdowns = checks.map(breakdown);
  for (const name of Object.keys(breakdowns[0])) {
    console.log(`  ${name.padEnd(60)} ${ms(median(breakdowns.map((parts) => parts[name]))).padStart(10)}`);
  }
  const p = median(checks.map((times) => times.shown - times.given));
  const [w, n] = [median(wall), median(native)];
  console.log(`page, upload call to report shown (with the browser's upload): median ${ms(w)}`);
  console.log(`dicheck-ghost: median ${ms(n)} over ${runs} runs`);
  console.log(`ratio page / dicheck-ghost: ${(p / n).toFixed(2)} (with the upload: ${(w / n).toFixed(2)})`);
  if (before) {
    const b = median(inBefore);
    console.log(`page before (${process.env.DICHECK_PAGE_BEFORE}), folder given to report shown: median ${ms(b)}`);
    console.log(`ratio page / page before: ${(p / b).toFixed(3)} (medians); median of the rounds' ratios ${median(paired).toFixed(3)}; ` +
      `the fastest of each ${(Math.min(...checks.map((times) => times.shown - times.given)) / Math.min(...inBefore)).toFixed(3)}`);
  }

  const ratio = p / n;
  const readyMs = median(ready);
  console.log('goals:');
  console.log(`  the folder given to the results shown, against dicheck-ghost: ${ratio.toFixed(2)}× ` +
    `(at most ${GOALS.ratio.toFixed(1)}×, medians of ${runs}): ${met(ratio, GOALS.ratio)}`);
  console.log(`  page file: ${pageBytes} bytes (at most ${GOALS.pageBytes}): ${met(pageBytes, GOALS.pageBytes)}`);
  console.log(`  ready after load: ${ms(readyMs)} (at most ${GOALS.readyMs} ms): ${met(readyMs, GOALS.readyMs)}`);
  console.log(`  the language server's first diagnostics and edit to diagnostics: within ${GOALS.editorRatio}× ` +
    'of the build before (bench_editor with DICHECK_LSP_BEFORE prints them)');
} finally {
  await browser.close();
}
