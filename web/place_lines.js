// The few lines of a dictionary's text around a place, each cut to a
// readable length around its mark, so that a huge file shows as fast as a
// small one.
//
// linesAround(text, [line, start, endLine, end]) -> [{ number, text, mark?: [start, end] }]
//   text: the file as written; the range as the checker's places give it
//   (lines from 0, columns from 0 in UTF-16 code units, CR LF, CR and LF
//   each one line end). Numbers count from 1, marks are offsets into the
//   (cut) line text: every line of the range has one. null when the text
//   has no such line.
(function (root) {
  'use strict';

  const CONTEXT_BEFORE = 3;
  const CONTEXT_AFTER = 1;
  const MAX_SHOWN = 240;
  const LINE_END = /\r\n|\r|\n/g;

  // An offset moved off the second half of a surrogate pair, so that a cut
  // never splits a character.
  function whole(text, offset) {
    const low = text.charCodeAt(offset);
    return offset > 0 && low >= 0xdc00 && low <= 0xdfff ? offset - 1 : offset;
  }

  // A long line is cut around its mark (or its beginning).
  function shown(number, lineText, range) {
    const mark = range && [Math.min(range[0], lineText.length), Math.min(Math.max(range[0], range[1]), lineText.length)];
    if (lineText.length <= MAX_SHOWN) return mark ? { number, text: lineText, mark } : { number, text: lineText };
    const centre = mark ? mark[0] : 0;
    const from = whole(lineText, Math.max(0, Math.min(centre - MAX_SHOWN / 2, lineText.length - MAX_SHOWN)));
    const to = whole(lineText, Math.min(lineText.length, from + MAX_SHOWN));
    const lead = from > 0 ? '…' : '';
    const text = lead + lineText.slice(from, to) + (to < lineText.length ? '…' : '');
    if (!mark) return { number, text };
    const at = (offset) => Math.min(offset, to) - from + lead.length;
    return { number, text, mark: [at(mark[0]), at(mark[1])] };
  }

  // The part of line `number` that a range marks, or null: from its start
  // on its first line, up to its end on its last, the whole line between.
  function markOn(number, lineText, [line, start, endLine, end]) {
    if (number < line || number > endLine) return null;
    return [number === line ? start : 0, number === endLine ? end : lineText.length];
  }

  function linesAround(text, range) {
    const [line, , endLine] = range;
    const first = Math.max(0, line - CONTEXT_BEFORE);
    const lineEnds = new RegExp(LINE_END.source, 'g');
    const lines = [];
    let from = 0;
    for (let number = 0; number <= endLine + CONTEXT_AFTER; number++) {
      const found = lineEnds.exec(text);
      // The empty rest after the last line end is a line only for a place on it.
      if (!found && from === text.length && number > endLine) break;
      const to = found ? found.index : text.length;
      const lineText = text.slice(from, to);
      if (number >= first) lines.push(shown(number + 1, lineText, markOn(number, lineText, range)));
      if (!found) break;
      from = lineEnds.lastIndex;
    }
    return lines.length > 0 && lines[lines.length - 1].number > endLine ? lines : null;
  }

  root.linesAround = linesAround;
  if (typeof module === 'object' && module.exports) module.exports = { linesAround };
})(typeof self !== 'undefined' ? self : globalThis);
