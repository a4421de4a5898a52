// What the page's tests in browsers share: where things are, the browsers,
// the page opened for a describe block, the page's hooks, the reports of
// dicheck-ghost and the one the page saves, ghosts made in temporary folders
// and .nar archives.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { after, before } from 'node:test';
import { zipBytes } from '../zip_writer.cjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const source = path.resolve(here, '../../..');
const build = process.env.DICHECK_BUILD ?? path.join(source, 'build');

export const paths = {
  page: process.env.DICHECK_PAGE ?? path.join(build, 'dicheck.html'),
  dicheckGhost: process.env.DICHECK_GHOST ?? path.join(build, 'dicheck-ghost'),
  luaCpath: process.env.DICHECK_LUA_CPATH ?? `${path.join(build, 'lua')}/?.so;;`,
  corpus: process.env.DICHECK_CORPUS ?? path.resolve(source, '../shared/corpus'),
  fileCases: path.join(source, 'tests/packaging/ghost_files_cases.json'),
  screenshot: process.env.DICHECK_SCREENSHOT ?? path.join(build, 'web-page-results.png'),
};

// A missing browser or puppeteer-core is a broken setup, not a reason to skip.
export async function loadPuppeteer() {
  try {
    return (await import('puppeteer-core')).default;
  } catch (error) {
    throw new Error(`puppeteer-core is missing in tests/web/node_modules: run scripts/setup.sh (${error.message})`);
  }
}

function findProgram(variable, fixed, names) {
  const candidates = [process.env[variable], fixed,
    ...(process.env.PATH ?? '').split(':').flatMap((dir) => names.map((name) => path.join(dir, name)))];
  const found = candidates.find((file) => file && fs.existsSync(file));
  if (!found) throw new Error(`${names[0]} is missing (Debian package ${names[0]}; scripts/setup.sh installs it)`);
  return found;
}

export function tempDir(prefix = 'dicheck-page-') {
  return fs.mkdtempSync(path.join(os.tmpdir(), prefix));
}

