// Rename on the fixture ghost "fixes": a talk defined in the CP932 CR LF
// file and named by jumps and choices (＿ and \q[…]) in both files, the
// UTF-8 one open; a variable; and the refusals, each with its message.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { createCp932Codec } = require('../../../editor/server/cp932.js');
const { copyFixtures, startServer, uriOf } = require('./support.cjs');

const createDicheck = require(process.env.DICHECK_WEB_MODULE);
const codecReady = createDicheck({ print() {}, printErr() {} }).then(createCp932Codec);

const CP932_FILE = 'dic_cp932.txt';
const UTF8_FILE = 'dic_utf8.txt';

// Lines with their line ends, as the file's bytes (latin1 keeps each byte).
const byteLines = (bytes) => bytes.toString('latin1').split(/(?<=\n)/);

// The text with LSP edits applied.
function applyEdits(text, edits) {
  const lines = text.split(/(?<=\n)/);
  const sorted = [...edits].sort((a, b) => b.range.start.line - a.range.start.line || b.range.start.character - a.range.start.character);
  for (const { range, newText } of sorted) {
    assert.equal(range.start.line, range.end.line);
    const line = lines[range.start.line];
    lines[range.start.line] = line.slice(0, range.start.character) + newText + line.slice(range.end.character);
  }
  return lines.join('');
}

async function serve(t) {
  const root = path.join(copyFixtures('fixes'), 'fixes');
  const master = path.join(root, 'ghost', 'master');
  const client = await startServer(t, root, { locale: 'en' });
  const utf8File = path.join(master, UTF8_FILE);
  client.open(utf8File, fs.readFileSync(utf8File, 'utf8'));
  await client.checked(root);
  return { client, root, master };
}

const at = (master, file, line, character) => ({ textDocument: { uri: uriOf(path.join(master, file)) }, position: { line, character } });
const allDiagnostics = (client, master) => [CP932_FILE, UTF8_FILE]
  .flatMap((file) => client.diagnosticsOf(path.join(master, file)).map((d) => `${file} ${d.code} ${d.message}`)).sort();

test('rename a talk across both files: its head, jumps and choices; nothing else changes', async (t) => {
  const cp932 = await codecReady;
  const { client, root, master } = await serve(t);
  const before = allDiagnostics(client, master);
  const prepared = await client.request('textDocument/prepareRename', at(master, UTF8_FILE, 6, 2));
  assert.deepEqual(prepared, { range: { start: { line: 6, character: 1 }, end: { line: 6, character: 7 } }, placeholder: '喋り頻度決定' });
  const references = await client.request('textDocument/references', { ...at(master, UTF8_FILE, 6, 2), context: { includeDeclaration: true } });
  // From a choice \q[…] to its talk's head in the other file.
  const definition = await client.request('textDocument/definition', at(master, UTF8_FILE, 8, 8));
  assert.deepEqual(definition.map(({ uri, range }) => [path.basename(uri), range.start.line, range.start.character]), [[CP932_FILE, 0, 1]]);
  const edit = await client.request('textDocument/rename', { ...at(master, CP932_FILE, 0, 2), newName: 'しゃべり頻度' });

  // Every place references gives, and only those: the head, two jumps and three choices.
  const placesOf = (locations) => locations.map(({ uri, range }) => `${path.basename(uri)} ${range.start.line}:${range.start.character}-${range.end.character}`).sort();
  const edited = Object.entries(edit.changes).flatMap(([uri, edits]) => edits.map((e) => ({ uri, range: e.range })));
  assert.deepEqual(placesOf(edited), placesOf(references));
  assert.deepEqual(placesOf(edited), [
    'dic_cp932.txt 0:1-7', 'dic_cp932.txt 7:4-10', 'dic_cp932.txt 8:1-7',
    'dic_utf8.txt 5:4-10', 'dic_utf8.txt 6:1-7', 'dic_utf8.txt 8:6-12',
  ].sort());

  // Applied: the CP932 file on disk, the UTF-8 one as an open document.
  const cp932Path = path.join(master, CP932_FILE);
  const utf8Path = path.join(master, UTF8_FILE);
  const cp932Before = fs.readFileSync(cp932Path);
  const cp932After = Buffer.from(cp932.encode(applyEdits(cp932.decode(cp932Before), edit.changes[uriOf(cp932Path)])));
  const utf8Text = applyEdits(fs.readFileSync(utf8Path, 'utf8'), edit.changes[uriOf(utf8Path)]);
  const editedLines = new Set(edit.changes[uriOf(cp932Path)].map((e) => e.range.start.line));
  byteLines(cp932Before).forEach((line, i) => {
    if (!editedLines.has(i)) assert.equal(byteLines(cp932After)[i], line, `line ${i} kept`);
    else assert.ok(byteLines(cp932After)[i].endsWith('\r\n'), `line ${i} keeps CR LF`);
  });
  let since = client.notifications.length;
  fs.writeFileSync(cp932Path, cp932After);
  client.notify('workspace/didChangeWatchedFiles', { changes: [{ uri: uriOf(cp932Path), type: 2 }] });
  await client.checked(root, since);
  since = client.notifications.length;
  client.change(utf8Path, utf8Text);
  await client.checked(root, since);
  // The findings are those before, in the talk of its new name.
  assert.deepEqual(allDiagnostics(client, master), before.map((line) => line.replaceAll('喋り頻度決定', 'しゃべり頻度')).sort());
  const renamed = await client.request('textDocument/references', { ...at(master, CP932_FILE, 0, 2), context: { includeDeclaration: true } });
  assert.deepEqual(placesOf(renamed).length, 6);
  await client.stop();
});

