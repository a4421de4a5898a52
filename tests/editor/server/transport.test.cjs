// The transports clients start the server with: VS Code's --node-ipc, none
// (a usage message), and workspace folders a client adds later.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { fork, spawnSync } = require('node:child_process');
const path = require('node:path');
const { SERVER, copyFixtures, fixture, startServer, uriOf } = require('./support.cjs');

test('over --node-ipc the server answers and publishes as over stdio', async (t) => {
  const root = fixture('names');
  const child = fork(SERVER, ['--node-ipc', `--clientProcessId=${process.pid}`], { stdio: ['ignore', 'ignore', 'pipe', 'ipc'] });
  t.after(() => child.kill());
  const messages = [];
  const next = (condition) => new Promise((resolve) => {
    const look = () => {
      const found = messages.find(condition);
      if (found) resolve(found);
      else child.once('message', look);
    };
    look();
  });
  child.on('message', (message) => messages.push(message));
  child.send({ jsonrpc: '2.0', id: 1, method: 'initialize', params: { processId: process.pid, rootUri: uriOf(root), capabilities: {} } });
  const initialized = await next((message) => message.id === 1);
  assert.equal(initialized.result.capabilities.definitionProvider, true);
  child.send({ jsonrpc: '2.0', method: 'initialized', params: {} });
  const talk = uriOf(path.join(root, 'ghost', 'master', 'dic_talk.txt'));
  const published = await next((message) => message.method === 'textDocument/publishDiagnostics' && message.params.uri === talk);
  assert.equal(published.params.diagnostics.length, 3);
  child.send({ jsonrpc: '2.0', id: 2, method: 'shutdown', params: null });
  await next((message) => message.id === 2);
  child.send({ jsonrpc: '2.0', method: 'exit', params: null });
  const [code] = await new Promise((resolve) => child.on('exit', (...end) => resolve(end)));
  assert.equal(code, 0);
});

test('a workspace folder added later has its ghosts checked', async (t) => {
  const top = copyFixtures('names', 'cp932');
  const client = await startServer(t, path.join(top, 'names'), { capabilities: { workspace: { workspaceFolders: true } } });
  await client.checked(path.join(top, 'names'));
  const cp932 = path.join(top, 'cp932');
  client.notify('workspace/didChangeWorkspaceFolders', { event: { added: [{ uri: uriOf(cp932), name: 'cp932' }], removed: [] } });
  await client.checked(cp932);
  assert.equal(client.diagnosticsOf(path.join(cp932, 'ghost', 'master', 'dic_cp932.txt')).length, 2);
  await client.stop();
});

test('without a transport the server says how to give one', () => {
  for (const args of [[], ['--bogus'], ['stdio']]) {
    const run = spawnSync(process.execPath, [SERVER, ...args], { input: '', timeout: 20000 });
    assert.equal(run.status, 2, args.join(' '));
    assert.match(run.stderr.toString(), /^usage: node dicheck-lsp\.js --stdio/);
  }
});
