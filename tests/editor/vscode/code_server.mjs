// code-server for the extension's test: its own settings, extensions and
// temporary folders, the .vsix installed, listening on a loopback port; and
// the workbench opened in Chromium, with the few actions the test takes.
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchChromium, tempDir } from '../../web/browser/support.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const codeServer = path.join(here, 'node_modules/.bin/code-server');

const settings = {
  'workbench.startupEditor': 'none',
  'workbench.tips.enabled': false,
  'workbench.colorTheme': 'Default Dark Modern',
  'telemetry.telemetryLevel': 'off',
  'extensions.autoCheckUpdates': false,
  'extensions.autoUpdate': false,
  'update.mode': 'none',
  'editor.minimap.enabled': false,
  'editor.hover.delay': 200,
  'window.commandCenter': false,
};

// home: an empty folder that holds everything code-server writes.
export function installExtension(home, vsix) {
  if (!fs.existsSync(codeServer)) {
    throw new Error(`code-server is missing in tests/editor/vscode/node_modules: run scripts/setup.sh`);
  }
  for (const dir of ['extensions', 'data/User', 'tmp', 'xdg']) fs.mkdirSync(path.join(home, dir), { recursive: true });
  fs.writeFileSync(path.join(home, 'data/User/settings.json'), JSON.stringify(settings, null, 2));
  const run = spawnSync(codeServer, [...commonArguments(home), '--install-extension', vsix],
    { env: environment(home), encoding: 'utf8', timeout: 60_000 });
  assert.equal(run.status, 0, `code-server --install-extension failed:\n${run.stdout}${run.stderr}`);
  return fs.readdirSync(path.join(home, 'extensions')).filter((name) => !name.endsWith('.json'));
}

function commonArguments(home) {
  return ['--config', path.join(home, 'config.yaml'), '--user-data-dir', path.join(home, 'data'),
    '--extensions-dir', path.join(home, 'extensions')];
}

function environment(home) {
  const xdg = path.join(home, 'xdg');
  return {
    ...process.env, TMPDIR: path.join(home, 'tmp'),
    XDG_CONFIG_HOME: xdg, XDG_DATA_HOME: xdg, XDG_CACHE_HOME: xdg, XDG_STATE_HOME: xdg, XDG_RUNTIME_DIR: xdg,
  };
}

// Starts code-server in a process group of its own (its extension host and
// the language server are its children), and returns its address and a
// function that ends the group.
export async function startCodeServer(home) {
  const child = spawn(codeServer, ['--bind-addr', '127.0.0.1:0', '--auth', 'none', '--disable-telemetry',
    '--disable-update-check', '--disable-workspace-trust', ...commonArguments(home)],
  { env: environment(home), stdio: ['ignore', 'pipe', 'pipe'], detached: true });
  let log = '';
  const exited = new Promise((resolve) => child.once('exit', resolve));
  // Also when the test ends before its after hook has run.
  const end = () => {
    try {
      process.kill(-child.pid, 'SIGKILL');
    } catch {
      // Ended already.
    }
  };
  process.once('exit', end);
  const url = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`code-server did not start:\n${log}`)), 60_000);
    const read = (data) => {
      log += data;
      const address = /HTTP server listening on (http:\/\/127\.0\.0\.1:\d+\/)/.exec(log);
      if (address) {
        clearTimeout(timer);
        resolve(address[1]);
      }
    };
    child.stdout.on('data', read);
    child.stderr.on('data', read);
    child.once('exit', (code) => reject(new Error(`code-server ended with ${code}:\n${log}`)));
  });
  const stop = async () => {
    try {
      process.kill(-child.pid, 'SIGTERM');
    } catch {
      return;
    }
    await Promise.race([exited, new Promise((resolve) => setTimeout(resolve, 5000))]);
    end();
    process.removeListener('exit', end);
  };
  return { url, stop, log: () => log };
}

// The workbench on `folder`, in English, once its explorer shows.
export async function openWorkbench(url, folder) {
  const browser = await launchChromium({ lang: 'en' });
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 800 });
  await page.goto(`${url}?folder=${encodeURIComponent(folder)}`);
  await page.waitForSelector('.explorer-folders-view .monaco-list-row', { timeout: 60_000 });
  return { browser, page };
}

