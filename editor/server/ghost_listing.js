// The files below a ghost's folder as the ghost module's choice of files
// gets them: every entry below ghost/master that is no folder, found on disk
// as dicheck-ghost finds them (symbolic links are not followed into
// folders), and the entries of the ghost's folder itself, where the module
// finds what lies beside ghost/master.
'use strict';
const fs = require('node:fs');
const path = require('node:path');

function entriesIn(folder) {
  try {
    return fs.readdirSync(folder);
  } catch {
    return [];
  }
}

// Whether an entry is a folder; null when it cannot be told (gone
// meanwhile, or a name that is no valid UTF-8 and so cannot be named again
// from JavaScript).
function isFolderEntry(full) {
  try {
    return fs.lstatSync(full).isDirectory();
  } catch {
    return null;
  }
}

function entriesBelow(folder, prefix, paths) {
  for (const name of entriesIn(folder)) {
    const full = path.join(folder, name);
    const isFolder = isFolderEntry(full);
    if (isFolder) entriesBelow(full, prefix + name + '/', paths);
    else if (isFolder === false) paths.push(prefix + name);
  }
}

// { paths, folderName }: the listing relative to the ghost's folder, and
// that folder's name.
function listGhost(root) {
  const paths = [];
  for (const name of entriesIn(root)) {
    if (isFolderEntry(path.join(root, name)) === false) paths.push(name);
  }
  entriesBelow(path.join(root, 'ghost', 'master'), 'ghost/master/', paths);
  return { paths, folderName: path.basename(root) };
}

module.exports = { listGhost };
