// File paths and the file: URIs the client names them by. Paths are the
// keys everywhere; a URI the client sent is kept to answer in its own form.
'use strict';
const path = require('node:path');
const { fileURLToPath, pathToFileURL } = require('node:url');

// A canonical key: on Windows the drive letter's case differs between
// clients and Node.
function normalPath(filePath) {
  const resolved = path.resolve(filePath);
  return process.platform === 'win32' ? resolved.replace(/^[A-Z]:/, (drive) => drive.toLowerCase()) : resolved;
}

// The path of a file: URI, or null for any other scheme (an unsaved buffer).
function pathOfUri(uri) {
  if (!uri.startsWith('file:')) return null;
  try {
    return normalPath(fileURLToPath(uri));
  } catch {
    return null;
  }
}

function uriOfPath(filePath) {
  return pathToFileURL(filePath).href;
}

// `filePath` relative to `folder` with "/" between folders, as the checker
// is given it; null when it lies outside.
function relativeInside(folder, filePath) {
  const relative = path.relative(folder, filePath);
  if (relative === '' || relative === '..' || relative.startsWith('..' + path.sep) || path.isAbsolute(relative)) {
    return null;
  }
  return relative.split(path.sep).join('/');
}

// The path of `relative` ("/" between folders) inside `folder`.
function joinRelative(folder, relative) {
  return path.join(folder, ...relative.split('/'));
}

module.exports = { normalPath, pathOfUri, uriOfPath, relativeInside, joinRelative };
