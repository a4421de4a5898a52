// The places entry points of the web module under Node: over every run of
// the corpus, the places document reports exactly the lines the program prints,
// and every place of a finding and of a name holds that name in the file as
// written; on small fixtures, the places where the file and the prepared
// text differ (comments, replace lists, CR LF, CP932, characters outside the
// BMP), the sections and the kinds of occurrences.
//   DICHECK_WEB_MODULE=<web tree>/dicheck-web.js DICHECK_CORPUS=... node --test places_test.cjs
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { runChecker, openChecker, decodeCp932 } = require('../../../web/checker_run.js');

const createDicheck = require(process.env.DICHECK_WEB_MODULE);
const corpus = process.env.DICHECK_CORPUS;
const expected = corpus && path.join(corpus, '..', 'corpus-expected');

const encoder = new TextEncoder();
const utf8 = new TextDecoder('utf-8');

function bytesOf(text) {
  return encoder.encode(text);
}

// The text of a file as its author sees it: CP932 when all of it is, by the
// checker's own table, else UTF-8; split into lines at CR LF, CR and LF.
async function linesAsWritten(bytes) {
  const cp932 = decodeCp932(await createDicheck({ print() {}, printErr() {} }), bytes);
  let text = utf8.decode(cp932 || bytes);
  if (text.startsWith('\ufeff')) text = text.slice(1);
  return text.split(/\r\n|\r|\n/);
}

// A reference's lines read as one: each line end goes with the tabs after it.
const joined = (text) => text.replace(/\n\t*/g, '');

// The text of a range, its lines joined by LF.
function textAt(lines, [line, start, endLine, end]) {
  if (line === endLine) return (lines[line] || '').slice(start, end);
  return [lines[line].slice(start), ...lines.slice(line + 1, endLine), lines[endLine].slice(0, end)].join('\n');
}

async function check(files, args) {
  const master = '/ghost/test/ghost/master';
  const copy = () => files.map((file) => ({ path: file.path, bytes: file.bytes.slice() }));
  const report = await runChecker(createDicheck, { master, files: copy(), args });
  const places = await runChecker(createDicheck, { master, files: copy(), args, places: true });
  assert.strictEqual(places.status, 0, utf8.decode(places.stderr) + (places.crash || ''));
  // The findings alone are the report's part of the whole document; the
  // runs on one instance give what fresh instances give.
  const findings = await runChecker(createDicheck, { master, files: copy(), args, places: 'findings' });
  assert.deepStrictEqual(findings.places, { report: places.places.report, files: [] });
  const shared = await openChecker(createDicheck);
  assert.deepStrictEqual(shared.run({ master, files: copy(), args, places: 'findings' }).places, findings.places);
  assert.deepStrictEqual(shared.run({ master, files: copy(), args, places: true }).places, places.places);
  return { report: utf8.decode(report.stdout), places: places.places };
}

// The text of the report as the places document gives it.
function reportOf(places) {
  return places.report.map((entry) => entry.line + '\n').join('');
}

test('the corpus: the same report, and every place holds its name', { skip: !corpus }, async () => {
  const runs = fs.readdirSync(expected).filter((name) => name.endsWith('.args'));
  assert.ok(runs.length > 0);
  for (const run of runs) {
    const args = fs.readFileSync(path.join(expected, run), 'utf8').split('\n').filter((word) => word !== '');
    const names = args.filter((word) => word !== '-r');
    const files = names.map((name) => ({ path: name, bytes: new Uint8Array(fs.readFileSync(path.join(corpus, name))) }));
    const { report, places } = await check(files, args);
    assert.strictEqual(reportOf(places), report, run);
    assert.strictEqual(report, fs.readFileSync(path.join(expected, run.replace(/\.args$/, '.out')), 'utf8'), run);
    if (args.includes('-r')) continue; // a replace list may change what stands at a place
    const lines = new Map();
    for (const file of files) lines.set(file.path, await linesAsWritten(file.bytes));
    for (const entry of places.report) {
      if (!entry.name) continue;
      const written = joined(textAt(lines.get(entry.file), entry.range));
      assert.ok(written === entry.name || written + 'カウンタ' === entry.name,
        `${run}: ${entry.line} at ${JSON.stringify(entry.range)} holds ${JSON.stringify(written)}`);
    }
    for (const file of places.files) {
      for (const occurrence of file.names) {
        const written = joined(textAt(lines.get(file.file), occurrence.range));
        // A loop's counter stands as its talk.
        assert.ok(written === occurrence.name || written + 'カウンタ' === occurrence.name,
          `${run}: ${file.file} ${JSON.stringify(occurrence)} holds ${JSON.stringify(written)}`);
      }
      for (const section of file.sections) {
        assert.strictEqual(textAt(lines.get(file.file), section.range), section.name, `${run}: ${file.file}`);
      }
    }
  }
});

