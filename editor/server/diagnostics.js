// The ghost module's decisions as diagnostics, by file, in the words the
// module gives each finding (places.messages): one per finding that no
// directive covers (a Hint marked `suppressed` when the suppressions file
// suppresses it), and a Warning for each unused or unknown directive.
'use strict';
const { DiagnosticSeverity } = require('vscode-languageserver');
const { rangeOf } = require('./name_index.js');

const ERRORS = new Set(['syntax-error', 'paren-not-closed', 'not-found']);
const START_OF_FILE = [0, 0, 0, 0];

function severityOf(entry) {
  if (entry.suppressed) return DiagnosticSeverity.Hint;
  return ERRORS.has(entry.code) ? DiagnosticSeverity.Error : DiagnosticSeverity.Warning;
}

// Map of file (as given to the checker) -> its diagnostics.
function diagnosticsOf(decisions, language) {
  const byFile = new Map();
  const shown = decisions.findings.filter((entry) => !entry.covered).concat(decisions.unusedDirectives);
  for (const entry of shown) {
    const diagnostic = {
      range: rangeOf(entry.range || START_OF_FILE),
      severity: severityOf(entry),
      source: 'dicheck',
      code: entry.code,
      message: entry.messages[language].say,
      data: {
        reportLine: entry.line,
        ...(entry.suppressed ? { suppressed: true } : {}),
        // The quick fix that removes a directive keeps one that covers something.
        ...(entry.unknownCodes ? { unknownCodes: entry.unknownCodes } : {}),
      },
    };
    const list = byFile.get(entry.file);
    if (list) list.push(diagnostic);
    else byFile.set(entry.file, [diagnostic]);
  }
  return byFile;
}

module.exports = { diagnosticsOf };