export async function chord(page, ...keys) {
  for (const key of keys) await page.keyboard.down(key);
  for (const key of keys.reverse()) await page.keyboard.up(key);
}

// Quick Open, as a user opens a file by its name.
export async function openFile(page, name) {
  await chord(page, 'Control', 'KeyP');
  await page.waitForSelector('.quick-input-widget input', { visible: true });
  await page.keyboard.type(name);
  // Enter takes the focused row, which is another file until the list has
  // caught up with what was typed.
  await page.waitForFunction((wanted) => document.querySelector('.quick-input-list .monaco-list-row.focused')
    ?.getAttribute('aria-label')?.startsWith(wanted), {}, name);
  await page.keyboard.press('Enter');
  await waitForActiveTab(page, name);
  await waitForStatus(page, 'status.editor.mode', (text) => text.length > 0);
}

// A click on the file in the explorer, which also lists files made after
// Quick Open's search has read the folder.
export async function openFromExplorer(page, name) {
  const row = await page.waitForSelector(`.explorer-folders-view .monaco-list-row[aria-label="${name}"]`, { timeout: 30_000 });
  await row.click();
  await waitForActiveTab(page, name);
  await waitForStatus(page, 'status.editor.mode', (text) => text.length > 0);
}

export async function waitForActiveTab(page, name, timeout = 30_000) {
  await page.waitForFunction((wanted) => document.querySelector('.tabs-container .tab.active .label-name')
    ?.textContent === wanted, { timeout }, name);
}

// Go to Line/Column: line and column from 1, columns in characters.
export async function goTo(page, line, column) {
  await chord(page, 'Control', 'KeyG');
  await page.waitForSelector('.quick-input-widget input', { visible: true });
  await page.keyboard.type(`${line}:${column}`);
  await page.keyboard.press('Enter');
  await waitForStatus(page, 'status.editor.selection', (text) => text.startsWith(`Ln ${line}, Col ${column}`));
}

export async function statusText(page, id) {
  return page.evaluate((wanted) => document.getElementById(wanted)?.innerText.trim() ?? '', id);
}

