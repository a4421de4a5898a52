// How many words each word group of a file has: the non-empty lines of its
// section after the head line. The checker gives each section's lines; they
// are counted in the bytes it was given, where CR and LF are the same bytes
// in CP932 and UTF-8.
'use strict';

const LF = 0x0a;
const CR = 0x0d;

// Whether each line of `bytes` is empty, line by line.
function emptyLines(bytes) {
  const empty = [];
  let length = 0;
  for (let i = 0; i < bytes.length; i++) {
    const byte = bytes[i];
    if (byte !== LF && byte !== CR) {
      length++;
      continue;
    }
    if (byte === CR && bytes[i + 1] === LF) i++;
    empty.push(length === 0);
    length = 0;
  }
  empty.push(length === 0);
  return empty;
}

// Sets `words` on every word section of `sections` (from the places
// document) of the file the checker read as `bytes`.
function countWords(bytes, sections) {
  const empty = emptyLines(bytes);
  for (const section of sections) {
    if (section.kind !== 'word') continue;
    const [head, last] = section.lines;
    let words = 0;
    for (let line = head + 1; line <= last && line < empty.length; line++) {
      if (!empty[line]) words++;
    }
    section.words = words;
  }
}

module.exports = { countWords };
