// The extension in VS Code: the .vsix installed into code-server, the
// example ghost opened in Chromium. A CP932 and a UTF-8 dictionary show
// their text and keep their bytes when saved; the findings of dicheck-ghost
// are squiggles at their names and rows of the Problems panel; F12 and hover
// answer. Leaves a screenshot for the extension's README.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { expectedReport } from '../../web/browser/support.mjs';
import {
  chord, closeGhostWorkbench, goTo, hoverText, openFile, openFromExplorer, openGhostWorkbench, pick,
  pressNotificationButton, problems, statusText, textAndSquiggles, waitForActiveTab,
  waitForEditorLines, waitForNotification, waitForStatus,
} from './code_server.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const source = path.resolve(here, '../../..');
const build = process.env.DICHECK_BUILD ?? path.join(source, 'build');
const version = /project\(dicheck VERSION ([0-9.]+)/.exec(fs.readFileSync(path.join(source, 'CMakeLists.txt'), 'utf8'))[1];
const vsix = process.env.DICHECK_VSIX ?? path.join(build, `dicheck-${version}.vsix`);
const screenshot = process.env.DICHECK_SCREENSHOT ?? path.join(build, 'vscode-extension.png');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const lines = (text) => text.split(/\r\n|\r|\n/);

function cp932(text) {
  const run = spawnSync('iconv', ['-f', 'UTF-8', '-t', 'CP932'], { input: text });
  assert.equal(run.status, 0, `iconv: ${run.stderr}`);
  return run.stdout;
}

// A dictionary's text as the checker reads it: CP932 when all of it is
// valid CP932, else UTF-8.
function dictionaryText(file) {
  const bytes = fs.readFileSync(file);
  const run = spawnSync('iconv', ['-f', 'CP932', '-t', 'UTF-8'], { input: bytes });
  return run.status === 0 ? run.stdout.toString('utf8') : bytes.toString('utf8');
}

// The report's kinds as the diagnostics' codes.
const codes = {
  'syntax error:': 'syntax-error', '"）" expected:': 'paren-not-closed', 'not found:': 'not-found',
  'unused variable:': 'unused-variable', 'undefined variable:': 'undefined-variable', 'undefined talk:': 'undefined-talk',
  'undefined choice:': 'undefined-choice',
};
const warnings = new Set(['unused-variable', 'undefined-variable', 'undefined-talk', 'undefined-choice']);

describe('the extension in code-server', () => {
  const fixture = {};
  const master = () => path.join(fixture.ghost, 'ghost/master');
  const file = (name) => path.join(master(), name);

  before(() => openGhostWorkbench(fixture, vsix, path.join(source, 'examples/sample')));
  after(() => closeGhostWorkbench(fixture, screenshot.replace(/\.png$/, '-last.png')));

  test('the .vsix installs as the extension dicheck.dicheck of this version', () => {
    assert.deepEqual(fixture.installed, [`dicheck.dicheck-${version}`]);
  });

  test('a CP932 dictionary opens as SATORI, in Shift JIS, with its Japanese text as the checker reads it', async () => {
    const { page } = fixture;
    await openFile(page, 'dic_talk.txt');
    assert.equal(await statusText(page, 'status.editor.mode'), 'SATORI');
    assert.equal(await statusText(page, 'status.editor.encoding'), 'Shift JIS');
    const expected = lines(dictionaryText(file('dic_talk.txt')));
    assert.ok(expected.some((line) => line.includes('起動と終了のトーク')));
    assert.deepEqual(await waitForEditorLines(page, expected), expected);
  });

  test("the Problems panel lists the ghost's findings, one row for each line of dicheck-ghost's report", async () => {
    const { page } = fixture;
    const report = expectedReport(fixture.ghost).toString('utf8').trimEnd().split('\n');
    assert.equal(report.length, 3, report.join('\n'));
    // Each report line as a row: its file, its code, and the line the row
    // points at (the name's line, or the line the report gives).
    const expected = report.map((reportLine) => {
      const fields = reportLine.split('\t');
      const code = codes[fields[0]];
      if (fields[0].endsWith('variable:') || fields[0] === 'undefined talk:') {
        const written = fields[0] === 'unused variable:' ? `＄${fields[1]}` : `（${fields[1]}）`;
        const at = lines(dictionaryText(file(fields[3]))).findIndex((line) => line.includes(written));
        return { file: fields[3], code, line: at + 1, name: fields[1] };
      }
      // A "（" never closed is shown at the end of the file.
      if (code === 'paren-not-closed') {
        const text = lines(dictionaryText(file(fields[1])));
        return { file: fields[1], code, line: text.length, column: text.at(-1).length + 1 };
      }
      return { file: fields[1], code, line: Number(fields[4]) };
    });
    await chord(page, 'Control', 'Shift', 'KeyM');
    let shown;
    for (let tries = 0; tries < 300; tries++) {
      shown = await problems(page);
      if (shown.flatMap((entry) => entry.rows).length >= expected.length) break;
      await sleep(100);
    }
    const rows = shown.flatMap((entry) => entry.rows.map((row) => ({ file: entry.file, ...row })));
    assert.equal(rows.length, expected.length, JSON.stringify(shown));
    for (const want of expected) {
      const row = rows.find((candidate) => candidate.file === want.file && candidate.code === want.code);
      assert.ok(row, `no row for ${JSON.stringify(want)} in ${JSON.stringify(rows)}`);
      assert.equal(row.source, 'dicheck');
      assert.equal(row.line, want.line, JSON.stringify(row));
      if (want.column) assert.equal(row.column, want.column, JSON.stringify(row));
      assert.equal(row.severity, warnings.has(want.code) ? 'Warning' : 'Error');
      if (want.name) assert.ok(row.message.includes(want.name), JSON.stringify(row));
    }
  });

  test("the squiggles of dic_talk.txt lie under the variables' names", async () => {
    const { page } = fixture;
    await waitForActiveTab(page, 'dic_talk.txt');
    const text = lines(dictionaryText(file('dic_talk.txt')));
    const findings = [['＄起動済み＝1', '起動済み'], [text.find((line) => line.includes('（天気）')), '天気']];
    let drawn;
    for (let tries = 0; tries < 300; tries++) {
      drawn = await Promise.all(findings.map(([line, name]) => textAndSquiggles(page, line, name)));
      if (drawn.every((entry) => entry && entry.squiggles.length >= findings.length)) break;
      await sleep(100);
    }
    for (const [index, [line, name]] of findings.entries()) {
      const { text: at, squiggles } = drawn[index];
      const under = squiggles.filter((squiggle) => squiggle.top < at.bottom && squiggle.bottom > at.top);
      assert.equal(under.length, 1, `${name}: ${JSON.stringify(drawn[index])}`);
      assert.equal(under[0].kind, 'warning');
      assert.ok(Math.abs(under[0].left - at.left) < 1.5 && Math.abs(under[0].right - at.right) < 1.5,
        `the squiggle on "${line}" is not under ${name}: ${JSON.stringify({ at, squiggle: under[0] })}`);
    }
    assert.equal(drawn[0].squiggles.length, findings.length);
  });

  test('hover over a reference shows what the language server says of the name', async () => {
    const { page } = fixture;
    const text = lines(dictionaryText(file('dic_talk.txt')));
    const line = text.findIndex((candidate) => candidate.includes('（挨拶）'));
    await goTo(page, line + 1, text[line].indexOf('（挨拶）') + 2);
    await chord(page, 'Control', 'KeyK');
    await chord(page, 'Control', 'KeyI');
    let shown = null;
    for (let tries = 0; tries < 300 && !shown; tries++) {
      shown = await hoverText(page);
      if (!shown) await sleep(100);
    }
    assert.ok(shown, 'no hover');
    // The word group 挨拶 has two words.
    assert.match(shown, /挨拶/);
    assert.match(shown, /\b2\b/);
    // The README's picture: the dictionary, its squiggles, the Problems
    // panel and a hover.
    await sleep(500);
    fs.mkdirSync(path.dirname(screenshot), { recursive: true });
    await page.screenshot({ path: screenshot });
    await page.keyboard.press('Escape');
  });

  test('F12 on a reference goes to the word group in another file, a UTF-8 one that opens intact', async () => {
    const { page } = fixture;
    await page.keyboard.press('F12');
    await waitForActiveTab(page, 'dic_words.txt');
    const words = lines(fs.readFileSync(file('dic_words.txt'), 'utf8'));
    const head = words.indexOf('＠挨拶');
    await waitForStatus(page, 'status.editor.selection', (status) => status.startsWith(`Ln ${head + 1}, Col 2`));
    assert.equal(await statusText(page, 'status.editor.encoding'), 'UTF-8');
    assert.equal(await statusText(page, 'status.editor.mode'), 'SATORI');
    assert.deepEqual(await waitForEditorLines(page, words), words);
  });

  test('saving an edited dictionary keeps its encoding and line ends: CP932 with CR LF, and UTF-8', async () => {
    const { page } = fixture;
    const edits = [
      { name: 'dic_words.txt', line: 3, text: 'おはよう', encode: (text) => Buffer.from(text, 'utf8'), eol: '\n' },
      { name: 'dic_talk.txt', line: 12, text: '＄天気＝晴れ', encode: cp932, eol: '\r\n' },
    ];
    for (const edit of edits) {
      const before = fs.readFileSync(file(edit.name));
      await openFile(page, edit.name);
      await goTo(page, edit.line, 1);
      await page.keyboard.sendCharacter(edit.text);
      await page.keyboard.press('Enter');
      await chord(page, 'Control', 'KeyS');
      // The edit goes in before the line it was made on.
      const starts = [0];
      for (let at = before.indexOf(edit.eol); at >= 0; at = before.indexOf(edit.eol, at + 1)) {
        starts.push(at + Buffer.byteLength(edit.eol));
      }
      const offset = starts[edit.line - 1];
      const expected = Buffer.concat([before.subarray(0, offset), edit.encode(edit.text + edit.eol), before.subarray(offset)]);
      // The editor may truncate the file before it writes it: a read in
      // between sees it empty, so the test waits for the whole of it.
      let saved;
      for (let tries = 0; tries < 300; tries++) {
        saved = fs.readFileSync(file(edit.name));
        if (saved.equals(expected)) break;
        await sleep(100);
      }
      assert.deepEqual(saved, expected, `${edit.name} as saved`);
    }
  });

  // VS Code's guess among all the encodings it knows takes this short CP932
  // dictionary for Latin 2; the extension's defaults narrow the guess to
  // UTF-8 and Shift JIS.
  const short = '＃ 辞書\r\n＊OnSecondChange\r\n\\0（現在時）\\e\r\n';

  test('a short CP932 dictionary that a guess among all encodings misreads opens in Shift JIS', async () => {
    const { page } = fixture;
    fs.writeFileSync(file('dic_short.txt'), cp932(short));
    await openFromExplorer(page, 'dic_short.txt');
    assert.equal(await statusText(page, 'status.editor.encoding'), 'Shift JIS');
    assert.deepEqual(await waitForEditorLines(page, lines(short)), lines(short));
  });

  test('a CP932 dictionary with user-defined characters is named, since VS Code would save them as "?"', async () => {
    const { page } = fixture;
    fs.writeFileSync(file('dic_gaiji.txt'), Buffer.concat([cp932('＊外字\r\n\\0'), Buffer.of(0xf0, 0x40, 0xf0, 0x41), cp932('\\e\r\n')]));
    await openFromExplorer(page, 'dic_gaiji.txt');
    assert.equal(await statusText(page, 'status.editor.encoding'), 'Shift JIS');
    const shown = await waitForNotification(page, 'dic_gaiji.txt');
    assert.match(shown.message, /has 2 user-defined CP932 characters/);
  });

  test('where VS Code guesses among all encodings, a misread dictionary is named and reopened in Shift JIS', async () => {
    const { page } = fixture;
    // As VS Code before files.candidateGuessEncodings, through the folder's
    // settings, which VS Code watches; a file made before it has read them
    // is still read with the extension's defaults, so new ones are made
    // until one is misread.
    fs.mkdirSync(path.join(fixture.ghost, '.vscode'));
    fs.writeFileSync(path.join(fixture.ghost, '.vscode/settings.json'),
      JSON.stringify({ '[satori]': { 'files.candidateGuessEncodings': [] } }));
    let name;
    for (let tries = 1; ; tries++) {
      name = `dic_guess${tries}.txt`;
      fs.writeFileSync(file(name), cp932(short));
      await openFromExplorer(page, name);
      if (await statusText(page, 'status.editor.encoding') !== 'Shift JIS') break;
      assert.ok(tries < 20, 'the folder setting never took effect');
      await sleep(1000);
    }
    const shown = await waitForNotification(page, name);
    assert.match(shown.message, /is Japanese \(Shift JIS\) but was opened in another encoding/);
    await pressNotificationButton(page, name, 'Change Encoding');
    await pick(page, 'Reopen with Encoding');
    await pick(page, 'Japanese (Shift JIS)');
    await waitForStatus(page, 'status.editor.encoding', (text) => text === 'Shift JIS');
    assert.deepEqual(await waitForEditorLines(page, lines(short)), lines(short));
  });
});
