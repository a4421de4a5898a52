// Quick fixes on the fixture ghost "fixes" (a CP932 file with CR LF, not
// open, and a UTF-8 file with LF, open, with directives): every quick fix of
// every diagnostic (none to a name the CP932 file cannot hold), each applied
// to a fresh copy. Its diagnostic is gone from the next diagnostics and no
// other one changes, the file's bytes before and after the edit are kept,
// and every line ends as the file's lines do. Also the table of suggestion
// cases through the server, and the hover that names them.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { createCp932Codec } = require('../../../editor/server/cp932.js');
const { suggestionCases } = require('../../suggestions/suggestion_cases.cjs');
const { copyFixtures, startServer, uriOf } = require('./support.cjs');

const createDicheck = require(process.env.DICHECK_WEB_MODULE);
const codecReady = createDicheck({ print() {}, printErr() {} }).then(createCp932Codec);

const CP932_FILE = 'dic_cp932.txt';
const UTF8_FILE = 'dic_utf8.txt';

function decode(bytes, cp932) {
  return cp932 ? cp932.decode(bytes) : bytes.toString('utf8');
}

function encode(text, cp932) {
  return cp932 ? Buffer.from(cp932.encode(text)) : Buffer.from(text, 'utf8');
}

// The LSP position's offset in a text whose lines end in CR LF or LF.
function offsetOf(text, { line, character }) {
  const lines = text.split(/(?<=\n)/);
  return lines.slice(0, line).join('').length + Math.min(character, (lines[line] || '').length);
}

// The text with LSP edits applied, and the span of the text before that they
// replace: { text, start, end }.
function applyEdits(text, edits) {
  const spans = edits.map((edit) => ({ start: offsetOf(text, edit.range.start), end: offsetOf(text, edit.range.end), newText: edit.newText }))
    .sort((a, b) => b.start - a.start);
  let result = text;
  for (const { start, end, newText } of spans) result = result.slice(0, start) + newText + result.slice(end);
  return { text: result, start: Math.min(...spans.map((s) => s.start)), end: Math.max(...spans.map((s) => s.end)) };
}

// A diagnostic by its code and message; line numbers in a message move
// when a fix adds or removes a line.
const keyOf = (d) => `${d.code} ${d.message.replace(/\d+/g, '#')}`;

async function serve(t, root, openUtf8) {
  const client = await startServer(t, root, { locale: 'en' });
  const master = path.join(root, 'ghost', 'master');
  const utf8File = path.join(master, UTF8_FILE);
  if (openUtf8) client.open(utf8File, fs.readFileSync(utf8File, 'utf8'));
  await client.checked(root);
  return { client, master };
}

const codeActions = (client, filePath, diagnostic) => client.request('textDocument/codeAction',
  { textDocument: { uri: uriOf(filePath) }, range: diagnostic.range, context: { diagnostics: [diagnostic] } });

// A diagnostic as the tables below name it: its line, its code, and the
// name it quotes.
const nameOf = (d) => `${d.range.start.line + 1} ${d.code} ${(d.message.match(/"＞?([^"]*)"/) || [])[1]}`;

