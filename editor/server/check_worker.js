// The worker thread's side: it runs one check at a time, as the pool sends
// them, so that a long check never holds up the server's answers.
'use strict';
const { parentPort } = require('node:worker_threads');
const { prepare, runCheck } = require('./check_job.js');

function serveChecks() {
  prepare();
  parentPort.on('message', async (job) => {
    let result;
    try {
      result = await runCheck(job);
    } catch (error) {
      result = { files: [], crash: String((error && error.stack) || error) };
    }
    parentPort.postMessage(result);
  });
}

module.exports = { serveChecks };
