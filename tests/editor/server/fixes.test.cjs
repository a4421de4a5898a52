// Quick fixes on the fixture ghost "fixes" (a CP932 file with CR LF, not
// open, and a UTF-8 file with LF, open): every quick fix of every finding
// (none to a name the CP932 file cannot hold),
// each applied to a fresh copy. Its diagnostic is gone from the next
// diagnostics and no other one changes, and every line of the file but the
// edited one keeps its bytes, its line end included. Also the table of
// suggestion cases through the server, and the hover that names them.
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
const FIXED = new Set(['undefined-talk', 'undefined-choice', 'undefined-variable']);

// A file's bytes as lines, each with its line end, as byte strings.
const byteLines = (bytes) => bytes.toString('latin1').split(/(?<=\n)/);

function decode(bytes, cp932) {
  return cp932 ? cp932.decode(bytes) : bytes.toString('utf8');
}

function encode(text, cp932) {
  return cp932 ? Buffer.from(cp932.encode(text)) : Buffer.from(text, 'utf8');
}

// The text with LSP edits that all lie on one line applied.
function applyEdits(text, edits) {
  const lines = text.split(/(?<=\n)/);
  const [line] = new Set(edits.map((edit) => edit.range.start.line));
  let content = lines[line];
  for (const edit of [...edits].sort((a, b) => b.range.start.character - a.range.start.character)) {
    assert.equal(edit.range.end.line, line, 'an edit on one line');
    content = content.slice(0, edit.range.start.character) + edit.newText + content.slice(edit.range.end.character);
  }
  lines[line] = content;
  return { text: lines.join(''), line };
}

const keyOf = (d) => `${d.code} ${d.message}`;

async function serve(t, root, openUtf8) {
  const client = await startServer(t, root, { locale: 'en' });
  const master = path.join(root, 'ghost', 'master');
  const utf8File = path.join(master, UTF8_FILE);
  if (openUtf8) client.open(utf8File, fs.readFileSync(utf8File, 'utf8'));
  await client.checked(root);
  return { client, master };
}

// Every fixable diagnostic of both files, with the titles of its actions.
test('the actions of every finding: their titles, order and preference', async (t) => {
  const root = path.join(copyFixtures('fixes'), 'fixes');
  const { client, master } = await serve(t, root, true);
  const got = {};
  for (const file of [CP932_FILE, UTF8_FILE]) {
    const uri = uriOf(path.join(master, file));
    for (const diagnostic of client.diagnosticsOf(path.join(master, file)).filter((d) => FIXED.has(d.code))) {
      const actions = await client.request('textDocument/codeAction',
        { textDocument: { uri }, range: diagnostic.range, context: { diagnostics: [diagnostic] } });
      got[diagnostic.message.match(/"＞?([^"]*)"/)[1]] = actions.map((a) => {
        assert.equal(a.kind, 'quickfix');
        assert.deepEqual(a.diagnostics, [diagnostic]);
        // The file that is not open is edited through the client.
        assert.ok(file === UTF8_FILE ? a.edit : a.command.command === 'dicheck.applyEdit', a.title);
        return a.title + (a.isPreferred ? ' *' : '');
      });
    }
  }
  assert.deepEqual(got, {
    '名前付け済': ['Change to 名前付け済み *', 'Print as text'],
    '彼女はそう言った。': ['Print as text'],
    'しゃベリ頻度決定': ['Change to 喋り頻度決定 *'],
    'ア衣装': ['Change to あ衣装 *', 'Print as text'],
    '赤呼ばれた＋': ['Change to 赤呼ばれた *'],
    // メニュー♡ is close too, but the CP932 file cannot hold its ♡.
    'メニューー': ['Change to メニュー *'],
    '∞': ['Print as text'],
  });
  // The choice and the jump of the same name: both asked for.
  assert.equal(client.diagnosticsOf(path.join(master, CP932_FILE)).filter((d) => /しゃベリ/.test(d.message)).length, 2);
  await client.stop();
});

test('each quick fix applied: its diagnostic gone, nothing else changed, the bytes outside the edit kept', async (t) => {
  const cp932 = await codecReady;
  // The fixes to apply: file, diagnostic (by its message) and action title.
  const probe = path.join(copyFixtures('fixes'), 'fixes');
  const { client: lister, master: probeMaster } = await serve(t, probe, false);
  const jobs = [];
  for (const file of [CP932_FILE, UTF8_FILE]) {
    for (const diagnostic of lister.diagnosticsOf(path.join(probeMaster, file)).filter((d) => FIXED.has(d.code))) {
      const actions = await lister.request('textDocument/codeAction', { textDocument: { uri: uriOf(path.join(probeMaster, file)) },
        range: diagnostic.range, context: { diagnostics: [diagnostic] } });
      for (const action of actions) jobs.push({ file, message: diagnostic.message, title: action.title });
    }
  }
  await lister.stop();
  assert.equal(jobs.length, 10);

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
    const actions = await client.request('textDocument/codeAction',
      { textDocument: { uri: uriOf(filePath) }, range: diagnostic.range, context: { diagnostics: [diagnostic] } });
    const action = actions.find((a) => a.title === job.title);
    let edit = action.edit;
    if (!open) {
      const since = client.notifications.length;
      await client.request('workspace/executeCommand', action.command);
      edit = (await client.until(() => client.messages('workspace/applyEdit', since)[0], 'applyEdit')).params.edit;
    }
    assert.deepEqual(Object.keys(edit.changes), [uriOf(filePath)], what);
    const { text, line } = applyEdits(decode(before, codec), edit.changes[uriOf(filePath)]);
    const after = encode(text, codec);
    const since = client.notifications.length;
    if (open) {
      client.change(filePath, text);
    } else {
      fs.writeFileSync(filePath, after);
      client.notify('workspace/didChangeWatchedFiles', { changes: [{ uri: uriOf(filePath), type: 2 }] });
    }
    await client.checked(root, since);

    const kept = (lines) => lines.filter((_, i) => i !== line);
    assert.deepEqual(kept(byteLines(after)), kept(byteLines(before)), what);
    assert.equal(byteLines(after)[line].endsWith(open ? '\n' : '\r\n'), true, what);
    const expected = diagnosticsBefore.filter((key) => key !== keyOf(diagnostic));
    assert.deepEqual(all(), expected, what);
    await client.stop();
  }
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
