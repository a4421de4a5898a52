// The words of the page: both languages have the same texts, and every kind
// of finding (its code) has a label of its own. What a finding says comes
// from the checker's modules, tested there.
'use strict';
const assert = require('node:assert/strict');
const web = process.env.DICHECK_WEB_SOURCES ?? `${__dirname}/../../../web`;
require(`${web}/messages.js`);
const { MESSAGES } = globalThis;

const languages = Object.keys(MESSAGES);
assert.deepEqual(languages.sort(), ['en', 'ja']);
assert.deepEqual(Object.keys(MESSAGES.en).sort(), Object.keys(MESSAGES.ja).sort(), 'the same texts in both languages');

const CODES = ['not-found', 'syntax-error', 'paren-not-closed', 'unused-variable', 'undefined-variable',
  'undefined-talk', 'undefined-choice', 'unused-directive'];
for (const language of languages) {
  const labels = new Map();
  for (const code of CODES) {
    const label = MESSAGES[language]['kind_' + code.replace(/-/g, '_')];
    assert.ok(label, `${language}: a label for ${code}`);
    assert.ok(!labels.has(label), `${language}: ${code} has the label of ${labels.get(label)}`);
    labels.set(label, code);
  }
}
console.log('messages: all cases passed');
