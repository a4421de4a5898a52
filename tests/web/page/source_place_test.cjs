// Report lines read back into findings, and the places they point at in a
// dictionary's text, counted as the checker counts lines, rows and bytes.
'use strict';
const assert = require('node:assert/strict');
// The page's sources: web/ of this tree, unless the build names them.
const web = process.env.DICHECK_WEB_SOURCES ?? `${__dirname}/../../../web`;
const { parseReport } = require(`${web}/report.js`);
const { placeOfError, placeOfVariable } = require(`${web}/source_place.js`);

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
  ['syntax error:\tdic.txt\tbefore\tline\tx\tcol\t1', { kind: 'other' }],
];
for (const [line, expected] of reportCases) {
  const [finding] = parseReport(line + '\n');
  for (const [key, value] of Object.entries(expected)) assert.equal(finding[key], value, `${line}: ${key}`);
  assert.equal(finding.text, line);
}
assert.equal(parseReport('').length, 0);

const markedText = (place) => {
  const line = place.lines.find((l) => l.mark);
  return line && line.text.slice(...line.mark);
};

// Columns count bytes of UTF-8: "ａ" takes 3, "𠮷" 4; CR LF ends a line.
const text = '＊a\r\nａb𠮷c\r\n\r\n＊b\n＄x\t1\n\n＃comment only\nuse（x）＃ note\n＠words\nw（y）\n＊\nrandom（z）\n';
const errorCases = [
  [2, 1, 'ａ'], [2, 3, 'ａ'], [2, 4, 'b'], [2, 5, '𠮷'], [2, 8, '𠮷'], [2, 9, 'c'], [2, 10, ''], [2, 11, ''],
  [1, 1, '＊'],
];
for (const [line, col, expected] of errorCases) {
  const place = placeOfError(text, line, col);
  assert.equal(place.atEnd, undefined, `${line}:${col}`);
  assert.equal(markedText(place), expected, `${line}:${col}`);
  assert.ok(place.lines.length <= 5);
}
assert.equal(placeOfError(text, 15, 1).atEnd, true);
assert.equal(placeOfError(text, 99, 1).atEnd, true);
assert.equal(placeOfError('', 1, 1).atEnd, true);

// Rows: non-empty lines after the head, a line that is only a comment being
// empty; 0 is the head line.
const variableCases = [
  [['x', 'b', 1], 5, '＄x'],
  [['x', 'b', 2], 8, 'use（x）'],
  [['y', 'words', 0], 9, null],
  [['z', 'ランダムトーク', 1], 12, 'random（z）'],
];
for (const [[name, tag, row], number, start] of variableCases) {
  const place = placeOfVariable(text, name, tag, row);
  const target = place.lines[place.lines.length - 1];
  assert.equal(target.number, number, `${name} in ${tag}`);
  if (start) assert.ok(target.text.startsWith(start), target.text);
  assert.equal(place.notFound, false);
}
assert.equal(placeOfVariable(text, 'x', 'nowhere', 1).notFound, true);

// A jump's line, from its report line: the target is marked after the "＞",
// also when the talk's name holds the target too.
const jumps = '＊頻度決定\n＃ comment only\n（x）\n＞頻度\t（y）＝＝1\n';
const [jump] = parseReport('undefined talk:\t頻度\tat\tdic.txt\t頻度決定\t2行目\n');
const jumpPlace = placeOfVariable(jumps, jump.name, jump.tag, jump.row);
assert.equal(jumpPlace.lines[jumpPlace.lines.length - 1].number, 4);
assert.equal(markedText(jumpPlace), '頻度');
assert.deepEqual(jumpPlace.lines[jumpPlace.lines.length - 1].mark, [1, 3]);

// Of several sections with the name, the first whose row holds the name.
const twice = '＊t\nfirst\n＊t\n（v）\n';
assert.equal(placeOfVariable(twice, 'v', 't', 1).lines.pop().number, 4);
assert.equal(placeOfVariable(twice, 'w', 't', 1).lines.pop().number, 2);

// A huge line shows only around its mark.
const long = 'x'.repeat(1000000) + '！' + 'y'.repeat(1000);
const longPlace = placeOfError(long, 1, 1000001);
assert.equal(markedText(longPlace), '！');
assert.ok(longPlace.lines[0].text.length < 300);
console.log('source places and report lines: all cases passed');
