// The ghost module's check through the web module under Node, as the page's
// worker runs it: on every ghost of the corpus, the last run of an instance,
// which leaves its state unclosed, gives what a run that closes it gives
// (the report, the decisions with their suggestions), also on an instance
// readied by a check before it whose state it takes, and its instance takes
// no run after it; the decisions tell the times of the check's stages.
//   DICHECK_WEB_MODULE=<web tree>/dicheck-web.js DICHECK_CORPUS=... node --test ghost_check_test.cjs
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { openChecker } = require('../../web/checker_run.js');

const createDicheck = require(process.env.DICHECK_WEB_MODULE);
const corpus = process.env.DICHECK_CORPUS;

function listFiles(dir, prefix = '') {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((entry) => (entry.isDirectory()
    ? listFiles(path.join(dir, entry.name), prefix + entry.name + '/') : [prefix + entry.name]));
}

const STAGES = ['checker', 'ghost', 'places', 'suggestions'];

test('every corpus ghost: the last run of an instance, readied or not, gives what a closing run gives', async () => {
  const ghosts = fs.readdirSync(corpus).map((name) => path.join(corpus, name));
  assert.ok(ghosts.length > 0);
  const resident = await openChecker(createDicheck);
  for (const ghost of ghosts) {
    const { choice } = resident.choose(listFiles(ghost), path.basename(ghost));
    const bytes = choice.files.map((file) => fs.readFileSync(path.join(ghost, choice.base + file)));
    const run = async (last, readied) => {
      const instance = await openChecker(createDicheck);
      if (readied) assert.ok(instance.warm(), 'the instance is readied');
      const options = {
        master: '/ghost/test/ghost/master',
        files: choice.files.map((file, i) => ({ path: file, bytes: new Uint8Array(bytes[i]) })),
        args: choice.arguments,
        ghost: { suppressions: null, suggestions: true },
        last,
      };
      return { instance, options, result: instance.run(options) };
    };
    const closing = (await run(false, false)).result;
    const { times: closingTimes, ...closingDecisions } = closing.decisions;
    for (const readied of [false, true]) {
      const { instance, options, result: last } = await run(true, readied);
      const name = `${path.basename(ghost)}${readied ? ', readied' : ''}`;
      assert.strictEqual(last.status, 0, `${name}: ${Buffer.from(last.stderr)}${last.crash || ''}`);
      assert.deepStrictEqual(Buffer.from(last.stdout), Buffer.from(closing.stdout), name);
      const { times, ...decisions } = last.decisions;
      assert.deepStrictEqual(decisions, closingDecisions, name);
      assert.deepStrictEqual(Object.keys(times).sort(), STAGES, name);
      assert.ok(STAGES.every((stage) => times[stage] >= 0), `${name}: ${JSON.stringify(times)}`);
      assert.throws(() => instance.run(options), /the checker's instance has ended/, name);
    }
  }
});
