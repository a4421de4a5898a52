// Finding ghosts: the nearest folder upwards that holds ghost/master, and
// the ghosts inside a workspace folder.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { ghostRootOf, ghostsOfFolder } = require('../../../editor/server/ghosts.js');

function makeTree(folders) {
  const top = fs.mkdtempSync(path.join(os.tmpdir(), 'dicheck-ghosts-'));
  for (const folder of folders) fs.mkdirSync(path.join(top, folder), { recursive: true });
  return top;
}

test('the ghost of a file is the nearest folder upwards that holds ghost/master', () => {
  const top = makeTree(['outer/ghost/master/other', 'outer/ghost/master/nested/ghost/master/deeper', 'outer/ghost/shell',
    'plain/ghost']);
  const cases = [
    ['outer/ghost/master/dic.txt', 'outer'],
    ['outer/ghost/master/other/dic.txt', 'outer'],
    ['outer/ghost/master/nested/dic.txt', 'outer/ghost/master/nested'],
    ['outer/ghost/master/nested/ghost/master/deeper/dic.txt', 'outer/ghost/master/nested'],
    ['outer/ghost/shell/dic.txt', 'outer'],
    ['outer/ghost/master', 'outer'],
    ['plain/ghost/dic.txt', null],
    ['dic.txt', null],
  ];
  for (const [file, root] of cases) {
    assert.equal(ghostRootOf(path.join(top, file)), root && path.join(top, root), file);
  }
  fs.rmSync(top, { recursive: true });
});

test('a workspace folder has the ghosts below it, or the one it lies in', () => {
  const top = makeTree([
    'ghosts/first/ghost/master',
    'ghosts/second/ghost/master/inner/ghost/master',
    'deep/a/b/c/ghost/master',
    'node_modules/package/ghost/master',
    '.hidden/ghost/master',
    'notes/ghost',
  ]);
  const inside = (...parts) => path.join(top, ...parts);
  assert.deepEqual(ghostsOfFolder(top), [inside('deep/a/b/c'), inside('ghosts/first'), inside('ghosts/second')]);
  assert.deepEqual(ghostsOfFolder(inside('ghosts/second/ghost/master')), [inside('ghosts/second')]);
  assert.deepEqual(ghostsOfFolder(inside('ghosts/first')), [inside('ghosts/first')]);
  assert.deepEqual(ghostsOfFolder(inside('notes')), []);
  fs.rmSync(top, { recursive: true });
});
