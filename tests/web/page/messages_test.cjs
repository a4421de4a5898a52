// The words of the page: both languages have the same texts, every kind of
// finding has a label of its own and a sentence, and the sentence of a
// report line leaves no value out.
'use strict';
const assert = require('node:assert/strict');
const web = process.env.DICHECK_WEB_SOURCES ?? `${__dirname}/../../../web`;
const { parseReport, FINDING_KINDS } = require(`${web}/report.js`);
require(`${web}/messages.js`);
const { MESSAGES, fillMessage: fill } = globalThis;

const languages = Object.keys(MESSAGES);
assert.deepEqual(languages.sort(), ['en', 'ja']);
assert.deepEqual(Object.keys(MESSAGES.en).sort(), Object.keys(MESSAGES.ja).sort(), 'the same texts in both languages');

// One report line of each kind; the page names a kind's texts as page.js does.
const lines = {
  'not-found': 'not found:\tdic_x.txt',
  syntax: 'syntax error:\tdic.txt\tbefore\tline\t2\tcol\t4',
  paren: '"）" expected:\tdic.txt\tbefore\tline\t9\tcol\t1',
  unused: 'unused variable:\t起動済み\tat\tdic.txt\tOnBoot\t2行目',
  undefined: 'undefined variable:\t天気\tat\tdic.txt\tランダムトーク\t1行目',
  'undefined-talk': 'undefined talk:\tしゃベリ頻度決定\tat\tdic.txt\tメニュー\t3行目',
  'undefined-choice': 'undefined choice:\tユーザ設定\tat\tdic.txt\tしゃべり頻度\t7行目',
  'unused-directive': 'unused directive:\tdic.txt\tline\t12',
  other: 'something new:\tdic.txt',
};
const keyOf = (prefix, kind) => prefix + kind.replace('-', '_');
assert.deepEqual(Object.keys(lines).sort(), FINDING_KINDS.concat('other').sort(), 'a line for every kind');

for (const language of languages) {
  const words = MESSAGES[language];
  const labels = new Map();
  for (const [kind, line] of Object.entries(lines)) {
    const [finding] = parseReport(line + '\n');
    assert.equal(finding.kind, kind, line);
    const label = words[keyOf('kind_', kind)];
    const sentence = words[keyOf('say_', kind)];
    assert.ok(label, `${language}: a label for ${kind}`);
    assert.ok(sentence, `${language}: a sentence for ${kind}`);
    assert.ok(!labels.has(label), `${language}: ${kind} has the label of ${labels.get(label)}`);
    labels.set(label, kind);
    const said = fill(sentence, finding);
    assert.doesNotMatch(said, /\{\w+\}/, `${language}: ${kind} leaves a value out: ${said}`);
    if (finding.name) assert.ok(said.includes(finding.name), `${language}: ${kind} names ${finding.name}`);
  }
}
console.log('messages: all cases passed');
