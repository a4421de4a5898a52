// How many words each word group of a file has: the non-empty lines of its
// section after the head line. The checker gives each section's lines.
'use strict';

const LINE_END = /\r\n|\r|\n/;

// Sets `words` on every word section of `sections` (from the places
// document) of the file whose text is `text`.
function countWords(text, sections) {
  if (!sections.some((section) => section.kind === 'word')) return;
  const lines = text.split(LINE_END);
  for (const section of sections) {
    if (section.kind !== 'word') continue;
    const [head, last] = section.lines;
    let words = 0;
    for (let line = head + 1; line <= last && line < lines.length; line++) {
      if (lines[line] !== '') words++;
    }
    section.words = words;
  }
}

module.exports = { countWords };
