// The quick fixes of the checker's findings. For one that names something
// undefined: "Change to NAME" for each name it may have meant (the first
// preferred), and for a variable "Print as text", which escapes both
// brackets of its reference with φ, so that SATORI prints them; that comes
// first where the checker says the name reads as text. For every finding a
// directive can cover: "Ignore this finding", and for a variable's "Ignore
// everywhere". For an unused directive: "Remove directive".
'use strict';
const { CodeActionKind } = require('vscode-languageserver');
const { rangeOf } = require('./name_index.js');
const { directiveLine, HEAD } = require('./directive_line.js');
const { say } = require('./words.js');

const CHANGED = new Set(['undefined-talk', 'undefined-choice', 'undefined-variable']);
const GLOBAL = new Set(['unused-variable', 'undefined-variable']);
// A file that does not open holds no directive; an unused one is removed.
const NOT_IGNORED = new Set(['not-found', 'unused-directive']);
const ESCAPE = 'φ';

const sameRange = (range, [line, start, endLine, end]) => range.start.line === line
  && range.start.character === start && range.end.line === endLine && range.end.character === end;

// The checker's finding that a client's diagnostic stands for, or
// undefined: the one of its code and report line on its line, at its range
// where several are. The range alone is not enough: Neovim 0.7 sends the
// columns of a diagnostic back in bytes.
function findingOf(findings, diagnostic) {
  const reportLine = diagnostic.data && diagnostic.data.reportLine;
  const candidates = findings.filter((entry) => entry.code === diagnostic.code && entry.range
    && entry.range[0] === diagnostic.range.start.line && (!reportLine || entry.line === reportLine));
  return candidates.find((entry) => sameRange(diagnostic.range, entry.range)) || candidates[0];
}

const insertion = (line, character, newText) => ({ range: rangeOf([line, character, line, character]), newText });

// The edits that print a reference's brackets, when the name stands between
// them on its line (lineText: the text of that line).
function printEdits([line, start, endLine, end], lineText) {
  if (endLine !== line || lineText[start - 1] !== '（' || lineText[end] !== '）') return null;
  return [insertion(line, start - 1, ESCAPE), insertion(line, end, ESCAPE)];
}

// The edit that adds an item to the list of the directive of this kind on a
// line, or null when the line holds none.
function addedTo(lines, line, kind, item) {
  const directive = line >= 0 && directiveLine(lines[line]);
  if (!directive || directive.kind !== kind) return null;
  const empty = lines[line].slice(directive.listStart, directive.listEnd).trim() === '';
  return insertion(line, directive.listEnd, (empty ? ' ' : ', ') + item);
}

// A new directive line above this one.
const directiveAbove = (line, kind, item, lineEnd) => insertion(line, 0, `${HEAD}${kind} ${item}${lineEnd}`);

function ignoreEdits([line], code, lines, lineEnd) {
  return [addedTo(lines, line - 1, 'disable-next-line', code) || directiveAbove(line, 'disable-next-line', code, lineEnd)];
}

// A name a list cannot hold (its separators) is no fix.
function globalEdits(name, lines, lineEnd) {
  if (/[,、]/.test(name) || name.trim() !== name) return null;
  const at = lines.findIndex((text) => directiveLine(text)?.kind === 'global');
  return [at >= 0 ? addedTo(lines, at, 'global', name) : directiveAbove(0, 'global', name, lineEnd)];
}

// The line goes, or, from one that covers something, only its unknown codes.
function removeEdits(line, directive, lineText, unknownCodes) {
  if (!unknownCodes) return [{ range: { start: { line, character: 0 }, end: { line: line + 1, character: 0 } }, newText: '' }];
  const unknown = new Set(unknownCodes);
  const kept = lineText.slice(directive.listStart, directive.listEnd).split(/[,、]/)
    .map((item) => item.trim()).filter((item) => item !== '' && !unknown.has(item));
  return [{ range: rangeOf([line, directive.listStart, line, directive.listEnd]), newText: ' ' + kept.join(', ') }];
}

// findings: the report entries of the file; diagnostics: those of the
// request's context; lines: the document's lines, without their ends;
// lineEnd: the file's; fits(name): whether the file can hold the name (a
// name with a character CP932 lacks is no fix for a CP932 file); uri: the
// document's. -> [CodeAction], each with its edit.
function quickFixes(findings, diagnostics, { lines, lineEnd }, fits, uri, language) {
  const actions = [];
  for (const diagnostic of diagnostics) {
    if (diagnostic.source !== 'dicheck') continue;
    const action = (title, edits, preferred) => ({
      title, kind: CodeActionKind.QuickFix, diagnostics: [diagnostic], ...(preferred ? { isPreferred: true } : {}),
      edit: { changes: { [uri]: edits } },
    });
    if (diagnostic.code === 'unused-directive') {
      const line = diagnostic.range.start.line;
      const directive = directiveLine(lines[line] ?? '');
      if (directive) {
        const edits = removeEdits(line, directive, lines[line], diagnostic.data && diagnostic.data.unknownCodes);
        actions.push(action(say(language, 'fixRemoveDirective'), edits));
      }
      continue;
    }
    const finding = findingOf(findings, diagnostic);
    if (!finding) continue;
    if (CHANGED.has(finding.code)) {
      const changes = (finding.suggestions || []).filter(fits).map((name, i) =>
        action(say(language, 'fixChangeTo', { name }), [{ range: rangeOf(finding.range), newText: name }], i === 0));
      const edits = finding.code === 'undefined-variable' && printEdits(finding.range, lines[finding.range[0]] ?? '');
      const printing = edits ? [action(say(language, 'fixPrintAsText'), edits, false)] : [];
      actions.push(...(finding.readsAsText ? [...printing, ...changes] : [...changes, ...printing]));
    }
    if (!NOT_IGNORED.has(finding.code)) {
      actions.push(action(say(language, 'fixIgnore'), ignoreEdits(finding.range, finding.code, lines, lineEnd)));
    }
    const everywhere = GLOBAL.has(finding.code) && finding.name && globalEdits(finding.name, lines, lineEnd);
    if (everywhere) actions.push(action(say(language, 'fixIgnoreEverywhere'), everywhere));
  }
  return actions;
}

module.exports = { quickFixes };
