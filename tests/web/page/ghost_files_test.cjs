// The page's choice of files (the ghost module's, through the web build)
// against the shared table of ghosts: the files dicheck gets, their order
// and -r replace.txt, as dicheck-ghost passes them.
// node ghost_files_test.cjs <ghost_files_cases.json>
'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
// The page's sources: web/ of this tree, unless the build names them.
const web = process.env.DICHECK_WEB_SOURCES ?? `${__dirname}/../../../web`;
const createDicheck = require(process.env.DICHECK_WEB_MODULE);
const { openChecker } = require(`${web}/checker_run.js`);

// As the page's worker gets it: the choice, or the problem as `error`.
function chooser(checker) {
  return (paths, folderName) => {
    const { choice, problem } = checker.choose(paths, folderName);
    return choice ? { args: choice.arguments, files: choice.files, base: choice.base, ghostName: choice.ghostName ?? null,
      ...(choice.suppressions ? { suppressions: choice.suppressions } : {}) } : { error: problem };
  };
}

async function main() {
  const chooseGhostFiles = chooser(await openChecker(createDicheck));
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
  // The suppressions file beside ghost/master, where the listing holds it:
  // not inside ghost/master, nor for ghost/master given alone.
  assert.deepEqual(chooseGhostFiles(['top/ghost/master/dic.txt', 'top/dicheck-suppressions.txt'], 'top.nar').suppressions,
    'top/dicheck-suppressions.txt');
  assert.deepEqual(chooseGhostFiles(['ghost/master/dic.txt', 'dicheck-suppressions.txt'], 'g').suppressions,
    'dicheck-suppressions.txt');
  assert.equal(chooseGhostFiles(['ghost/master/dic.txt', 'ghost/master/dicheck-suppressions.txt'], 'g').suppressions, undefined);
  assert.equal(chooseGhostFiles(['dic.txt', 'dicheck-suppressions.txt'], 'master').suppressions, undefined);
  console.log(`${table.cases.length} cases, ${failures} failed`);
  process.exit(failures ? 1 : 0);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