export async function waitForStatus(page, id, accept, timeout = 30_000) {
  const started = Date.now();
  for (;;) {
    const text = await statusText(page, id);
    if (accept(text)) return text;
    if (Date.now() - started > timeout) throw new Error(`status ${id} stayed "${text}"`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

// The lines the active editor shows, as text (the file is short enough for
// all of them to be rendered), in the order of the file.
export async function editorLines(page) {
  return page.evaluate(() => {
    const editor = document.querySelector('.editor-group-container.active .monaco-editor');
    if (!editor) return [];
    return [...editor.querySelectorAll('.view-lines .view-line')]
      .sort((a, b) => parseFloat(a.style.top) - parseFloat(b.style.top))
      .map((line) => line.textContent.replace(/\u00a0/g, ' '));
  });
}

// The lines of the active editor once they are `expected`, or those it
// shows after about ten seconds: a busy machine may draw a file's lines some
// time after the status bar has named its encoding.
export async function waitForEditorLines(page, expected) {
  let shown;
  for (let tries = 0; tries < 100; tries++) {
    shown = await editorLines(page);
    if (JSON.stringify(shown) === JSON.stringify(expected)) break;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  return shown;
}

// Where the active editor draws `text` on the line that reads `lineText`,
// and the squiggles it draws, in page pixels.
export async function textAndSquiggles(page, lineText, text) {
  return page.evaluate((wantedLine, wanted) => {
    const editor = document.querySelector('.editor-group-container.active .monaco-editor');
    const box = (rect) => ({ left: rect.left, right: rect.right, top: rect.top, bottom: rect.bottom });
    const line = [...editor.querySelectorAll('.view-lines .view-line')]
      .find((candidate) => candidate.textContent.replace(/\u00a0/g, ' ') === wantedLine);
    if (!line) return null;
    const nodes = [];
    const walker = document.createTreeWalker(line, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) nodes.push(node);
    const at = (offset) => {
      for (const node of nodes) {
        if (offset <= node.length) return [node, offset];
        offset -= node.length;
      }
      return null;
    };
    const start = line.textContent.replace(/\u00a0/g, ' ').indexOf(wanted);
    const range = document.createRange();
    range.setStart(...at(start));
    range.setEnd(...at(start + wanted.length));
    const squiggles = [...editor.querySelectorAll('.squiggly-error, .squiggly-warning, .squiggly-info')]
      .map((element) => ({ kind: element.className.match(/squiggly-(\w+)/)[1], ...box(element.getBoundingClientRect()) }));
    return { text: box(range.getBoundingClientRect()), squiggles };
  }, lineText, text);
}

// The Problems panel: each file with its rows, as the panel words them.
export async function problems(page) {
  return page.evaluate(() => {
    const files = [];
    for (const row of document.querySelectorAll('.markers-panel .monaco-list-row')) {
      const label = row.getAttribute('aria-label') ?? '';
      const file = /problems? in file (.+) of folder/.exec(label);
      if (file) {
        files.push({ file: file[1], rows: [] });
        continue;
      }
      const parts = row.innerText.split('\n').map((part) => part.trim()).filter(Boolean);
      const place = /\[Ln (\d+), Col (\d+)\]/.exec(parts.at(-1) ?? '');
      files.at(-1)?.rows.push({
        severity: label.split(':')[0], message: parts[0], source: parts[1], code: parts[2],
        line: place && Number(place[1]), column: place && Number(place[2]),
      });
    }
    return files;
  });
}

// The text of the hover the editor shows, or null while it shows none.
export async function hoverText(page) {
  return page.evaluate(() => {
    const hover = [...document.querySelectorAll('.monaco-hover')]
      .find((element) => !element.classList.contains('hidden') && element.offsetParent !== null);
    return hover ? hover.innerText : null;
  });
}

// The notification whose message includes `text`, once it shows: its
// message and its buttons.
export async function waitForNotification(page, text, timeout = 30_000) {
  const handle = await page.waitForFunction((wanted) => [...document.querySelectorAll('.notifications-toasts .notification-list-item')]
    .find((item) => item.querySelector('.notification-list-item-message')?.textContent.includes(wanted)),
  { timeout }, text);
  return handle.evaluate((item) => ({
    message: item.querySelector('.notification-list-item-message').textContent,
    buttons: [...item.querySelectorAll('.monaco-button')].map((button) => button.textContent),
  }));
}

export async function pressNotificationButton(page, text, label) {
  await page.evaluate((wanted, name) => {
    const item = [...document.querySelectorAll('.notifications-toasts .notification-list-item')]
      .find((candidate) => candidate.querySelector('.notification-list-item-message')?.textContent.includes(wanted));
    [...item.querySelectorAll('.monaco-button')].find((button) => button.textContent === name).click();
  }, text, label);
}

// Picks the row of the open quick pick whose label is `label`.
export async function pick(page, label) {
  await page.waitForSelector('.quick-input-widget input', { visible: true });
  await page.keyboard.type(label);
  await page.waitForFunction((wanted) => document.querySelector('.quick-input-list .monaco-list-row.focused')
    ?.getAttribute('aria-label')?.startsWith(wanted), {}, label);
  await page.keyboard.press('Enter');
}

// A fresh home with the extension from `vsix` installed, a copy of the ghost
// folder `ghost` in it, code-server and the workbench on that copy: fills
// `fixture` with home, ghost (the copy), installed, server and what
// openWorkbench gives.
export async function openGhostWorkbench(fixture, vsix, ghost) {
  if (!fs.existsSync(vsix)) throw new Error(`the extension is missing: ${vsix} (target dicheck_vsix)`);
  fixture.home = tempDir('dicheck-vscode-');
  fixture.ghost = path.join(fixture.home, path.basename(ghost));
  fs.cpSync(ghost, fixture.ghost, { recursive: true });
  fixture.installed = installExtension(fixture.home, vsix);
  fixture.server = await startCodeServer(fixture.home);
  Object.assign(fixture, await openWorkbench(fixture.server.url, fixture.ghost));
}

// Saves what the workbench showed last, for a test that failed, as
// `screenshot`, then ends all that openGhostWorkbench started.
export async function closeGhostWorkbench(fixture, screenshot) {
  await fixture.page?.screenshot({ path: screenshot }).catch(() => {});
  await fixture.browser?.close();
  await fixture.server?.stop();
  if (fixture.home) fs.rmSync(fixture.home, { recursive: true, force: true, maxRetries: 3 });
}
