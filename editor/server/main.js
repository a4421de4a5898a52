// dicheck-lsp.js: the server on the main thread; the same file runs the
// checks in its worker threads.
'use strict';
const { isMainThread } = require('node:worker_threads');

if (isMainThread) require('./server.js').startServer(__filename);
else require('./check_worker.js').serveChecks();
