// A small LSP client for the tests: it starts the bundled server over
// stdio, speaks JSON-RPC with Content-Length framing, answers the server's
// own requests, and keeps every notification for the tests to wait on.
'use strict';
const { spawn } = require('node:child_process');
const { pathToFileURL } = require('node:url');

const uriOf = (filePath) => pathToFileURL(filePath).href;

class LspClient {
  constructor(child) {
    this.child = child;
    this.nextId = 1;
    this.pending = new Map();
    this.notifications = [];
    this.waiters = [];
    this.diagnostics = new Map();
    this.versions = new Map();
    this.buffer = Buffer.alloc(0);
    this.stderr = '';
    this.exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal })));
    child.stdout.on('data', (data) => this.receive(data));
    child.stderr.on('data', (data) => {
      this.stderr += data;
    });
  }

  // server: the path of dicheck-lsp.js; folder: the workspace folder.
  static async start(server, folder, { locale = 'ja', capabilities = {}, env = process.env } = {}) {
    const child = spawn(process.execPath, [server, '--stdio'], { env, stdio: ['pipe', 'pipe', 'pipe'] });
    const client = new LspClient(child);
    client.initializeResult = await client.request('initialize', {
      processId: process.pid,
      rootUri: folder ? uriOf(folder) : null,
      workspaceFolders: folder ? [{ uri: uriOf(folder), name: 'test' }] : null,
      locale,
      capabilities,
    });
    client.notify('initialized', {});
    return client;
  }

  send(message) {
    const text = JSON.stringify({ jsonrpc: '2.0', ...message });
    this.child.stdin.write(`Content-Length: ${Buffer.byteLength(text)}\r\n\r\n${text}`);
  }

  request(method, params) {
    const id = this.nextId++;
    this.send({ id, method, params });
    return new Promise((resolve, reject) => this.pending.set(id, { resolve, reject }));
  }

  notify(method, params) {
    this.send({ method, params });
  }

  receive(data) {
    this.buffer = Buffer.concat([this.buffer, data]);
    for (;;) {
      const end = this.buffer.indexOf('\r\n\r\n');
      if (end < 0) return;
      const length = Number(/Content-Length: (\d+)/i.exec(this.buffer.subarray(0, end).toString())[1]);
      if (this.buffer.length < end + 4 + length) return;
      const message = JSON.parse(this.buffer.subarray(end + 4, end + 4 + length).toString('utf8'));
      this.buffer = this.buffer.subarray(end + 4 + length);
      this.handle(message);
    }
  }

  handle(message) {
    if (message.id !== undefined && message.method) {
      // The server's requests (registrations and the like) all get null.
      this.send({ id: message.id, result: null });
      this.notifications.push(message);
    } else if (message.id !== undefined) {
      const waiting = this.pending.get(message.id);
      this.pending.delete(message.id);
      if (message.error) waiting.reject(Object.assign(new Error(message.error.message), message.error));
      else waiting.resolve(message.result);
    } else {
      if (message.method === 'textDocument/publishDiagnostics') {
        this.diagnostics.set(message.params.uri, message.params.diagnostics);
      }
      this.notifications.push(message);
    }
    this.waiters = this.waiters.filter((waiter) => !waiter.check());
  }

  // Resolves once `condition()` holds, checked now and after every message.
  until(condition, what, timeout = 20000) {
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.waiters = this.waiters.filter((other) => other !== waiter);
        reject(new Error(`timed out waiting for ${what}; server's stderr: ${this.stderr}`));
      }, timeout);
      const waiter = {
        check: () => {
          const value = condition();
          if (!value) return false;
          clearTimeout(timer);
          resolve(value);
          return true;
        },
      };
      if (!waiter.check()) this.waiters.push(waiter);
    });
  }

  // The messages of a method that came after `since` (an index into
  // notifications).
  messages(method, since = 0) {
    return this.notifications.slice(since).filter((message) => message.method === method);
  }

  // Waits for the count-th log line "checked ..." after `since` of the check
  // of `label` (a ghost's folder or a file checked alone).
  checked(label, since = 0, count = 1) {
    return this.until(() => {
      const lines = this.messages('window/logMessage', since)
        .filter((message) => message.params.message.startsWith(`dicheck: checked ${label}:`));
      return lines.length >= count && lines;
    }, `the check of ${label}`);
  }

  diagnosticsOf(filePath) {
    return this.diagnostics.get(uriOf(filePath)) || [];
  }

  open(filePath, text) {
    this.versions.set(filePath, 1);
    this.notify('textDocument/didOpen', { textDocument: { uri: uriOf(filePath), languageId: 'satori', version: 1, text } });
  }

  change(filePath, text) {
    const version = this.versions.get(filePath) + 1;
    this.versions.set(filePath, version);
    this.notify('textDocument/didChange', { textDocument: { uri: uriOf(filePath), version }, contentChanges: [{ text }] });
  }

  close(filePath) {
    this.notify('textDocument/didClose', { textDocument: { uri: uriOf(filePath) } });
  }

  async stop() {
    await this.request('shutdown', null);
    this.notify('exit', null);
    return this.exited;
  }
}

module.exports = { LspClient, uriOf };