// Headless Chromium with a fresh profile; lang sets both the UI language
// and Accept-Language.
export async function launchChromium({ lang = 'ja' } = {}) {
  const puppeteer = await loadPuppeteer();
  const profile = tempDir('dicheck-chromium-');
  const args = ['--headless=new', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`, `--lang=${lang}`, `--accept-lang=${lang}`];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: findProgram('CHROMIUM', '/usr/bin/chromium', ['chromium', 'chromium-browser']),
    headless: true, args, env: { ...process.env, LANG: lang === 'ja' ? 'ja_JP.UTF-8' : 'en_US.UTF-8', LANGUAGE: lang },
  });
  // Chromium may still write to its profile while it closes: removed at exit.
  process.once('exit', () => fs.rmSync(profile, { recursive: true, force: true, maxRetries: 3 }));
  return browser;
}

export async function launchFirefox({ lang = 'ja' } = {}) {
  const puppeteer = await loadPuppeteer();
  return puppeteer.launch({
    browser: 'firefox',
    executablePath: findProgram('FIREFOX', '/usr/bin/firefox-esr', ['firefox-esr', 'firefox']),
    headless: true,
    extraPrefsFirefox: { 'intl.accept_languages': lang, 'intl.locale.requested': lang },
  });
}

// The fixture of a describe block: a browser from launch(), the page opened
// in it and a temporary folder, made before its tests and closed and removed
// after them. The fields of the object returned are set once before() ran.
export function usePage(launch) {
  const fixture = { browser: undefined, page: undefined, work: undefined };
  before(async () => {
    fixture.work = tempDir();
    fixture.browser = await launch();
    fixture.page = await openPage(fixture.browser);
  });
  after(async () => {
    await fixture.browser?.close();
    fs.rmSync(fixture.work, { recursive: true, force: true });
  });
  return fixture;
}

// The page opened from the disk, with the observer of instrument().
export async function openPage(browser, { viewport = { width: 1200, height: 900 } } = {}) {
  if (!fs.existsSync(paths.page)) throw new Error(`the page is missing: ${paths.page} (target dicheck_page)`);
  const page = await browser.newPage();
  await page.setViewport(viewport);
  page.dialogs = [];
  page.on('dialog', async (dialog) => {
    page.dialogs.push(dialog.message());
    await dialog.dismiss().catch(() => {});
  });
  // From the first byte on: the requests, and what the page's
  // Content-Security-Policy refused to load.
  page.requests = watchRequests(page);
  await page.evaluateOnNewDocument(() => {
    window.__refused = [];
    document.addEventListener('securitypolicyviolation',
      (event) => window.__refused.push(`${event.violatedDirective} ${event.blockedURI}`));
  });
  await page.goto(pathToFileURL(paths.page).href);
  await instrument(page);
  return page;
}

// Waits until the page is ready and counts every end of a check (state done
// or error), so that a test waits for the end of the check it started and
// not sees the one before.
export async function instrument(page) {
  await waitReady(page);
  await page.evaluate(() => {
    window.__checkEnds = 0;
    let last = document.documentElement.dataset.state;
    // Every value the state took, also those that did not last until the
    // observer ran: each record's old value is the one before the next.
    new MutationObserver((records) => {
      const values = records.slice(1).map((record) => record.oldValue);
      values.push(document.documentElement.dataset.state);
      for (const now of values) {
        if ((now === 'done' || now === 'error') && now !== last) window.__checkEnds++;
        last = now;
      }
    }).observe(document.documentElement, { attributes: true, attributeOldValue: true, attributeFilter: ['data-state'] });
  });
}

export const state = (page) => page.evaluate(() => document.documentElement.dataset.state);

// Ready for a folder: state idle, or the end of a check.
export async function waitReady(page, timeout = 30000) {
  await page.waitForFunction(() => ['idle', 'done', 'error'].includes(document.documentElement.dataset.state),
    { timeout, polling: 50 });
}

const endCount = (page) => page.evaluate(() => window.__checkEnds);

async function outcome(page) {
  return page.evaluate(() => ({
    state: document.documentElement.dataset.state,
    error: document.documentElement.dataset.error ?? null,
    report: document.getElementById('report-text')?.textContent ?? null,
    message: document.getElementById('error-message')?.textContent ?? null,
    errorText: document.getElementById('error-text')?.textContent ?? null,
  }));
}

// Runs start(), which hands the page something to check, and waits for that
// check to end; returns state, error reason, report and error text.
export async function runCheck(page, start, timeout = 60000) {
  const before = await endCount(page);
  await start();
  try {
    await page.waitForFunction((n) => window.__checkEnds > n, { timeout, polling: 50 }, before);
  } catch (error) {
    const now = await outcome(page);
    throw new Error(`the check did not end within ${timeout} ms; the page is ${why(now)} (${error.message})`);
  }
  return outcome(page);
}

export async function checkFolder(page, folder, timeout) {
  const input = await page.$('#ghost-folder');
  return runCheck(page, () => input.uploadFile(folder), timeout);
}

export async function checkArchive(page, file) {
  const input = await page.$('#ghost-archive');
  return runCheck(page, () => input.uploadFile(file));
}

// What dicheck-ghost prints for a ghost, as bytes, and its exit status.
export function dicheckGhost(folder) {
  const run = spawnSync(paths.dicheckGhost, [folder], {
    env: { ...process.env, LUA_CPATH_5_4: paths.luaCpath }, maxBuffer: 1 << 28,
  });
  if (run.error) throw run.error;
  return { status: run.status, stdout: run.stdout, stderr: run.stderr.toString() };
}

export function expectedReport(folder) {
  const run = dicheckGhost(folder);
  if (run.status !== 0 && run.status !== 1) {
    throw new Error(`dicheck-ghost ${folder} ended with ${run.status}: ${run.stderr}`);
  }
  return run.stdout;
}

export const utf8 = (text) => Buffer.from(text ?? '', 'utf8');

export function corpusGhosts() {
  if (!fs.existsSync(paths.corpus)) throw new Error(`the corpus is missing: ${paths.corpus}`);
  return fs.readdirSync(paths.corpus).sort()
    .map((name) => path.join(paths.corpus, name))
    .filter((dir) => fs.statSync(dir).isDirectory());
}

const treeSize = (dir) => listFiles(dir).reduce((sum, [, file]) => sum + fs.statSync(file).size, 0);

export function largestCorpusGhost() {
  return corpusGhosts().map((dir) => [treeSize(dir), dir]).sort((a, b) => b[0] - a[0])[0][1];
}

// Writes files (path relative to root, "/" between folders -> string or
// Buffer) and empty folders below root.
export function writeTree(root, files = {}, folders = []) {
  for (const folder of folders) fs.mkdirSync(path.join(root, folder), { recursive: true });
  for (const [name, content] of Object.entries(files)) {
    const file = path.join(root, name);
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(file, content);
  }
  return root;
}

export function copyTree(from, to) {
  fs.cpSync(from, to, { recursive: true });
  // The corpus is read-only; the copy must be writable to be added to and removed.
  const chmod = (dir) => {
    fs.chmodSync(dir, 0o755);
    for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
      const full = path.join(dir, entry.name);
      if (entry.isDirectory()) chmod(full); else fs.chmodSync(full, 0o644);
    }
  };
  chmod(to);
  return to;
}

// Every file below dir: [path relative to dir with "/", full path], sorted.
export function listFiles(dir, prefix = '') {
  return fs.readdirSync(dir, { withFileTypes: true }).sort((a, b) => (a.name < b.name ? -1 : 1))
    .flatMap((entry) => {
      const full = path.join(dir, entry.name);
      const rel = prefix + entry.name;
      return entry.isDirectory() ? listFiles(full, rel + '/') : [[rel, full]];
    });
}

// .nar made by Info-ZIP's zip from inside the ghost's folder, as a ghost's
// author makes one; stored: every entry as it is, not deflated.
export function zipNar(ghost, nar, { stored = false } = {}) {
  const run = spawnSync('zip', ['-q', '-r', '-X', ...(stored ? ['-0'] : []), nar, '.'], { cwd: ghost });
  if (run.status !== 0) throw new Error(`zip failed: ${run.stderr}`);
  return nar;
}

export function toCp932(text) {
  const run = spawnSync('iconv', ['-f', 'UTF-8', '-t', 'CP932'], { input: text });
  if (run.status !== 0) throw new Error(`iconv cannot write ${text} in CP932`);
  return run.stdout;
}

export function fromCp932(bytes) {
  const run = spawnSync('iconv', ['-f', 'CP932', '-t', 'UTF-8'], { input: bytes });
  if (run.status !== 0) throw new Error('iconv cannot read the bytes as CP932');
  return run.stdout.toString('utf8');
}

// A zip whose entry names are the given bytes, without the UTF-8 flag (bit
// 11), as archivers on a Japanese Windows write them; entries deflated.
// entries: [[name bytes, content bytes]].
export function writeZip(file, entries) {
  fs.writeFileSync(file, zipBytes(entries.map(([name, content]) => ({ name, content, deflate: true }))));
  return file;
}

// What the page tried to load: every request besides loading itself and its
// blob: and data: URLs, and what its Content-Security-Policy refused.
export async function loadsTried(page) {
  return { requests: [...page.requests], refused: await page.evaluate(() => window.__refused) };
}

function watchRequests(page) {
  const own = pathToFileURL(paths.page).href;
  const seen = [];
  page.on('request', (request) => {
    const url = request.url();
    if (url !== own && !url.startsWith('blob:') && !url.startsWith('data:')) seen.push(url);
  });
  return seen;
}

// Markup as names: a talk, a variable and a file each get their own, since
// a variable named as a talk is a call of it and no finding.
export const HOSTILE = {
  talk: '<img src=x onerror=alert(1)>',
  variable: '<img src=x onerror=alert(2)>',
  file: '<img src=x onerror=alert(3)>',
};

export function hostileGhost(root) {
  return writeTree(root, {
    [`ghost/master/dic${HOSTILE.file}.txt`]: `＊${HOSTILE.talk}\n（${HOSTILE.variable}）\n`,
  });
}

// Which of the names the results show as text, and the img elements that
// markup made from them would have created.
export function hostileTraces(page) {
  return page.evaluate((names) => {
    const text = document.getElementById('findings').innerText;
    return {
      notShown: names.filter((name) => !text.includes(name)),
      images: [...document.querySelectorAll('img')]
        .filter((img) => img.getAttribute('src') === 'x' || img.hasAttribute('onerror'))
        .map((img) => img.outerHTML),
    };
  }, Object.values(HOSTILE));
}

// After a check of hostileGhost(ghost): the report is dicheck-ghost's, and
// the results and the place of the finding show every name as text, with
// no element, dialog or load made from one.
export async function assertHostileShownAsText(page, got, ghost) {
  assert.equal(got.state, 'done', why(got));
  const expected = expectedReport(ghost);
  assert.ok(utf8(got.report).equals(expected), reportDiff(utf8(got.report), expected));
  await showPlace(page, 0);
  await waitPlaceText(page, `（${HOSTILE.variable}）`);
  const traces = await hostileTraces(page);
  assert.deepEqual(traces.notShown, [], 'the results show every name as text');
  assert.deepEqual(traces.images, [], 'no img element made from a name');
  assert.deepEqual(page.dialogs, [], 'no dialog');
  assert.deepEqual(await loadsTried(page), { requests: [], refused: [] }, 'no load (an img would load x)');
}

// Asks for the place of the n-th finding, as a click on its control.
export async function showPlace(page, n) {
  const controls = await page.$$('#findings button, #findings summary, #findings a[href]');
  if (!controls[n]) throw new Error(`no control for finding ${n} in #findings`);
  await controls[n].click();
}

// Waits until the place shown under a finding holds text.
export async function waitPlaceText(page, text, timeout = 10000) {
  await page.waitForFunction((wanted) => [...document.querySelectorAll('#findings .place')]
    .some((place) => place.innerText.replace(/\s+/g, '').includes(wanted.replace(/\s+/g, ''))),
  { timeout, polling: 50 }, text);
}

// The bytes "Save report" gives: the file it makes is caught as it is made,
// and its download kept from happening.
export async function savedReport(page) {
  const bytes = await page.evaluate(async () => {
    const made = [];
    const createObjectURL = URL.createObjectURL;
    URL.createObjectURL = (blob) => {
      made.push(blob);
      return createObjectURL.call(URL, blob);
    };
    const noDownload = (event) => event.preventDefault();
    document.addEventListener('click', noDownload, true);
    try {
      document.getElementById('save-report').click();
    } finally {
      URL.createObjectURL = createObjectURL;
      document.removeEventListener('click', noDownload, true);
    }
    return made.length === 1 ? [...new Uint8Array(await made[0].arrayBuffer())] : null;
  });
  if (!bytes) throw new Error('Save report made no file');
  return Buffer.from(bytes);
}

// The first differing line of two reports, for a readable failure.
export function reportDiff(actual, expected) {
  const a = actual.toString('utf8').split('\n');
  const e = expected.toString('utf8').split('\n');
  for (let i = 0; i < Math.max(a.length, e.length); i++) {
    if (a[i] !== e[i]) return `line ${i + 1}: page ${JSON.stringify(a[i])}, dicheck-ghost ${JSON.stringify(e[i])}`;
  }
  return 'the same lines (bytes differ)';
}

// Why a check ended as it did, for a failure's message.
export const why = (got) => `${got.state} ${got.error ?? ''}: ${got.message ?? ''} ${got.errorText ?? ''}`.trim();
