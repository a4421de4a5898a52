// The files a ghost's check gets, found on disk as dicheck-ghost finds them
// (every entry below ghost/master that is no folder; symbolic links are not
// followed into folders) and chosen by the page's own rule.
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const { chooseGhostFiles } = require('../../web/ghost_files.js');

function entriesBelow(folder, prefix, paths) {
  let names;
  try {
    names = fs.readdirSync(folder);
  } catch {
    return;
  }
  for (const name of names) {
    const full = path.join(folder, name);
    let stats;
    try {
      stats = fs.lstatSync(full);
    } catch {
      // Gone meanwhile, or a name that is no valid UTF-8 and so cannot be
      // named again from JavaScript.
      continue;
    }
    if (stats.isDirectory()) entriesBelow(full, prefix + name + '/', paths);
    else paths.push(prefix + name);
  }
}

// { args, files } as chooseGhostFiles gives them (paths relative to
// ghost/master), or { error }.
function listGhostFiles(root) {
  const paths = [];
  entriesBelow(path.join(root, 'ghost', 'master'), 'ghost/master/', paths);
  const choice = chooseGhostFiles(paths, path.basename(root));
  return choice.error ? { error: choice.error } : { args: choice.args, files: choice.files };
}

module.exports = { listGhostFiles };
