// Bad input never ends the server: a run that ends with the checker's error,
// files that vanish or cannot be read, hostile file names, a 50 MB file,
// folders that are no ghost, several ghosts side by side.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { fileURLToPath } = require('node:url');
const { copyFixtures, startServer, ghostReport, uriOf } = require('./support.cjs');

function makeGhost(files, top = fs.mkdtempSync(path.join(os.tmpdir(), 'dicheck-lsp-'))) {
  const root = path.join(top, 'ghost-' + Object.keys(files).length);
  for (const [file, content] of Object.entries(files)) {
    fs.mkdirSync(path.dirname(path.join(root, 'ghost', 'master', file)), { recursive: true });
    fs.writeFileSync(path.join(root, 'ghost', 'master', file), content);
  }
  return root;
}

const errorMessages = (client, since = 0) => client.messages('window/showMessage', since).filter((m) => m.params.type === 1);
const reportLines = (client) => [...client.diagnostics.values()].flat().map((d) => d.data.reportLine).sort();

test('a run that ends with the checker\'s error is said once and logged, and the server goes on', async (t) => {
  const root = makeGhost({ 'dic_ok.txt': '＊\n（未定義）\n', 'dic_deep.txt': '＊\n' });
  const deep = path.join(root, 'ghost', 'master', 'dic_deep.txt');
  const ok = path.join(root, 'ghost', 'master', 'dic_ok.txt');
  const client = await startServer(t, root);
  await client.checked(root);
  const nested = '＊\n' + '（'.repeat(100000) + '\n';
  client.open(deep, '＊\n');
  client.change(deep, nested);
  await client.until(() => errorMessages(client).length === 1, 'the message');
  const logged = () => client.messages('window/logMessage').filter((m) => m.params.message.includes('backtrack stack overflow'));
  await client.until(() => logged().length === 1, 'the log entry');
  assert.match(errorMessages(client)[0].params.message, /^dicheck: /);
  // The same failure again is logged, not said again.
  client.change(deep, nested + '\n');
  await client.until(() => logged().length === 2, 'the second log entry');
  assert.equal(errorMessages(client).length, 1);
  // The findings of the last good check stay, and the server still serves.
  assert.equal(client.diagnosticsOf(ok).length, 1);
  const hover = await client.request('textDocument/hover', { textDocument: { uri: uriOf(ok) }, position: { line: 1, character: 2 } });
  assert.match(hover.contents.value, /未定義/);
  const since = client.notifications.length;
  client.change(deep, '＊\n＄未定義＝1\n');
  await client.checked(root, since);
  assert.deepEqual(client.diagnosticsOf(ok), []);
  await client.stop();
});

test('files that cannot be read are reported as dicheck-ghost reports them', async (t) => {
  const root = makeGhost({ 'dic_a.txt': '＊\n（未定義）\n' });
  const master = path.join(root, 'ghost', 'master');
  fs.symlinkSync(path.join(master, 'nowhere.txt'), path.join(master, 'dic_gone.txt'));
  fs.mkdirSync(path.join(master, 'folder'));
  fs.symlinkSync(path.join(master, 'folder'), path.join(master, 'dic_folder.txt'));
  const client = await startServer(t, root);
  await client.checked(root);
  assert.deepEqual(reportLines(client), ghostReport(root).sort());
  const gone = client.diagnosticsOf(path.join(master, 'dic_gone.txt'));
  assert.deepEqual([gone[0].code, gone[0].severity], ['not-found', 1]);
  // A pipe is never read: it would never end.
  execFileSync('mkfifo', [path.join(master, 'dic_pipe.txt')]);
  const since = client.notifications.length;
  client.notify('workspace/didChangeWatchedFiles', { changes: [{ uri: uriOf(path.join(master, 'dic_pipe.txt')), type: 1 }] });
  await client.checked(root, since);
  assert.equal(client.diagnosticsOf(path.join(master, 'dic_pipe.txt'))[0].code, 'not-found');
  await client.stop();
});

test('a ghost whose ghost/master vanishes loses its diagnostics', async (t) => {
  const root = makeGhost({ 'dic_a.txt': '＊\n（未定義）\n' });
  const file = path.join(root, 'ghost', 'master', 'dic_a.txt');
  const client = await startServer(t, root);
  await client.checked(root);
  assert.equal(client.diagnosticsOf(file).length, 1);
  fs.rmSync(path.join(root, 'ghost'), { recursive: true });
  const since = client.notifications.length;
  client.notify('workspace/didChangeWatchedFiles', { changes: [{ uri: uriOf(path.join(root, 'ghost')), type: 3 }] });
  await client.checked(root, since);
  assert.deepEqual(client.diagnosticsOf(file), []);
  assert.deepEqual(await client.request('workspace/symbol', { query: '' }), []);
  await client.stop();
});