// Every diagnostic of both files, with the titles of its actions.
test('the actions of every finding: their titles, order and preference', async (t) => {
  const root = path.join(copyFixtures('fixes'), 'fixes');
  const { client, master } = await serve(t, root, true);
  const got = {};
  for (const file of [CP932_FILE, UTF8_FILE]) {
    const filePath = path.join(master, file);
    for (const diagnostic of client.diagnosticsOf(filePath)) {
      const actions = await codeActions(client, filePath, diagnostic);
      got[`${file} ${nameOf(diagnostic)}`] = actions.map((a) => {
        assert.equal(a.kind, 'quickfix');
        assert.deepEqual(a.diagnostics, [diagnostic]);
        // The file that is not open is edited through the client.
        assert.ok(file === UTF8_FILE ? a.edit : a.command.command === 'dicheck.applyEdit', a.title);
        return a.title + (a.isPreferred ? ' *' : '');
      });
    }
  }
  assert.deepEqual(got, {
    'dic_cp932.txt 2 undefined-variable 名前付け済': ['Change to 名前付け済み *', 'Print as text', 'Ignore this finding', 'Ignore everywhere'],
    'dic_cp932.txt 3 undefined-variable 彼女はそう言った。': ['Print as text', 'Ignore this finding', 'Ignore everywhere'],
    'dic_cp932.txt 5 undefined-choice しゃベリ頻度決定': ['Change to 喋り頻度決定 *', 'Ignore this finding'],
    'dic_cp932.txt 6 undefined-talk しゃベリ頻度決定': ['Change to 喋り頻度決定 *', 'Ignore this finding'],
    // メニュー♡ is close too, but the CP932 file cannot hold its ♡.
    'dic_cp932.txt 10 undefined-talk メニューー': ['Change to メニュー *', 'Ignore this finding'],
    'dic_utf8.txt 4 undefined-variable ア衣装': ['Change to あ衣装 *', 'Print as text', 'Ignore this finding', 'Ignore everywhere'],
    'dic_utf8.txt 5 undefined-talk 赤呼ばれた＋': ['Change to 赤呼ばれた *', 'Ignore this finding'],
    'dic_utf8.txt 10 undefined-variable ∞': ['Print as text', 'Ignore this finding', 'Ignore everywhere'],
    'dic_utf8.txt 15 unused-variable 表示': ['Ignore this finding', 'Ignore everywhere'],
    'dic_utf8.txt 17 undefined-variable 未定義の値': ['Print as text', 'Ignore this finding', 'Ignore everywhere'],
    'dic_utf8.txt 20 unused-variable 外へ２': ['Ignore this finding', 'Ignore everywhere'],
    'dic_utf8.txt 18 unused-directive ＃dicheck-': ['Remove directive'],
    'dic_utf8.txt 19 unused-directive ＃dicheck-': ['Remove directive'],
  });
  // The choice and the jump of the same name: both asked for.
  assert.equal(client.diagnosticsOf(path.join(master, CP932_FILE)).filter((d) => /しゃベリ/.test(d.message)).length, 2);
  await client.stop();
});

