// The largest ghost of the corpus by the bytes of its dictionaries, with the
// files dicheck-ghost checks in it (the server's own listing, the ghost
// module's choice), for the editor's benchmarks. DICHECK_WEB_MODULE names
// the checker's module for Node.
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const { listGhost } = require('../../editor/server/ghost_listing.js');
const { openChecker } = require('../../web/checker_run.js');

function ghostOf(root, checker) {
  const master = path.join(root, 'ghost', 'master');
  const { paths, folderName } = listGhost(root);
  const { arguments: args, dictionaries } = checker.choose(paths, folderName).choice;
  const bytes = dictionaries.reduce((sum, file) => sum + fs.statSync(path.join(master, file)).size, 0);
  return { root, master, args, dictionaries, bytes };
}

// -> Promise<{ root, master, args, dictionaries, bytes }>
async function largestGhost(corpus) {
  const checker = await openChecker(require(process.env.DICHECK_WEB_MODULE));
  return fs.readdirSync(corpus)
    .map((name) => path.join(corpus, name))
    .filter((root) => fs.existsSync(path.join(root, 'ghost', 'master')))
    .map((root) => ghostOf(root, checker))
    .sort((a, b) => b.bytes - a.bytes)[0];
}

module.exports = { largestGhost };
