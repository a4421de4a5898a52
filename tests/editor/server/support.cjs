// What the server's tests share: the programs the build names, the fixture
// ghosts (copied where a test changes them), the text a range covers, and
// dicheck-ghost's report to compare with.
'use strict';
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { LspClient, uriOf } = require('./lsp_client.cjs');

const SERVER = process.env.DICHECK_LSP;
const GHOST_PROGRAM = process.env.DICHECK_GHOST;
const FIXTURES = path.join(__dirname, '..', 'fixtures');

function fixture(name) {
  return path.join(FIXTURES, name);
}

// A fresh copy of fixture ghosts in a temporary folder, each under its name.
function copyFixtures(...names) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'dicheck-lsp-'));
  for (const name of names) fs.cpSync(fixture(name), path.join(folder, name), { recursive: true });
  return folder;
}

// A server for the test `t`, ended with the test whatever its outcome.
async function startServer(t, folder, options) {
  const client = await LspClient.start(SERVER, folder, options);
  t.after(() => client.child.kill());
  return client;
}

// The file's text as the checker reads it: CP932 when all of it is valid.
function fileText(filePath) {
  const bytes = fs.readFileSync(filePath);
  try {
    return new TextDecoder('shift_jis', { fatal: true }).decode(bytes);
  } catch {
    return new TextDecoder('utf-8', { ignoreBOM: false }).decode(bytes);
  }
}

function linesOf(text) {
  return text.split(/\r\n|\r|\n/);
}

// The text of one line's range, in UTF-16 code units as LSP counts them.
// The text a range covers, over its lines, joined with LF.
function textAt(text, { start, end }) {
  const lines = linesOf(text).slice(start.line, end.line + 1);
  lines[lines.length - 1] = lines[lines.length - 1].slice(0, end.character);
  lines[0] = lines[0].slice(start.character);
  return lines.join('\n');
}

// dicheck-ghost's report lines for a ghost's folder.
function ghostReport(root) {
  let output;
  try {
    output = execFileSync(GHOST_PROGRAM, [root], { env: { ...process.env, LUA_CPATH: process.env.DICHECK_LUA_CPATH } });
  } catch (error) {
    if (error.status !== 1) throw error;
    output = error.stdout;
  }
  return output.toString('utf8').split('\n').filter((line) => line !== '');
}

module.exports = { SERVER, uriOf, fixture, copyFixtures, startServer, fileText, linesOf, textAt, ghostReport };
