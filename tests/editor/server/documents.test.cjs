// Open documents and files on disk: the unsaved text replaces its file for
// the check, closing goes back to the disk, watched changes check again, and
// checks are debounced and superseded.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { copyFixtures, startServer, fileText, textAt, uriOf } = require('./support.cjs');

function names(diagnostics, code) {
  return diagnostics.filter((diagnostic) => diagnostic.code === code).map((diagnostic) => diagnostic.data.reportLine.split('\t')[1]);
}

// Every name of every diagnostic published since `since`.
function publishedNames(client, since) {
  return client.messages('textDocument/publishDiagnostics', since)
    .flatMap((message) => message.params.diagnostics.map((diagnostic) => diagnostic.data.reportLine.split('\t')[1]));
}

test('an unsaved edit that sets a variable clears its undefined variable in another file, until the document closes', async (t) => {
  const root = path.join(copyFixtures('names'), 'names');
  const master = path.join(root, 'ghost', 'master');
  const talk = path.join(master, 'dic_talk.txt');
  const vars = path.join(master, 'dic_vars.txt');
  const client = await startServer(t, root);
  await client.checked(root);
  assert.deepEqual(names(client.diagnosticsOf(talk), 'undefined-variable'), ['晴れ具合']);

  const text = fs.readFileSync(vars, 'utf8');
  client.open(vars, text);
  let since = client.notifications.length;
  await client.checked(root, since);
  since = client.notifications.length;
  client.change(vars, text + '＄晴れ具合＝快晴\n');
  await client.checked(root, since);
  assert.deepEqual(names(client.diagnosticsOf(talk), 'undefined-variable'), []);
  assert.deepEqual(names(client.diagnosticsOf(vars), 'unused-variable'), []);

  since = client.notifications.length;
  client.close(vars);
  await client.checked(root, since);
  assert.deepEqual(names(client.diagnosticsOf(talk), 'undefined-variable'), ['晴れ具合']);
  await client.stop();
});

test('an unsaved CP932 document is checked at its places as written', async (t) => {
  const root = path.join(copyFixtures('cp932'), 'cp932');
  const file = path.join(root, 'ghost', 'master', 'dic_cp932.txt');
  const client = await startServer(t, root);
  await client.checked(root);
  const edited = fileText(file).replace('（未定義）', '（未定義）ｶﾞｯ（新しい）');
  client.open(file, edited);
  await client.until(() => names(client.diagnosticsOf(file), 'undefined-variable').includes('新しい'), 'the new name');
  const placed = client.diagnosticsOf(file).map((diagnostic) => textAt(edited, diagnostic.range)).sort();
  assert.deepEqual(placed, ['使わない', '新しい', '未定義'].sort());
  await client.stop();
});

test('a burst of changes gives one check, of the last text', async (t) => {
  const root = path.join(copyFixtures('names'), 'names');
  const talk = path.join(root, 'ghost', 'master', 'dic_talk.txt');
  const client = await startServer(t, root);
  await client.checked(root);
  const text = fs.readFileSync(talk, 'utf8');
  client.open(talk, text);
  await client.checked(root, 0, 2);
  const since = client.notifications.length;
  for (let i = 0; i < 8; i++) client.change(talk, `${text}＊\n（途中${i}）\n`);
  client.change(talk, `${text}＊\n（最後）\n`);
  await client.checked(root, since);
  await new Promise((resolve) => setTimeout(resolve, 500));
  assert.equal(client.messages('window/logMessage', since).filter((m) => m.params.message.startsWith('dicheck: checked')).length, 1);
  assert.ok(!publishedNames(client, since).some((name) => name.startsWith('途中')), 'no earlier text was published');
  assert.ok(names(client.diagnosticsOf(talk), 'undefined-variable').includes('最後'));
  await client.stop();
});

test('a change while a check runs supersedes it: its result is never published', async (t) => {
  const root = path.join(copyFixtures('names'), 'names');
  const master = path.join(root, 'ghost', 'master');
  const talk = path.join(master, 'dic_talk.txt');
  // Enough talks (4 MB) to keep even the findings of a check busy for a second.
  const talks = Array.from({ length: 80000 }, (_, i) => `＊話${i}\n＄数${i}＝（数${i}）と（天気）\n`);
  fs.writeFileSync(path.join(master, 'dic_many.txt'), talks.join(''));
  const client = await startServer(t, root);
  const text = fs.readFileSync(talk, 'utf8');
  client.open(talk, text);
  const published = (since) => client.messages('textDocument/publishDiagnostics', since).some((m) => m.params.uri === uriOf(talk));
  await client.until(() => published(0), 'the findings of the open document', 60000);
  const since = client.notifications.length;
  const started = Date.now();
  client.change(talk, `${text}＊\n（先の変更）\n`);
  await new Promise((resolve) => setTimeout(resolve, 400));
  client.change(talk, `${text}＊\n（後の変更）\n`);
  await client.until(() => names(client.diagnosticsOf(talk), 'undefined-variable').includes('後の変更'), 'the later change', 60000);
  // The later change came 400 ms after the first and waited 100 ms: its check
  // taking 300 ms or more, so did the first, which the later one overtook.
  assert.ok(Date.now() - started > 800, 'the check took long enough to be overtaken');
  assert.ok(!publishedNames(client, since).includes('先の変更'));
  await client.stop();
});

