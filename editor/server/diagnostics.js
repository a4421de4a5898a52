// The report of a check as diagnostics, one per report line, by file, in
// the page's plain words.
'use strict';
const { DiagnosticSeverity } = require('vscode-languageserver');
const { parseReport } = require('../../web/report.js');
const { rangeOf } = require('./name_index.js');
const { say } = require('./words.js');

const ERRORS = new Set(['syntax-error', 'paren-not-closed', 'not-found']);
const START_OF_FILE = [0, 0, 0];

function messageOf(reportLine, language) {
  const [finding] = parseReport(reportLine);
  return say(language, 'say_' + finding.kind.replace('-', '_'), finding);
}

// Map of file (as given to the checker) -> its diagnostics.
function diagnosticsOf(places, language) {
  const byFile = new Map();
  for (const entry of places.report) {
    const diagnostic = {
      range: rangeOf(entry.range || START_OF_FILE),
      severity: ERRORS.has(entry.code) ? DiagnosticSeverity.Error : DiagnosticSeverity.Warning,
      source: 'dicheck',
      code: entry.code,
      message: messageOf(entry.line, language),
      data: { reportLine: entry.line },
    };
    const list = byFile.get(entry.file);
    if (list) list.push(diagnostic);
    else byFile.set(entry.file, [diagnostic]);
  }
  return byFile;
}

module.exports = { diagnosticsOf };
