// The worker thread's side: it runs the check the pool sends it, away from
// the thread that answers the client, so that a long check holds up nothing.
'use strict';
const { parentPort } = require('node:worker_threads');
const { runCheck } = require('./check_job.js');

function serveChecks() {
  parentPort.on('message', (job) => {
    const post = (result, final) => parentPort.postMessage({ result, final });
    runCheck(job, post).catch((error) => post({ files: [], crash: String((error && error.stack) || error) }, true));
  });
}

module.exports = { serveChecks };
