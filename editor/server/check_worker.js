// The worker thread's side: it runs the check the pool sends it, away from
// the thread that answers the client, so that a long check holds up nothing.
'use strict';
const { parentPort } = require('node:worker_threads');
const { runCheck, prepareChecker } = require('./check_job.js');

function serveChecks() {
  // The checker's instance is made while the worker waits for its check; a
  // failure to make it is that check's to report.
  const checker = prepareChecker();
  checker.catch(() => {});
  parentPort.on('message', (job) => {
    const post = (result, final) => parentPort.postMessage({ result, final });
    runCheck(job, post, checker).catch((error) => post({ files: [], crash: String((error && error.stack) || error) }, true));
  });
}

module.exports = { serveChecks };
