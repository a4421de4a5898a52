// Which files of a ghost the checker gets, and how: the same choice as
// dicheck-ghost makes. Pure: it sees only paths, never the files.
//
// chooseGhostFiles(paths, folderName)
//   paths: the files (not folders) below the folder the user gave, relative to
//     it, "/" between folders.
//   folderName: that folder's name, or undefined when it is not known.
// Returns
//   { args, files, base, ghostName } where args are what dicheck gets after
//     its own name, run inside ghost/master; files are the paths relative to
//     ghost/master that have to be there (the dictionaries and replace.txt);
//     base is the prefix of ghost/master within the given paths ("" when the
//     folder is ghost/master itself); ghostName the ghost folder's name, or
//     null when it is not known;
//   or { error } with error "not-a-ghost" or "no-dictionary".
(function (root) {
  'use strict';

  const MASTER = 'ghost/master/';
  const encoder = new TextEncoder();

  // dicheck-ghost sorts in the C locale: by bytes of UTF-8, which differs
  // from the order of JavaScript strings for characters beyond U+FFFF.
  function compareBytes(a, b) {
    const x = encoder.encode(a);
    const y = encoder.encode(b);
    const length = Math.min(x.length, y.length);
    for (let i = 0; i < length; i++) {
      if (x[i] !== y[i]) return x[i] - y[i];
    }
    return x.length - y.length;
  }

  function isDictionary(path) {
    const name = path.slice(path.lastIndexOf('/') + 1);
    return name.length >= 'dic.txt'.length && name.startsWith('dic') && name.endsWith('.txt');
  }

  // Where ghost/master lies among the paths: the given folder is the ghost's
  // folder, a folder above it (as in an archive with one top folder), or
  // ghost/master itself.
  function findMaster(paths, folderName) {
    if (paths.some((path) => path.startsWith(MASTER))) {
      return { base: MASTER, ghostName: folderName === undefined ? null : folderName };
    }
    const tops = new Set(paths.map((path) => path.split('/')[0]));
    if (tops.size === 1) {
      const top = tops.values().next().value;
      if (paths.some((path) => path.startsWith(top + '/' + MASTER))) {
        return { base: top + '/' + MASTER, ghostName: top };
      }
    }
    if (folderName === undefined || folderName === 'master') {
      return { base: '', ghostName: null };
    }
    return null;
  }

  function chooseGhostFiles(paths, folderName) {
    const master = findMaster(paths, folderName);
    if (!master) return { error: 'not-a-ghost' };
    const inside = paths
      .filter((path) => path.startsWith(master.base))
      .map((path) => path.slice(master.base.length));
    const checked = inside
      .filter((path) => isDictionary(path) || path === 'satori_conf.txt')
      .sort(compareBytes);
    if (checked.length === 0) return { error: 'no-dictionary' };
    const hasReplace = inside.includes('replace.txt');
    const args = (hasReplace ? ['-r', 'replace.txt', '--'] : ['--']).concat(checked);
    const files = hasReplace ? checked.concat(['replace.txt']) : checked;
    return { args, files, base: master.base, ghostName: master.ghostName };
  }

  root.chooseGhostFiles = chooseGhostFiles;
  if (typeof module === 'object' && module.exports) module.exports = { chooseGhostFiles };
})(typeof self !== 'undefined' ? self : globalThis);
