// The table of directive and suppression cases (tests/ghost) through the
// server: what dicheck-ghost prints is sent as Errors and Warnings, an
// unused directive as a Warning unused-directive at its line, what the
// suppressions file suppresses as Hints marked suppressed, and nothing of
// what a directive covers.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { startServer } = require('./support.cjs');
const { plainRuns, writeGhost, suppressedLines } = require('../../ghost/directive_runs.cjs');

// LSP's severities.
const WARNING = 2;
const HINT = 4;
const GHOST_ENV = { ...process.env, LUA_CPATH: process.env.DICHECK_LUA_CPATH };
const sorted = (lines) => [...lines].sort();
const linesOf = (text) => text.split('\n').filter((line) => line !== '');

for (const run of plainRuns()) {
  test(run.name, async (t) => {
    const root = writeGhost(path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'dicheck-lsp-directives-')), 'ghost'), run.files);
    t.after(() => fs.rmSync(path.dirname(root), { recursive: true, force: true }));
    const client = await startServer(t, root);
    await client.checked(root);
    const sent = [...client.diagnostics.values()].flat();
    const hints = sent.filter((diagnostic) => diagnostic.severity === HINT);
    const shown = sent.filter((diagnostic) => diagnostic.severity !== HINT);
    assert.deepEqual(sorted(shown.map((diagnostic) => diagnostic.data.reportLine)), sorted(linesOf(run.stdout)));
    for (const diagnostic of shown.filter((each) => each.data.reportLine.startsWith('unused directive:'))) {
      const line = Number(diagnostic.data.reportLine.split('\t').pop());
      assert.equal(diagnostic.code, 'unused-directive');
      assert.equal(diagnostic.severity, WARNING);
      assert.equal(diagnostic.range.start.line, line - 1);
    }
    assert.deepEqual(sorted(hints.map((diagnostic) => diagnostic.data.reportLine)),
      sorted(suppressedLines(process.env.DICHECK_GHOST, GHOST_ENV, run.files, run.stdout)));
    assert.ok(hints.every((diagnostic) => diagnostic.data.suppressed === true), 'every Hint is marked suppressed');
    assert.ok(shown.every((diagnostic) => diagnostic.data.suppressed === undefined), 'nothing else is');
    await client.stop();
  });
}