// The line each fix writes, or that takes the place of the one it removes.
const WRITTEN = {
  'dic_cp932.txt 2 undefined-variable 名前付け済: Change to 名前付け済み': '今日は（名前付け済み）です。',
  'dic_cp932.txt 2 undefined-variable 名前付け済: Print as text': '今日はφ（名前付け済φ）です。',
  'dic_cp932.txt 2 undefined-variable 名前付け済: Ignore this finding': '＃dicheck-disable-next-line undefined-variable',
  // The CP932 file has no global directive: one comes as its first line.
  'dic_cp932.txt 2 undefined-variable 名前付け済: Ignore everywhere': '＃dicheck-global 名前付け済',
  'dic_cp932.txt 3 undefined-variable 彼女はそう言った。: Print as text': 'φ（彼女はそう言った。φ）',
  'dic_cp932.txt 3 undefined-variable 彼女はそう言った。: Ignore this finding': '＃dicheck-disable-next-line undefined-variable',
  'dic_cp932.txt 3 undefined-variable 彼女はそう言った。: Ignore everywhere': '＃dicheck-global 彼女はそう言った。',
  'dic_cp932.txt 5 undefined-choice しゃベリ頻度決定: Change to 喋り頻度決定': '＿選ぶ\t喋り頻度決定',
  'dic_cp932.txt 5 undefined-choice しゃベリ頻度決定: Ignore this finding': '＃dicheck-disable-next-line undefined-choice',
  'dic_cp932.txt 6 undefined-talk しゃベリ頻度決定: Change to 喋り頻度決定': '＞喋り頻度決定',
  'dic_cp932.txt 6 undefined-talk しゃベリ頻度決定: Ignore this finding': '＃dicheck-disable-next-line undefined-talk',
  'dic_cp932.txt 10 undefined-talk メニューー: Change to メニュー': '＞メニュー',
  'dic_cp932.txt 10 undefined-talk メニューー: Ignore this finding': '＃dicheck-disable-next-line undefined-talk',
  'dic_utf8.txt 4 undefined-variable ア衣装: Change to あ衣装': '（あ衣装）を着る。（あ衣装）だった。',
  'dic_utf8.txt 4 undefined-variable ア衣装: Print as text': 'φ（ア衣装φ）を着る。（あ衣装）だった。',
  'dic_utf8.txt 4 undefined-variable ア衣装: Ignore this finding': '＃dicheck-disable-next-line undefined-variable',
  // The UTF-8 file's global directive gets the name.
  'dic_utf8.txt 4 undefined-variable ア衣装: Ignore everywhere': '＃dicheck-global 外の変数, ア衣装',
  'dic_utf8.txt 5 undefined-talk 赤呼ばれた＋: Change to 赤呼ばれた': '＞赤呼ばれた',
  'dic_utf8.txt 5 undefined-talk 赤呼ばれた＋: Ignore this finding': '＃dicheck-disable-next-line undefined-talk',
  'dic_utf8.txt 10 undefined-variable ∞: Print as text': 'φ（∞φ）',
  'dic_utf8.txt 10 undefined-variable ∞: Ignore this finding': '＃dicheck-disable-next-line undefined-variable',
  'dic_utf8.txt 10 undefined-variable ∞: Ignore everywhere': '＃dicheck-global 外の変数, ∞',
  'dic_utf8.txt 15 unused-variable 表示: Ignore this finding': '＃dicheck-disable-next-line unused-variable',
  'dic_utf8.txt 15 unused-variable 表示: Ignore everywhere': '＃dicheck-global 外の変数, 表示',
  'dic_utf8.txt 17 undefined-variable 未定義の値: Print as text': '＄外へ＝φ（未定義の値φ）',
  // A directive above gets the code, its reason kept.
  'dic_utf8.txt 17 undefined-variable 未定義の値: Ignore this finding': '＃dicheck-disable-next-line unused-variable, undefined-variable -- 外から読まれる',
  'dic_utf8.txt 17 undefined-variable 未定義の値: Ignore everywhere': '＃dicheck-global 外の変数, 未定義の値',
  'dic_utf8.txt 20 unused-variable 外へ２: Ignore this finding': '＃dicheck-disable-next-line undefined-variable, no-such-code, unused-variable',
  'dic_utf8.txt 20 unused-variable 外へ２: Ignore everywhere': '＃dicheck-global 外の変数, 外へ２',
  // One that covers nothing goes; the next takes its place.
  'dic_utf8.txt 18 unused-directive ＃dicheck-: Remove directive': '＃dicheck-disable-next-line undefined-variable, no-such-code',
  // One that covers something keeps it and drops its unknown code.
  'dic_utf8.txt 19 unused-directive ＃dicheck-: Remove directive': '＃dicheck-disable-next-line undefined-variable',
};

