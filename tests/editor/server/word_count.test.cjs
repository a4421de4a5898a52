// Words of word groups counted in the bytes the checker read: every line
// end (CR LF, CR, LF) ends a line, empty lines are no words, and CP932 bytes
// count as UTF-8 ones do.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { countWords } = require('../../../editor/server/word_count.js');

const utf8 = (text) => Buffer.from(text, 'utf8');

test('the non-empty lines after a word group\'s head are its words', () => {
  const cases = [
    ['LF', '＠群\n一\n\n二\n', [0, 3], 2],
    ['CR LF', '＠群\r\n一\r\n\r\n二\r\n', [0, 3], 2],
    ['a lone CR', '＠群\r一\r\r二', [0, 3], 2],
    ['only up to the section\'s last line', '＠群\n一\n二\n＊\n三\n', [0, 2], 2],
    ['a section at the end without a line end', '＊\n\n＠群\n一', [2, 3], 1],
    ['CP932 bytes (ソ, 表: a trail byte of 0x5C)', null, [0, 2], 2],
  ];
  for (const [what, text, lines, words] of cases) {
    const bytes = text === null ? Buffer.from([0x81, 0x97, 0x8c, 0x51, 0x0d, 0x0a, 0x83, 0x5c, 0x0d, 0x0a, 0x95, 0x5c]) : utf8(text);
    const sections = [{ kind: 'word', lines }, { kind: 'talk', lines }];
    countWords(bytes, sections);
    assert.equal(sections[0].words, words, what);
    assert.equal(sections[1].words, undefined, what);
  }
});
