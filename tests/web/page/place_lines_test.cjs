// The lines the page shows around a place as the checker gives it: line
// ends, context, marks (over line ends too) and long lines.
'use strict';
const assert = require('node:assert/strict');
// The page's sources: web/ of this tree, unless the build names them.
const web = process.env.DICHECK_WEB_SOURCES ?? `${__dirname}/../../../web`;
const { linesAround } = require(`${web}/place_lines.js`);

const markedText = (lines) => {
  const line = lines.find((l) => l.mark);
  return line && line.text.slice(...line.mark);
};

// CR LF, CR and LF each end one line; columns count UTF-16 code units, so
// "𠮷" takes two. The context is three lines before and one after, and the
// empty rest after the last line end is shown only for a place on it.
const text = '＊a\r\nｂ𠮷c\rd\n\n＊b\n（x）\n';
const placeCases = [
  [[0, 0, 0, 1], [1, 2], '＊'],
  [[1, 1, 1, 3], [1, 2, 3], '𠮷'],
  [[1, 3, 1, 4], [1, 2, 3], 'c'],
  [[1, 4, 1, 4], [1, 2, 3], ''],
  [[2, 0, 2, 1], [1, 2, 3, 4], 'd'],
  [[5, 1, 5, 2], [3, 4, 5, 6], 'x'],
  [[5, 0, 5, 99], [3, 4, 5, 6], '（x）'],
  [[6, 0, 6, 0], [4, 5, 6, 7], ''],
];
for (const [range, numbers, expected] of placeCases) {
  const lines = linesAround(text, range);
  assert.deepEqual(lines.map((line) => line.number), numbers, `${range}`);
  assert.equal(markedText(lines), expected, `${range}`);
  assert.equal(lines.filter((line) => line.mark).length, 1, `${range}`);
}
// A range over a line end marks its part of every line it covers.
const across = linesAround(text, [1, 3, 2, 1]);
assert.deepEqual(across.map((line) => line.number), [1, 2, 3, 4]);
assert.deepEqual(across.filter((line) => line.mark).map((line) => line.text.slice(...line.mark)), ['c', 'd']);
assert.deepEqual(linesAround(text, [1, 0, 1, 1]).map((line) => line.text), ['＊a', 'ｂ𠮷c', 'd']);
assert.equal(linesAround(text, [7, 0, 7, 0]), null);
assert.equal(linesAround('', [0, 0, 0, 0]).length, 1);

// A huge line shows only around its mark, cut between characters; a mark
// longer than what is shown ends with it.
const loneSurrogate = /[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/;
const pairs = 'x' + '𠮷'.repeat(500) + 'yzw' + '𠮷'.repeat(500);
const hugeCases = [
  ['x'.repeat(1000000) + '！' + 'y'.repeat(1000), [1000000, 1000001], '！'],
  ['x'.repeat(1000) + '！', [1000, 1001], '！'],
  // Cut at an offset inside a pair at the start, and at the end.
  [pairs, [1002, 1003], 'z'],
  [pairs, [1001, 1002], 'y'],
  ['z'.repeat(100) + 'n'.repeat(1000), [100, 1100], null],
];
for (const [line, [start, end], expected] of hugeCases) {
  const [shown] = linesAround(line, [0, start, 0, end]);
  assert.ok(shown.text.length < 300, `${start}: ${shown.text.length}`);
  assert.doesNotMatch(shown.text, loneSurrogate, `${start}`);
  const marked = shown.text.slice(...shown.mark);
  if (expected) assert.equal(marked, expected, `${start}`);
  else assert.match(marked, /^n+$/, `${start}`);
}
console.log('place lines: all cases passed');