test('each quick fix applied: its diagnostic gone, nothing else changed, the bytes outside the edit kept', async (t) => {
  const cp932 = await codecReady;
  // The fixes to apply: file, diagnostic (by its message) and action title.
  const probe = path.join(copyFixtures('fixes'), 'fixes');
  const { client: lister, master: probeMaster } = await serve(t, probe, false);
  const jobs = [];
  for (const file of [CP932_FILE, UTF8_FILE]) {
    const filePath = path.join(probeMaster, file);
    for (const diagnostic of lister.diagnosticsOf(filePath)) {
      for (const action of await codeActions(lister, filePath, diagnostic)) {
        jobs.push({ file, name: nameOf(diagnostic), message: diagnostic.message, title: action.title });
      }
    }
  }
  await lister.stop();
  assert.deepEqual(new Set(jobs.map((job) => job.title.replace(/^Change to .*/, 'Change to'))),
    new Set(['Change to', 'Print as text', 'Ignore this finding', 'Ignore everywhere', 'Remove directive']));

  const written = {};
  for (const job of jobs) {
    const what = `${job.file}: ${job.title} for ${job.message}`;
    const root = path.join(copyFixtures('fixes'), 'fixes');
    const open = job.file === UTF8_FILE;
    const { client, master } = await serve(t, root, open);
    const filePath = path.join(master, job.file);
    const before = fs.readFileSync(filePath);
    const codec = job.file === CP932_FILE ? cp932 : null;
    const all = () => [CP932_FILE, UTF8_FILE].flatMap((f) => client.diagnosticsOf(path.join(master, f)).map(keyOf)).sort();
    const diagnosticsBefore = all();
    const diagnostic = client.diagnosticsOf(filePath).find((d) => d.message === job.message);
    const action = (await codeActions(client, filePath, diagnostic)).find((a) => a.title === job.title);
    let edit = action.edit;
    if (!open) {
      const since = client.notifications.length;
      await client.request('workspace/executeCommand', action.command);
      edit = (await client.until(() => client.messages('workspace/applyEdit', since)[0], 'applyEdit')).params.edit;
    }
    assert.deepEqual(Object.keys(edit.changes), [uriOf(filePath)], what);
    const textBefore = decode(before, codec);
    const { text, start, end } = applyEdits(textBefore, edit.changes[uriOf(filePath)]);
    const after = encode(text, codec);
    const since = client.notifications.length;
    if (open) {
      client.change(filePath, text);
    } else {
      fs.writeFileSync(filePath, after);
      client.notify('workspace/didChangeWatchedFiles', { changes: [{ uri: uriOf(filePath), type: 2 }] });
    }
    await client.checked(root, since);

    const head = encode(textBefore.slice(0, start), codec).length;
    const tail = encode(textBefore.slice(end), codec).length;
    assert.deepEqual(after.subarray(0, head), before.subarray(0, head), what);
    assert.deepEqual(after.subarray(after.length - tail), before.subarray(before.length - tail), what);
    // Every line keeps the file's line end, a line the fix writes too.
    assert.ok(after.toString('latin1').split(/(?<=\n)/).every((l) => l.endsWith(open ? '\n' : '\r\n') && !l.slice(0, -2).includes('\r')), what);
    const expected = [...diagnosticsBefore];
    expected.splice(expected.indexOf(keyOf(diagnostic)), 1);
    assert.deepEqual(all(), expected, what);
    written[`${job.file} ${job.name}: ${job.title}`] = text.slice(text.lastIndexOf('\n', start - 1) + 1).split(/\r?\n/)[0];
    await client.stop();
  }
  assert.deepEqual(written, WRITTEN);
});

test('the table of suggestion cases: the actions and the hover of each finding', async (t) => {
  const folder = copyFixtures();
  const cases = suggestionCases();
  cases.forEach((c, i) => fs.mkdirSync(path.join(folder, `case${i}`, 'ghost', 'master'), { recursive: true }));
  cases.forEach((c, i) => fs.writeFileSync(path.join(folder, `case${i}`, 'ghost', 'master', 'dic.txt'), c.dictionary));
  const client = await startServer(t, folder, { locale: 'en' });
  for (const [i, c] of cases.entries()) {
    const root = path.join(folder, `case${i}`);
    const filePath = path.join(root, 'ghost', 'master', 'dic.txt');
    await client.checked(root);
    const what = `${c.kind} ${c.name}`;
    const diagnostic = client.diagnosticsOf(filePath).find((d) => d.code === c.code && d.message.includes(`"${c.kind === 'talk' ? '＞' : ''}${c.name}"`));
    assert.ok(diagnostic, what);
    const actions = await client.request('textDocument/codeAction',
      { textDocument: { uri: uriOf(filePath) }, range: diagnostic.range, context: { diagnostics: [diagnostic] } });
    const changes = actions.map((a) => a.title).filter((title) => title.startsWith('Change to '));
    assert.deepEqual(changes, c.suggestions.map((name) => `Change to ${name}`), what);
    if (c.kind === 'variable') {
      assert.equal(actions.map((a) => a.title).indexOf('Print as text'), c.readsAsText ? 0 : c.suggestions.length, what);
    }
    const hover = await client.request('textDocument/hover', { textDocument: { uri: uriOf(filePath) }, position: diagnostic.range.start });
    const meant = c.suggestions.length > 0 ? `Did you mean: ${c.suggestions.join(', ')}` : undefined;
    assert.equal((hover ? hover.contents.value.split('\n') : []).find((l) => l.startsWith('Did you mean')), meant, what);
  }
  await client.stop();
});
