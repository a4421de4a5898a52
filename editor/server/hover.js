// What a name is, shown on hover: a variable with how many places set and
// use it, a talk with its number of sections, a word group with its number
// of words, or a name SATORI provides; and where the checker found the
// name undefined, the names it may have meant.
'use strict';
const { rangeOf, covers } = require('./name_index.js');
const { say } = require('./words.js');

function describe(index, name, language) {
  const occurrences = index.occurrencesOf(name);
  const sections = index.allSections().filter((section) => section.name === name);
  const talks = sections.filter((section) => section.kind === 'talk');
  const groups = sections.filter((section) => section.kind === 'word');
  // 単語の追加 adds a word to a group without a section of its own.
  const additions = occurrences.filter((o) => o.kind === 'word' && o.definition).length - groups.length;
  const assigned = occurrences.filter((o) => o.kind === 'variable' && o.definition).length;
  const read = occurrences.filter((o) => o.kind === 'variable' && !o.definition).length;
  const lines = [];
  if (talks.length > 0) lines.push(say(language, 'hoverTalk', { name, sections: talks.length }));
  if (groups.length > 0 || additions > 0) {
    // A word group's body lines, as the checker counts them, are its words.
    const words = groups.reduce((sum, group) => sum + group.items, 0) + additions;
    lines.push(say(language, 'hoverWordGroup', { name, words }));
  }
  // A reference to a talk or word group reads like a variable; it is one
  // only where it is also set, or where nothing else has the name.
  if (assigned > 0 || (lines.length === 0 && read > 0)) {
    lines.push(say(language, 'hoverVariable', { name, assigned, read }));
  }
  return lines;
}

// findings: the report entries of the file.
function hover(index, findings, file, position, language) {
  const at = index.occurrenceAt(file, position);
  const meant = findings.find((entry) => entry.suggestions && entry.suggestions.length > 0 && entry.range
    && covers(entry.range, position));
  const lines = !at ? [] : at.kind === 'satori' ? [say(language, 'hoverSatori', { name: at.name })]
    : describe(index, at.name, language);
  if (meant) lines.push(meant.messages[language].didYouMean);
  if (lines.length === 0) return null;
  return { contents: { kind: 'plaintext', value: lines.join('\n') }, range: rangeOf(at ? at.range : meant.range) };
}

module.exports = { hover };
