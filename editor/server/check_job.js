// One check, as a worker thread runs it: the files of a ghost (or one
// dictionary alone) as the ghost module chooses them, read from disk or
// taken from open documents, given to the checker: the ghost module's check
// (the findings with the directives and the suppressions file applied),
// which is quick, and then the whole places document with every name.
'use strict';
const path = require('node:path');
const createDicheck = require('../../web/dicheck-web.js');
const { openChecker } = require('../../web/checker_run.js');
const { listGhost } = require('./ghost_listing.js');
const { readRegularFile } = require('./disk.js');
const { joinRelative, normalPath } = require('./paths.js');

// Where the files lie inside the checker's own file system; the names it
// reports are relative to it, as dicheck-ghost runs dicheck inside ghost/master.
const CHECK_FOLDER = '/ghost/master';

// The choice depends on the listing alone: a listing like the one of the
// check before gets that check's choice.
function sameListing(a, b) {
  return a.folderName === b.folderName && a.paths.length === b.paths.length
    && a.paths.every((entry, i) => entry === b.paths[i]);
}

// { folder, args, files, suppressions, chosen } (files relative to the
// folder, suppressions the path of the ghost's suppressions file or null,
// chosen the listing and the module's choice for it), or { folder, error }.
function chooseFiles(target, instance, lastChoice) {
  if (target.kind === 'ghost') {
    const folder = path.join(target.root, 'ghost', 'master');
    const listing = listGhost(target.root);
    const { choice, problem } = lastChoice && sameListing(listing, lastChoice)
      ? lastChoice : instance.choose(listing.paths, listing.folderName);
    if (!choice) return { folder, error: problem };
    const suppressions = choice.suppressions ? path.join(target.root, choice.suppressions) : null;
    return { folder, args: choice.arguments, files: choice.files, suppressions, chosen: { ...listing, choice } };
  }
  const name = path.basename(target.path);
  return { folder: path.dirname(target.path), args: ['--', name], files: [name], suppressions: null, chosen: null };
}

// job: { target: { kind: 'ghost', root } | { kind: 'alone', path },
//        openFiles: { [path]: bytes }, the open documents' bytes standing
//        for their files, lastChoice: the `chosen` of the target's check
//        before, or null }.
// checker: the instance of the checker the check runs on, from
//        prepareChecker(), made while the worker waited.
// post(result, final) gets first the findings (the ghost module's
// decisions), soon, then, where they ran, the names (the whole places
// document, with what the findings may have meant): results { phase: 'findings' | 'names', folder, files, status,
// stderr, crash, decisions | places, chosen }, files holding the
// suppressions file (relative to the folder) when the check read one; or
// { phase: 'findings', folder, files: [], error } when there is nothing to
// check.
async function runCheck({ target, openFiles, lastChoice }, post, checker) {
  const instance = await checker;
  const choice = chooseFiles(target, instance, lastChoice);
  if (choice.error) {
    post({ phase: 'findings', folder: choice.folder, files: [], error: choice.error }, true);
    return;
  }
  const bytesOf = (filePath) => openFiles[filePath] || readRegularFile(filePath);
  const inputs = [];
  for (const file of choice.files) {
    // A file that cannot be read is left out, and the checker says so.
    const bytes = bytesOf(normalPath(joinRelative(choice.folder, file)));
    if (bytes) inputs.push({ path: file, bytes });
  }
  const suppressions = choice.suppressions && bytesOf(choice.suppressions);
  const files = suppressions ? [...choice.files, path.relative(choice.folder, choice.suppressions)] : choice.files;
  const run = async (phase, options) => {
    const done = instance.run({ master: CHECK_FOLDER, files: inputs, args: choice.args, ...options });
    return {
      phase,
      folder: choice.folder,
      files,
      status: done.status,
      stderr: Buffer.from(done.stderr).toString('utf8'),
      crash: done.crash,
      decisions: done.decisions,
      places: done.places,
      chosen: choice.chosen,
    };
  };
  // The diagnostics first, without what their findings may have meant,
  // which comes with the names.
  const findings = await run('findings', { ghost: { suppressions: suppressions || null } });
  post(findings, !findings.decisions);
  if (!findings.decisions) return;
  const names = await run('names', { places: true });
  post(names, true);
}

// An instance of the checker for one check, all of its runs on it.
function prepareChecker() {
  return openChecker(createDicheck);
}

module.exports = { runCheck, prepareChecker };
