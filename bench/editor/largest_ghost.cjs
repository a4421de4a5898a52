// The largest ghost of the corpus by the bytes of its dictionaries, with the
// files dicheck-ghost checks in it (the server's own listing), for the
// editor's benchmarks.
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const { listGhostFiles } = require('../../editor/server/ghost_listing.js');

function ghostOf(root) {
  const master = path.join(root, 'ghost', 'master');
  const { args, files } = listGhostFiles(root);
  const dictionaries = files.filter((file) => file !== 'replace.txt');
  const bytes = dictionaries.reduce((sum, file) => sum + fs.statSync(path.join(master, file)).size, 0);
  return { root, master, args, files, dictionaries, bytes };
}

// -> { root, master, args, files, dictionaries, bytes }
function largestGhost(corpus) {
  return fs.readdirSync(corpus)
    .map((name) => path.join(corpus, name))
    .filter((root) => fs.existsSync(path.join(root, 'ghost', 'master')))
    .map(ghostOf)
    .sort((a, b) => b.bytes - a.bytes)[0];
}

module.exports = { largestGhost };
