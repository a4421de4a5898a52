// One check, as a worker thread runs it: the files of a ghost (or one
// dictionary alone) read from disk or taken from open documents, given to
// the checker's places entry point, and its places document returned.
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const createDicheck = require('../../web/dicheck-web.js');
const { runChecker } = require('../../web/checker_run.js');
const { listGhostFiles } = require('./ghost_listing.js');
const { createCp932Codec } = require('./cp932.js');
const { documentBytes, fileText } = require('./document_bytes.js');
const { countWords } = require('./word_count.js');
const { joinRelative, normalPath } = require('./paths.js');

// Where the files lie inside the checker's own file system; the names it
// reports are relative to it, as dicheck-ghost runs dicheck inside ghost/master.
const CHECK_FOLDER = '/ghost/master';

let codec = null;
function cp932Codec() {
  codec = codec || createDicheck({ print() {}, printErr() {} }).then(createCp932Codec);
  return codec;
}

// A worker makes its decoder as it starts, before the first check needs it.
function prepare() {
  cp932Codec().catch(() => {
    codec = null;
  });
}

// Only regular files are read: a pipe or a device named dic*.txt would never
// end. A file that cannot be read is left out, and the checker says so.
function readRegularFile(filePath) {
  try {
    return fs.statSync(filePath).isFile() ? fs.readFileSync(filePath) : null;
  } catch {
    return null;
  }
}

function chooseFiles(target) {
  if (target.kind === 'ghost') {
    return { folder: path.join(target.root, 'ghost', 'master'), ...listGhostFiles(target.root) };
  }
  const name = path.basename(target.path);
  return { folder: path.dirname(target.path), args: ['--', name], files: [name] };
}

// job: { target: { kind: 'ghost', root } | { kind: 'alone', path },
//        openTexts: { [path]: text } }
// Returns { folder, files, error } when there is nothing to check, else
// { folder, files, status, stderr, crash, places }.
async function runCheck({ target, openTexts }) {
  const choice = chooseFiles(target);
  if (choice.error) return { folder: choice.folder, files: [], error: choice.error };
  const cp932 = await cp932Codec();
  const texts = new Map();
  const inputs = [];
  for (const file of choice.files) {
    const filePath = joinRelative(choice.folder, file);
    const disk = readRegularFile(filePath);
    const open = openTexts[normalPath(filePath)];
    if (open !== undefined) {
      texts.set(file, open);
      inputs.push({ path: file, bytes: documentBytes(open, disk, cp932) });
    } else if (disk) {
      inputs.push({ path: file, bytes: disk });
    }
  }
  const run = await runChecker(createDicheck, { master: CHECK_FOLDER, files: inputs, args: choice.args, places: true });
  const result = {
    folder: choice.folder,
    files: choice.files,
    status: run.status,
    stderr: Buffer.from(run.stderr).toString('utf8'),
    crash: run.crash,
    places: run.places,
  };
  if (run.places) {
    const bytesOf = new Map(inputs.map((input) => [input.path, input.bytes]));
    for (const file of run.places.files) {
      if (!file.sections.some((section) => section.kind === 'word')) continue;
      countWords(texts.get(file.file) ?? fileText(bytesOf.get(file.file), cp932), file.sections);
    }
  }
  return result;
}

module.exports = { prepare, runCheck };
