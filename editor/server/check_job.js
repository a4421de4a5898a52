// One check, as a worker thread runs it: the files of a ghost (or one
// dictionary alone) read from disk or taken from open documents, given to
// the checker's entry points: the findings, which are quick, and then the
// whole places document with every name.
'use strict';
const path = require('node:path');
const createDicheck = require('../../web/dicheck-web.js');
const { openChecker } = require('../../web/checker_run.js');
const { listGhostFiles } = require('./ghost_listing.js');
const { readRegularFile } = require('./disk.js');
const { joinRelative, normalPath } = require('./paths.js');

// Where the files lie inside the checker's own file system; the names it
// reports are relative to it, as dicheck-ghost runs dicheck inside ghost/master.
const CHECK_FOLDER = '/ghost/master';

function chooseFiles(target) {
  if (target.kind === 'ghost') {
    return { folder: path.join(target.root, 'ghost', 'master'), ...listGhostFiles(target.root) };
  }
  const name = path.basename(target.path);
  return { folder: path.dirname(target.path), args: ['--', name], files: [name] };
}

// job: { target: { kind: 'ghost', root } | { kind: 'alone', path },
//        openFiles: { [path]: bytes } }, the open documents' bytes standing
//        for their files.
// checker: the instance of the checker the check runs on, from
//        prepareChecker(), made while the worker waited.
// post(result, final) gets first the findings (the report's places), soon,
// then, where they ran, the names (the whole places document, with what
// the findings may have meant): results
// { phase: 'findings' | 'names', folder, files, status, stderr, crash,
// places }, or { phase: 'findings', folder, files: [], error } when there is
// nothing to check.
async function runCheck({ target, openFiles }, post, checker) {
  const choice = chooseFiles(target);
  if (choice.error) {
    post({ phase: 'findings', folder: choice.folder, files: [], error: choice.error }, true);
    return;
  }
  const inputs = [];
  for (const file of choice.files) {
    const filePath = normalPath(joinRelative(choice.folder, file));
    // A file that cannot be read is left out, and the checker says so.
    const bytes = openFiles[filePath] || readRegularFile(filePath);
    if (bytes) inputs.push({ path: file, bytes });
  }
  const instance = await checker;
  const run = async (phase, places) => {
    const done = instance.run({ master: CHECK_FOLDER, files: inputs, args: choice.args, places });
    return {
      phase,
      folder: choice.folder,
      files: choice.files,
      status: done.status,
      stderr: Buffer.from(done.stderr).toString('utf8'),
      crash: done.crash,
      places: done.places,
    };
  };
  // The diagnostics first, without what their findings may have meant,
  // which comes with the names.
  const findings = await run('findings', 'report');
  post(findings, !findings.places);
  if (!findings.places) return;
  const names = await run('names', true);
  post(names, true);
}

// An instance of the checker for one check, both of its runs on it.
function prepareChecker() {
  return openChecker(createDicheck);
}

module.exports = { runCheck, prepareChecker };