test('places in the file as written', async (t) => {
  const cases = [
    {
      name: 'after a comment and its line, on CR LF lines',
      files: { 'dic.txt': '＃only a comment\r\n＊t\r\n＄a＝1 ＃note（b）\r\n（a）（c）\r\n' },
      places: [['c', 'undefined-variable', [3, 4, 3, 5]]],
    },
    {
      name: 'behind replacements that make the text longer and shorter',
      files: {
        'replace.txt': 'LONG\tＬ\nx\t（長い名前）\n',
        'dic.txt': '＊t\nLONGLONG（a）x（b）\n',
      },
      args: ['-r', 'replace.txt', 'dic.txt'],
      places: [['a', 'undefined-variable', [1, 9, 1, 10]], ['長い名前', 'undefined-variable', [1, 11, 1, 12]],
        ['b', 'undefined-variable', [1, 13, 1, 14]]],
    },
    {
      name: 'characters outside the BMP and half-width kana count as UTF-16 does',
      files: { 'dic.txt': '＊t\n𠮷ｶﾅ（𠮷）（ｶﾅ）\n' },
      places: [['𠮷', 'undefined-variable', [1, 5, 1, 7]], ['ｶﾅ', 'undefined-variable', [1, 9, 1, 11]]],
    },
    {
      name: 'a CP932 file',
      files: { 'dic.txt': Buffer.from('819683650a8fcc816982a0816a0a', 'hex') }, // ＊テ\n称（あ）\n
      places: [['あ', 'undefined-variable', [1, 2, 1, 3]]],
    },
    {
      name: 'a syntax error at its character, a parenthesis never closed at the end',
      files: { 'a.txt': '＊t\nab\xff\n', 'b.txt': '＊t\n（a\n' },
      args: ['a.txt', 'b.txt'],
      raw: true,
      places: [[undefined, 'syntax-error', [1, 2, 1, 3]], [undefined, 'paren-not-closed', [2, 0, 2, 0]]],
    },
    {
      name: 'a syntax error inside a character, which is placed whole',
      files: { 'dic.txt': '＊お別れ\t𠮷ｶﾞ＝ｶ\n' },
      places: [[undefined, 'syntax-error', [0, 10, 0, 11]]],
    },
    {
      name: 'a jump and an unused set',
      files: { 'dic.txt': '＊t\n＞どこ\tcond\n（set、v、1）\n' },
      places: [['どこ', 'undefined-talk', [1, 1, 1, 3]], ['v', 'unused-variable', [2, 5, 2, 6]]],
    },
    {
      // Without a tab the ID is the label, placed there; a quoted ID
      // stands without its quotes.
      name: 'choices at their IDs, behind a comment and a replacement of another length',
      files: {
        'replace.txt': 'LONG\tＬ\n',
        'dic.txt': '＊t\n＿ラベル\t【タブ】先＃note\n＿a,b\n＿いい\n\\q[x,"y,z"]LONG\\q[a,先２]\n',
      },
      args: ['-r', 'replace.txt', 'dic.txt'],
      places: [['先', 'undefined-choice', [1, 9, 1, 10]], ['b', 'undefined-choice', [2, 3, 2, 4]],
        ['いい', 'undefined-choice', [3, 1, 3, 3]], ['y,z', 'undefined-choice', [4, 6, 4, 9]],
        ['先２', 'undefined-choice', [4, 20, 4, 22]]],
    },
    {
      // The tabs after a line break inside a reference are no part of it.
      name: 'a name over lines, from its first character to its last, and a call over lines at its argument',
      files: { 'dic.txt': '＊t\n（天\n\t気）\n（\n\tset\n\t,v\n\t,1\n）\n' },
      places: [['天気', 'undefined-variable', [1, 1, 2, 2]], ['v', 'unused-variable', [5, 2, 5, 3]]],
    },
    {
      name: 'a word\'s finding on its name',
      files: { 'dic.txt': '＠群\n一\n\n二（名前）\n' },
      places: [['名前', 'undefined-variable', [3, 2, 3, 4]]],
    },
    {
      // The line is read again without its condition, which moves nothing
      // before it and what follows it on to its place.
      name: 'behind a head line\'s condition that does not parse',
      files: { 'dic.txt': '＊a\t（x）＞５＆＆＜１\n（y）\n＊b\tz＝1\n（w）\n' },
      places: [[undefined, 'syntax-error', [0, 11, 0, 12]], ['y', 'undefined-variable', [1, 1, 1, 2]],
        ['w', 'undefined-variable', [3, 1, 3, 2]]],
    },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const files = Object.entries(c.files).map(([name, content]) => ({
        path: name,
        bytes: typeof content === 'string' ? (c.raw ? Buffer.from(content, 'latin1').length && rawBytes(content) : bytesOf(content)) : new Uint8Array(content),
      }));
      const { report, places } = await check(files, c.args || Object.keys(c.files));
      assert.strictEqual(reportOf(places), report);
      assert.deepStrictEqual(places.report.map((entry) => [entry.name, entry.code, entry.range]), c.places);
    });
  }
});

