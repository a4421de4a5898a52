// The checker's report read back into findings, one per line. Fields are
// separated by tabs; a file name may in theory hold a tab, so the fixed
// fields are taken from the ends of the line.
//
// parseReport(text) -> [{ kind, file, line, col, name, tag, row, text }]
//   kind: "not-found", "syntax", "paren", "unused", "undefined",
//   "undefined-talk", "undefined-choice", "unused-directive" (the lines
//   dicheck-ghost adds after the report; line: the directive's, from 1) or
//   "other"; name is the variable,
//   for "undefined-talk" the talk a jump goes to, for "undefined-choice" the
//   ID a choice names; text: the report's own line.
(function (root) {
  'use strict';

  const KINDS = ['not-found', 'syntax', 'paren', 'unused', 'undefined', 'undefined-talk', 'undefined-choice',
    'unused-directive'];

  const PLACE_KINDS = { 'syntax error:': 'syntax', '"）" expected:': 'paren' };
  // A jump's and a choice's lines have the fields of a variable's, with the
  // talk they name for the name.
  const NAMED_KINDS = {
    'unused variable:': 'unused',
    'undefined variable:': 'undefined',
    'undefined talk:': 'undefined-talk',
    'undefined choice:': 'undefined-choice',
  };

  function parsePlace(kind, fields, text) {
    const tail = fields.slice(-5);
    if (fields.length < 7 || tail[0] !== 'before' || tail[1] !== 'line' || tail[3] !== 'col') return null;
    const line = Number(tail[2]);
    const col = Number(tail[4]);
    if (!Number.isInteger(line) || !Number.isInteger(col)) return null;
    return { kind, file: fields.slice(1, -5).join('\t'), line, col, text };
  }

  function parseNamed(kind, fields, text) {
    const row = /^(\d+)行目$/.exec(fields[fields.length - 1] || '');
    if (fields.length < 6 || fields[2] !== 'at' || !row) return null;
    return {
      kind,
      name: fields[1],
      file: fields.slice(3, -2).join('\t'),
      tag: fields[fields.length - 2],
      row: Number(row[1]),
      text,
    };
  }

  function parseDirective(fields, text) {
    const line = Number(fields[fields.length - 1]);
    if (fields.length < 4 || fields[fields.length - 2] !== 'line' || !Number.isInteger(line)) return null;
    return { kind: 'unused-directive', file: fields.slice(1, -2).join('\t'), line, text };
  }

  function parseLine(text) {
    const fields = text.split('\t');
    const head = fields[0];
    let finding = null;
    if (head === 'not found:' && fields.length >= 2) {
      finding = { kind: 'not-found', file: fields.slice(1).join('\t'), text };
    } else if (PLACE_KINDS[head]) {
      finding = parsePlace(PLACE_KINDS[head], fields, text);
    } else if (NAMED_KINDS[head]) {
      finding = parseNamed(NAMED_KINDS[head], fields, text);
    } else if (head === 'unused directive:') {
      finding = parseDirective(fields, text);
    }
    return finding || { kind: 'other', file: '', text };
  }

  function parseReport(text) {
    return text.split('\n').filter((line) => line !== '').map(parseLine);
  }

  root.FINDING_KINDS = KINDS;
  root.parseReport = parseReport;
  if (typeof module === 'object' && module.exports) module.exports = { parseReport, FINDING_KINDS: KINDS };
})(typeof self !== 'undefined' ? self : globalThis);
