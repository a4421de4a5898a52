// Finds the place a finding points at in a dictionary's text, as the author
// wrote it, and returns only the few lines around it, each cut to a readable
// length, so that a huge file shows as fast as a small one.
//
// placeOfError(text, line, col) for syntax errors: line from 1, col in bytes
//   of UTF-8 from 1, counted as the checker counts them.
// placeOfVariable(text, name, tag, row) for variables, and for jumps with the
//   talk they go to as the name: the section (talk or word group) called
//   tag, row its N-th non-empty line (0: the head line).
// Both return { lines: [{ number, text, mark?: [start, end] } | { gap: true }],
//   atEnd?, notFound? } with marks as offsets into the (cut) line text.
(function (root) {
  'use strict';

  const CONTEXT_BEFORE = 3;
  const CONTEXT_AFTER = 1;
  const MAX_SHOWN = 240;
  const HEAD_MARKS = ['＊', '＠'];
  const COMMENT = '＃';
  const UNNAMED_TALK = 'ランダムトーク';

  // Start of line `number` (from 1), or -1 when the text has fewer lines.
  function startOfLine(text, number) {
    let start = 0;
    for (let n = 1; n < number; n++) {
      const lf = text.indexOf('\n', start);
      if (lf < 0) return -1;
      start = lf + 1;
    }
    return start;
  }

  function lineFrom(text, start) {
    const lf = text.indexOf('\n', start);
    const end = lf < 0 ? text.length : lf;
    const raw = text.slice(start, end);
    return { start, next: lf < 0 ? -1 : lf + 1, text: raw.endsWith('\r') ? raw.slice(0, -1) : raw };
  }

  // A long line is cut around its mark (or its beginning).
  function shown(number, lineText, mark) {
    if (lineText.length <= MAX_SHOWN) return mark ? { number, text: lineText, mark } : { number, text: lineText };
    const centre = mark ? mark[0] : 0;
    const from = Math.max(0, Math.min(centre - MAX_SHOWN / 2, lineText.length - MAX_SHOWN));
    const to = Math.min(lineText.length, from + MAX_SHOWN);
    const lead = from > 0 ? '…' : '';
    const text = lead + lineText.slice(from, to) + (to < lineText.length ? '…' : '');
    if (!mark) return { number, text };
    return { number, text, mark: [mark[0] - from + lead.length, mark[1] - from + lead.length] };
  }

  function utf8Length(codePoint) {
    return codePoint < 0x80 ? 1 : codePoint < 0x800 ? 2 : codePoint < 0x10000 ? 3 : 4;
  }

  // The character holding byte `col` (from 1) of the line's UTF-8, as
  // [start, end] in the string; [length, length] past the line's end.
  function characterAtByte(lineText, col) {
    let bytes = 0;
    for (let i = 0; i < lineText.length;) {
      const codePoint = lineText.codePointAt(i);
      const width = codePoint > 0xffff ? 2 : 1;
      bytes += utf8Length(codePoint);
      if (bytes >= col) return [i, i + width];
      i += width;
    }
    return [lineText.length, lineText.length];
  }

  function linesAround(text, first, last, markedNumber, mark) {
    const lines = [];
    let start = startOfLine(text, first);
    for (let number = first; number <= last && start >= 0; number++) {
      const line = lineFrom(text, start);
      lines.push(shown(number, line.text, number === markedNumber ? mark(line.text) : null));
      start = line.next;
    }
    return lines;
  }

  function placeOfError(text, lineNumber, col) {
    const start = startOfLine(text, lineNumber);
    // Past the last line, or on the empty rest after the final line break.
    if (start < 0 || start >= text.length) {
      const lastLine = text.split('\n').length - (text.endsWith('\n') ? 1 : 0);
      const first = Math.max(1, lastLine - CONTEXT_BEFORE);
      return { lines: lastLine > 0 ? linesAround(text, first, lastLine) : [], atEnd: true };
    }
    const first = Math.max(1, lineNumber - CONTEXT_BEFORE);
    return {
      lines: linesAround(text, first, lineNumber + CONTEXT_AFTER, lineNumber, (line) => characterAtByte(line, col)),
    };
  }

  // What is left of a line once its comment is taken out, as the checker
  // reads it.
  function withoutComment(lineText) {
    const comment = lineText.indexOf(COMMENT);
    return comment < 0 ? lineText : lineText.slice(0, comment);
  }

  function isHead(content) {
    return HEAD_MARKS.some((mark) => content.startsWith(mark));
  }

  function headName(content) {
    const tab = content.indexOf('\t');
    return content.slice(1, tab < 0 ? content.length : tab);
  }

  // Offsets of every head line called `tag`, in the order of the text.
  function headsCalled(text, tag) {
    const names = tag === UNNAMED_TALK ? [tag, ''] : [tag];
    const heads = [];
    for (const mark of HEAD_MARKS) {
      for (const name of names) {
        const needle = mark + name;
        for (let at = text.indexOf(needle); at >= 0; at = text.indexOf(needle, at + 1)) {
          if (at > 0 && text[at - 1] !== '\n') continue;
          const content = withoutComment(lineFrom(text, at).text);
          if (headName(content) === name && (name !== '' || mark === '＊')) heads.push(at);
        }
      }
    }
    return [...new Set(heads)].sort((a, b) => a - b);
  }

  function lineNumberAt(text, offset) {
    let number = 1;
    for (let lf = text.indexOf('\n'); lf >= 0 && lf < offset; lf = text.indexOf('\n', lf + 1)) number++;
    return number;
  }

  // The section's head and its body lines up to the row-th non-empty one,
  // keeping the line numbers of the rows.
  function rowsOfSection(text, headStart, row) {
    const head = lineFrom(text, headStart);
    const rows = [{ row: 0, offset: headStart, text: head.text }];
    let start = head.next;
    while (rows.length <= row && start >= 0 && start < text.length) {
      const line = lineFrom(text, start);
      const content = withoutComment(line.text);
      if (isHead(content)) break;
      if (content !== '') rows.push({ row: rows.length, offset: start, text: line.text });
      start = line.next;
    }
    return rows;
  }

  function placeOfVariable(text, name, tag, row) {
    const sections = headsCalled(text, tag).map((head) => rowsOfSection(text, head, row));
    if (sections.length === 0) return { lines: [], notFound: true };
    const holding = sections.find((rows) => rows.length > row && rows[row].text.includes(name));
    const rows = holding || sections[0];
    const headNumber = lineNumberAt(text, rows[0].offset);
    const target = rows[Math.min(row, rows.length - 1)];
    const targetNumber = lineNumberAt(text, target.offset);
    const markName = (lineText) => {
      const at = lineText.indexOf(name);
      return at < 0 || name === '' ? null : [at, at + name.length];
    };
    const lines = [shown(headNumber, rows[0].text, target === rows[0] ? markName(rows[0].text) : null)];
    const first = Math.max(headNumber + 1, targetNumber - CONTEXT_BEFORE);
    if (targetNumber > headNumber) {
      if (first > headNumber + 1) lines.push({ gap: true });
      lines.push(...linesAround(text, first, targetNumber, targetNumber, markName));
    }
    return { lines, notFound: !holding && rows.length <= row };
  }

  const api = { placeOfError, placeOfVariable };
  Object.assign(root, api);
  if (typeof module === 'object' && module.exports) module.exports = api;
})(typeof self !== 'undefined' ? self : globalThis);