// A text whose "\xff" stands for that byte; the rest is UTF-8.
function rawBytes(text) {
  const pieces = text.split('\xff').map(bytesOf);
  const bytes = [];
  pieces.forEach((piece, i) => {
    if (i > 0) bytes.push(0xff);
    bytes.push(...piece);
  });
  return new Uint8Array(bytes);
}

test('sections and occurrences', async () => {
  const text = '＊挨拶\n（set,a,1）（loop,巡回,3）（vncall,x,a）（変数「z」か０）\n＞巡回\n\n＠群\n一\n二\n＊\n（単語の追加,群2,w）（現在時）\n';
  const { places } = await check([{ path: 'dic.txt', bytes: bytesOf(text) }], ['dic.txt']);
  const [file] = places.files;
  assert.deepStrictEqual(file.sections, [
    { kind: 'talk', name: '挨拶', range: [0, 1, 0, 3], lines: [0, 3], items: 2 },
    { kind: 'word', name: '群', range: [4, 1, 4, 2], lines: [4, 6], items: 2 },
    { kind: 'talk', name: '', range: [7, 1, 7, 1], lines: [7, 9], items: 1 },
  ]);
  assert.deepStrictEqual(file.names.map((n) => [n.name, n.kind, n.definition, n.range]), [
    ['挨拶', 'talk', true, [0, 1, 0, 3]],
    ['a', 'variable', true, [1, 5, 1, 6]],
    ['巡回カウンタ', 'variable', true, [1, 15, 1, 17]],
    ['a', 'variable', false, [1, 30, 1, 31]],
    ['変数「z」か０', 'satori', false, [1, 33, 1, 40]],
    ['z', 'variable', false, [1, 36, 1, 37]],
    ['巡回', 'talk', false, [2, 1, 2, 3]],
    ['群', 'word', true, [4, 1, 4, 2]],
    ['群2', 'word', true, [8, 7, 8, 9]],
    ['現在時', 'satori', false, [8, 13, 8, 16]],
  ]);
});
