// Where the ghosts are: the one a file belongs to (the nearest folder
// upwards that holds ghost/master) and the ones inside a workspace folder.
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const { isFolder } = require('./disk.js');

const MASTER = path.join('ghost', 'master');
// A workspace may be a whole home folder: the search below it stops at
// these, and never enters folders of tools and version control.
const SEARCH_DEPTH = 5;
const SEARCH_FOLDERS = 20000;
const SKIPPED_FOLDERS = new Set(['node_modules']);

function isGhostRoot(folder) {
  return isFolder(path.join(folder, MASTER));
}

function masterOf(root) {
  return path.join(root, MASTER);
}

// The ghost's folder for a file or folder at `start`, or null.
function ghostRootOf(start) {
  let folder = start;
  for (;;) {
    if (isGhostRoot(folder)) return folder;
    const parent = path.dirname(folder);
    if (parent === folder) return null;
    folder = parent;
  }
}

// The ghosts in `folder` or around it: the one it lies in, else those below
// it, breadth first, not looking inside a ghost once found.
function ghostsOfFolder(folder) {
  const around = ghostRootOf(folder);
  if (around) return [around];
  const found = [];
  let level = [folder];
  let seen = 0;
  for (let depth = 0; depth < SEARCH_DEPTH && level.length > 0 && seen < SEARCH_FOLDERS; depth++) {
    const next = [];
    for (const parent of level) {
      let entries;
      try {
        entries = fs.readdirSync(parent, { withFileTypes: true });
      } catch {
        continue;
      }
      for (const entry of entries) {
        if (!entry.isDirectory() || entry.name.startsWith('.') || SKIPPED_FOLDERS.has(entry.name)) continue;
        if (++seen > SEARCH_FOLDERS) break;
        const child = path.join(parent, entry.name);
        if (isGhostRoot(child)) found.push(child);
        else next.push(child);
      }
    }
    level = next;
  }
  return found.sort();
}

module.exports = { ghostRootOf, ghostsOfFolder, isGhostRoot, masterOf };