test('rename a variable: its assignment and its reads', async (t) => {
  const { client, master } = await serve(t);
  const edit = await client.request('textDocument/rename', { ...at(master, UTF8_FILE, 2, 2), newName: 'い衣装' });
  assert.deepEqual(Object.entries(edit.changes).map(([uri, edits]) => [path.basename(uri), edits.map((e) => [e.range.start.line, e.range.start.character, e.newText])]),
    [[UTF8_FILE, [[2, 1, 'い衣装'], [3, 10, 'い衣装'], [10, 2, 'い衣装'], [11, 2, 'い衣装']]]]);
  await client.stop();
});

test('the refusals, each with its message', async (t) => {
  const { client, master } = await serve(t);
  const refused = async (method, params) => {
    try {
      await client.request(method, params);
    } catch (error) {
      return error.message;
    }
    return null;
  };
  const cases = [
    ['a name SATORI provides', 'textDocument/prepareRename', at(master, UTF8_FILE, 8, 15), /SATORI provides/],
    ['a place that is no name', 'textDocument/prepareRename', at(master, UTF8_FILE, 3, 7), /no name/],
    ['a jump built at run time', 'textDocument/prepareRename', at(master, UTF8_FILE, 10, 0), /built when SATORI runs it/],
    ['a reference built at run time', 'textDocument/prepareRename', at(master, UTF8_FILE, 11, 6), /built when SATORI runs it/],
    ['a delimiter', 'textDocument/rename', { ...at(master, UTF8_FILE, 6, 2), newName: '喋り、頻度' }, /cannot be a name/],
    ['a comma', 'textDocument/rename', { ...at(master, UTF8_FILE, 6, 2), newName: '喋り,頻度' }, /cannot be a name/],
    ['a tab', 'textDocument/rename', { ...at(master, UTF8_FILE, 6, 2), newName: '喋り\t頻度' }, /cannot be a name/],
    ['a line break', 'textDocument/rename', { ...at(master, UTF8_FILE, 6, 2), newName: '喋り\n頻度' }, /cannot be a name/],
    ['a "（"', 'textDocument/rename', { ...at(master, UTF8_FILE, 6, 2), newName: '喋り（頻度' }, /cannot be a name/],
    ['a character the CP932 file lacks', 'textDocument/rename', { ...at(master, UTF8_FILE, 6, 2), newName: '喋り♡' }, /CP932 has no "♡"/],
    ['the name of another talk', 'textDocument/rename', { ...at(master, UTF8_FILE, 6, 2), newName: '赤呼ばれた' }, /already names/],
    ['the name of another variable', 'textDocument/rename', { ...at(master, UTF8_FILE, 2, 2), newName: '名前付け済み' }, /already names/],
  ];
  for (const [what, method, params, message] of cases) {
    assert.match(String(await refused(method, params)), message, what);
  }
  await client.stop();
});
