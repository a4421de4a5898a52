// Files and folders that may be anything: only regular files are read,
// since a pipe or a device named dic*.txt would never end.
'use strict';
const fs = require('node:fs');

// The file's bytes, or null when it is gone, unreadable or no regular file.
function readRegularFile(filePath) {
  try {
    return fs.statSync(filePath).isFile() ? fs.readFileSync(filePath) : null;
  } catch {
    return null;
  }
}

// Whether the path names a folder (through links) now.
function isFolder(filePath) {
  try {
    return fs.statSync(filePath).isDirectory();
  } catch {
    return false;
  }
}

module.exports = { readRegularFile, isFolder };
