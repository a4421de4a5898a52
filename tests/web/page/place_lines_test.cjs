// Report lines read back into findings, and the lines the page shows around
// a place as the checker gives it: line ends, context, marks and long lines.
'use strict';
const assert = require('node:assert/strict');
// The page's sources: web/ of this tree, unless the build names them.
const web = process.env.DICHECK_WEB_SOURCES ?? `${__dirname}/../../../web`;
const { parseReport } = require(`${web}/report.js`);
const { linesAround } = require(`${web}/place_lines.js`);

const reportCases = [
  ['not found:\tdic_x.txt', { kind: 'not-found', file: 'dic_x.txt' }],
  ['syntax error:\tsub/dic a.txt\tbefore\tline\t12\tcol\t7', { kind: 'syntax', file: 'sub/dic a.txt', line: 12, col: 7 }],
  ['"）" expected:\tdic.txt\tbefore\tline\t3\tcol\t1', { kind: 'paren', file: 'dic.txt', line: 3, col: 1 }],
  ['unused variable:\t起動済み\tat\tdic_talk.txt\tOnBoot\t2行目',
    { kind: 'unused', name: '起動済み', file: 'dic_talk.txt', tag: 'OnBoot', row: 2 }],
  ['undefined variable:\t天気\tat\tdic\tx.txt\tランダムトーク\t0行目',
    { kind: 'undefined', name: '天気', file: 'dic\tx.txt', tag: 'ランダムトーク', row: 0 }],
  ['undefined talk:\tしゃベリ頻度決定\tat\tdic_menu.txt\tメニュー\t3行目',
    { kind: 'undefined-talk', name: 'しゃベリ頻度決定', file: 'dic_menu.txt', tag: 'メニュー', row: 3 }],
  ['undefined talk:\tx\tat\tdic.txt\tt\tline 3', { kind: 'other' }],
  ['undefined choice:\tユーザ設定\tat\tdic_menu.txt\tしゃべり頻度\t7行目',
    { kind: 'undefined-choice', name: 'ユーザ設定', file: 'dic_menu.txt', tag: 'しゃべり頻度', row: 7 }],
  ['syntax error:\tdic.txt\tbefore\tline\tx\tcol\t1', { kind: 'other' }],
];
for (const [line, expected] of reportCases) {
  const [finding] = parseReport(line + '\n');
  for (const [key, value] of Object.entries(expected)) assert.equal(finding[key], value, `${line}: ${key}`);
  assert.equal(finding.text, line);
}
assert.equal(parseReport('').length, 0);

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
console.log('place lines and report lines: all cases passed');
