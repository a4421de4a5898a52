// The pool of workers that run checks: results before the final one, a
// worker that fails, and a cancel that stops a check that never ends.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { CheckPool } = require('../../../editor/server/check_pool.js');

// A worker that does what each job says, in the protocol of the real one.
const WORKER = `
const { parentPort } = require('node:worker_threads');
parentPort.on('message', (job) => {
  if (job.do === 'answer') {
    parentPort.postMessage({ result: 'findings ' + job.n, final: false });
    parentPort.postMessage({ result: 'names ' + job.n, final: true });
  } else if (job.do === 'exit') {
    process.exit(3);
  } else if (job.do === 'throw') {
    throw new Error('thrown in the worker');
  } else {
    for (;;);
  }
});
`;

function pool(size) {
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'dicheck-pool-')), 'worker.cjs');
  fs.writeFileSync(file, WORKER);
  return new CheckPool(file, size);
}

test('a job gives its results before the final one, then the final one', async () => {
  const checks = pool(2);
  const partial = [];
  const results = await Promise.all([1, 2, 3].map((n) => checks.run({ do: 'answer', n }, (r) => partial.push(r)).promise));
  assert.deepEqual(results, ['names 1', 'names 2', 'names 3']);
  assert.deepEqual(partial.sort(), ['findings 1', 'findings 2', 'findings 3']);
  checks.close();
});

test('a worker that fails gives a crash, and the next job runs', async () => {
  const checks = pool(1);
  for (const failing of ['exit', 'throw']) {
    const result = await checks.run({ do: failing }, () => {}).promise;
    assert.deepEqual(result.files, []);
    assert.match(result.crash, failing === 'exit' ? /exit code 3/ : /thrown in the worker/);
  }
  assert.equal(await checks.run({ do: 'answer', n: 4 }, () => {}).promise, 'names 4');
  checks.close();
});

test('a cancel stops a check that never ends, and one that waits never starts', async () => {
  const checks = pool(1);
  const endless = checks.run({ do: 'loop' }, () => {});
  const waiting = checks.run({ do: 'answer', n: 5 }, () => assert.fail('a cancelled job ran'));
  waiting.cancel();
  assert.deepEqual(await waiting.promise, { cancelled: true });
  await new Promise((resolve) => setTimeout(resolve, 100));
  endless.cancel();
  assert.deepEqual(await endless.promise, { cancelled: true });
  assert.equal(await checks.run({ do: 'answer', n: 6 }, () => {}).promise, 'names 6');
  checks.close();
});
