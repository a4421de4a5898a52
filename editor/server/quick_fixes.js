// The quick fixes of the findings that name something undefined, as the
// checker's findings give them: "Change to NAME" for each name it may have
// meant (the first preferred), and for a variable "Print as text", which
// escapes both brackets of its reference with φ, so that SATORI prints them.
// That comes first where the checker says the name reads as text.
'use strict';
const { CodeActionKind } = require('vscode-languageserver');
const { rangeOf } = require('./name_index.js');
const { say } = require('./words.js');

const FIXED = new Set(['undefined-talk', 'undefined-choice', 'undefined-variable']);
const ESCAPE = 'φ';

const sameRange = (range, [line, start, end]) =>
  range.start.line === line && range.start.character === start && range.end.line === line && range.end.character === end;

// The checker's finding that a client's diagnostic stands for, or
// undefined: the one of its code and report line on its line, at its range
// where several are. The range alone is not enough: Neovim 0.7 sends the
// columns of a diagnostic back in bytes.
function findingOf(findings, diagnostic) {
  if (diagnostic.source !== 'dicheck' || !FIXED.has(diagnostic.code)) return undefined;
  const reportLine = diagnostic.data && diagnostic.data.reportLine;
  const candidates = findings.filter((entry) => entry.code === diagnostic.code && entry.range
    && entry.range[0] === diagnostic.range.start.line && (!reportLine || entry.line === reportLine));
  return candidates.find((entry) => sameRange(diagnostic.range, entry.range)) || candidates[0];
}

// The edits that print a reference's brackets, when the name stands between
// them on its line (lineText: the text of that line).
function printEdits([line, start, end], lineText) {
  if (lineText[start - 1] !== '（' || lineText[end] !== '）') return null;
  const at = (character) => ({ range: rangeOf([line, character, character]), newText: ESCAPE });
  return [at(start - 1), at(end)];
}

// findings: the report entries of the file; diagnostics: those of the
// request's context; lineAt(line) -> the document's text of that line;
// fits(name): whether the file can hold the name (a name with a character
// CP932 lacks is no fix for a CP932 file); uri: the document's.
// -> [CodeAction], each with its edit.
function quickFixes(findings, diagnostics, lineAt, fits, uri, language) {
  const actions = [];
  for (const diagnostic of diagnostics) {
    const finding = findingOf(findings, diagnostic);
    if (!finding) continue;
    const action = (title, edits, preferred) => ({
      title, kind: CodeActionKind.QuickFix, diagnostics: [diagnostic], ...(preferred ? { isPreferred: true } : {}),
      edit: { changes: { [uri]: edits } },
    });
    const changes = (finding.suggestions || []).filter(fits).map((name, i) =>
      action(say(language, 'fixChangeTo', { name }), [{ range: rangeOf(finding.range), newText: name }], i === 0));
    const edits = finding.code === 'undefined-variable' && printEdits(finding.range, lineAt(finding.range[0]));
    const printing = edits ? [action(say(language, 'fixPrintAsText'), edits, false)] : [];
    actions.push(...(finding.readsAsText ? [...printing, ...changes] : [...changes, ...printing]));
  }
  return actions;
}

module.exports = { quickFixes };