test('hostile file names are names: their diagnostics are at their URIs and nothing is run', async (t) => {
  const top = fs.mkdtempSync(path.join(os.tmpdir(), 'dicheck-lsp-'));
  const names = ['dic_$(touch pwned).txt', 'dic_`touch pwned`.txt', 'dic_"\'.txt', 'dic_%41#?.txt', 'dic_\\.txt',
    'dic_<b>.txt', 'dic_ｶﾞ𠮷.txt', 'sub dir/dic -r.txt'];
  const root = makeGhost(Object.fromEntries(names.map((name, i) => [name, `＊\n（$(touch pwned)${i}）\n`])), top);
  const client = await startServer(t, root);
  await client.checked(root);
  for (const [i, name] of names.entries()) {
    const filePath = path.join(root, 'ghost', 'master', name);
    const [diagnostic] = client.diagnosticsOf(filePath);
    assert.equal(diagnostic.data.reportLine.split('\t')[1], `$(touch pwned)${i}`, name);
  }
  for (const uri of client.diagnostics.keys()) assert.ok(fs.existsSync(fileURLToPath(uri)), uri);
  assert.deepEqual(reportLines(client), ghostReport(root).sort());
  assert.deepEqual(fs.readdirSync(top), [path.basename(root)]);
  assert.ok(!fs.existsSync(path.join(root, 'ghost', 'master', 'pwned')));
  await client.stop();
});

// dicheck-ghost refuses such a ghost, since it reads names line by line.
test('a line break in a dictionary\'s name is a name too', async (t) => {
  const root = makeGhost({ 'dic_a\nb.txt': '＊\n（未定義）\n' });
  const client = await startServer(t, root);
  await client.checked(root);
  const [diagnostic] = client.diagnosticsOf(path.join(root, 'ghost', 'master', 'dic_a\nb.txt'));
  assert.equal(diagnostic.data.reportLine, 'undefined variable:\t未定義\tat\tdic_a\nb.txt\tランダムトーク\t1行目');
  await client.stop();
});

test('a 50 MB file is checked while the server goes on answering', async (t) => {
  const root = makeGhost({ 'dic_small.txt': '＊\n（小さい）\n' });
  const huge = path.join(root, 'ghost', 'master', 'dic_huge.txt');
  const line = 'a'.repeat(50 << 20);
  fs.writeFileSync(huge, `＊\n${line}（未定義）\n`);
  const client = await startServer(t, root);
  assert.deepEqual(await client.request('workspace/symbol', { query: 'x' }), []);
  assert.deepEqual(client.diagnosticsOf(huge), [], 'an answer before the check ended');
  await client.until(() => client.diagnosticsOf(huge).length === 1, 'the huge file\'s diagnostic', 240000);
  assert.deepEqual(client.diagnosticsOf(huge)[0].range, { start: { line: 1, character: line.length + 1 }, end: { line: 1, character: line.length + 4 } });
  await client.stop();
});

test('a dictionary outside any ghost is checked alone, while open', async (t) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'dicheck-lsp-'));
  const file = path.join(folder, 'dic_loose.txt');
  fs.writeFileSync(file, '＊\n（未定義）\n');
  const client = await startServer(t, folder);
  client.open(file, fs.readFileSync(file, 'utf8'));
  await client.checked(file);
  assert.deepEqual(client.diagnosticsOf(file).map((d) => d.data.reportLine), ['undefined variable:\t未定義\tat\tdic_loose.txt\tランダムトーク\t1行目']);
  client.close(file);
  await client.until(() => client.diagnosticsOf(file).length === 0, 'cleared diagnostics');
  await client.stop();
});

test('a file of a ghost that its check leaves out is checked alone', async (t) => {
  const root = makeGhost({ 'dic_a.txt': '＊\n＄共有＝1\n（共有）\n' });
  const outside = path.join(root, 'ghost', 'notes.txt');
  fs.writeFileSync(outside, '＊\n（共有）\n');
  const client = await startServer(t, root);
  await client.checked(root);
  client.open(outside, fs.readFileSync(outside, 'utf8'));
  await client.checked(outside);
  assert.deepEqual(client.diagnosticsOf(outside).map((d) => d.code), ['undefined-variable']);
  await client.stop();
});

test('the ghosts of a workspace are found and checked apart', async (t) => {
  const top = copyFixtures('names');
  const other = makeGhost({ 'dic_other.txt': '＊\n＄晴れ具合＝1\n' }, path.join(top, 'more', 'deeper'));
  fs.mkdirSync(path.join(top, 'not-a-ghost', 'ghost'), { recursive: true });
  const names = path.join(top, 'names');
  const client = await startServer(t, top);
  await client.checked(names);
  await client.checked(other);
  const undefinedHere = client.diagnosticsOf(path.join(names, 'ghost', 'master', 'dic_talk.txt')).filter((d) => d.code === 'undefined-variable');
  assert.equal(undefinedHere.length, 1);
  const unusedThere = client.diagnosticsOf(path.join(other, 'ghost', 'master', 'dic_other.txt'));
  assert.deepEqual(unusedThere.map((d) => d.code), ['unused-variable']);
  const checks = client.messages('window/logMessage').filter((m) => m.params.message.startsWith('dicheck: checked'));
  assert.equal(checks.length, 2);
  await client.stop();
});