test('watched files: a dictionary made, changed and removed on disk is checked again', async (t) => {
  const root = path.join(copyFixtures('names'), 'names');
  const master = path.join(root, 'ghost', 'master');
  const talk = path.join(master, 'dic_talk.txt');
  const added = path.join(master, 'sub', 'dic_added.txt');
  const client = await startServer(t, root, { capabilities: { workspace: { didChangeWatchedFiles: { dynamicRegistration: true } } } });
  await client.checked(root);
  const registration = client.messages('client/registerCapability')[0];
  assert.equal(registration.params.registrations[0].method, 'workspace/didChangeWatchedFiles');

  const steps = [
    [1, '＊\n＄晴れ具合＝快晴\n', []],
    [2, '＊\n＄晴れ具合＝快晴\n（まだない）\n', ['まだない']],
    [3, null, ['晴れ具合']],
  ];
  for (const [type, content, undefinedNames] of steps) {
    if (content === null) fs.rmSync(path.dirname(added), { recursive: true });
    else {
      fs.mkdirSync(path.dirname(added), { recursive: true });
      fs.writeFileSync(added, content);
    }
    const since = client.notifications.length;
    client.notify('workspace/didChangeWatchedFiles', { changes: [{ uri: uriOf(type === 3 ? path.dirname(added) : added), type }] });
    await client.checked(root, since);
    const found = [...names(client.diagnosticsOf(talk), 'undefined-variable'), ...names(client.diagnosticsOf(added), 'undefined-variable')];
    assert.deepEqual(found.sort(), undefinedNames, `after change type ${type}`);
  }
  await client.stop();
});

test('a new dictionary open before it is on disk is checked alone, then with its ghost', async (t) => {
  const root = path.join(copyFixtures('names'), 'names');
  const added = path.join(root, 'ghost', 'master', 'dic_new.txt');
  const client = await startServer(t, root);
  await client.checked(root);
  const text = '＊\n（晴れ具合）と（新しい名前）\n';
  client.open(added, text);
  await client.checked(added);
  assert.deepEqual(names(client.diagnosticsOf(added), 'undefined-variable'), ['晴れ具合', '新しい名前']);
  fs.writeFileSync(added, text);
  const since = client.notifications.length;
  client.notify('workspace/didChangeWatchedFiles', { changes: [{ uri: uriOf(added), type: 1 }] });
  await client.checked(root, since);
  assert.deepEqual(names(client.diagnosticsOf(added), 'undefined-variable'), ['晴れ具合', '新しい名前']);
  await client.stop();
});

// Directives and the suppressions file, edited while the server runs: what
// each state sends, as [code, severity, the report line's first fields].
test('directives in an unsaved document and dicheck-suppressions.txt, on disk and open, check the ghost again', async (t) => {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'dicheck-lsp-suppress-'));
  t.after(() => fs.rmSync(root, { recursive: true, force: true }));
  const master = path.join(root, 'ghost', 'master');
  const file = path.join(master, 'dic_a.txt');
  const suppressions = path.join(root, 'dicheck-suppressions.txt');
  fs.mkdirSync(master, { recursive: true });
  fs.writeFileSync(file, '＊OnBoot\n（未定義）\n＞どこにもない\n');
  const sent = () => client.diagnosticsOf(file).map((d) => [d.code, d.severity, d.data.reportLine.split('\t').slice(0, 2).join(' ')]);
  const client = await startServer(t, root);
  await client.checked(root);
  const both = [['undefined-variable', 2, 'undefined variable: 未定義'], ['undefined-talk', 2, 'undefined talk: どこにもない']];
  assert.deepEqual(sent(), both);

  const steps = [
    ['a directive for the next line, unsaved', () => client.open(file, '＊OnBoot\n＃dicheck-disable-next-line undefined-variable\n（未定義）\n＞どこにもない\n'),
      [['undefined-talk', 2, 'undefined talk: どこにもない']]],
    ['one that covers nothing', () => client.change(file, '＊OnBoot\n（未定義）\n＃dicheck-disable-next-line\n＞どこにもない\n＃dicheck-disable-next-line\n'),
      [['undefined-variable', 2, 'undefined variable: 未定義'], ['unused-directive', 2, 'unused directive: dic_a.txt']]],
    ['back to the disk', () => client.close(file), both],
    ['a suppressions file written', () => {
      fs.writeFileSync(suppressions, 'undefined talk:\tどこにもない\tat\tdic_a.txt\tOnBoot\n');
      client.notify('workspace/didChangeWatchedFiles', { changes: [{ uri: uriOf(suppressions), type: 1 }] });
    }, [['undefined-variable', 2, 'undefined variable: 未定義'], ['undefined-talk', 4, 'undefined talk: どこにもない']]],
    ['the suppressions file open, unsaved', () => client.open(suppressions, 'undefined variable:\t未定義\tat\tdic_a.txt\tOnBoot\n'),
      [['undefined-variable', 4, 'undefined variable: 未定義'], ['undefined-talk', 2, 'undefined talk: どこにもない']]],
    // The ghost's check takes the open file: an edit of it is the ghost's,
    // not a dictionary's checked alone.
    ['the open suppressions file edited', () => client.change(suppressions,
      'undefined variable:\t未定義\tat\tdic_a.txt\tOnBoot\nundefined talk:\tどこにもない\tat\tdic_a.txt\tOnBoot\n'),
    [['undefined-variable', 4, 'undefined variable: 未定義'], ['undefined-talk', 4, 'undefined talk: どこにもない']]],
  ];
  for (const [what, step, expected] of steps) {
    const since = client.notifications.length;
    step();
    await client.checked(root, since);
    assert.deepEqual(sent(), expected, what);
  }
  assert.deepEqual(client.diagnosticsOf(suppressions), [], 'the suppressions file is no dictionary');
  await client.stop();
});
