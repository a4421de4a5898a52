// The files the server gives the checker for a ghost on disk (its listing,
// chosen by the ghost module through the web build), against the shared
// table of ghosts: the same choice, order and -r replace.txt as
// dicheck-ghost makes.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { listGhost } = require('../../../editor/server/ghost_listing.js');
const { openChecker } = require('../../../web/checker_run.js');
const createDicheck = require(process.env.DICHECK_WEB_MODULE);

const checker = openChecker(createDicheck);

// The checker's command line for a ghost on disk, or null.
async function argumentsOf(root) {
  const { paths, folderName } = listGhost(root);
  const { choice } = (await checker).choose(paths, folderName);
  return choice ? choice.arguments : null;
}

const table = JSON.parse(fs.readFileSync(path.join(__dirname, '..', '..', 'packaging', 'ghost_files_cases.json'), 'utf8'));

function makeGhost({ files, folders }) {
  const root = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'dicheck-ghost-files-')), 'some-ghost');
  for (const folder of folders || []) fs.mkdirSync(path.join(root, folder), { recursive: true });
  for (const [file, content] of Object.entries(files)) {
    fs.mkdirSync(path.dirname(path.join(root, file)), { recursive: true });
    fs.writeFileSync(path.join(root, file), content);
  }
  return root;
}

for (const entry of table.cases) {
  test(entry.name, async () => {
    const root = makeGhost(entry);
    assert.deepEqual(await argumentsOf(root), entry.arguments);
    fs.rmSync(path.dirname(root), { recursive: true });
  });
}

// Beyond the table: what find sees and dicheck-ghost passes on, though it
// cannot be read as a dictionary, stays in; links are not followed into
// folders.
test('a link named like a dictionary is passed on; a linked folder is not entered', async () => {
  const root = makeGhost({ files: { 'ghost/master/dic_a.txt': '＊\n', 'elsewhere/dic_far.txt': '＊\n' } });
  fs.symlinkSync(path.join(root, 'elsewhere'), path.join(root, 'ghost', 'master', 'linked'));
  fs.symlinkSync(path.join(root, 'elsewhere'), path.join(root, 'ghost', 'master', 'dic_link.txt'));
  assert.deepEqual(await argumentsOf(root), ['--', 'dic_a.txt', 'dic_link.txt']);
  fs.rmSync(path.dirname(root), { recursive: true });
});

test('the listing holds what lies beside ghost/master, not its folders', () => {
  const root = makeGhost({ files: { 'ghost/master/dic_a.txt': '＊\n', 'dicheck-suppressions.txt': '', 'shell/master/s.png': '' } });
  assert.deepEqual(listGhost(root), { paths: ['dicheck-suppressions.txt', 'ghost/master/dic_a.txt'], folderName: 'some-ghost' });
  fs.rmSync(path.dirname(root), { recursive: true });
});
