// Quick fixes and rename in code-server, on the fixture ghost "fixes" of the
// server's tests: Ctrl+. on the squiggle of ＞しゃベリ頻度決定 in the CP932
// file offers "Change to 喋り頻度決定", which removes the warning; F2
// renames the talk in both files, saved in their own encodings. Leaves a
// screenshot of the quick-fix menu for the README.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { chord, closeGhostWorkbench, goTo, openFile, openGhostWorkbench, textAndSquiggles } from './code_server.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const source = path.resolve(here, '../../..');
const build = process.env.DICHECK_BUILD ?? path.join(source, 'build');
const version = /project\(dicheck VERSION ([0-9.]+)/.exec(fs.readFileSync(path.join(source, 'CMakeLists.txt'), 'utf8'))[1];
const vsix = process.env.DICHECK_VSIX ?? path.join(build, `dicheck-${version}.vsix`);
const screenshot = process.env.DICHECK_QUICK_FIX_SCREENSHOT ?? path.join(build, 'vscode-quick-fix.png');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function fromCp932(bytes) {
  const run = spawnSync('iconv', ['-f', 'CP932', '-t', 'UTF-8'], { input: bytes });
  assert.equal(run.status, 0, `iconv: ${run.stderr}`);
  return run.stdout.toString('utf8');
}

// Waits until `probe()` gives a true value, for up to 30 seconds.
async function until(what, probe) {
  for (let tries = 0; tries < 300; tries++) {
    const value = await probe();
    if (value) return value;
    await sleep(100);
  }
  throw new Error(`timed out waiting for ${what}`);
}

// The squiggles drawn under `name` on the line that reads `line`, or null
// while the line is not drawn.
async function squigglesUnder(page, line, name) {
  const drawn = await textAndSquiggles(page, line, name);
  if (!drawn) return null;
  return drawn.squiggles.filter((squiggle) => squiggle.top < drawn.text.bottom && squiggle.bottom > drawn.text.top
    && squiggle.left < drawn.text.right && squiggle.right > drawn.text.left);
}

describe('quick fixes and rename in code-server', () => {
  const fixture = {};
  const file = (name) => path.join(fixture.ghost, 'ghost/master', name);

  before(() => openGhostWorkbench(fixture, vsix, path.join(source, 'tests/editor/fixtures/fixes')));
  after(() => closeGhostWorkbench(fixture, screenshot.replace(/\.png$/, '-last.png')));

  test('Ctrl+. on the squiggle of ＞しゃベリ頻度決定 offers "Change to 喋り頻度決定"; choosing it removes the warning', async () => {
    const { page } = fixture;
    await openFile(page, 'dic_cp932.txt');
    await until('the squiggle', async () => (await squigglesUnder(page, '＞しゃベリ頻度決定', 'しゃベリ頻度決定'))?.length === 1);
    await goTo(page, 6, 4);
    await chord(page, 'Control', 'Period');
    const item = await until('the quick fix', () => page.evaluateHandle(() => [...document.querySelectorAll('.action-widget .monaco-list-row')]
      .find((row) => row.textContent.includes('Change to 喋り頻度決定')) ?? null).then((handle) => (handle.asElement() ? handle : null)));
    await sleep(300);
    fs.mkdirSync(path.dirname(screenshot), { recursive: true });
    await page.screenshot({ path: screenshot });
    await item.click();
    await until('the changed line without a squiggle', async () => (await squigglesUnder(page, '＞喋り頻度決定', '喋り頻度決定'))?.length === 0);
  });

  test('F2 on a talk renames it in both files, each saved in its encoding', async () => {
    const { page } = fixture;
    await goTo(page, 1, 3);
    await page.keyboard.press('F2');
    // The rename box takes the keys once it has the focus, with the name selected.
    await page.waitForFunction(() => Boolean(document.activeElement?.closest('.rename-box')), { timeout: 30_000 });
    await chord(page, 'Control', 'KeyA');
    await page.keyboard.sendCharacter('しゃべり頻度');
    await page.keyboard.press('Enter');
    await until('the renamed head', async () => (await textAndSquiggles(page, '＊しゃべり頻度', 'しゃべり頻度')) !== null);
    // Save All.
    await chord(page, 'Control', 'KeyK');
    await page.keyboard.press('KeyS');
    const cp932Text = await until('the CP932 file saved', () => {
      const text = fromCp932(fs.readFileSync(file('dic_cp932.txt')));
      return text.startsWith('＊しゃべり頻度\r\n') && text;
    });
    assert.equal(cp932Text.split('しゃべり頻度').length - 1, 4, cp932Text);
    assert.ok(!cp932Text.includes('喋り頻度決定'), cp932Text);
    const utf8Text = await until('the UTF-8 file saved', () => {
      const text = fs.readFileSync(file('dic_utf8.txt'), 'utf8');
      return !text.includes('喋り頻度決定') && text;
    });
    assert.equal(utf8Text.split('しゃべり頻度').length - 1, 3, utf8Text);
    assert.ok(!utf8Text.includes('\r'), 'the UTF-8 file keeps its LF');
  });
});
