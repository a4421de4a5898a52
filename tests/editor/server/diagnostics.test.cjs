// Diagnostics of whole fixture ghosts: one per line of dicheck-ghost's
// report, at the place the line speaks of, in UTF-16 columns of the file as
// written (𠮷 and half-width kana before it, CP932, a replace list that
// changes lengths), with the page's words in the client's language.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { fixture, startServer, fileText, linesOf, textAt, ghostReport } = require('./support.cjs');

// [file, code, line of the range or 'end' for the end of the file, the
// text it covers]. Where the replace list put a reference, the range covers
// the text it replaced.
const CASES = [
  { ghost: 'names', findings: [
    ['dic_talk.txt', 'undefined-variable', 1, '晴れ具合'],
    ['dic_talk.txt', 'unused-variable', 3, '使わない変数'],
    ['dic_talk.txt', 'undefined-talk', 5, '行方不明'],
  ] },
  { ghost: 'replace', findings: [
    ['dic_replace.txt', 'undefined-variable', 1, '【名前】'],
    ['dic_replace.txt', 'undefined-variable', 1, '【名前】'],
    ['dic_replace.txt', 'undefined-variable', 1, '未定義１'],
    ['dic_replace.txt', 'undefined-variable', 1, '未定義２'],
    ['dic_replace.txt', 'unused-variable', 2, '代入'],
  ] },
  { ghost: 'cp932', findings: [
    ['dic_cp932.txt', 'undefined-variable', 1, '未定義'],
    ['dic_cp932.txt', 'unused-variable', 2, '使わない'],
  ] },
  { ghost: 'broken', findings: [
    ['dic_bad_byte.txt', 'syntax-error', 1, '\ufffd'],
    ['dic_open.txt', 'paren-not-closed', 'end', ''],
  ] },  // Read as SATORI loads it: the after-list's heart, the input box's name
  // and the talk whose condition does not parse are no findings, the word's
  // reference and a name over two lines are.
  { ghost: 'satori_loads', findings: [
    ['dic_talk.txt', 'syntax-error', 6, '１'],
    ['dic_talk.txt', 'undefined-variable', 7, '未定義'],
    ['dic_talk.txt', 'undefined-variable', 10, '語尾'],
    ['dic_lines.txt', 'undefined-variable', 1, '天\n\t気'],
  ] },
];

const ERRORS = ['syntax-error', 'paren-not-closed', 'not-found'];

function sorted(rows) {
  return rows.map((row) => JSON.stringify(row)).sort();
}

for (const { ghost, findings } of CASES) {
  test(`the diagnostics of the ghost ${ghost} are its report, each at its place`, async (t) => {
    const root = fixture(ghost);
    const master = path.join(root, 'ghost', 'master');
    const client = await startServer(t, root);
    await client.checked(root);
    const all = [];
    const seen = [];
    for (const file of new Set(findings.map(([name]) => name))) {
      const filePath = path.join(master, file);
      const text = fileText(filePath);
      const lines = linesOf(text);
      for (const diagnostic of client.diagnosticsOf(filePath)) {
        all.push(diagnostic);
        const { start } = diagnostic.range;
        const atEnd = start.line === lines.length - 1 && start.character === lines[start.line].length;
        seen.push([file, diagnostic.code, atEnd ? 'end' : start.line, textAt(text, diagnostic.range)]);
        assert.equal(diagnostic.source, 'dicheck');
        assert.equal(diagnostic.severity, ERRORS.includes(diagnostic.code) ? 1 : 2, diagnostic.code);
        assert.ok(diagnostic.message.length > 0);
      }
    }
    assert.deepEqual(sorted(seen), sorted(findings));
    assert.deepEqual(all.map((diagnostic) => diagnostic.data.reportLine).sort(), ghostReport(root).sort());
    await client.stop();
  });
}

test('messages are the page\'s words in the client\'s language', async (t) => {
  const root = fixture('names');
  const file = path.join(root, 'ghost', 'master', 'dic_talk.txt');
  const undefinedJa = '変数「晴れ具合」を使っていますが、どこでも値を入れていません（OnBoot の 1 行目）。';
  const undefinedEn = 'The variable "晴れ具合" is used but never set (line 1 of OnBoot, counted from its head line).';
  const jumpJa = '「＞行方不明」で飛ぶ先のトークがありません。「＊行方不明」はどのファイルにもありません（OnBoot の 5 行目）。';
  const jumpEn = 'The jump "＞行方不明" goes to a talk that does not exist: no file has "＊行方不明" (line 5 of OnBoot, counted from its head line).';
  const words = [
    ['ja', undefinedJa, jumpJa],
    ['ja-JP', undefinedJa, jumpJa],
    ['en-US', undefinedEn, jumpEn],
    ['de', undefinedEn, jumpEn],
  ];
  for (const [locale, undefinedVariable, undefinedTalk] of words) {
    await t.test(locale, async (t) => {
      const client = await startServer(t, root, { locale });
      await client.checked(root);
      const message = (code) => client.diagnosticsOf(file).find((d) => d.code === code).message;
      assert.equal(message('undefined-variable'), undefinedVariable);
      assert.equal(message('undefined-talk'), undefinedTalk);
      await client.stop();
    });
  }
});
