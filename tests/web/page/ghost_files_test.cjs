// chooseGhostFiles against the shared table of ghosts: the files dicheck
// gets, their order and -r replace.txt, as dicheck-ghost passes them.
// node ghost_files_test.cjs <ghost_files_cases.json>
'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
// The page's sources: web/ of this tree, unless the build names them.
const web = process.env.DICHECK_WEB_SOURCES ?? `${__dirname}/../../../web`;
const { chooseGhostFiles } = require(`${web}/ghost_files.js`);

const table = JSON.parse(fs.readFileSync(process.argv[2], 'utf8'));
let failures = 0;
for (const entry of table.cases) {
  // The page sees the files below the folder given, relative to it, and the
  // folder's name: the ghost's own, or "master".
  const prefix = entry.given === '.' ? '' : entry.given + '/';
  const paths = Object.keys(entry.files).filter((path) => path.startsWith(prefix))
    .map((path) => path.slice(prefix.length));
  const folderName = entry.given === '.' ? 'some-ghost' : entry.given.split('/').pop();
  const choice = chooseGhostFiles(paths, folderName);
  try {
    if (entry.arguments === null) {
      // An empty ghost/master shows no path at all, so it looks like a folder
      // that is no ghost; both end the check before dicheck runs.
      assert.ok(choice.error, 'an error');
      assert.equal(choice.args, undefined);
    } else {
      assert.deepEqual(choice.args, entry.arguments);
      const expectedFiles = entry.arguments.slice(entry.arguments.indexOf('--') + 1)
        .concat(entry.arguments[0] === '-r' ? ['replace.txt'] : []);
      assert.deepEqual(choice.files, expectedFiles);
      for (const file of choice.files) assert.ok(paths.includes(choice.base + file), file);
    }
  } catch (error) {
    failures++;
    console.error(`FAIL ${entry.name}: ${error.message}`);
  }
}
// Beyond the table: an archive with one top folder, and a folder that is
// neither a ghost nor its ghost/master.
assert.deepEqual(chooseGhostFiles(['top/ghost/master/dic.txt', 'top/readme.txt'], 'top.nar'),
  { args: ['--', 'dic.txt'], files: ['dic.txt'], base: 'top/ghost/master/', ghostName: 'top' });
assert.deepEqual(chooseGhostFiles(['dic.txt'], 'photos'), { error: 'not-a-ghost' });
assert.deepEqual(chooseGhostFiles(['other.txt'], 'master'), { error: 'no-dictionary' });
console.log(`${table.cases.length} cases, ${failures} failed`);
process.exit(failures ? 1 : 0);
